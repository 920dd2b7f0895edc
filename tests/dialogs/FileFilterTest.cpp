/*
 * Tests the helpers behind a file dialog. One converts a "description|patterns" filter string into
 * Qt name filters, one adds a default extension to the chosen path, and one picks the folder the
 * dialog opens in. The extension and folder tests create real files and folders in a temporary
 * directory, because both helpers decide by what exists on disk.
 */
#include "dialogs/FileFilter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileFilter, ProgramFiltersBecomeDialogFilters) {
  struct Case { const char* filter; QStringList expected; };
  // Descriptions and pattern lists alternate between bars, and semicolons in a pattern list become
  // spaces. A string with no bar is its own description and gives a pattern (".sql" gives
  // "*.sql"). An empty or missing pattern falls back to "*".
  const Case cases[] = {
      {"MSExcel (xls)|*.xls", {"MSExcel (xls) (*.xls)"}},
      {"Layout|*.lay|All files|*.*", {"Layout (*.lay)", "All files (*.*)"}},
      {"Reports|*.rpt;*.fr3", {"Reports (*.rpt *.fr3)"}},
      {".sql", {".sql (*.sql)"}},
      {"*.txt", {"*.txt (*.txt)"}},
      {"", {"All files (*)"}},
      {"Text|", {"Text (*)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
  // The same name filters joined with ";;", the separator QFileDialog takes in a single filter
  // string.
  EXPECT_EQ(QtFilterText("A|*.a|B|*.b"), "A (*.a);;B (*.b)");
}

TEST(FileFilter, DefaultExtensionIsAddedOnlyToBareNames) {
  QTemporaryDir dir;
  const QString base = dir.path() + "/";
  // Each temporary QFile opens and closes at once, leaving an empty file; the Open cases depend
  // only on whether it exists.
  QFile(base + "dump.sql").open(QIODevice::WriteOnly);
  QFile(base + "plain").open(QIODevice::WriteOnly);
  QFile(base + "plain.sql").open(QIODevice::WriteOnly);

  struct Case { QString path; const char* ext; TFileDialogMode mode; QString expected; };
  // In Save mode the extension, with or without its leading dot, is added only when the name has
  // none. In Open mode it is added only when the bare name is missing and the name with the
  // extension exists.
  const Case cases[] = {
      {base + "report", "xls", TFileDialogMode::Save, base + "report.xls"},
      {base + "report", ".xls", TFileDialogMode::Save, base + "report.xls"},
      {base + "report.csv", "xls", TFileDialogMode::Save, base + "report.csv"},
      {base + "report", "", TFileDialogMode::Save, base + "report"},
      {"", "xls", TFileDialogMode::Save, ""},
      {base + "dump", "sql", TFileDialogMode::Open, base + "dump.sql"},    // only the one with it exists
      {base + "plain", "sql", TFileDialogMode::Open, base + "plain"},      // the bare name exists
      {base + "nothing", "sql", TFileDialogMode::Open, base + "nothing"},  // neither exists
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyDefaultExt(c.path, c.ext, c.mode), c.expected) << c.path.toStdString() << " " << c.ext;
}

TEST(FileFilter, StartFolderIsTheNearestThatExists) {
  QTemporaryDir dir;
  // cleanPath removes trailing slashes and doubled separators, so expected folders compare as
  // plain strings.
  const QString base = QDir::cleanPath(dir.path());
  ASSERT_TRUE(QDir().mkpath(base + "/program"));
  EXPECT_EQ(ExistingStartFolder(base + "/program/"), base + "/program");
  // The SQL objects folder before anything was saved in it, and a deeper missing path.
  EXPECT_EQ(ExistingStartFolder(base + "/program/SQLsave/"), base + "/program");
  EXPECT_EQ(ExistingStartFolder(base + "/program/a/b/c/"), base + "/program");
  EXPECT_EQ(ExistingStartFolder(""), "");

  // A command that names no folder starts where the last file was chosen, while that exists.
  EXPECT_EQ(FileDialogStartFolder("", base + "/program/dump.sql"), base + "/program");
  // The last file's folder is gone, so the search climbs to its nearest existing parent, the
  // temporary directory.
  EXPECT_EQ(FileDialogStartFolder("", base + "/gone/dump.sql"), base);
  // A folder named by the command wins over the last file's folder, even when the search has to
  // climb to an existing parent.
  EXPECT_EQ(FileDialogStartFolder(base + "/program/SQLsave/", base + "/elsewhere.sql"), base + "/program");
  EXPECT_EQ(FileDialogStartFolder("", ""), "");
}
