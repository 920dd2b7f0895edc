/*
 * Tests LoadOptions. It fills the shared settings from the options key of the settings store,
 * writes a default for each missing value and creates the layouts folder. Each test runs inside
 * TempSettings, and ScriptedPrompter records messages instead of showing them. Values are handled
 * in a fixed order, with the folder step after SplashPeriod. If the folder cannot be made, loading
 * stops, and the values from KeyPrefix on are neither read nor written. Further tests check how
 * working folder paths are built from the program and common data folders.
 */
#include "db/MyConnection.h"
#include "app/HistoryLog.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/RegistryKeys.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Holds one expected stored value: its name, the kind the store reports, and the text or the
// number, depending on that kind.
struct StoredValue {
  const char* name;
  TRegDataType type;
  QString text;  // for strings
  int number;    // for integers and booleans
};

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails at once on a wrong kind, because reading a value as the other kind only returns the
// default.
void expectStored(const TRegistry& reg, const StoredValue& v) {
  SCOPED_TRACE(v.name);
  ASSERT_EQ(reg.GetDataType(v.name), v.type);
  if (v.type == TRegDataType::String)
    EXPECT_EQ(reg.ReadString(v.name), v.text);
  else
    EXPECT_EQ(reg.ReadInteger(v.name), v.number);
}

const QStringList kLateValues = {"KeyPrefix", "ParamBegin", "ParamEnd", "FireReport", "PopupStruct", "QueryTimeout",
                                   "HistoryLines"};

}  // namespace

// With an empty store, each value is written with its default.
TEST(LoadOptions, FirstStartWritesEveryDefaultInOrder) {
  TempSettings tmp;
  ScriptedPrompter p;
  ASSERT_TRUE(LoadOptions());

  // The program folder ends in a separator, so folder values are plain concatenations ending in a
  // slash.
  const QString program = tmp.programFolder();
  const StoredValue defaults[] = {
      {"Idiotic", TRegDataType::Integer, {}, 0},
      {"SQLFolder", TRegDataType::String, program + "SQLsave/", 0},
      {"SyntaxHighlight", TRegDataType::Integer, {}, 0},
      {"ExpandSql", TRegDataType::Integer, {}, 1},
      {"HideInactive", TRegDataType::Integer, {}, 1},
      {"HidePeriod", TRegDataType::Integer, {}, 1},
      {"SplashPeriod", TRegDataType::Integer, {}, 1500},
      {"KeyPrefix", TRegDataType::String, "", 0},
      {"ParamBegin", TRegDataType::String, "<P>", 0},
      {"ParamEnd", TRegDataType::String, "<\\P>", 0},
      {"FireReport", TRegDataType::Integer, {}, 1},
      {"PopupStruct", TRegDataType::Integer, {}, 1},  // booleans are stored as 0 / 1
      {"QueryTimeout", TRegDataType::Integer, {}, 0},
      {"HistoryLines", TRegDataType::Integer, {}, 100000},
  };
  tmp.reload();  // what reached the file
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(RegOptionsKey, false));
  QStringList order;
  for (const StoredValue& v : defaults) {
    expectStored(reg, v);
    order << v.name;
  }
  // GetValueNames returns creation order, so this pins the order in which LoadOptions writes.
  EXPECT_EQ(reg.GetValueNames(), order);

  const TSettings& s = Settings();
  EXPECT_EQ(s.Idiotic, 0);
  EXPECT_EQ(s.SQLFolder, program + "SQLsave/");
  EXPECT_EQ(s.HidePeriod, 1);
  EXPECT_EQ(s.SplashPeriod, 1500);
  EXPECT_EQ(s.ParamEnd, "<\\P>");
  EXPECT_TRUE(s.PopupStruct);
  // The layouts and reports folders are not among the stored values; they are derived from the
  // program folder.
  EXPECT_EQ(s.LayoutsFolder, program + "Layouts/");
  EXPECT_EQ(s.ReportsFolder, program + "Reports/");

  // Only the layouts folder is created; the SQL and reports folders are not.
  EXPECT_TRUE(QDir(program + "Layouts").exists());
  EXPECT_FALSE(QFile::exists(program + "SQLsave"));
  EXPECT_FALSE(QFile::exists(program + "Reports"));
  // A normal first start shows no message.
  EXPECT_TRUE(p.shown.empty());
}

