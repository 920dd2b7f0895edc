/*
 * Tests how SQL texts are saved as files in the SQL save folder and kept in step with their tree
 * items: saving, renaming, overwriting, failed writes, deleting, undeleting and copying between
 * databases, and also the file-name rules and line-ending handling beneath them. The fixture
 * points Settings().SQLFolder at a temporary folder and builds a tree with the database "shop" and
 * its SQL folder. Before each call the test queues the answers the ScriptedPrompter will give; the
 * prompter records every input request, question and message for checking afterwards. A saved
 * object lives in "<prefix>.<name>.sql", and deleting it renames the file with ".deleted" added.
 */
#include "QtPrinters.h"
#include "windows/sql/SavedSql.h"

#include "SqlTestTree.h"
#include "app/AtomicFile.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "tree/TreeFill.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A missing file reads as "<missing>" rather than as empty, so a comparison can tell an absent
// file from an empty one.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A fatal assertion in a helper returns only from the helper, so a failed open stops the write
// here while the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

struct SavedSqlTest : ::testing::Test {
  TempSettings temp;
  ScriptedPrompter prompts;
  SqlTestTree t;
  TTreeItem* shop = nullptr;
  TTreeItem* sql = nullptr;
  QString dir;

  void SetUp() override {
    // The folder path ends with "/", so names can be appended to it directly, as file() does.
    dir = temp.programFolder() + "SQLsave/";
    ASSERT_TRUE(QDir().mkpath(dir));
    Settings().SQLFolder = dir;
    shop = t.addDatabase("shop");
    sql = SqlTestTree::sqlFolder(shop);
  }
  // For example, file("q1.sql") gives dir + "local.shop.sql.q1.sql", the name the "shop" database
  // uses for the object q1.
  QString file(const QString& name) const { return dir + "local.shop.sql." + name; }
  // Finds a child of the SQL folder by its caption with a linear scan; nullptr lets a test check
  // that an item has gone.
  TTreeItem* item(const QString& caption) const {
    for (int i = 0; i < sql->childCount(); ++i)
      if (sql->child(i)->text() == caption) return sql->child(i);
    return nullptr;
  }
};

TEST(SavedSqlNames, FileNamesPathsAndTheNameRule) {
  EXPECT_EQ(SqlObjectFile("/s/", "local.shop.sql", "q1"), "/s/local.shop.sql.q1.sql");
  EXPECT_EQ(SqlObjectPath("local.shop.sql", "q1"), "local.shop.q1");
  for (const char* bad : {"", "a/b", "a?b", "a\\b", "a:b", "a*b", "a\"b", "a<b", "a>b", "a|b"})
    EXPECT_FALSE(IsValidSqlName(bad)) << bad;
  for (const char* good : {"q1", "my query", "a.b", "ä"}) EXPECT_TRUE(IsValidSqlName(good)) << good;

  // The target name swaps the source prefix for the target database's prefix and drops ".deleted";
  // a name that contains spaces comes through whole.
  EXPECT_EQ(UndeleteTargetName("local.old.sql.q1.sql.deleted", "local.shop.sql"), "local.shop.sql.q1.sql");
  EXPECT_EQ(UndeleteTargetName("local.other.sql.q7.sql", "local.shop.sql"), "local.shop.sql.q7.sql");
  EXPECT_EQ(UndeleteTargetName("srv2.db.sql.a b.sql.deleted", "local.shop.sql"), "local.shop.sql.a b.sql");
  EXPECT_EQ(UndeleteObjectName("local.old.sql.q1.sql.deleted"), "q1");
  // The object name is everything between the prefix and the final ".sql", so "x.y" keeps its
  // inner dot.
  EXPECT_EQ(UndeleteObjectName("local.old.sql.x.y.sql"), "x.y");  // as the folder's filling names it
  EXPECT_EQ(UndeleteObjectName("local.old.sql.a b.sql.deleted"), "a b");
}

