// The files and folders of the program folder, each named once and resolved to its name on disk.
#include "programfiles.h"
#include "paths.h"

namespace {
const char kDefinitions[] = "edata/";

QString onDisk(const QString &folder, const char *relative)
{
    return resolvePath(folder + QLatin1String(relative));
}
} // namespace

namespace programfiles {
QString listsFolder(const QString &folder) { return onDisk(folder, "engines/"); }
QString engineList(const QString &folder) { return onDisk(folder, "engines/engines.txt"); }
QString linksList(const QString &folder) { return onDisk(folder, "engines/links.txt"); }
QString newListTemplate(const QString &folder) { return onDisk(folder, "engines/New.txt"); }
QString importFolder(const QString &folder) { return onDisk(folder, "imp/"); }

QString definitionsFolder(const QString &folder) { return onDisk(folder, kDefinitions); }

QString engineDefinition(const QString &folder, const QString &engineName)
{
    // One pass over the whole path: the folder is not looked up on disk twice for each engine.
    return resolvePath(folder + QLatin1String(kDefinitions) + engineName + QStringLiteral(".kvd"));
}

QString historyFolder(const QString &folder) { return onDisk(folder, "history/"); }
QString pageCopy(const QString &folder) { return onDisk(folder, "temp/temp.zvt"); }
QString categories(const QString &folder) { return onDisk(folder, "cats/cat.txt"); }
QString helpFile(const QString &folder) { return onDisk(folder, "sembrit.hlp"); }
QString sampleWeb(const QString &folder) { return onDisk(folder, "sampleweb/"); }

QString tipsFile(const QString &folder, Tips which)
{
    switch (which) {
    case Tips::Specifics: return onDisk(folder, "tips/specifics.txt");
    case Tips::Submission: return onDisk(folder, "tips/submission.txt");
    case Tips::Six: return onDisk(folder, "tips/six.txt");
    case Tips::ManualSubmission: return onDisk(folder, "tips/mansub.txt");
    case Tips::History: return onDisk(folder, "tips/history.txt");
    }
    return {};
}
} // namespace programfiles
