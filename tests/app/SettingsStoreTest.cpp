/*
 * Tests TRegistry, a registry-like tree of keys and typed values. All TRegistry objects share one
 * tree in memory, which is saved as a JSON file after changes. Key and value names match without
 * regard to case but keep the spelling they were created with, and both are listed in creation
 * order. Reads return the caller's default when the key, the value or the stored kind does not
 * fit. The tests also cover damaged and unreadable files, and a newer file from another run, which
 * is taken in before this run writes.
 */
#include "app/SettingsStore.h"
#include "support/TempSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The store accepts this path with or without the leading backslash and with a trailing one.
const QString kKey = QStringLiteral("\\Software\\Norrwick\\Ostrel\\Options");

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(SettingsStore, KeysAreCreatedOnlyWhenAskedAndFoundWithoutRegardToCase) {
  TempSettings tmp;
  TRegistry reg;
  // Opening a missing key without create fails and leaves no key open.
  EXPECT_FALSE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_FALSE(reg.KeyExists(kKey));

  ASSERT_TRUE(reg.OpenKey(kKey, true));
  EXPECT_EQ(reg.CurrentPath(), kKey);
  EXPECT_TRUE(reg.KeyExists(kKey));
  EXPECT_TRUE(reg.KeyExists("Software\\Norrwick"));  // leading backslash optional
  EXPECT_TRUE(reg.KeyExists("\\software\\NORRWICK\\ostrel\\options\\"));

  TRegistry other;
  ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\norrwick", false));
  EXPECT_EQ(other.GetKeyNames(), QStringList{"Ostrel"});  // the spelling it was created with
  EXPECT_TRUE(QFile::exists(tmp.storeFile()));          // creating a key saved the store
}

TEST(SettingsStore, SubkeysAndValuesAreListedInCreationOrder) {
  TempSettings tmp;
  TRegistry reg;
  // The names are out of sorted order, so getting them back in this order shows creation order
  // rather than sorting.
  for (const char* name : {"00002", "00001", "00010", "abc"})
    ASSERT_TRUE(reg.CreateKey(QStringLiteral("\\Servers\\") + name));
  ASSERT_TRUE(reg.OpenKey("\\Servers\\00001", false));
  reg.WriteString("HostName", "b");
  reg.WriteString("HostIP", "a");
  reg.WriteBool("Compress", true);
  reg.WriteString("HOSTNAME", "c");  // replaces, keeps its place and spelling

  // Reloading from the file shows that order and spelling are saved, not only held in memory.
  tmp.reload();
  TRegistry again;
  ASSERT_TRUE(again.OpenKey("\\Servers", false));
  EXPECT_EQ(again.GetKeyNames(), (QStringList{"00002", "00001", "00010", "abc"}));
  ASSERT_TRUE(again.OpenKey("\\Servers\\00001", false));
  EXPECT_EQ(again.GetValueNames(), (QStringList{"HostName", "HostIP", "Compress"}));
  EXPECT_EQ(again.ReadString("hostname"), "c");
}

TEST(SettingsStore, ReadsKeepTheStoredKindAndGiveTheDefaultOtherwise) {
  TempSettings tmp;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("Text", "12");
  reg.WriteInteger("Number", 12);
  // WriteBool stores an Integer 1 or 0. So any nonzero integer reads as true, and reading a
  // boolean as a string gives the default.
  reg.WriteBool("Yes", true);
  reg.WriteBool("No", false);
  reg.WriteInteger("Two", 2);

  struct Case { const char* name; TRegDataType type; QString text; int number; bool flag; };
  const Case cases[] = {
      // name, stored kind, ReadString("dflt"), ReadInteger(-7), ReadBool(true)
      {"Text", TRegDataType::String, "12", -7, true},
      {"Number", TRegDataType::Integer, "dflt", 12, true},
      {"Yes", TRegDataType::Integer, "dflt", 1, true},
      {"No", TRegDataType::Integer, "dflt", 0, false},
      {"Two", TRegDataType::Integer, "dflt", 2, true},  // booleans are true when not zero
      {"Missing", TRegDataType::None, "dflt", -7, true},
  };
  for (int round = 0; round < 2; ++round) {  // in memory, then read back from the file
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, false));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (round ? " (reloaded)" : ""));
      // A value exists exactly when it has a stored kind; the missing one reports None.
      EXPECT_EQ(r.ValueExists(c.name), c.type != TRegDataType::None);
      EXPECT_EQ(r.GetDataType(c.name), c.type);
      EXPECT_EQ(r.ReadString(c.name, "dflt"), c.text);
      EXPECT_EQ(r.ReadInteger(c.name, -7), c.number);
      EXPECT_EQ(r.ReadBool(c.name, true), c.flag);
    }
    tmp.reload();
  }
}

