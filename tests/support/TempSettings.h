#pragma once
// A settings store, program folder and common data folder of the test's own, inside a
// temporary folder, with the in-memory settings back at their defaults. Everything is put
// back when the object goes (the store file to its default, which the test main keeps out of
// the user's real folders). Use one per test that touches settings or working folders.
#include <QString>
#include <QTemporaryDir>

class TempSettings {
public:
  TempSettings();
  ~TempSettings();
  TempSettings(const TempSettings&) = delete;
  TempSettings& operator=(const TempSettings&) = delete;

  QString storeFile() const;         // <tmp>/config/settings.json (not created)
  QString programFolder() const;     // <tmp>/program/ (created)
  QString commonDataFolder() const;  // <tmp>/common/ (not created)
  QString path(const QString& relative) const { return dir_.filePath(relative); }

  // Forgets the tree held in memory, so the next use reads the store file again.
  void reload() const;

private:
  QTemporaryDir dir_;
};
