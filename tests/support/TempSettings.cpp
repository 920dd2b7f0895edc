/*
 * Points the settings store, program folder and common data folder at a temporary directory for
 * the object's lifetime, and resets the in-memory settings on both construction and destruction.
 */
#include "support/TempSettings.h"

#include "app/Paths.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"

#include <QDir>

TempSettings::TempSettings() {
  // Only the program folder is created here.
  QDir(dir_.path()).mkpath(QStringLiteral("program"));
  TRegistry::setStoreFile(storeFile());
  SetProgramFolderForTests(programFolder());
  SetCommonDataFolderForTests(commonDataFolder());
  Settings() = TSettings{};
}

TempSettings::~TempSettings() {
  TRegistry::setStoreFile({});
  SetProgramFolderForTests({});
  SetCommonDataFolderForTests({});
  Settings() = TSettings{};
}

QString TempSettings::storeFile() const { return dir_.filePath(QStringLiteral("config/settings.json")); }
// Folder paths end with "/".
QString TempSettings::programFolder() const { return dir_.filePath(QStringLiteral("program")) + QLatin1Char('/'); }
QString TempSettings::commonDataFolder() const { return dir_.filePath(QStringLiteral("common")) + QLatin1Char('/'); }

// Setting the same store file again is what drops the settings tree held in memory.
void TempSettings::reload() const { TRegistry::setStoreFile(storeFile()); }
