// The settings files, by the names the README gives them:
//   per user (XDG_CONFIG_HOME, ~/.config): Orlem/FrontPage.conf and Orlem/Sembrit.conf;
//   machine-wide (XDG_CONFIG_DIRS, /etc/xdg): Orlem/Sembrit.conf, read only.
#pragma once
#include <QSettings>
#include <QStringList>
#include <memory>

QString userSettingsFile(const QString &application = QStringLiteral("Sembrit"));
QString machineSettingsFile();

// The machine-wide settings of the workbench (organisation "Orlem", application "Sembrit"),
// read only. Tests point them at a file of their own.
std::unique_ptr<QSettings> machineSettings();
void setMachineSettingsFileForTests(const QString &iniFile);

// Our own per-user settings (the maker's web host, the FrontPage stand-in).
std::unique_ptr<QSettings> userSettings(const QString &application = QStringLiteral("Sembrit"));

// The maker's web server, a user setting of ours ("maker/host").
QString makerHost();

// One text for every settings file that exists but cannot be used as it stands (unreadable, not
// in the settings format); empty when all are fine or absent.
QStringList settingsFileProblems();
// Shows each of those problems in a warning box (start-up).
void reportSettingsFileProblems();