// The first save asks for a name; later saves propose the current name, and choosing another one
// renames the object.
TEST_F(SavedSqlTest, SaveNewThenRename) {
  TSqlWindowObject w("local.shop.sql");
  EXPECT_EQ(w.name(), "");
  QString caption;

  prompts.input("q1");
  ASSERT_TRUE(SaveSqlObject(t.tree(), w, {"select 1;", "", "select 2"}, "select 1;\n\nselect 2", &caption));
  // A window with no name yet is offered the placeholder "sqlname" under the caption "Input SQL
  // name".
  EXPECT_EQ(prompts.inputRequests.back().caption, "Input SQL name");
  EXPECT_EQ(prompts.inputRequests.back().value, "sqlname");
  // Every line, the empty middle one included, is written with CRLF after it, so three lines give
  // three CRLFs.
  EXPECT_EQ(FileBytes(file("q1.sql")), QByteArray("select 1;\r\n\r\nselect 2\r\n"));
  EXPECT_EQ(caption, "local.shop.q1");
  ASSERT_NE(item("q1"), nullptr);
  EXPECT_EQ(w.treeNode(), item("q1"));
  TSQLNode* node = item("q1")->as<TSQLNode>();
  EXPECT_EQ(node, w.object());
  EXPECT_EQ(node->Name, "q1");
  EXPECT_EQ(node->TreePath, "local.shop.q1");
  EXPECT_EQ(node->SqlList, (QStringList{"select 1;", "", "select 2"}));
  EXPECT_EQ(node->Sql, "select 1;\n\nselect 2");
  EXPECT_TRUE(node->SQLShown);
  // The item's image shows that an open window holds the object, because SQLShown is set.
  EXPECT_EQ(item("q1")->imageIndex(), ImgSqlObjectShown);  // its window shows it

  prompts.input("q2");
  ASSERT_TRUE(SaveSqlObject(t.tree(), w, {"select 3"}, "select 3", &caption));
  // The second prompt proposes the current name, q1.
  EXPECT_EQ(prompts.inputRequests.back().value, "q1");
  // A rename keeps the old file as q1.sql.deleted and writes q2.sql; the tree still holds one
  // item, and it keeps the same TSQLNode with the new path. No question is asked.
  EXPECT_TRUE(QFileInfo::exists(file("q1.sql.deleted")));
  EXPECT_FALSE(QFileInfo::exists(file("q1.sql")));
  EXPECT_EQ(FileBytes(file("q2.sql")), QByteArray("select 3\r\n"));
  EXPECT_EQ(SqlTestTree::captions(sql), QStringList{"q2"});
  EXPECT_EQ(item("q2")->as<TSQLNode>(), node);  // the same object
  EXPECT_EQ(node->TreePath, "local.shop.q2");
  EXPECT_EQ(caption, "local.shop.q2");
  EXPECT_TRUE(prompts.questions().isEmpty());
}

// Saving under a name whose file already exists asks "Overwrite existing?"; Cancel writes nothing
// and returns false, while Ok rewrites the file and updates the existing item's node instead of
// adding a second item.
TEST_F(SavedSqlTest, OverwriteAsksOkOrCancel) {
  WriteFile(file("q3.sql"), "old\r\n");
  TTreeItem* q3 = AddSqlObjectItem(t.tree(), sql, "q3", {"old"});
  TSqlWindowObject w("local.shop.sql");

  prompts.input("q3");
  prompts.answer(TAnswer::Cancel);
  EXPECT_FALSE(SaveSqlObject(t.tree(), w, {"new"}, "new", nullptr));
  EXPECT_EQ(prompts.questions(), QStringList{"Overwrite existing?"});
  EXPECT_EQ(FileBytes(file("q3.sql")), QByteArray("old\r\n"));

  prompts.input("q3");
  prompts.answer(TAnswer::Ok);
  QString caption;
  EXPECT_TRUE(SaveSqlObject(t.tree(), w, {"new"}, "new", &caption));
  EXPECT_EQ(FileBytes(file("q3.sql")), QByteArray("new\r\n"));
  EXPECT_EQ(SqlTestTree::captions(sql), QStringList{"q3"});
  EXPECT_EQ(q3->as<TSQLNode>()->SqlList, QStringList{"new"});
  EXPECT_EQ(q3->as<TSQLNode>()->Sql, "new");
  // Overwriting a different object does not bind the window to its item.
  EXPECT_EQ(w.treeNode(), nullptr);  // the window keeps no item of its own
  EXPECT_EQ(caption, "local.shop.q3");
}