// Stored values are taken as they are, including a zero splash period, and the store file is not
// rewritten.
TEST(LoadOptions, StoredValuesAreReadAndLeftAsTheyAre) {
  TempSettings tmp;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RegOptionsKey, true));
    reg.WriteInteger("Idiotic", 1);
    reg.WriteString("SQLFolder", "/data/sql/");
    reg.WriteInteger("SyntaxHighlight", 1);
    reg.WriteInteger("ExpandSql", 0);
    reg.WriteInteger("HideInactive", 0);
    reg.WriteInteger("HidePeriod", 30);
    reg.WriteInteger("SplashPeriod", 0);
    reg.WriteString("KeyPrefix", "ix_");
    reg.WriteString("ParamBegin", "{");
    reg.WriteString("ParamEnd", "}");
    reg.WriteInteger("FireReport", 3);
    reg.WriteBool("PopupStruct", false);
    reg.WriteInteger("QueryTimeout", 20);
    reg.WriteInteger("HistoryLines", 5000);
  }
  // Comparing the raw bytes before and after proves that LoadOptions wrote nothing.
  const QByteArray before = fileBytes(tmp.storeFile());
  tmp.reload();
  ASSERT_TRUE(LoadOptions());

  const TSettings& s = Settings();
  EXPECT_EQ(s.Idiotic, 1);
  EXPECT_EQ(s.SQLFolder, "/data/sql/");
  EXPECT_EQ(s.SyntaxHighlight, 1);
  EXPECT_EQ(s.ExpandSql, 0);
  EXPECT_EQ(s.HideInactive, 0);
  EXPECT_EQ(s.HidePeriod, 30);
  EXPECT_EQ(s.SplashPeriod, 0);
  EXPECT_EQ(s.KeyPrefix, "ix_");
  EXPECT_EQ(s.ParamBegin, "{");
  EXPECT_EQ(s.ParamEnd, "}");
  EXPECT_EQ(s.FireReport, 3);
  EXPECT_FALSE(s.PopupStruct);
  EXPECT_EQ(s.QueryTimeout, 20);
  EXPECT_EQ(TMyConnection::queryTimeout(), 20);  // handed to the access layer
  // The timeout and history size were also handed on to process-wide objects, so both are put back
  // here so they do not carry into later tests.
  Settings().QueryTimeout = 0;
  TMyConnection::setQueryTimeout(0);
  EXPECT_EQ(THistoryLog::instance().maxLines(), 5000);  // handed to the history log
  THistoryLog::instance().setMaxLines(THistoryLog::kDefaultMaxLines);
  EXPECT_EQ(fileBytes(tmp.storeFile()), before);  // nothing written
}

TEST(LoadOptions, OnlyMissingValuesAreWritten) {
  TempSettings tmp;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RegOptionsKey, true));
    reg.WriteInteger("HidePeriod", 7);
    reg.WriteString("ParamBegin", "[");
  }
  ASSERT_TRUE(LoadOptions());
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(RegOptionsKey, false));
  EXPECT_EQ(reg.ReadInteger("HidePeriod"), 7);
  EXPECT_EQ(reg.ReadString("ParamBegin"), "[");
  EXPECT_EQ(reg.ReadInteger("SplashPeriod"), 1500);
  // Twelve defaults were added to the two stored values, making fourteen in all.
  EXPECT_EQ(reg.GetValueNames().size(), 14);
  EXPECT_EQ(reg.GetValueNames().first(), "HidePeriod");  // stored values keep their place
}

TEST(LoadOptions, OddStoredValuesFollowTheirRules) {
  TempSettings tmp;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RegOptionsKey, true));
    // Idiotic and PopupStruct are given 2, a value outside 0 and 1, to show how each is read.
    reg.WriteInteger("Idiotic", 2);
    reg.WriteInteger("PopupStruct", 2);
  }
  ASSERT_TRUE(LoadOptions());
  // Idiotic keeps the value 2 as read; it is not clamped.
  EXPECT_EQ(Settings().Idiotic, 2);
  EXPECT_FALSE(Settings().confirmationsOn());  // only 1 turns the questions on
  EXPECT_TRUE(Settings().PopupStruct);         // booleans are true when not zero
}

TEST(LoadOptions, ALayoutsFolderThatCannotBeMadeStopsBeforeTheLastFive) {
  TempSettings tmp;
  {
    QFile blocker(tmp.programFolder() + "Layouts");  // a file in the folder's way
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RegOptionsKey, true));
    reg.WriteString("KeyPrefix", "pk_");  // must not be read
  }
  ScriptedPrompter p;
  // LoadOptions fails and shows exactly one message, and the settings from KeyPrefix on keep their
  // defaults.
  EXPECT_FALSE(LoadOptions());
  EXPECT_EQ(p.messages(), QStringList{"Can't create Layout save folder!!"});

  const TSettings& s = Settings();
  EXPECT_EQ(s.KeyPrefix, "");
  EXPECT_EQ(s.ParamBegin, "<P>");
  EXPECT_EQ(s.ParamEnd, "<\\P>");
  EXPECT_EQ(s.FireReport, 1);
  EXPECT_TRUE(s.PopupStruct);
  // The folder path is still set even though making the folder failed.
  EXPECT_EQ(s.LayoutsFolder, tmp.programFolder() + "Layouts/");

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(RegOptionsKey, false));
  // KeyPrefix comes first because it was stored beforehand. The seven values from Idiotic to
  // SplashPeriod were written as defaults, and nothing after the folder step was written.
  EXPECT_EQ(reg.GetValueNames(),
            (QStringList{"KeyPrefix", "Idiotic", "SQLFolder", "SyntaxHighlight", "ExpandSql", "HideInactive",
                         "HidePeriod", "SplashPeriod"}));
}

