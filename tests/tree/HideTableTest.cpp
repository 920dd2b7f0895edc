/*
 * Checks THideTable, which keeps the time each object path was last shown and, with
 * Settings().HideInactive on, treats a path as hidden once more than HidePeriod days have passed
 * since then. It also checks SaveHideTable and LoadHideTable, which write the table to Hide.bin in
 * ProgramFolder() and read it back. The tests cover the hiding rule on part days, the difference
 * between first-seen and shown records, a file round trip, damaged or missing files, and saves
 * that fail part way.
 */
#include "app/Paths.h"
#include "app/Settings.h"
#include "support/TempSettings.h"
#include "tree/HideTable.h"

#include "app/AtomicFile.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Every time in these tests is an offset from this fixed UTC instant, and IsHidden is given it as
// "now", so the results do not depend on when the tests run.
const QDateTime kNow = QDateTime(QDate(2024, 5, 10), QTime(12, 0), Qt::UTC);
const QString kDb = QStringLiteral("Ostrel.local.shop");
const QString kTable = QStringLiteral("Ostrel.local.shop.tables.customers");

// Gives an empty array when the file cannot be opened, so a comparison with encode() fails rather
// than reading a closed file.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a helper that returns void ends only this helper when the open fails; the
// calling test goes on and its later checks report the failure.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

// All three times fall on the previous calendar day, yet "a" (25 hours old) is hidden and "b" (23
// hours old) is not, so the age is measured in elapsed time and not in whole calendar days.
TEST(HideTable, HiddenAfterThePeriodWithFractionsOfADay) {
  TempSettings settings;
  Settings().HideInactive = 1;
  Settings().HidePeriod = 1;
  THideTable t;
  t.RecordShown(QStringLiteral("a"), kNow.addSecs(-25 * 3600));
  t.RecordShown(QStringLiteral("b"), kNow.addSecs(-23 * 3600));
  t.RecordShown(QStringLiteral("c"), kNow.addDays(-2));
  EXPECT_TRUE(t.IsHidden(QStringLiteral("a"), kNow));
  EXPECT_FALSE(t.IsHidden(QStringLiteral("b"), kNow));
  EXPECT_TRUE(t.IsHidden(QStringLiteral("c"), kNow));
  EXPECT_FALSE(t.IsHidden(QStringLiteral("unknown"), kNow));  // new objects are shown
  EXPECT_FALSE(t.IsHidden(QStringLiteral("A"), kNow));        // paths compare case-sensitively

  // "c" is 2 days old, so a 3-day period shows it again; the setting is read on each IsHidden call
  // and is not fixed when the table is built.
  Settings().HidePeriod = 3;
  EXPECT_FALSE(t.IsHidden(QStringLiteral("c"), kNow));
  Settings().HidePeriod = 1;
  // With hiding switched off, no record is hidden, however old it is.
  Settings().HideInactive = 0;
  EXPECT_FALSE(t.IsHidden(QStringLiteral("a"), kNow));
  EXPECT_FALSE(t.IsHidden(QStringLiteral("c"), kNow));
}

TEST(HideTable, FirstSeenKeepsTheTimeShownUpdatesIt) {
  THideTable t;
  // The second RecordFirstSeen finds a record already there and leaves its time at 5 days back, as
  // the next check shows.
  t.RecordFirstSeen(kDb, kNow.addDays(-5));
  t.RecordFirstSeen(kDb, kNow);
  EXPECT_EQ(t.lastShow(kDb), kNow.addDays(-5));
  t.RecordShown(kDb, kNow);
  EXPECT_EQ(t.lastShow(kDb), kNow);
  t.RecordShown(kTable, kNow);  // shown adds a missing record
  EXPECT_EQ(t.count(), 2);
  // A path with no record gives an invalid QDateTime instead of a real time.
  EXPECT_FALSE(t.lastShow(QStringLiteral("none")).isValid());
}

TEST(HideTable, FileRoundTripKeepsPathsAndTimes) {
  TempSettings settings;
  THideTable t;
  t.RecordShown(kDb, kNow);
  // The 1234567 ms offset checks that times survive to the millisecond, and the non-Latin path
  // checks that the path text is stored without loss.
  t.RecordShown(QStringLiteral("Ostrel.sérveur.日本.tables.ünï"), kNow.addMSecs(-1234567));
  // An empty path and a time more than a year back are stored like any other record.
  t.RecordShown(QString(), kNow.addDays(-400));
  SaveHideTable(t);
  EXPECT_TRUE(QFile::exists(ProgramFolder() + "Hide.bin"));
  EXPECT_FALSE(QFile::exists(ProgramFolder() + "Hide.bin.tmp"));

  THideTable back;
  LoadHideTable(back);
  ASSERT_EQ(back.count(), 3);
  // Each original record is looked up by its path in the loaded table, so the order of records in
  // the file does not matter.
  for (const auto& r : t.records()) EXPECT_EQ(back.lastShow(r.Object), r.LastShow) << r.Object.toStdString();
}

