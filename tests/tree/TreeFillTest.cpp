/*
 * Runs the tree-filling code against a live test server. Connecting a server lists its databases
 * as child items, and opening a database adds six folders. The tables, routines and triggers
 * inside those folders are filled on demand. The TreeFill fixture creates databases through
 * TestServer and connects and opens them through the same state that the dispatch code uses.
 * StatementLog records the statements sent from its creation on, so tests can compare the exact
 * SQL. Other tests cover old servers, inactive items hidden behind a "show all" item, failed
 * connects and listings, the password prompt, and session settings that must not change what is
 * listed.
 */
#include "TreeFixture.h"

#include "app/RegistryKeys.h"
#include "app/SettingsStore.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "tree/ServerRegistry.h"
#include "tree/TreeDispatch.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

namespace {

// Default database for the fixture helpers; the expected tree paths such as "local.tdb_tree_two.a"
// are built from this name.
const QString kTwo = QStringLiteral("tdb_tree_two");

class TreeFill : public TreeFixture {
protected:
  // Two tables: a with two rows, b empty.
  void makeTwoTables(const QString& db = kTwo) {
    const TestServer& ts = TestServer::get();
    ts.freshDatabase(db);
    // Table a has two rows and b has none, so after a fill their captions read "a  (2)" and "b
    // (0)".
    ts.exec({"create table a (id int primary key)", "insert into a values (1), (2)", "create table b (x varchar(10))"},
            db);
  }

  // Connects the server and opens the database; returns its tables folder.
  TTreeItem* openTables(const QString& db = kTwo) {
    // Keeps a server the test added earlier, for example one given a version override before
    // connecting.
    server = server ? server : addServer();
    EXPECT_TRUE(ConnectServer(state, server));
    dbItem = child(server, db);
    EXPECT_TRUE(dbItem) << db.toStdString();
    // Returns null so the caller's ASSERT_TRUE stops the test before anything dereferences the
    // missing item.
    if (!dbItem) return nullptr;
    state.CurrentNode = dbItem;
    EXPECT_TRUE(OpenDatabase(state, dbItem));
    return child(dbItem, "tables");
  }

  // Kept as members so tests can reuse the server and read the database item after openTables
  // returns.
  TTreeItem* server = nullptr;
  TTreeItem* dbItem = nullptr;
};

}  // namespace

TEST_F(TreeFill, NewDatabaseWithTwoTables) {
  makeTwoTables();
  TTreeItem* tables = openTables();
  ASSERT_TRUE(tables);
  // The folders appear in this fixed order, and each folder's path is the server label, the
  // database name and the folder name joined with dots.
  EXPECT_EQ(captions(dbItem), (QStringList{"tables", "sql", "reports", "triggers", "procedures", "functions"}));
  EXPECT_EQ(TreePathOf(child(dbItem, "sql")->node()), "local.tdb_tree_two.sql");
  EXPECT_EQ(TreePathOf(child(dbItem, "functions")->node()), "local.tdb_tree_two.functions");
  EXPECT_TRUE(dbItem->as<TDatabaseNode>()->connected());
  EXPECT_EQ(dbItem->imageIndex(), ImgDatabaseConnected);

  // Created after opening, so the log holds only the statements of the fill itself.
  StatementLog log;
  state.CurrentNode = tables;
  ASSERT_TRUE(FillTables(state, tables));
  // On this server the counts come from one statement that joins a "select name, COUNT(*)" per
  // table with UNION, and the last part has no UNION after it.
  EXPECT_EQ(log.statements,
            (QStringList{"use `tdb_tree_two`", "show full tables;",  // the second column tells views apart
                         "select 'a' as TblName, COUNT(*) as TblRecCount from `tdb_tree_two`.`a`  UNION "
                         "select 'b' as TblName, COUNT(*) as TblRecCount from `tdb_tree_two`.`b` "}));
  EXPECT_EQ(captions(tables), (QStringList{"a  (2)", "b  (0)"}));
  EXPECT_EQ(tables->child(0)->as<TTableNode>()->TreePath, "local.tdb_tree_two.a");
  EXPECT_EQ(tables->child(0)->imageIndex(), ImgTable);
  EXPECT_TRUE(tables->as<TTablesNode>()->InitDone);
  EXPECT_TRUE(tables->expanded());
  // The fill shows a progress window and closes it again, so no progress window stays open.
  EXPECT_EQ(prompter.shown.back().kind, "progress");
  EXPECT_EQ(prompter.shown.back().text, "Init tables...");
  EXPECT_EQ(prompter.openProgressWindows, 0);
  // Listing recorded the tables as first seen.
  EXPECT_TRUE(state.mdTableShow.contains("Ostrel.local.tdb_tree_two.tables.a"));
  EXPECT_TRUE(state.mdTableShow.contains("Ostrel.local.tdb_tree_two"));

  // Filled once: a second double-click only expands.
  log.statements.clear();
  // InitDone is already true, so the fill sends nothing.
  FillTables(state, tables);
  EXPECT_TRUE(log.statements.isEmpty());
  // So does a second open of the database.
  OpenDatabase(state, dbItem);
  // A second open keeps six folders instead of adding another six.
  EXPECT_EQ(dbItem->childCount(), 6);
}