TEST(LoadOptions, AnExistingLayoutsFolderIsKept) {
  TempSettings tmp;
  ASSERT_TRUE(QDir().mkpath(tmp.programFolder() + "Layouts"));
  QFile keep(tmp.programFolder() + "Layouts/main.lay");
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  ScriptedPrompter p;
  // An existing folder is used as it is: no message appears and its files stay.
  EXPECT_TRUE(LoadOptions());
  EXPECT_TRUE(p.shown.empty());
  EXPECT_TRUE(QFile::exists(tmp.programFolder() + "Layouts/main.lay"));
}

TEST(LoadOptions, TheLayoutsFolderIsMadeOneLevelOnly) {
  TempSettings tmp;
  // The parent of the program folder does not exist. The layouts folder is made one level deep
  // only, so creation fails and no parent is created.
  SetProgramFolderForTests(tmp.path("missing/program"));
  ScriptedPrompter p;
  EXPECT_FALSE(LoadOptions());
  EXPECT_EQ(p.messages(), QStringList{"Can't create Layout save folder!!"});
  EXPECT_FALSE(QFile::exists(tmp.path("missing")));
}

TEST(WorkingFolders, PathsAreBuiltFromTheProgramAndDataFolders) {
  TempSettings tmp;
  SetProgramFolderForTests("/opt/trellisa");  // the trailing separator is added
  SetCommonDataFolderForTests("/var/common/");
  EXPECT_EQ(ProgramFolder(), "/opt/trellisa/");
  EXPECT_EQ(DefaultSQLFolder(), "/opt/trellisa/SQLsave/");
  EXPECT_EQ(LayoutsFolderPath(), "/opt/trellisa/Layouts/");
  EXPECT_EQ(ReportsFolderPath(), "/opt/trellisa/Reports/");
  // The data folder is the common data folder plus a fixed subfolder, and TempFilePath puts the
  // temp file directly inside whatever folder it is given.
  EXPECT_EQ(DataFolderPath(), "/var/common/Trellisa/");
  EXPECT_EQ(TempFilePath(DataFolderPath()), "/var/common/Trellisa/Temp.bin");
}

TEST(WorkingFolders, TheDataFolderIsMadeWithEveryMissingParent) {
  TempSettings tmp;
  SetCommonDataFolderForTests(tmp.path("a/b/c"));
  // Unlike the layouts folder, this creates every missing parent. Calling it again on an existing
  // folder succeeds, and an empty path fails.
  EXPECT_TRUE(CreateFolderPath(DataFolderPath()));
  EXPECT_TRUE(QDir(tmp.path("a/b/c/Trellisa")).exists());
  EXPECT_TRUE(CreateFolderPath(DataFolderPath()));  // already there
  EXPECT_FALSE(CreateFolderPath(""));
}

TEST(WorkingFolders, TheProgramFolderIsNotTheBuildTree) {
  // An empty value restores the default: the per-user generic data location plus a subfolder,
  // which is not the executable's folder.
  SetProgramFolderForTests({});
  EXPECT_NE(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
  EXPECT_EQ(ProgramFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trellisa/");
}

TEST(WorkingFolders, FolderOfFile) {
  struct Case { const char* path; const char* folder; };
  // FolderOfFile keeps everything up to and including the last slash. A bare name gives an empty
  // folder, and a path ending in a slash comes back whole.
  const Case cases[] = {
      {"/home/u/sql/objects.sql", "/home/u/sql/"},
      {"/objects.sql", "/"},
      {"objects.sql", ""},
      {"/home/u/sql/", "/home/u/sql/"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOfFile(c.path), c.folder) << c.path;
}

TEST(LoadOptions, ADamagedStoreFileIsToldOnceAndKept) {
  TempSettings tmp;
  QDir().mkpath(QFileInfo(tmp.storeFile()).absolutePath());
  {
    QFile f(tmp.storeFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"format\": \"Trellisa settings\", \"keys\": [ {\"na");  // cut short
  }
  ScriptedPrompter p;
  // Loading still succeeds with defaults when the store is damaged. The user is told once, and the
  // message shows the .corrupt copy's path in native separators.
  EXPECT_TRUE(LoadOptions());
  ASSERT_EQ(p.messages().size(), 1);
  EXPECT_TRUE(p.messages().first().contains("is damaged"));
  EXPECT_TRUE(p.messages().first().contains(QDir::toNativeSeparators(tmp.storeFile()) + ".corrupt"));
  EXPECT_TRUE(QFile::exists(tmp.storeFile() + ".corrupt"));
  EXPECT_EQ(Settings().HidePeriod, 1);

  p.clear();
  EXPECT_TRUE(LoadOptions());  // the file is sound again now
  // The first load rewrote the file with defaults, so the second one reports nothing.
  EXPECT_TRUE(p.messages().isEmpty());
}
