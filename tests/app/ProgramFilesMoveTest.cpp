// The program folder and the one-time move of the files earlier versions kept beside the
// program.
#include "app/ProgramFilesMove.h"

#include "app/Paths.h"
#include "app/RegistryKeys.h"
#include "app/SettingsStore.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first, so a nested path can be written in one call.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Returns the text <missing> when the file cannot be opened, so a failed comparison shows that the
// file is absent rather than an empty value.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// Without a file named portable in the executable's folder, the program folder is the per-user
// data folder; with that file, it is the executable's folder itself.
TEST(ProgramFolder, IsThePerUserDataFolderUnlessAPortableFileStandsBesideTheProgram) {
  const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trellisa/";
  QTemporaryDir exe;
  const QString exeFolder = exe.path() + "/";
  EXPECT_EQ(ProgramFolderFor(exeFolder), dataFolder);
  writeFile(exeFolder + "portable", "");
  EXPECT_EQ(ProgramFolderFor(exeFolder), exeFolder);
}

TEST(ProgramFilesMove, MovesOnceKeepsWhatTheNewFolderHasAndFollowsTheSqlFolderSetting) {
  TempSettings tmp;
  QTemporaryDir oldDir, newDir;
  const QString from = oldDir.path() + "/", to = newDir.path() + "/";
  writeFile(from + "SQLsave/local.shop.sql.q1.sql", "select 1\r\n");
  writeFile(from + "Hide.bin", "hide");
  writeFile(from + "Layouts/local.shop.t.filter", "old filter");
  writeFile(from + "trellisa", "the program itself stays");
  writeFile(to + "Layouts/keep.filter", "new filter");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(RegOptionsKey, true));
    reg.WriteString("SQLFolder", from + "SQLsave/");
  }

  // Items absent from the new folder are moved and listed in order. An item the new folder already
  // has is not merged: it stays in the old folder and is listed in leftOver. Other files, such as
  // the program itself, are not touched.
  const TProgramFilesMove move = MoveProgramFiles(from, to);
  EXPECT_EQ(move.moved, (QStringList{"SQLsave", "Hide.bin"}));
  EXPECT_EQ(move.leftOver, QStringList{"Layouts"});
  EXPECT_EQ(readFile(to + "SQLsave/local.shop.sql.q1.sql"), "select 1\r\n");
  EXPECT_EQ(readFile(to + "Hide.bin"), "hide");
  EXPECT_FALSE(QFile::exists(from + "SQLsave"));
  EXPECT_FALSE(QFile::exists(from + "Hide.bin"));
  EXPECT_EQ(readFile(to + "Layouts/keep.filter"), "new filter");
  EXPECT_EQ(readFile(from + "Layouts/local.shop.t.filter"), "old filter");
  EXPECT_EQ(readFile(from + "trellisa"), "the program itself stays");
  // The stored SQLFolder pointed into the old folder, so it is rewritten to the new location, and
  // the result records that.
  EXPECT_TRUE(move.sqlFolderSetting);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(RegOptionsKey, false));
  EXPECT_EQ(reg.ReadString("SQLFolder"), to + "SQLsave/");
  // The message names the old folder in native separators and lists the moved items in order.
  const QString text = move.message(from, to);
  EXPECT_TRUE(text.contains("Moved there from \"" + QDir::toNativeSeparators(from) + "\": SQLsave, Hide.bin."))
      << text.toStdString();

  // Nothing is left to move the next time: no message.
  const TProgramFilesMove again = MoveProgramFiles(from, to);
  EXPECT_TRUE(again.moved.isEmpty());
  EXPECT_TRUE(again.message(from, to).isEmpty());
}