TEST_F(TreeFill, OldServerCountsTablePerTable) {
  makeTwoTables();
  server = addServer();
  // Set before openTables connects, so the server is read as "3.23.58-log" and VersionNum takes
  // the leading 3.
  state.tmpConn().setServerVersionOverride("3.23.58-log");
  StatementLog log;
  TTreeItem* tables = openTables();
  ASSERT_TRUE(tables);
  EXPECT_EQ(server->as<TServerNode>()->VersionStr, "3.23.58-log");
  EXPECT_EQ(server->as<TServerNode>()->VersionNum, 3);
  // Below version 5 the procedures and functions are not listed.
  EXPECT_FALSE(log.statements.join('\n').contains("information_schema"));

  log.statements.clear();
  ASSERT_TRUE(FillTables(state, tables));
  // On an old server, "show tables;" replaces the full listing and each table is counted by its
  // own statement.
  EXPECT_EQ(log.statements, (QStringList{"use `tdb_tree_two`", "show tables;", "select count(*) from `tdb_tree_two`.`a`;",
                                         "select count(*) from `tdb_tree_two`.`b`;"}));
  EXPECT_EQ(captions(tables), (QStringList{"a  (2)", "b  (0)"}));
}

TEST_F(TreeFill, RefreshFollowsTablesDroppedAndAddedElsewhere) {
  makeTwoTables();
  TTreeItem* tables = openTables();
  ASSERT_TRUE(FillTables(state, tables));
  const TestServer& ts = TestServer::get();
  ts.exec({"drop table b", "create table c (id int)", "insert into c values (7)", "insert into a values (3)"}, kTwo);

  StatementLog log;
  // With a table current, the refresh still works on its tables folder.
  state.CurrentNode = tables->child(0);
  acRefreshTablesExecute(state);
  EXPECT_EQ(captions(tables), (QStringList{"a  (3)", "c  (1)"}));
  // The table already listed, a, is recounted with its own statement. The new table c goes into
  // the combined form, which has no UNION because it is the only new table.
  EXPECT_TRUE(log.statements.contains("select COUNT(*) from `tdb_tree_two`.`a`"));  // Reload table of the listed one
  EXPECT_TRUE(log.statements.contains("select 'c' as TblName, COUNT(*) as TblRecCount from `tdb_tree_two`.`c` "));

  // Every table listed already: no combined statement.
  log.statements.clear();
  state.CurrentNode = tables;
  acRefreshTablesExecute(state);
  EXPECT_FALSE(log.statements.join('\n').contains("UNION"));
  EXPECT_FALSE(log.statements.join('\n').contains("TblName"));
  EXPECT_EQ(captions(tables), (QStringList{"a  (3)", "c  (1)"}));
}

