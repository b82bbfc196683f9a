#include "settings.h"

namespace {
QString g_machineFile;
}

std::unique_ptr<QSettings> machineSettings()
{
    if (!g_machineFile.isEmpty())
        return std::make_unique<QSettings>(g_machineFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Orlem"), QStringLiteral("Sembrit"));
}

QString makerHost()
{
    return userSettings()->value(QStringLiteral("maker/host"), QStringLiteral("www.orlem.com")).toString();
}

void setMachineSettingsFileForTests(const QString &iniFile) { g_machineFile = iniFile; }

std::unique_ptr<QSettings> userSettings(const QString &application)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orlem"), application);
}
