#pragma once
#include <QSettings>
#include <memory>

// The machine-wide settings of the workbench (organisation "Orlem", application "Sembrit"),
// read only. Tests point them at a file of their own.
std::unique_ptr<QSettings> machineSettings();
void setMachineSettingsFileForTests(const QString &iniFile);

// Our own per-user settings (the maker's web host, the FrontPage stand-in).
std::unique_ptr<QSettings> userSettings(const QString &application = QStringLiteral("Sembrit"));

// The maker's web server, a user setting of ours ("maker/host").
QString makerHost();