// With HidePeriod 1, table a, last shown two days ago, is older than the period and is hidden.
TEST_F(TreeFill, InactiveTableHiddenUntilShowAll) {
  makeTwoTables();
  Settings().HideInactive = 1;
  Settings().HidePeriod = 1;
  TTreeItem* tables = openTables();
  ASSERT_TRUE(FillTables(state, tables));
  const QString pathA = "Ostrel.local.tdb_tree_two.tables.a";
  state.mdTableShow.RecordShown(pathA, QDateTime::currentDateTimeUtc().addDays(-2));

  // Two rounds check that a second refresh does not add a second "show all" item.
  for (int round = 0; round < 2; ++round) {
    state.CurrentNode = tables;
    acRefreshTablesExecute(state);
    EXPECT_EQ(captions(tables), (QStringList{"b  (0)", "show all"})) << round;
    // The item's Tip says which kind of item it brings back; here it is "Table".
    EXPECT_EQ(tables->child(1)->as<TForceShow>()->Tip, "Table");
    EXPECT_EQ(tables->child(1)->imageIndex(), ImgShowAll);
  }

  // "show all" brings it back, once; it is not recorded as shown.
  TreeDblClick(state, tables->child(1));
  // The hidden table is added after the ones already listed, and ForceShowAll is cleared again
  // afterwards.
  EXPECT_EQ(captions(tables), (QStringList{"b  (0)", "a  (2)"}));
  EXPECT_FALSE(state.ForceShowAll);
  // The table's last-shown time is still older than one day, so the next refresh hides it again.
  EXPECT_LT(state.mdTableShow.lastShow(pathA), QDateTime::currentDateTimeUtc().addDays(-1));

  state.CurrentNode = tables;
  acRefreshTablesExecute(state);
  EXPECT_EQ(captions(tables), (QStringList{"b  (0)", "show all"}));

  // Opening the table records it as shown: it stays from then on.
  state.mdTableShow.RecordShown(pathA);
  acRefreshTablesExecute(state);
  EXPECT_EQ(captions(tables), (QStringList{"b  (0)", "a  (2)"}));
}

// Both entries are 30 days old, yet with HideInactive 0 nothing is hidden and the server's listing
// completes.
TEST_F(TreeFill, NothingHiddenWhenHidingIsOff) {
  makeTwoTables();
  Settings().HideInactive = 0;
  server = addServer();
  state.mdTableShow.RecordShown("Ostrel.local." + kTwo, QDateTime::currentDateTimeUtc().addDays(-30));
  state.mdTableShow.RecordShown("Ostrel.local.tdb_tree_two.tables.a", QDateTime::currentDateTimeUtc().addDays(-30));
  TTreeItem* tables = openTables();
  ASSERT_TRUE(tables);
  EXPECT_EQ(countKind(server, "TForceShow"), 0);
  EXPECT_TRUE(server->as<TServerNode>()->InitDone);
  ASSERT_TRUE(FillTables(state, tables));
  EXPECT_EQ(captions(tables), (QStringList{"a  (2)", "b  (0)"}));
}

TEST_F(TreeFill, InactiveDatabaseHiddenUnderItsServer) {
  makeTwoTables();
  Settings().HideInactive = 1;
  Settings().HidePeriod = 1;
  server = addServer();
  const QString path = "Ostrel.local." + kTwo;
  state.mdTableShow.RecordShown(path, QDateTime::currentDateTimeUtc().addDays(-2));

  // Each round connects again because a listing that hid something leaves InitDone false. The
  // count staying at 1 shows that no duplicate "show all" item is added.
  for (int round = 0; round < 3; ++round) {
    ConnectServer(state, server);  // listed again each time: InitDone stays false
    EXPECT_FALSE(child(server, kTwo)) << round;
    EXPECT_EQ(countKind(server, "TForceShow"), 1) << round;
    EXPECT_TRUE(server->as<TServerNode>()->HasForceNode);
    EXPECT_FALSE(server->as<TServerNode>()->InitDone);
  }
  EXPECT_TRUE(child(server, "mysql"));
  const int before = server->childCount();

  TTreeItem* showAll = child(server, "show all");
  EXPECT_EQ(showAll->as<TForceShow>()->Tip, "Database");
  // Double-clicking "show all" lists the hidden database and removes the item. It also clears
  // HasForceNode and sets InitDone, so the listing counts as complete.
  TreeDblClick(state, showAll);
  EXPECT_TRUE(child(server, kTwo));
  EXPECT_EQ(countKind(server, "TForceShow"), 0);
  EXPECT_FALSE(server->as<TServerNode>()->HasForceNode);
  EXPECT_TRUE(server->as<TServerNode>()->InitDone);
  EXPECT_EQ(server->childCount(), before);  // one database in, the "show all" item out
  EXPECT_FALSE(state.ForceShowAll);

  // A database item once in the tree stays, even when hidden.
  state.CurrentNode = server;
  // The refresh does not remove a database item that is already in the tree, even though the
  // database is still inactive.
  acRefreshDatabasesExecute(state);
  EXPECT_TRUE(child(server, kTwo));
  EXPECT_EQ(countKind(server, "TForceShow"), 0);
}

