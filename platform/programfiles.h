// What the program folder holds: each of its files and folders named once, as it is on disk.
#pragma once
#include <QString>

// Every function takes the program folder (with a trailing "/"; empty stands for the current
// folder) and answers the path as it stands on disk: "/" throughout, each part that exists
// spelled as its folder holds it. A folder's path ends in "/". Paths are looked up afresh on
// every call, so a file made or renamed since is found under its new name.
namespace programfiles {
// Lists (the engine list file format).
QString listsFolder(const QString &folder);
QString engineList(const QString &folder);
QString linksList(const QString &folder);
QString newListTemplate(const QString &folder);
QString importFolder(const QString &folder);

// Engine definition files; the name must already be known to be a plain file name.
QString definitionsFolder(const QString &folder);
QString engineDefinition(const QString &folder, const QString &engineName);

QString historyFolder(const QString &folder);
QString pageCopy(const QString &folder);
QString categories(const QString &folder);
QString helpFile(const QString &folder);
QString sampleWeb(const QString &folder);

enum class Tips { Specifics, Submission, Six, ManualSubmission, History };
QString tipsFile(const QString &folder, Tips which);
} // namespace programfiles
