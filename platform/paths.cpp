// Paths written with "\" and in any letter case, matched to the files that exist; the program folder.
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
QString g_appFolderOverride;

QString matchComponent(const QString &folder, const QString &name)
{
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return name;
    // Names alone, unsorted: a folder of many thousand files (the definitions after a large
    // engine list update) is looked through for every new file in it. Of several spellings the
    // first in code order is taken, whatever order the folder lists them in.
    QString found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString e = it.nextFileInfo().fileName();
        if (e.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || e < found))
            found = e;
    }
    return found.isEmpty() ? name : found;
}
} // namespace

QString resolvePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = p.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    bool missing = false; // below a missing folder nothing can exist either
    for (const QString &part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString name = part;
        if (!missing && part != QLatin1String(".") && part != QLatin1String("..")) {
            name = matchComponent(folder, part);
            missing = !QFileInfo::exists(folder + name);
        }
        folder += name + QLatin1Char('/');
    }
    if (!p.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return folder;
}

QString applicationFolder()
{
    if (!g_appFolderOverride.isEmpty())
        return g_appFolderOverride;
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void setApplicationFolderForTests(const QString &folder)
{
    g_appFolderOverride = folder;
    if (!g_appFolderOverride.isEmpty() && !g_appFolderOverride.endsWith(QLatin1Char('/')))
        g_appFolderOverride += QLatin1Char('/');
}

bool isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}