TEST_F(TreeFill, FailedConnectShowsTheErrorAndAddsNothing) {
  struct Case {
    const char* what;
    QString port;
    QString password;
  };
  const TestServer& ts = TestServer::get();
  // One case fails at login; the other gives a port that is not a number.
  const Case cases[] = {
      {"wrong password", QString::number(ts.port), "not-the-password"},
      {"port not a number", "abc", ts.password},
  };
  for (const Case& c : cases) {
    prompter.clear();
    TTreeItem* s = addServer(c.what);
    s->as<TServerNode>()->HostPort = c.port;
    s->as<TServerNode>()->HostPass = c.password;
    EXPECT_FALSE(ConnectServer(state, s));
    EXPECT_EQ(s->childCount(), 0) << c.what;
    EXPECT_FALSE(s->as<TServerNode>()->InitDone);
    ASSERT_EQ(prompter.messages().size(), 1) << c.what;
    // The header alone is 38 characters, so a length over 45 means at least eight characters of
    // server error text follow it.
    EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\nCan't connect to server!\r\n\r\n")) << c.what;
    EXPECT_GT(prompter.lastMessage().size(), 45) << c.what;  // the error text follows
  }
}

TEST_F(TreeFill, PasswordPromptWritesTheRegistration) {
  const TestServer& ts = TestServer::get();
  ts.freshDatabase("tdb_tree_prompt");
  server = addServer();
  TServerNode* node = server->as<TServerNode>();
  node->RememberPass = false;
  node->HostPass.clear();
  node->HostRegNumber = ServerKeyPath("00001");

  // The first prompt is cancelled: the connect fails quietly, with no message and no children.
  prompter.cancelInput();
  EXPECT_FALSE(ConnectServer(state, server));
  EXPECT_EQ(server->childCount(), 0);
  EXPECT_TRUE(prompter.messages().isEmpty());

  // The second prompt returns the password with remember ticked, and the one question that follows
  // is answered Yes.
  prompter.input(ts.password, true);
  prompter.answer(TAnswer::Yes);  // no keyring here: the obfuscated copy is agreed to
  ASSERT_TRUE(ConnectServer(state, server));
  ASSERT_EQ(prompter.questions().size(), 1);
  // There are two requests, the cancelled one and this one; the prompt opens with remember
  // unticked.
  ASSERT_EQ(prompter.inputRequests.size(), 2u);
  const TTextInputRequest& asked = prompter.inputRequests.back();
  EXPECT_EQ(asked.caption, "Password");
  EXPECT_TRUE(asked.masked);
  EXPECT_TRUE(asked.showRemember);
  EXPECT_FALSE(asked.remember);
  EXPECT_TRUE(child(server, "tdb_tree_prompt"));
  EXPECT_EQ(node->HostPass, ts.password);
  // The node keeps RememberPass false while the stored registration gets true, so the password is
  // written but is still asked for during this run.
  EXPECT_FALSE(node->RememberPass);  // asked again at the next connect in this run

  TServerValues stored;
  ASSERT_TRUE(ReadServerRegistration("00001", &stored));
  EXPECT_TRUE(stored.RememberPass);
  EXPECT_EQ(stored.HostUser, ts.user);
  EXPECT_EQ(stored.HostPass, ts.password);
}