TEST_F(SavedSqlTest, AFailedWriteKeepsTheOldObjectAndNamesTheFile) {
  TSqlWindowObject w("local.shop.sql");
  prompts.input("q1");
  ASSERT_TRUE(SaveSqlObject(t.tree(), w, {"select 1"}, "select 1", nullptr));

  // A folder with the target's name makes the new file impossible to create.
  ASSERT_TRUE(QDir().mkdir(file("q2.sql")));  // a folder where the file should go: it cannot be written
  prompts.input("q2");
  prompts.answer(TAnswer::Ok);
  // The rename from q1 to q2 fails, and the old object must come through whole: q1.sql is neither
  // moved to .deleted nor changed, the tree still lists only q1, and the window keeps its name.
  EXPECT_FALSE(SaveSqlObject(t.tree(), w, {"select 2"}, "select 2", nullptr));
  EXPECT_TRUE(prompts.lastMessage().startsWith("Cannot create file \"" + file("q2.sql") + "\". "))
      << prompts.lastMessage().toStdString();
  EXPECT_EQ(FileBytes(file("q1.sql")), QByteArray("select 1\r\n"));
  EXPECT_FALSE(QFileInfo::exists(file("q1.sql.deleted")));
  EXPECT_EQ(SqlTestTree::captions(sql), QStringList{"q1"});
  EXPECT_EQ(w.name(), "q1");

  // Saved again over itself on a full disk: the file keeps its old text, and the user hears why.
  SetAtomicWriteFailureForTests("No space left on device");
  prompts.input("q1");
  prompts.answer(TAnswer::Ok);
  EXPECT_FALSE(SaveSqlObject(t.tree(), w, {"select 3"}, "select 3", nullptr));
  SetAtomicWriteFailureForTests({});
  // The message is "Cannot create file" with the quoted path, followed by the reason as given.
  EXPECT_EQ(prompts.lastMessage(), "Cannot create file \"" + file("q1.sql") + "\". No space left on device");
  EXPECT_EQ(FileBytes(file("q1.sql")), QByteArray("select 1\r\n"));
}

// "/" and "%" in a database name are percent-encoded in the file name, and decoding restores the
// name exactly; for example "local.a/b%.sql" gives "local.a%2Fb%25.sql".
TEST_F(SavedSqlTest, ADatabaseNameWithSlashesOrPercentSignsIsKeptInItsFileName) {
  for (const char* name : {"a/b", "50%\\c/", "plain"})
    EXPECT_EQ(DecodeFileNamePart(EncodeFileNamePart(name)), name) << name;
  EXPECT_EQ(EncodeFileNamePart("local.a/b%.sql"), "local.a%2Fb%25.sql");

  TTreeItem* slashDb = t.addDatabase("a/b");
  TSqlWindowObject w("local.a/b.sql");
  prompts.input("q1");
  ASSERT_TRUE(SaveSqlObject(t.tree(), w, {"select 1"}, "select 1", nullptr)) << prompts.lastMessage().toStdString();
  EXPECT_EQ(FileBytes(dir + "local.a%2Fb.sql.q1.sql"), QByteArray("select 1\r\n"));
  EXPECT_EQ(SqlTestTree::captions(SqlTestTree::sqlFolder(slashDb)), QStringList{"q1"});

  // A fresh tree lists it again; deleting and undeleting work on the same file.
  SqlTestTree fresh;
  // The false argument adds the database with its SQL folder not yet filled, so FillSqlObjects
  // must find the saved file through the encoded name by itself.
  TTreeItem* again = fresh.addDatabase("a/b", false);
  ASSERT_TRUE(FillSqlObjects(fresh.state, SqlTestTree::sqlFolder(again)));
  EXPECT_EQ(SqlTestTree::captions(SqlTestTree::sqlFolder(again)), QStringList{"q1"});
  ASSERT_TRUE(DeleteSqlObject(fresh.state, SqlTestTree::sqlFolder(again)->child(0)));
  EXPECT_TRUE(QFileInfo::exists(dir + "local.a%2Fb.sql.q1.sql.deleted"));
  // Undelete candidates are looked up under the encoded prefix too.
  EXPECT_EQ(UndeleteCandidates(dir, "local.a/b.sql"), QStringList{"local.a%2Fb.sql.q1.sql.deleted"});

  // A file saved under a plain name with "%" before names were encoded is still found and kept.
  WriteFile(dir + "local.50%.sql.old.sql", "select 'old'\r\n");
  TTreeItem* percentDb = fresh.addDatabase("50%", false);
  ASSERT_TRUE(FillSqlObjects(fresh.state, SqlTestTree::sqlFolder(percentDb)));
  EXPECT_EQ(SqlTestTree::captions(SqlTestTree::sqlFolder(percentDb)), QStringList{"old"});
  // An existing object keeps its old, unencoded file, while a new object gets the encoded name
  // "50%25".
  EXPECT_EQ(SqlObjectFileInUse(dir, "local.50%.sql", "old"), dir + "local.50%.sql.old.sql");
  EXPECT_EQ(SqlObjectFileInUse(dir, "local.50%.sql", "new"), dir + "local.50%25.sql.new.sql");
}

