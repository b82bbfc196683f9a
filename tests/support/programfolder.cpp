/*
 * Gives each test a throwaway program folder inside a QTemporaryDir, with copies of the installed
 * data folders and help file from beside the test executable and the empty working folders. The
 * folder is the application folder until the object is destroyed.
 */
#include "programfolder.h"
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // Hidden entries are included; each destination is the source's path relative to from,
    // appended to to.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        if (QFileInfo(src).isDir())
            QDir().mkpath(dst);
        else
            QFile::copy(src, dst);
    }
}

TempProgramFolder::TempProgramFolder(bool withData)
{
    // The trailing "/" lets relative names be appended directly.
    m_path = m_dir.path() + QLatin1Char('/');
    const QString installed = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    if (withData) {
        for (const char *folder : {"tips", "cats", "engines", "edata", "sampleweb"})
            copyFolder(installed + QLatin1String(folder), m_path + QLatin1String(folder));
        QFile::copy(installed + QStringLiteral("sembrit.hlp"), m_path + QStringLiteral("sembrit.hlp"));
    }
    for (const char *folder : {"history", "temp", "imp"})
        QDir().mkpath(m_path + QLatin1String(folder));
    // Set only after the folder is complete.
    setApplicationFolderForTests(m_path);
}

TempProgramFolder::~TempProgramFolder()
{
    setApplicationFolderForTests(QString());
}

// Parent folders are created first; if the file cannot be opened, nothing is written.
void TempProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString p = m_path + relative;
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString &relative) const
{
    // The path passes through resolvePath; a file that cannot be opened reads as empty.
    QFile f(resolvePath(m_path + relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