TEST(SettingsStore, WritingChangesTheKindOfAValue) {
  TempSettings tmp;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteString("HostPort", "3306");
  // Writing an integer over a string replaces both the value and its kind, so reading it as a
  // string then gives the default, here empty.
  reg.WriteInteger("HostPort", 3307);
  EXPECT_EQ(reg.GetDataType("HostPort"), TRegDataType::Integer);
  EXPECT_EQ(reg.ReadInteger("HostPort"), 3307);
  EXPECT_EQ(reg.ReadString("HostPort"), "");
}

TEST(SettingsStore, StringsAndIntegersSurviveTheFileUnchanged) {
  TempSettings tmp;
  QString every;  // every 16-bit unit, the zero character and lone surrogates included
  for (int c = 0; c <= 0xFFFF; ++c) every.append(QChar(static_cast<char16_t>(c)));
  // Puts zero characters around a backslash and a double quote, characters the JSON text has to
  // escape.
  const QString scrambled = QString(QChar(0)) + QStringLiteral("\x3e\\\"") + QChar(0) + QChar(0x5c3e);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    ASSERT_TRUE(reg.WriteString("Every", every));
    ASSERT_TRUE(reg.WriteString("Scrambled", scrambled));
    ASSERT_TRUE(reg.WriteString("Empty", ""));
    ASSERT_TRUE(reg.WriteInteger("Min", std::numeric_limits<int>::min()));
    ASSERT_TRUE(reg.WriteInteger("Max", std::numeric_limits<int>::max()));
  }
  tmp.reload();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_TRUE(reg.ReadString("Every") == every);
  // Comparing sizes first shows a zero character dropped or added on the way through the file.
  EXPECT_EQ(reg.ReadString("Scrambled").size(), scrambled.size());
  EXPECT_TRUE(reg.ReadString("Scrambled") == scrambled);
  // An empty string is a stored value, distinct from a missing one, so the default x is not
  // returned.
  EXPECT_TRUE(reg.ValueExists("Empty"));
  EXPECT_EQ(reg.ReadString("Empty", "x"), "");
  EXPECT_EQ(reg.ReadInteger("Min"), std::numeric_limits<int>::min());
  EXPECT_EQ(reg.ReadInteger("Max"), std::numeric_limits<int>::max());
}

TEST(SettingsStore, AllObjectsShareOneTree) {
  TempSettings tmp;
  TRegistry a, b;
  ASSERT_TRUE(a.OpenKey(kKey, true));
  ASSERT_TRUE(b.OpenKey(kKey, false));
  a.WriteInteger("Idiotic", 1);
  // A write through one object is seen at once through another, because both use the same tree.
  EXPECT_EQ(b.ReadInteger("Idiotic"), 1);
}

TEST(SettingsStore, DeleteKeyRemovesSubkeysAndValues) {
  TempSettings tmp;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Servers\\00001\\Deeper", true));
  reg.WriteString("x", "1");
  ASSERT_TRUE(reg.OpenKey("\\Servers\\00001", false));
  reg.WriteString("HostName", "local");
  reg.CreateKey("\\Servers\\00002");

  TRegistry other;
  // The path matches without regard to case and without the leading backslash, and deleting the
  // key also removes its subkey Deeper and its values.
  EXPECT_TRUE(other.DeleteKey("servers\\00001"));
  EXPECT_FALSE(other.DeleteKey("\\Servers\\00001"));  // gone already
  EXPECT_FALSE(other.DeleteKey(""));                  // the top cannot go
  EXPECT_FALSE(other.KeyExists("\\Servers\\00001\\Deeper"));

  // The object that had it open reads defaults and cannot write.
  EXPECT_FALSE(reg.ValueExists("HostName"));
  EXPECT_EQ(reg.ReadString("HostName", "d"), "d");
  EXPECT_FALSE(reg.WriteString("HostName", "again"));
  EXPECT_FALSE(other.KeyExists("\\Servers\\00001"));

  // After reloading, only the sibling 00002 remains, so the deletion reached the file.
  tmp.reload();
  ASSERT_TRUE(other.OpenKey("\\Servers", false));
  EXPECT_EQ(other.GetKeyNames(), QStringList{"00002"});
}

TEST(SettingsStore, WithoutAnOpenKeyNothingIsReadOrWritten) {
  TempSettings tmp;
  TRegistry reg;
  // With no key open, writes fail and reads return the default.
  EXPECT_FALSE(reg.WriteInteger("Idiotic", 1));
  EXPECT_EQ(reg.ReadInteger("Idiotic", 5), 5);
  EXPECT_TRUE(reg.GetKeyNames().isEmpty());
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteInteger("Idiotic", 1);
  // Once the key is closed, the value just written is no longer visible through this object, and
  // the current path is empty.
  reg.CloseKey();
  EXPECT_FALSE(reg.ValueExists("Idiotic"));
  EXPECT_EQ(reg.CurrentPath(), "");
}