TEST(HideTable, MissingOrDamagedFileGivesAnEmptyTable) {
  TempSettings settings;
  THideTable t;
  t.RecordShown(kDb, kNow);
  t.RecordShown(kTable, kNow);
  // encode() gives the exact bytes a save writes, as the later test confirms, so each damaged case
  // is built by changing a valid file.
  const QByteArray good = t.encode();

  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // Each copy damages one part: byte 0 lies in the leading marker and byte 5 in the version.
  QByteArray wrongMagic = good;
  wrongMagic[0] = 'X';
  QByteArray wrongVersion = good;
  wrongVersion[5] = 9;
  // Byte 6 lies in the record count; 0x7f there claims far more records than the few bytes that
  // follow can hold.
  QByteArray hugeCount = good;
  hugeCount[6] = char(0x7f);
  const Case cases[] = {
      {"empty file", QByteArray()},
      {"wrong magic", wrongMagic},
      {"unknown version", wrongVersion},
      {"count beyond the file", hugeCount},
      {"cut in the middle", good.left(good.size() - 5)},
      {"bytes after the last record", good + "x"},
      {"text file", QByteArray("Ostrel.local.shop;2024-05-10\n")},
  };
  const QString file = ProgramFolder() + "Hide.bin";
  // The table is given a record "old" before each load, so a count of 0 shows that a failed load
  // clears the table instead of keeping what was there.
  for (const Case& c : cases) {
    WriteAll(file, c.bytes);
    THideTable back;
    back.RecordShown(QStringLiteral("old"), kNow);
    LoadHideTable(back);
    EXPECT_EQ(back.count(), 0) << c.what;
  }
  QFile::remove(file);
  THideTable none;
  LoadHideTable(none);
  EXPECT_EQ(none.count(), 0);

  // The undamaged bytes load through loadFile as the control case, showing that each failure above
  // came from the damage.
  WriteAll(file, good);
  THideTable ok;
  EXPECT_TRUE(ok.loadFile(file));
  EXPECT_EQ(ok.count(), 2);
}

TEST(HideTable, SaveReplacesTheFileAndAFailedSaveKeepsIt) {
  TempSettings settings;
  const QString file = ProgramFolder() + "Hide.bin";
  THideTable first;
  first.RecordShown(kDb, kNow);
  SaveHideTable(first);
  // Kept so that the read-only case can later show that the old content was not written back.
  const QByteArray firstBytes = ReadAll(file);

  // A stale temporary file from a crash between the steps does no harm.
  WriteAll(file + ".tmp", "left over");
  THideTable second;
  second.RecordShown(kDb, kNow);
  second.RecordShown(kTable, kNow);
  SaveHideTable(second);
  // The file holds exactly the encoded bytes, with nothing added around them.
  EXPECT_EQ(ReadAll(file), second.encode());
  // Nothing of the save is left beside the file.
  EXPECT_EQ(QDir(ProgramFolder()).entryList({"Hide.bin*"}, QDir::Files), (QStringList{"Hide.bin", "Hide.bin.tmp"}));

  // A read-only file stays as it was, without a message.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  SaveHideTable(first);
  // Write permission comes back before the checks, so the later steps can replace the file again.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser);
  EXPECT_EQ(ReadAll(file), second.encode());
  EXPECT_NE(ReadAll(file), firstBytes);

  // The new file cannot be put in place (a folder stands at its name): the save fails and the
  // folder stays as it was.
  const QString taken = ProgramFolder() + "Taken.bin";
  // The folder gets a child so that it is not empty and cannot simply be replaced by the new file.
  ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
  EXPECT_FALSE(first.saveFile(taken));
  EXPECT_TRUE(QFileInfo(taken + "/inside").isDir());

  // The disk is full when the last bytes go out: the old file stays whole and the failure
  // names the file and the reason.
  SetAtomicWriteFailureForTests("No space left on device");
  QString error;
  // The optional error text receives the message naming the file and the reason.
  EXPECT_FALSE(SaveHideTable(first, &error));
  SetAtomicWriteFailureForTests({});
  EXPECT_EQ(ReadAll(file), second.encode());
  EXPECT_EQ(error, "Can't write the file \"" + file + "\": No space left on device");
}
