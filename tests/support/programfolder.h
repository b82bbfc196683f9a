#pragma once
#include <QString>
#include <QTemporaryDir>

// A program folder of its own for one test: a copy of the installed data laid beside the test
// executable (tips, cats, engines, edata, sampleweb, help file and the empty folders), made the
// application folder for the test's lifetime.
class TempProgramFolder
{
public:
    explicit TempProgramFolder(bool withData = true);
    ~TempProgramFolder();
    // With a trailing "/".
    QString path() const { return m_path; }
    QString file(const QString &relative) const { return m_path + relative; }
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void copyFolder(const QString &from, const QString &to);