TEST(SettingsStore, DeleteValue) {
  TempSettings tmp;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteInteger("Idiotic", 1);
  // Deletion matches the name in any case and returns false when there was nothing to delete.
  EXPECT_TRUE(reg.DeleteValue("IDIOTIC"));
  EXPECT_FALSE(reg.DeleteValue("Idiotic"));
  tmp.reload();
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.ValueExists("Idiotic"));
}

TEST(SettingsStore, EachWriteLeavesOneCompleteFile) {
  TempSettings tmp;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(reg.WriteInteger(QString("V%1").arg(i), i));
  // Only settings.json may remain in the folder after the writes; no temporary file is left.
  const QStringList files = QDir(QFileInfo(tmp.storeFile()).absolutePath()).entryList(QDir::Files);
  EXPECT_EQ(files, QStringList{"settings.json"});  // no temporary file left behind
  QJsonParseError err;
  // The file must still parse as JSON after the last write.
  QJsonDocument::fromJson(readFile(tmp.storeFile()), &err);
  EXPECT_EQ(err.error, QJsonParseError::NoError);
}

TEST(SettingsStore, AFileThatCannotBeUnderstoodReadsEmptyAndIsKeptBeforeBeingReplaced) {
  struct Case { const char* what; QByteArray bytes; };
  // The cases are broken JSON, JSON that is not an object, an object without the format field, and
  // an empty file. Each reads as an empty store.
  const Case cases[] = {
      {"garbage", QByteArray("{\"format\": \"Trellisa settings\", \"keys\": [ {\"na")},
      {"other json", QByteArray("[1, 2, 3]")},
      {"foreign object", QByteArray("{\"keys\": []}")},
      {"empty (cut short by a full disk)", QByteArray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempSettings tmp;
    writeFile(tmp.storeFile(), c.bytes);
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("\\Software"));
    // Loading does not fail; TakeLoadProblem returns a text saying the file is damaged.
    EXPECT_TRUE(TRegistry::TakeLoadProblem().contains("is damaged"));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_TRUE(reg.WriteInteger("Idiotic", 1));
    // The first write keeps the unreadable bytes unchanged in a .corrupt copy before replacing the
    // file.
    EXPECT_EQ(readFile(tmp.storeFile() + ".corrupt"), c.bytes);
    tmp.reload();
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger("Idiotic"), 1);
  }
}

TEST(SettingsStore, AFileThatCannotBeReadIsNeverReplaced) {
  TempSettings tmp;
  QDir().mkpath(tmp.storeFile());  // a folder where the file should be
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kKey, true));  // held in memory for the run
  // Saving to disk fails, yet the value stays in memory and reads back, and the folder in the way
  // is left as it is.
  EXPECT_FALSE(reg.WriteInteger("Idiotic", 1));
  EXPECT_EQ(reg.ReadInteger("Idiotic"), 1);
  EXPECT_TRUE(QFileInfo(tmp.storeFile()).isDir());
}

TEST(SettingsStore, AChangeMadeByAnotherRunIsKeptWhenThisRunWritesNext) {
  TempSettings tmp;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Servers\\00001", true));
  ASSERT_TRUE(reg.WriteString("HostName", "mine"));

  // The other run of the program, started with the same store, added a registration of its own.
  writeFile(tmp.storeFile(), R"({"format": "Trellisa settings", "version": 1, "values": [], "keys": [
      {"name": "Servers", "values": [], "keys": [
        {"name": "00001", "values": [{"name": "HostName", "type": "string", "data": "mine"}], "keys": []},
        {"name": "00002", "values": [{"name": "HostName", "type": "string", "data": "theirs"}], "keys": []}]}]})");
  QFile f(tmp.storeFile());
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // The modification time is moved five seconds ahead, so the file is newer than the copy this run
  // holds.
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  f.close();

  TRegistry servers;
  ASSERT_TRUE(servers.OpenKey("\\Servers", false));
  // Opening a key after the change shows the other run's key, so the newer file was read in.
  EXPECT_EQ(servers.GetKeyNames(), (QStringList{"00001", "00002"}));
  ASSERT_TRUE(reg.OpenKey("\\Servers\\00003", true));
  ASSERT_TRUE(reg.WriteString("HostName", "added here"));

  tmp.reload();
  // Writing 00003 kept 00002: after reloading from the file, all three keys are there in order.
  EXPECT_EQ(servers.GetKeyNames(), (QStringList{"00001", "00002", "00003"}));
  ASSERT_TRUE(reg.OpenKey("\\Servers\\00002", false));
  EXPECT_EQ(reg.ReadString("HostName"), "theirs");
}
