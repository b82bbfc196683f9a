// The common open and save dialogs. Tests install a scripted fake; the real one is QFileDialog.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

class FileDialogs
{
public:
    enum class Mode { Open, Save };
    struct Options
    {
        QString title;
        QString initialFolder;    // may be written with "\" and in any letter case
        QString initialFileName;  // a pattern such as "*.KVD" only narrows the list
        QString defaultExtension; // without the dot; added to a name typed without one
        QList<QPair<QString, QString>> filters; // description and pattern, e.g. {"All files", "*.*"}
    };

    virtual ~FileDialogs() = default;

    // The full path of the file chosen, or an empty string when the user cancels. The open
    // dialog also accepts a file that does not exist; the save dialog replaces one without asking.
    QString getOpenFileName(const Options &options) { return completeFileName(Mode::Open, ask(Mode::Open, options), options); }
    QString getSaveFileName(const Options &options) { return completeFileName(Mode::Save, ask(Mode::Save, options), options); }

    // What the dialog does with the name the user typed: a relative name lies in the initial
    // folder, a name without an extension gets the default extension (the open dialog keeps an
    // existing file's name as it is), and the path is matched against what exists without
    // regard to case (see resolvePath).
    static QString completeFileName(Mode mode, const QString &typed, const Options &options);
    // The patterns a filter lists, for QFileDialog and QDir: "*.*" lists every file, also one
    // without an extension. The dialog matches them without regard to case.
    static QStringList filterPatterns(const QString &pattern);
    // Filter entries as QFileDialog takes them: "Description (patterns)". When a description
    // shows its patterns itself ("Engine List (*.txt)"), the dialog shows the descriptions alone.
    static QStringList nameFilters(const Options &options);

protected:
    // Shows the dialog and returns the name chosen or typed (empty when cancelled).
    virtual QString ask(Mode mode, const Options &options) = 0;
};

FileDialogs &fileDialogs();
void setFileDialogs(FileDialogs *service); // tests; nullptr restores the real dialogs

// The real dialog, set up but not shown (the caller owns it).
QFileDialog *createFileDialog(FileDialogs::Mode mode, const FileDialogs::Options &options, QWidget *parent = nullptr);