// Each refused name gives the same message and returns false. A cancelled prompt returns false
// with no message, and nothing has been written to the folder.
TEST_F(SavedSqlTest, RefusedNamesAndCancel) {
  TSqlWindowObject w("local.shop.sql");
  for (const char* bad : {"a/b", "what?", ""}) {
    prompts.input(bad);
    EXPECT_FALSE(SaveSqlObject(t.tree(), w, {"x"}, "x", nullptr));
    EXPECT_EQ(prompts.lastMessage(), "Empty name or illegal character in name!!");
  }
  prompts.cancelInput();
  prompts.clear();
  EXPECT_FALSE(SaveSqlObject(t.tree(), w, {"x"}, "x", nullptr));
  EXPECT_TRUE(prompts.messages().isEmpty());
  EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList());

  prompts.input("my query");
  EXPECT_TRUE(SaveSqlObject(t.tree(), w, {"x"}, "x", nullptr));
  EXPECT_TRUE(QFileInfo::exists(file("my query.sql")));
}

// A missing save folder is created when its parent exists; a folder two levels deep is not
// created, and the save fails with its own message.
TEST_F(SavedSqlTest, TheFolderIsCreatedWhenMissing) {
  Settings().SQLFolder = temp.programFolder() + "fresh/";
  TSqlWindowObject w("local.shop.sql");
  prompts.input("q1");
  EXPECT_TRUE(SaveSqlObject(t.tree(), w, {"x"}, "x", nullptr));
  EXPECT_TRUE(QFileInfo::exists(temp.programFolder() + "fresh/local.shop.sql.q1.sql"));

  Settings().SQLFolder = temp.programFolder() + "no/such/";  // one level only
  prompts.input("q1");
  EXPECT_FALSE(SaveSqlObject(t.tree(), w, {"x"}, "x", nullptr));
  EXPECT_EQ(prompts.lastMessage(), "Can't create SQL save folder!!");
}

// The first delete closes the object's open window through the host without asking, removes the
// item and keeps the text in q1.sql.deleted.
TEST_F(SavedSqlTest, DeleteTwiceFailsTheSecondTime) {
  TSqlWindowObject first("local.shop.sql");
  prompts.input("q1");
  ASSERT_TRUE(SaveSqlObject(t.tree(), first, {"one"}, "one", nullptr));
  t.host.open << "local.shop.q1";

  ASSERT_TRUE(DeleteSqlObject(t.state, item("q1")));
  EXPECT_EQ(t.host.closed, QStringList{"local.shop.q1"});  // its window closes without asking
  EXPECT_EQ(item("q1"), nullptr);
  EXPECT_EQ(FileBytes(file("q1.sql.deleted")), QByteArray("one\r\n"));
  EXPECT_TRUE(prompts.messages().isEmpty());

  TSqlWindowObject second("local.shop.sql");
  prompts.input("q1");
  ASSERT_TRUE(SaveSqlObject(t.tree(), second, {"two"}, "two", nullptr));
  // The second object is marked as not shown in a window before it is deleted.
  second.object()->SQLShown = false;
  // With q1.sql.deleted from the first delete still present, the second delete fails: the item,
  // the live file and the older .deleted file stay as they are, and no other window is closed.
  EXPECT_FALSE(DeleteSqlObject(t.state, item("q1")));
  EXPECT_EQ(prompts.lastMessage(), "Can't delete SQL object!! Please send one nasty email to mr.Pellam.");
  EXPECT_NE(item("q1"), nullptr);
  EXPECT_EQ(FileBytes(file("q1.sql")), QByteArray("two\r\n"));
  EXPECT_EQ(FileBytes(file("q1.sql.deleted")), QByteArray("one\r\n"));
  EXPECT_EQ(t.host.closed.size(), 1);
}

