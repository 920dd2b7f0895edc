/*
 * Tests the drop, empty, rename, change-engine and reload table commands against the test server,
 * through the fixture's tree and scripted prompter. Each test starts from a fresh kDb holding
 * table a with three rows and table b with one. select makes a table item the current node of
 * state, which each ac...Execute call acts on. Prompter answers and input are set before a call,
 * and its questions and messages are checked after it, along with the server's tables and the tree
 * captions, written as "name  (row count)".
 */
#include "CommandsFixture.h"

#include "commands/TableCommands.h"

namespace {

// Recreated by every SetUp; tests that need a second database use "tdb_cmd_other" to show that
// commands stay on this one.
const QString kDb = QStringLiteral("tdb_cmd_tables");

class TableCommands : public CommandsFixture {
protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    // fresh rebuilds kDb from these statements, so every test starts with a at 3 rows and b at 1
    // row.
    fresh(kDb, {"create table a (id int primary key) engine=InnoDB", "insert into a values (1), (2), (3)",
                "create table b (x int)", "insert into b values (1)"});
    tables = tablesOf(kDb);
    // A fatal failure here stops the test body, which needs the folder for select, captions and
    // childCount.
    ASSERT_TRUE(tables);
  }

  // Returns the item as well, so a test can keep it after CurrentNode moves; it uses EXPECT
  // because a gtest ASSERT only compiles in a function returning void.
  TTreeItem* select(const QString& table) {
    state.CurrentNode = tableItem(tables, table);
    EXPECT_TRUE(state.CurrentNode) << table.toStdString();
    return state.CurrentNode;
  }

  // The tables folder of kDb in the tree, whose children are the table items.
  TTreeItem* tables = nullptr;
};

TEST_F(TableCommands, DropTableWithAndWithoutConfirmation) {
  // With Idiotic at 1 the drop asks first, and answered No both tables stay.
  Settings().Idiotic = 1;
  select("a");
  prompter.answer(TAnswer::No);
  acDropTableExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{"You are going to drop the table! Are you sure?"});
  EXPECT_EQ(tablesOnServer(kDb), (QStringList{"a", "b"}));

  prompter.answer(TAnswer::Yes);
  // StatementLog records the statements sent while it lives, so the drop is seen by its exact
  // text.
  StatementLog log;
  acDropTableExecute(state);
  EXPECT_TRUE(log.statements.contains("drop table if exists `a`"));
  EXPECT_EQ(tablesOnServer(kDb), QStringList{"b"});
  EXPECT_EQ(captions(tables), QStringList{"b  (1)"});

  // With Idiotic at 0 no question is asked, and the folder is left with no children.
  Settings().Idiotic = 0;
  prompter.clear();
  select("b");
  acDropTableExecute(state);
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_TRUE(tablesOnServer(kDb).isEmpty());
  EXPECT_EQ(tables->childCount(), 0);
}

TEST_F(TableCommands, DropNeverReachesAnotherDatabase) {
  // The connection's default database was changed (an SQL window's "use"): the table of the
  // item is dropped, not one of the same name elsewhere.
  fresh("tdb_cmd_other", {"create table a (id int)"});
  select("a");
  TDatabaseNode* db = DatabaseNodeOf(state.CurrentNode);
  // The "use" goes through the database node's own connection, so a drop sent with the bare name
  // would remove tdb_cmd_other.a.
  db->ExecSilent("use tdb_cmd_other");
  acDropTableExecute(state);
  EXPECT_EQ(tablesOnServer("tdb_cmd_other"), QStringList{"a"});
  EXPECT_EQ(tablesOnServer(kDb), QStringList{"b"});
}

TEST_F(TableCommands, EmptyTableWithAndWithoutConfirmation) {
  Settings().Idiotic = 1;
  select("a");
  prompter.answer(TAnswer::No);
  acEmptyTableExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{"You are going to empty the table! Are you sure?"});
  EXPECT_EQ(count(kDb, "a"), "3");

  prompter.answer(TAnswer::Yes);
  acEmptyTableExecute(state);
  EXPECT_EQ(count(kDb, "a"), "0");
  EXPECT_EQ(tableItem(tables, "a")->text(), "a  (0)");

  Settings().Idiotic = 0;
  prompter.clear();
  select("b");
  StatementLog log;
  acEmptyTableExecute(state);
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_TRUE(log.statements.contains("delete from `b`"));
  EXPECT_EQ(count(kDb, "b"), "0");
  EXPECT_EQ(tableItem(tables, "b")->text(), "b  (0)");
}

TEST_F(TableCommands, RenameTable) {
  select("a");
  prompter.input("a new");
  acRenameTableExecute(state);
  ASSERT_EQ(prompter.inputRequests.size(), 1u);
  // The input dialog is offered the old name; the renamed item comes after b in the folder, as the
  // expected captions show.
  EXPECT_EQ(prompter.inputRequests[0].caption, "Input new name");
  EXPECT_EQ(prompter.inputRequests[0].value, "a");
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_EQ(tablesOnServer(kDb), (QStringList{"a new", "b"}));
  EXPECT_EQ(captions(tables), (QStringList{"b  (1)", "a new  (3)"}));
}