TEST_F(TreeFill, ViewOverADroppedTableDoesNotStopTheListing) {
  const QString db = "tdb_tree_view";
  const TestServer& ts = TestServer::get();
  ts.freshDatabase(db);
  // The view is left pointing at a dropped table, so counting it fails on the server.
  ts.exec({"create table base (id int)", "create view broken as select id from base", "drop table base",
           "create table fine (id int)", "insert into fine values (1), (2), (3)"},
          db);
  TTreeItem* tables = openTables(db);
  ASSERT_TRUE(tables);
  StatementLog log;
  ASSERT_TRUE(FillTables(state, tables));
  // The failed count shows as "(unknown)", and the other tables are still listed and counted.
  EXPECT_EQ(captions(tables), (QStringList{"broken  (unknown)", "fine  (3)"}));
  EXPECT_TRUE(tables->as<TTablesNode>()->InitDone);
  // The log shows the broken view counted by a statement of its own.
  EXPECT_TRUE(log.statements.contains("select COUNT(*) from `tdb_tree_view`.`broken`"));
  EXPECT_EQ(prompter.openProgressWindows, 0);
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TreeFill, FailedListingClosesTheProgressWindowAndKeepsForceShowAll) {
  makeTwoTables("tdb_tree_gone");
  TTreeItem* tables = openTables("tdb_tree_gone");
  ASSERT_TRUE(tables);
  // Dropped after opening, so the tables listing fails on the server.
  TestServer::get().exec("drop database tdb_tree_gone");
  state.ForceShowAll = true;
  TreeDblClick(state, tables);  // the error reaches the error display
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().contains("tdb_tree_gone")) << prompter.lastMessage().toStdString();
  EXPECT_EQ(prompter.openProgressWindows, 0);
  // InitDone stays false, so the next double-click tries the fill again; ForceShowAll is left as
  // it was.
  EXPECT_FALSE(tables->as<TTablesNode>()->InitDone);
  EXPECT_TRUE(state.ForceShowAll);
}

TEST_F(TreeFill, DatabaseThatCannotBeOpened) {
  TestServer::get().freshDatabase("tdb_tree_vanish");
  server = addServer();
  ASSERT_TRUE(ConnectServer(state, server));
  TTreeItem* item = child(server, "tdb_tree_vanish");
  ASSERT_TRUE(item);
  // The database item was listed while the database existed, and is opened only after it is gone.
  TestServer::get().exec("drop database tdb_tree_vanish");
  EXPECT_FALSE(OpenDatabase(state, item));
  EXPECT_EQ(prompter.lastMessage(), "Can't connect to the database! [tdb_tree_vanish]");
  EXPECT_EQ(item->childCount(), 0);
  EXPECT_FALSE(item->as<TDatabaseNode>()->InitDone);
}

