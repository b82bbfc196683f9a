// Where the settings files live, and the per-user and machine-wide settings read from them.
#include "settings.h"
#include "messages.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Empty until tests set it; while empty, machineSettingsFile searches the XDG folders instead.
QString g_machineFile;

const QString kOrganisation = QStringLiteral("Orlem");

// cleanPath removes a doubled slash: "/etc/xdg/" and "Sembrit" give "/etc/xdg/Orlem/Sembrit.conf".
QString settingsFileIn(const QString &folder, const QString &application)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + kOrganisation + QLatin1Char('/') + application + QStringLiteral(".conf"));
}
} // namespace

QString userSettingsFile(const QString &application)
{
    return settingsFileIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), application);
}

QString machineSettingsFile()
{
    if (!g_machineFile.isEmpty())
        return g_machineFile;
    // The folders of XDG_CONFIG_DIRS in order of precedence; the first that holds the file wins.
    QStringList folders = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An unset variable, or one holding only colons, leaves the list empty; the XDG default folder
    // is used then.
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg");
    for (const QString &folder : folders) {
        const QString file = settingsFileIn(folder, QStringLiteral("Sembrit"));
        if (QFileInfo::exists(file))
            return file;
    }
    // When no folder holds the file, the path in the first folder is answered, so callers always
    // get a path and QSettings reads nothing from it.
    return settingsFileIn(folders.first(), QStringLiteral("Sembrit"));
}

std::unique_ptr<QSettings> machineSettings()
{
    // NativeFormat on this platform is the INI layout that settingsFileProblems describes.
    return std::make_unique<QSettings>(machineSettingsFile(), QSettings::NativeFormat);
}

void setMachineSettingsFileForTests(const QString &iniFile) { g_machineFile = iniFile; }

std::unique_ptr<QSettings> userSettings(const QString &application)
{
    return std::make_unique<QSettings>(userSettingsFile(application), QSettings::NativeFormat);
}

QString makerHost()
{
    // The default applies only when the key is missing from the per-user Sembrit file.
    return userSettings()->value(QStringLiteral("maker/host"), QStringLiteral("www.orlem.com")).toString();
}

QStringList settingsFileProblems()
{
    QStringList problems;
    // Checked in this order: the FrontPage user file, the Sembrit user file, then the machine
    // file; a missing file is no problem and is skipped.
    for (const QString &file : {userSettingsFile(QStringLiteral("FrontPage")), userSettingsFile(), machineSettingsFile()}) {
        if (!QFileInfo::exists(file))
            continue;
        QString reason;
        if (QFileInfo(file).isDir()) {
            reason = QStringLiteral("it is a folder, not a file");
        } else {
            QSettings s(file, QSettings::NativeFormat);
            switch (s.status()) {
            // This continue leaves the switch and also the loop body, so a readable file adds no
            // text.
            case QSettings::NoError: continue;
            case QSettings::AccessError: reason = QStringLiteral("it cannot be opened for reading"); break;
            case QSettings::FormatError:
                reason = QStringLiteral("it is not in the settings format (lines of name=value under [section] headings, "
                                        "comments on lines of their own)");
                break;
            }
        }
        // One text per file, naming its resolved path and the reason found above.
        problems << QStringLiteral("The settings file \"%1\" cannot be read: %2. Settings in it may not take effect; "
                                   "correct the file and start again.").arg(file, reason);
    }
    return problems;
}

void reportSettingsFileProblems()
{
    for (const QString &problem : settingsFileProblems())
        messages().warning(problem);
}
