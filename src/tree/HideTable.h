#pragma once
// The inactivity table (mdTableShow): when each database and table was last shown, so that
// those not used for longer than the HidePeriod setting can be left out of the tree.
//
// Objects are node paths without a trailing ".":
//   database  "Ostrel.<server caption>.<database>"
//   table     "Ostrel.<server caption>.<database>.tables.<table>"
// Lookups compare the path exactly (case-sensitive). Records are never deleted.
//
// The file "Hide.bin" in the program folder holds the records between runs. Its format
// (all integers big-endian):
//   magic    4 bytes  "TRHB"
//   version  uint16   1
//   count    uint32   number of records
//   count times:
//     length uint32   bytes of the path
//     path   bytes    the path in UTF-8
//     time   int64    LastShow in milliseconds since 1970-01-01 00:00 UTC
// Nothing may follow the last record. A file that is missing, cannot be read, or does not
// match this form in every detail loads as an empty table.
//
// Saving writes "Hide.bin.tmp" beside it, flushes it to disk and renames it over "Hide.bin"
// in one step, so a crash at any moment leaves either the old or the new file. When the
// temporary file cannot be written, or "Hide.bin" is read-only, the old file stays as it was.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

class THideTable {
public:
  struct TRecord {
    QString Object;
    QDateTime LastShow;
  };

  // Whether the object is to be left out of the tree now: never while the HideInactive setting
  // is 0 or when the table has no record of it (new objects are always shown); otherwise when
  // more than HidePeriod days (fractions count) have passed since its LastShow.
  bool IsHidden(const QString& path) const { return IsHidden(path, QDateTime::currentDateTimeUtc()); }
  bool IsHidden(const QString& path, const QDateTime& now) const;

  // First seen: a record with the current time when the path has none.
  void RecordFirstSeen(const QString& path) { RecordFirstSeen(path, QDateTime::currentDateTimeUtc()); }
  void RecordFirstSeen(const QString& path, const QDateTime& when);
  // Shown: the record's time set to now, the record added when missing.
  void RecordShown(const QString& path) { RecordShown(path, QDateTime::currentDateTimeUtc()); }
  void RecordShown(const QString& path, const QDateTime& when);

  bool contains(const QString& path) const { return index_.contains(path); }
  // The record's time; an invalid time when there is none.
  QDateTime lastShow(const QString& path) const;
  int count() const { return int(records_.size()); }
  const std::vector<TRecord>& records() const { return records_; }
  void clear();

  // The table from a file in the format above; false (and an empty table) when the file is
  // missing, unreadable or malformed.
  bool loadFile(const QString& fileName);
  // Writes the whole file aside and puts it in place of fileName; false when nothing was
  // replaced (the old file is whole), with the file and the reason in *error.
  bool saveFile(const QString& fileName, QString* error = nullptr) const;

  // The encoding on its own (tests, and the two file operations above).
  QByteArray encode() const;
  bool decode(const QByteArray& bytes);

private:
  void add(const QString& path, const QDateTime& when);

  std::vector<TRecord> records_;
  QHash<QString, size_t> index_;  // path -> position in records_
};

// ProgramFolder() + "Hide.bin".
QString HideFilePath();
// At start-up, before the settings are read: the table from "Hide.bin" (empty without it).
void LoadHideTable(THideTable& table);
// At shut-down: the table to "Hide.bin"; false with the file and the reason in *error when it
// could not be written (the old file stays whole).
bool SaveHideTable(const THideTable& table, QString* error = nullptr);