TEST_F(TreeFill, TriggersProceduresAndFunctions) {
  const QString db = "tdb_tree_routines";
  const TestServer& ts = TestServer::get();
  ts.freshDatabase(db);
  ts.exec({"create table a (x int)",
           "create trigger trg_a before insert on a for each row set new.x = new.x + 1",
           "create procedure p_one() select 1",
           "create function f_two(v int) returns int deterministic return v * 2"},
          db);
  // With ExpandSql 1, the routine folders are filled and expanded while the database opens.
  Settings().ExpandSql = 1;
  TTreeItem* tables = openTables(db);
  ASSERT_TRUE(tables);
  TTreeItem* procedures = child(dbItem, "procedures");
  TTreeItem* functions = child(dbItem, "functions");
  TTreeItem* triggers = child(dbItem, "triggers");
  EXPECT_EQ(captions(procedures), QStringList{"p_one"});
  EXPECT_EQ(captions(functions), QStringList{"f_two"});
  EXPECT_TRUE(procedures->expanded());
  EXPECT_EQ(triggers->childCount(), 0);  // filled at its first double-click

  const auto* p = procedures->child(0)->as<TProcedureNode>();
  EXPECT_TRUE(p->Text.startsWith("CREATE")) << p->Text.toStdString();
  EXPECT_TRUE(p->Text.contains("PROCEDURE `p_one`")) << p->Text.toStdString();
  // Lines holds one element: the whole CREATE text the server returned.
  EXPECT_EQ(p->Lines, QStringList{p->Text});
  EXPECT_EQ(p->Database, db);
  EXPECT_EQ(p->TreePath, "local.tdb_tree_routines.procedures.p_one");
  EXPECT_EQ(procedures->child(0)->imageIndex(), ImgProcedure);
  EXPECT_EQ(functions->child(0)->as<TFunctionNode>()->TreePath, "local.tdb_tree_routines.functions.f_two");
  EXPECT_TRUE(functions->child(0)->as<TFunctionNode>()->Text.contains("RETURN v * 2", Qt::CaseInsensitive));

  // Triggers are filled only on the first double-click of their folder.
  TreeDblClick(state, triggers);
  ASSERT_EQ(captions(triggers), QStringList{"trg_a"});
  const auto* g = triggers->child(0)->as<TTriggerNode>();
  // The statement as the server keeps it, with its definer.
  EXPECT_EQ(g->Lines, QStringList{g->Text});
  EXPECT_TRUE(g->Text.startsWith("CREATE DEFINER=")) << g->Text.toStdString();
  EXPECT_TRUE(g->Text.endsWith("trigger trg_a before insert on a for each row set new.x = new.x + 1")) << g->Text.toStdString();
  // Unlike the routines, the trigger path leaves out the folder name.
  EXPECT_EQ(g->TreePath, "local.tdb_tree_routines.trg_a");
  EXPECT_EQ(triggers->child(0)->imageIndex(), ImgTrigger);

  // Refreshes drop vanished objects and add new ones.
  ts.exec({"drop procedure p_one", "create procedure p_new() select 2", "drop trigger trg_a"}, db);
  // With a procedure current, the refresh still works on its folder.
  state.CurrentNode = procedures->child(0);
  acRefreshProceduresExecute(state);
  EXPECT_EQ(captions(procedures), QStringList{"p_new"});
  state.CurrentNode = triggers;
  acRefreshTriggersExecute(state);
  EXPECT_EQ(triggers->childCount(), 0);
  state.CurrentNode = functions;
  acRefreshFunctionsExecute(state);
  EXPECT_EQ(captions(functions), QStringList{"f_two"});
}

// The statements the tree sends work under any SQL mode of the session: with ANSI_QUOTES a
// double-quoted text would be a name, with NO_BACKSLASH_ESCAPES a backslash stays in the text.
TEST_F(TreeFill, FillsUnderAnsiQuotesAndNoBackslashEscapes) {
  // The quote in the name checks that the statements sent quote and escape database names.
  const QString db = "tdb_tree_ansi'q";
  const TestServer& ts = TestServer::get();
  ts.freshDatabase(db);
  ts.exec({"create table a (x int)", "create table `b c` (y int)",
           "create trigger trg_a before insert on a for each row set new.x = new.x + 1",
           "create procedure p_one() select 1",
           "create function f_two(v int) returns int deterministic return v * 2"},
          db);
  Settings().ExpandSql = 1;
  server = addServer();
  ASSERT_TRUE(ConnectServer(state, server));
  dbItem = child(server, db);
  ASSERT_TRUE(dbItem);
  // The session of the database's own connection, opened before the fill.
  TMyConnection* conn = dbItem->as<TDatabaseNode>()->Connection();
  // The connection is opened and given the session mode before the fill, so every statement of the
  // fill runs under that mode.
  conn->setConnected(true);
  conn->ExecSQL("SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'");
  state.CurrentNode = dbItem;
  ASSERT_TRUE(OpenDatabase(state, dbItem));
  EXPECT_EQ(captions(child(dbItem, "procedures")), QStringList{"p_one"});
  EXPECT_EQ(captions(child(dbItem, "functions")), QStringList{"f_two"});
  TTreeItem* triggers = child(dbItem, "triggers");
  TreeDblClick(state, triggers);
  EXPECT_EQ(captions(triggers), QStringList{"trg_a"});
  TTreeItem* tables = child(dbItem, "tables");
  state.CurrentNode = tables;
  ASSERT_TRUE(FillTables(state, tables));
  // The table name "b c" contains a space and still gets its count.
  EXPECT_EQ(captions(tables), (QStringList{"a  (0)", "b c  (0)"}));
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  TMyQuery q(conn);
  q.Open("select @@session.sql_mode");
  // The mode is unchanged afterwards, so the fill used this session and did not reset it.
  EXPECT_EQ(q.cellText(0, 0), "ANSI_QUOTES,NO_BACKSLASH_ESCAPES");  // the same session all along
  ts.exec("drop database `tdb_tree_ansi'q`");
}