// Candidates are the .sql and .sql.deleted files of any database in the folder, with this
// database's deleted files first; unrelated.txt is left out, which leaves 4 of the 5 files.
TEST_F(SavedSqlTest, UndeleteAndCopyFromAnotherDatabase) {
  WriteFile(dir + "local.shop.sql.q1.sql.deleted", "select 1\r\n");
  WriteFile(dir + "local.other.sql.q7.sql", "select 7\r\n");
  WriteFile(dir + "local.other.sql.q8.sql.deleted", "select 8\r\n");
  WriteFile(dir + "local.shop.sql.live.sql", "live\r\n");
  WriteFile(dir + "unrelated.txt", "x");
  AddSqlObjectItem(t.tree(), sql, "live", {"live"});

  const QStringList candidates = UndeleteCandidates(dir, "local.shop.sql");
  ASSERT_EQ(candidates.size(), 4);
  EXPECT_EQ(candidates.first(), "local.shop.sql.q1.sql.deleted");  // this database's deleted first
  EXPECT_TRUE(candidates.contains("local.other.sql.q7.sql"));
  EXPECT_TRUE(candidates.contains("local.other.sql.q8.sql.deleted"));
  EXPECT_TRUE(candidates.contains("local.shop.sql.live.sql"));

  QStringList offered;
  // The chooser receives the candidates and returns the selection, here all four; std::nullopt
  // would mean the dialog was cancelled.
  UndeleteSql(t.state, sql, [&](const QStringList& c) -> std::optional<QStringList> {
    offered = c;
    return QStringList{"local.shop.sql.q1.sql.deleted", "local.other.sql.q7.sql", "local.other.sql.q8.sql.deleted",
                       "local.shop.sql.live.sql"};
  });
  EXPECT_EQ(offered, candidates);
  // This database's deleted file is renamed back, another database's live file is copied, its
  // deleted file is moved, and this database's own live file stays as it is, so each name ends up
  // with one item.
  EXPECT_EQ(FileBytes(file("q1.sql")), QByteArray("select 1\r\n"));
  EXPECT_FALSE(QFileInfo::exists(file("q1.sql.deleted")));
  EXPECT_EQ(FileBytes(file("q7.sql")), QByteArray("select 7\r\n"));
  EXPECT_TRUE(QFileInfo::exists(dir + "local.other.sql.q7.sql"));  // a copy: the source stays
  EXPECT_EQ(FileBytes(file("q8.sql")), QByteArray("select 8\r\n"));  // moved to this database
  EXPECT_FALSE(QFileInfo::exists(dir + "local.other.sql.q8.sql.deleted"));
  EXPECT_EQ(FileBytes(file("live.sql")), QByteArray("live\r\n"));
  EXPECT_EQ(SqlTestTree::captions(sql), (QStringList{"live", "q1", "q7", "q8"}));
  // Lines are read back without their CRLF endings.
  EXPECT_EQ(item("q1")->as<TSQLNode>()->SqlList, QStringList{"select 1"});
  EXPECT_EQ(item("q7")->as<TSQLNode>()->TreePath, "local.shop.q7");
}

// An undelete into a folder that was never filled moves the file to the target's name but adds no
// items, because they appear when the folder is filled.
TEST_F(SavedSqlTest, UndeleteIntoAnUnfilledFolderOnlyMovesFiles) {
  TTreeItem* other = t.addDatabase("other", /*sqlFilled=*/false);
  WriteFile(dir + "local.shop.sql.q1.sql.deleted", "select 1\r\n");
  UndeleteSql(t.state, SqlTestTree::sqlFolder(other),
              [](const QStringList&) -> std::optional<QStringList> { return QStringList{"local.shop.sql.q1.sql.deleted"}; });
  EXPECT_TRUE(QFileInfo::exists(dir + "local.other.sql.q1.sql"));
  EXPECT_EQ(SqlTestTree::sqlFolder(other)->childCount(), 0);

  // A cancelled dialog changes nothing.
  WriteFile(dir + "local.shop.sql.q2.sql.deleted", "x\r\n");
  UndeleteSql(t.state, sql, [](const QStringList&) -> std::optional<QStringList> { return std::nullopt; });
  EXPECT_TRUE(QFileInfo::exists(dir + "local.shop.sql.q2.sql.deleted"));
}

// Reading accepts CRLF, LF and CR line ends and a missing final line end, and an empty last line
// never becomes an extra line.
TEST(SavedSqlFiles, LinesReadBackWhateverTheLineEnds) {
  QTemporaryDir d;
  const QString p = d.filePath("x.sql");
  for (const QByteArray& bytes : {QByteArray("a\r\nb\r\n"), QByteArray("a\nb"), QByteArray("a\rb\r")}) {
    WriteFile(p, bytes);
    EXPECT_EQ(ReadTextLines(p), (QStringList{"a", "b"})) << bytes.toStdString();
  }
  // Writing puts CRLF after every line, so two trailing empty lines survive the round trip; the
  // text is stored as UTF-8.
  ASSERT_TRUE(WriteTextLines(p, {"ä €", "", ""}));
  EXPECT_EQ(FileBytes(p), QByteArray("\xc3\xa4 \xe2\x82\xac\r\n\r\n\r\n"));
  EXPECT_EQ(ReadTextLines(p), (QStringList{"ä €", "", ""}));
  // A missing file reads as std::nullopt, not as an empty list.
  EXPECT_EQ(ReadTextLines(d.filePath("missing")), std::nullopt);
  QString error;
  EXPECT_FALSE(WriteTextLines(d.filePath("no/such/file"), {"x"}, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
