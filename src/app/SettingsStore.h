#pragma once
// The hierarchical key/value store that holds the settings and the server registrations.
// It works like a registry: keys named by backslash-separated paths
// ("\Software\Norrwick\Ostrel\Options"), each key holding subkeys and named values of two
// stored kinds, strings and 32-bit integers. Booleans are stored as integers 0 or 1 and read
// as true when not zero. Key and value names are matched without regard to case and keep the
// spelling they were created with.
//
// All TRegistry objects of the process share one tree, loaded from the store file at the
// first use and loaded again whenever the file has changed since this process last read or
// wrote it (another run of the program saved it). Every change writes the whole file again
// through a temporary file that replaces the old one, so a crash never leaves a half-written
// store. The file is JSON; strings keep every character, the zero character included. A store
// file that cannot be understood (an empty one too: the program never writes an empty file)
// reads as an empty store; before the first change replaces it,
// a copy is kept beside it with the suffix ".corrupt". A store file that exists but cannot be
// read at all is never replaced.
#include <QString>
#include <QStringList>

enum class TRegDataType { None, String, Integer };

class TRegistry {
public:
  TRegistry() = default;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // The store file of the process: by default "settings.json" in the per-user configuration
  // folder. Setting it (tests point it at a temporary folder) drops the tree held in memory;
  // the next use loads the new file. An empty path restores the default.
  static void setStoreFile(const QString& path);
  static QString storeFile();
  // What is wrong with the store file as it was last read (damaged, unreadable or read-only),
  // as a message for the user; empty when nothing is. Reading it clears it.
  static QString TakeLoadProblem();
  // Why the store file could not be written the last time a change was saved (the file and
  // the system's reason), as a message for the user; empty when the saves went well. Reading
  // it clears it. A command that changes the store shows it once when it is done.
  static QString TakeSaveProblem();

  // Paths are always taken from the top of the store; the leading backslash is optional and
  // empty parts are ignored. OpenKey creates the missing keys along the path when canCreate
  // is set, and fails otherwise.
  bool OpenKey(const QString& path, bool canCreate);
  void CloseKey();
  bool HasOpenKey() const { return open_; }
  QString CurrentPath() const;  // "\Software\..." of the open key, "" when none is open

  bool KeyExists(const QString& path) const;
  bool CreateKey(const QString& path);
  // Removes the key with its subkeys and values. A TRegistry that had it (or a key below it)
  // open keeps it "open", but reads give defaults and writes fail until it opens another key.
  bool DeleteKey(const QString& path);

  // Subkeys and value names of the open key, in the order they were created.
  QStringList GetKeyNames() const;
  QStringList GetValueNames() const;

  bool ValueExists(const QString& name) const;
  TRegDataType GetDataType(const QString& name) const;
  bool DeleteValue(const QString& name);

  // Reads never throw: a missing value, a value of the other kind (an integer read of a
  // string, a string read of an integer) and a read without an open key give the default.
  QString ReadString(const QString& name, const QString& def = {}) const;
  int ReadInteger(const QString& name, int def = 0) const;
  bool ReadBool(const QString& name, bool def = false) const;

  // Writes replace the value, whatever kind it had, and save the store. They return false
  // without an open key, or when the file could not be written (the value is then held in
  // memory for the rest of the run).
  bool WriteString(const QString& name, const QString& value);
  bool WriteInteger(const QString& name, int value);
  bool WriteBool(const QString& name, bool value);

private:
  QStringList openPath_;
  bool open_ = false;
};