TEST_F(TreeFill, FillsNameTheirDatabaseWhateverTheSharedConnectionUses) {
  // An SQL window of the database ran "use" of another database with objects of the same
  // names: the routine texts and the counts are still this database's.
  const QString db = "tdb_tree_mine";
  const QString other = "tdb_tree_theirs";
  const TestServer& ts = TestServer::get();
  // Both databases hold objects with the same names, and each routine returns its own database's
  // name, so a text shows which database it came from.
  for (const QString& name : {db, other}) {
    ts.freshDatabase(name);
    ts.exec({"create table a (x int)", "create procedure p_one() select '" + name + "'",
             "create function f_two() returns varchar(20) deterministic return '" + name + "'"},
            name);
  }
  ts.exec("insert into a values (1), (2)", db);
  Settings().ExpandSql = 1;
  TTreeItem* tables = openTables(db);
  ASSERT_TRUE(tables);
  TMyConnection* shared = dbItem->as<TDatabaseNode>()->Connection();
  // The shared connection is switched to the other database before each step, to check that each
  // statement names this database explicitly.
  shared->ExecSQL("use `" + other + "`");
  ASSERT_TRUE(FillTables(state, tables));
  EXPECT_EQ(captions(tables), QStringList{"a  (2)"});
  for (const char* folder : {"procedures", "functions"}) {
    TTreeItem* item = child(dbItem, folder);
    shared->ExecSQL("use `" + other + "`");
    // InitDone is cleared and the children are removed so the refresh fills the folder again
    // rather than returning early.
    item->as<TFolderNode>()->InitDone = false;
    tree().deleteChildren(item);
    state.CurrentNode = item;
    if (QLatin1String(folder) == QLatin1String("procedures")) acRefreshProceduresExecute(state);
    else acRefreshFunctionsExecute(state);
    ASSERT_EQ(item->childCount(), 1) << folder;
    const QString text = item->child(0)->as<TRoutineNode>()->Text;
    EXPECT_TRUE(text.contains("'" + db + "'")) << text.toStdString();
  }
  // Reload table counts this database's table.
  ts.exec("insert into a values (3)", db);
  shared->ExecSQL("use `" + other + "`");
  state.CurrentNode = tables->child(0);
  // The reload counts this database's table a even though the session's default database is the
  // other one.
  acReloadTableExecute(state);
  EXPECT_EQ(tables->child(0)->text(), "a  (3)");
  ts.exec("drop database " + other);
}

TEST_F(TreeFill, OldServerLeavesRoutineFoldersEmpty) {
  const QString db = "tdb_tree_old";
  const TestServer& ts = TestServer::get();
  ts.freshDatabase(db);
  ts.exec({"create table a (x int)", "create procedure p_one() select 1"}, db);
  TTreeItem* tables = openTables(db);
  ASSERT_TRUE(tables);
  TTreeItem* procedures = child(dbItem, "procedures");
  TDatabaseNode* node = dbItem->as<TDatabaseNode>();
  // Only the database's connection reports the lower version; the server item keeps the version it
  // read at connect.
  node->Connection()->setServerVersionOverride("4.1.22");
  state.CurrentNode = procedures;
  procedures->as<TProceduresNode>()->InitDone = false;
  // The log starts after the setup, so an empty log shows that neither the refresh nor the
  // triggers double-click sent anything.
  StatementLog log;
  tree().deleteChildren(procedures);
  acRefreshProceduresExecute(state);
  EXPECT_EQ(procedures->childCount(), 0);
  TreeDblClick(state, child(dbItem, "triggers"));
  EXPECT_EQ(child(dbItem, "triggers")->childCount(), 0);
  EXPECT_TRUE(log.statements.isEmpty());
}