TEST_F(TableCommands, RenameToAnExistingNameChangesNothing) {
  select("a");
  prompter.input("b");
  acRenameTableExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_EQ(tablesOnServer(kDb), (QStringList{"a", "b"}));
  EXPECT_EQ(count(kDb, "a"), "3");
  EXPECT_EQ(count(kDb, "b"), "1");
  EXPECT_EQ(captions(tables), (QStringList{"a  (3)", "b  (1)"}));
}

TEST_F(TableCommands, RenameRefusesIllegalNames) {
  // Each of these names, empty or ending in one of these characters, gets the same message and
  // sends no rename.
  for (const QString name : {"", "x\\", "x/", "x:", "x*", "x?", "x\"", "x<", "x>", "x|", "x%"}) {
    select("a");
    prompter.clear();
    prompter.input(name);
    acRenameTableExecute(state);
    EXPECT_EQ(prompter.messages(), QStringList{"Empty name or illegal character in the name!!"}) << name.toStdString();
  }
  EXPECT_EQ(tablesOnServer(kDb), (QStringList{"a", "b"}));

  select("a");
  prompter.clear();
  // A cancelled dialog ends the command without a message.
  prompter.cancelInput();
  acRenameTableExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_EQ(tablesOnServer(kDb), (QStringList{"a", "b"}));
}

TEST_F(TableCommands, ChangeTableType) {
  auto engine = [](const QString& table) {
    return TestServer::get().value("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = '" + kDb +
                                   "' and TABLE_NAME = '" + table + "'");
  };
  EXPECT_EQ(TableEngines(), (QStringList{"InnoDB", "MyISAM", "Memory", "MERGE", "ISAM", "BDB"}));
  select("a");
  StatementLog log;
  // The log shows the order: the view check, then "use" of the item's database, then the alter
  // with the quoted name.
  acChangeTableTypeExecute(state, "MyISAM");
  // Asked first whether the item is a view, which has no engine.
  EXPECT_EQ(log.statements, (QStringList{"select TABLE_TYPE from information_schema.TABLES where TABLE_SCHEMA = "
                                         "'tdb_cmd_tables' and TABLE_NAME = 'a'",
                                         "use `tdb_cmd_tables`", "alter table `a` ENGINE = MyISAM"}));
  EXPECT_EQ(engine("a"), "MyISAM");
  EXPECT_EQ(count(kDb, "a"), "3");

  // The engine the table already has: the statement is sent anyway.
  log.statements.clear();
  acChangeTableTypeExecute(state, "MyISAM");
  // The same three statements as the first change, with no shortcut for an unchanged engine.
  EXPECT_EQ(log.statements.size(), 3);

  // An engine the server lacks changes nothing and says nothing.
  acChangeTableTypeExecute(state, "BDB");
  EXPECT_EQ(engine("a"), "MyISAM");
  EXPECT_TRUE(prompter.messages().isEmpty());

  // "Change table type" itself, and anything that is not an engine entry, does nothing.
  log.statements.clear();
  acChangeTableTypeExecute(state, "");
  acChangeTableTypeExecute(state, "InnoDB; drop table b");
  EXPECT_TRUE(log.statements.isEmpty());

  acChangeTableTypeExecute(state, "InnoDB");
  EXPECT_EQ(engine("a"), "InnoDB");
  // The tree is not refreshed.
  EXPECT_EQ(captions(tables), (QStringList{"a  (3)", "b  (1)"}));
}

TEST_F(TableCommands, ReloadTable) {
  TTreeItem* a = select("a");
  // Kept to show that a reload changes the caption only, not RecNum.
  const int recNum = a->as<TTableNode>()->RecNum;
  TestServer::get().exec("insert into a values (4), (5)", kDb);
  // The connection's default database was changed meanwhile: the table of the item is counted.
  fresh("tdb_cmd_other", {"create table a (id int)"});
  DatabaseNodeOf(a)->ExecSilent("use tdb_cmd_other");
  prompter.clear();
  StatementLog log;
  acReloadTableExecute(state);
  EXPECT_EQ(log.statements, (QStringList{"use `tdb_cmd_tables`", "select COUNT(*) from `tdb_cmd_tables`.`a`"}));
  // 3 rows from SetUp plus the 2 just inserted give 5, counted in kDb despite the "use" above.
  EXPECT_EQ(a->text(), "a  (5)");
  EXPECT_EQ(a->as<TTableNode>()->RecNum, recNum);

  // A table dropped meanwhile shows "unknown", and nothing is said.
  TestServer::get().exec("drop table a", kDb);
  acReloadTableExecute(state);
  // The failed count turns into the caption text only; prompter.shown stays empty.
  EXPECT_EQ(a->text(), "a  (unknown)");
  EXPECT_TRUE(prompter.shown.empty()) << prompter.lastMessage().toStdString();
}

TEST_F(TableCommands, CommandsOnOtherItemsDoNothing) {
  // The folder is not a table item, so none of the four commands sends a statement or shows
  // anything.
  state.CurrentNode = tables;
  prompter.clear();
  StatementLog log;
  acDropTableExecute(state);
  acEmptyTableExecute(state);
  acRenameTableExecute(state);
  acChangeTableTypeExecute(state, "MyISAM");
  EXPECT_TRUE(log.statements.isEmpty());
  EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
