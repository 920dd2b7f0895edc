/*
 * Tests for the database commands: create, drop, rename, empty and create all. They run against
 * the live test server through CommandsFixture. Pure name-rule functions are checked first. Each
 * command then acts on state.CurrentNode and asks its questions through the scripted prompter
 * (input, answer, cancelInput). Results are checked three ways: the prompter's messages and
 * questions, the statements a StatementLog collects while it is in scope, and the server's
 * information_schema. Every database made is called tdb_cmd_... and is registered through fresh or
 * dropAfter, so the fixture's TearDown drops it.
 */
#include "CommandsFixture.h"

#include "commands/DatabaseCommands.h"
#include "commands/DatabaseMove.h"

namespace {

// An empty subclass that only gives TEST_F a fixture named after the commands.
class DatabaseCommands : public CommandsFixture {};

// --- Name rules ---

TEST(DatabaseNames, IllegalCharacters) {
  // Each of these nine characters is refused inside a name, by both create and rename.
  for (const QString c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"}) {
    EXPECT_TRUE(IsIllegalCreateName("a" + c + "b")) << c.toStdString();
    EXPECT_TRUE(IsIllegalRenameName("a" + c + "b")) << c.toStdString();
  }
  EXPECT_TRUE(IsIllegalCreateName(""));
  EXPECT_TRUE(IsIllegalRenameName(""));
  // The percent sign is refused only when renaming.
  EXPECT_FALSE(IsIllegalCreateName("a%b"));
  EXPECT_TRUE(IsIllegalRenameName("a%b"));
  // Spaces, dots, hyphens, backticks and reserved words are all legal; the commands quote the name
  // when they send it.
  for (const QString ok : {"shop", "my shop", "a_b", "a-b", "a.b", "a`b", "order"}) {
    EXPECT_FALSE(IsIllegalCreateName(ok)) << ok.toStdString();
    EXPECT_FALSE(IsIllegalRenameName(ok)) << ok.toStdString();
  }
}

TEST(DatabaseNames, MemoLines) {
  // Lines split on "\r\n" or "\n". A trailing line end adds no empty line, but an inner empty line
  // is kept; "\n" alone gives one empty line and "" gives none.
  EXPECT_EQ(MemoLines(""), QStringList());
  EXPECT_EQ(MemoLines("a"), QStringList{"a"});
  EXPECT_EQ(MemoLines("a\r\nb\r\n"), (QStringList{"a", "b"}));
  EXPECT_EQ(MemoLines("a\n\nb"), (QStringList{"a", "", "b"}));
  EXPECT_EQ(MemoLines("\n"), QStringList{""});
}

TEST(DatabaseNames, SystemDatabases) {
  // Only these exact names count; "MySQL_data", which only begins like one of them, is not a
  // system database.
  for (const QString name : {"mysql", "information_schema", "performance_schema", "sys"}) EXPECT_TRUE(IsSystemDatabase(name));
  EXPECT_FALSE(IsSystemDatabase("MySQL_data"));
  EXPECT_FALSE(IsSystemDatabase("shop"));
}

// --- Create database ---

TEST_F(DatabaseCommands, CreateAddsOneItem) {
  // Registered for cleanup before it exists, so it is dropped even if an assertion fails. The
  // explicit drop removes a leftover from an earlier run.
  dropAfter("tdb_cmd_new");
  TestServer::get().exec("DROP DATABASE IF EXISTS tdb_cmd_new");
  state.CurrentNode = connected();
  prompter.input("tdb_cmd_new");
  // Collects every statement sent while it is alive.
  StatementLog log;
  acCreateDatabaseExecute(state);
  ASSERT_EQ(prompter.inputRequests.size(), 1u);
  EXPECT_EQ(prompter.inputRequests[0].caption, "Input database name");
  EXPECT_EQ(prompter.inputRequests[0].value, "databasename");
  // Create uses "if not exists", so an existing name gives no error, as the next test shows.
  EXPECT_TRUE(log.statements.contains("create database if not exists `tdb_cmd_new`"));
  EXPECT_TRUE(databaseExists("tdb_cmd_new"));
  EXPECT_EQ(databaseItems().count("tdb_cmd_new"), 1);
  EXPECT_TRUE(prompter.messages().isEmpty());
  // The new item is not selected.
  EXPECT_EQ(state.CurrentNode, server);
}

TEST_F(DatabaseCommands, CreateWithAnExistingNameAddsNoSecondItem) {
  fresh("tdb_cmd_exists", {"create table t (id int)"});
  state.CurrentNode = connected();
  ASSERT_EQ(databaseItems().count("tdb_cmd_exists"), 1);
  prompter.input("tdb_cmd_exists");
  // The existing database keeps its table t, so it was not dropped and made again, and the tree
  // gets no second item.
  acCreateDatabaseExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_EQ(databaseItems().count("tdb_cmd_exists"), 1);
  EXPECT_EQ(tablesOnServer("tdb_cmd_exists"), QStringList{"t"});
}

TEST_F(DatabaseCommands, CreateRefusesIllegalNamesButNotThePercentSign) {
  state.CurrentNode = connected();
  for (const QString c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"}) {
    prompter.clear();
    prompter.input("tdb_cmd_bad" + c);
    StatementLog log;
    acCreateDatabaseExecute(state);
    // Create's text says "in name", while rename's says "in the name", so each test checks its own
    // wording. No statement is sent for a refused name.
    EXPECT_EQ(prompter.messages(), QStringList{"Empty name or illegal character in name!!"}) << c.toStdString();
    EXPECT_TRUE(log.statements.isEmpty()) << c.toStdString();
  }
  prompter.clear();
  prompter.input("");
  acCreateDatabaseExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"Empty name or illegal character in name!!"});

  // A percent sign is a legal name character, written quoted.
  dropAfter("tdb_cmd_pct%1");
  prompter.clear();
  prompter.input("tdb_cmd_pct%1");
  acCreateDatabaseExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_TRUE(databaseExists("tdb_cmd_pct%1"));
  EXPECT_EQ(databaseItems().count("tdb_cmd_pct%1"), 1);
}

TEST_F(DatabaseCommands, CreateCancelledSendsNothing) {
  state.CurrentNode = connected();
  // A cancelled prompt makes the command send nothing at all.
  prompter.cancelInput();
  StatementLog log;
  acCreateDatabaseExecute(state);
  EXPECT_TRUE(log.statements.isEmpty());
}

TEST_F(DatabaseCommands, CreateOnAnUnreachableServer) {
  auto node = std::make_unique<TServerNode>();
  node->HostIP = "127.0.0.1";
  // A hand-built server node pointing at a closed port, so connecting fails. The command shows the
  // connect error and adds no child item.
  node->HostPort = "1";  // nothing listens there
  node->HostUser = "root";
  state.CurrentNode = tree().addChild(tree().root(), "nowhere", std::move(node), ImgServer);
  prompter.input("tdb_cmd_nowhere");
  acCreateDatabaseExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"Can't connect to mysql database!"});
  EXPECT_EQ(state.CurrentNode->childCount(), 0);
}

// --- Drop database ---

TEST_F(DatabaseCommands, DropAsksWhileConfirmationsAreOn) {
  fresh("tdb_cmd_drop", {"create table t (id int)"});
  state.CurrentNode = databaseItem("tdb_cmd_drop");
  // With confirmations on, the question is asked. "No" keeps both the database and its item; "Yes"
  // then removes both.
  Settings().Idiotic = 1;
  prompter.answer(TAnswer::No);
  acDropDatabaseExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{"You are going to drop the database! Are you sure?"});
  EXPECT_TRUE(databaseExists("tdb_cmd_drop"));
  EXPECT_EQ(databaseItems().count("tdb_cmd_drop"), 1);

  prompter.answer(TAnswer::Yes);
  acDropDatabaseExecute(state);
  EXPECT_FALSE(databaseExists("tdb_cmd_drop"));
  EXPECT_EQ(databaseItems().count("tdb_cmd_drop"), 0);
}

TEST_F(DatabaseCommands, DropWithoutConfirmation) {
  fresh("tdb_cmd_drop2");
  state.CurrentNode = databaseItem("tdb_cmd_drop2");
  Settings().Idiotic = 0;
  acDropDatabaseExecute(state);
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_FALSE(databaseExists("tdb_cmd_drop2"));
  EXPECT_EQ(databaseItems().count("tdb_cmd_drop2"), 0);
}

TEST_F(DatabaseCommands, DropRefusedByTheServerKeepsTheItem) {
  // The server refuses to drop information_schema. Its reason is shown after "ERROR!\r\n\r\n", and
  // the item stays in the tree.
  state.CurrentNode = databaseItem("information_schema");
  ASSERT_TRUE(state.CurrentNode);
  acDropDatabaseExecute(state);
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].startsWith("ERROR!\r\n\r\n")) << prompter.messages()[0].toStdString();
  EXPECT_EQ(databaseItems().count("information_schema"), 1);
}

// --- Rename database ---

TEST_F(DatabaseCommands, RenameRefusedForAnExistingName) {
  // r1 has a table and r2 has none, so a rename that went ahead anyway would show up in the table
  // lists below.
  fresh("tdb_cmd_r1", {"create table t (id int)"});
  fresh("tdb_cmd_r2");
  state.CurrentNode = databaseItem("tdb_cmd_r1");
  prompter.input("tdb_cmd_r2");
  StatementLog log;
  acRenameDatabaseExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"Database with the name you entered already exists! Can't rename database!"});
  EXPECT_EQ(prompter.inputRequests[0].caption, "Input new database name");
  // The prompt is prefilled with the current name.
  EXPECT_EQ(prompter.inputRequests[0].value, "tdb_cmd_r1");
  // Rename first sends a use of the selected database, even when it then refuses. After that, no
  // create or rename is sent.
  EXPECT_EQ(log.statements.first(), "use `tdb_cmd_r1`");
  for (const QString& s : log.statements) EXPECT_FALSE(s.startsWith("create") || s.startsWith("rename")) << s.toStdString();
  EXPECT_EQ(tablesOnServer("tdb_cmd_r1"), QStringList{"t"});
  EXPECT_TRUE(tablesOnServer("tdb_cmd_r2").isEmpty());

  // The same name is taken too.
  prompter.clear();
  // Renaming to the database's own name also counts as an existing name.
  prompter.input("tdb_cmd_r1");
  acRenameDatabaseExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"Database with the name you entered already exists! Can't rename database!"});
}

TEST_F(DatabaseCommands, RenameComparesNamesWithLetterCase) {
  // A lower_case_table_names value of 0 means the server keeps letter case in database names. Any
  // other value folds case, so the expected outcome is chosen at run time.
  const bool caseSensitive = TestServer::get().value("select @@lower_case_table_names") == "0";
  if (caseSensitive) {
    // The upper-case database exists separately only on a case-keeping server, so only there is it
    // registered for cleanup.
    dropAfter("TDB_CMD_CASE");
    TestServer::get().exec("DROP DATABASE IF EXISTS TDB_CMD_CASE");
  }
  fresh("tdb_cmd_case", {"create table t (id int)", "insert into t values (1)"});
  state.CurrentNode = databaseItem("tdb_cmd_case");
  prompter.input("TDB_CMD_CASE");
  acRenameDatabaseExecute(state);
  if (caseSensitive) {
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
    EXPECT_FALSE(databaseExists("tdb_cmd_case"));
    EXPECT_EQ(count("TDB_CMD_CASE", "t"), "1");
  } else {
    // A server that folds letter case takes both names for one database.
    EXPECT_EQ(prompter.messages(), QStringList{"Database with the name you entered already exists! Can't rename database!"});
    EXPECT_EQ(count("tdb_cmd_case", "t"), "1");
  }
}

TEST_F(DatabaseCommands, RenameRefusesIllegalNamesWithThePercentSign) {
  fresh("tdb_cmd_ill");
  state.CurrentNode = databaseItem("tdb_cmd_ill");
  // Ten characters this time, because rename, unlike create, also refuses %. Only the first use
  // statement is sent.
  for (const QString c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|", "%"}) {
    prompter.clear();
    prompter.input("tdb_cmd_ill" + c);
    StatementLog log;
    acRenameDatabaseExecute(state);
    EXPECT_EQ(prompter.messages(), QStringList{"Empty name or illegal character in the name!!"}) << c.toStdString();
    EXPECT_EQ(log.statements, QStringList{"use `tdb_cmd_ill`"}) << c.toStdString();
  }
  EXPECT_TRUE(databaseExists("tdb_cmd_ill"));
}

TEST_F(DatabaseCommands, RenameMovesTablesViewsTriggersAndRoutines) {
  // Covers a table whose names need quoting, two triggers whose order matters, views over views,
  // and a view calling the function through the old database's name. It also includes a procedure
  // and a disabled event.
  fresh("tdb_cmd_old",
        {"create table t (id int primary key auto_increment, x int)",
         "create table `my tab` (`order` int)",
         "insert into t (x) values (1), (2)",
         "insert into `my tab` values (7)",
         "create trigger tr1 before insert on t for each row set new.x = new.x * 10",
         "create trigger tr2 before insert on t for each row set new.x = new.x + 1",
         "create view v as select id, x from t",
         "create view vv as select count(*) as n from v",
         "create function f(a int) returns int return a + 1",
         "create procedure p() select 1",
         "create view vf as select tdb_cmd_old.f(x) as y from tdb_cmd_old.t",
         "create event e on schedule every 1 day disable do delete from t"});
  // A non-default character set and collation, so the test can see the renamed database take over
  // the old one's defaults.
  TestServer::get().exec("alter database tdb_cmd_old character set latin1 collate latin1_german1_ci");
  dropAfter("tdb_cmd_renamed");
  TestServer::get().exec("DROP DATABASE IF EXISTS tdb_cmd_renamed");
  state.CurrentNode = databaseItem("tdb_cmd_old");
  prompter.input("tdb_cmd_renamed");
  acRenameDatabaseExecute(state);

  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_FALSE(databaseExists("tdb_cmd_old"));
  EXPECT_EQ(databaseItems().count("tdb_cmd_old"), 0);
  EXPECT_EQ(databaseItems().count("tdb_cmd_renamed"), 1);

  const TestServer& ts = TestServer::get();
  // information_schema.TABLES also lists views, and the sort puts "my tab" before "t".
  EXPECT_EQ(tablesOnServer("tdb_cmd_renamed"), (QStringList{"my tab", "t", "v", "vf", "vv"}));
  EXPECT_EQ(count("tdb_cmd_renamed", "my tab"), "1");
  EXPECT_EQ(ts.value("select n from tdb_cmd_renamed.vv"), "2");
  // The views read the moved tables, not the old database.
  EXPECT_EQ(ts.value("select VIEW_DEFINITION like '%tdb_cmd_old%' from information_schema.VIEWS "
                     "where TABLE_SCHEMA = 'tdb_cmd_renamed' and TABLE_NAME = 'v'"),
            "0");
  // x is 1 and 2, and f adds 1, so the sum is 2 + 3 = 5. This works only if vf now reads f and t
  // in the new database.
  EXPECT_EQ(ts.value("select sum(y) from tdb_cmd_renamed.vf"), "5");
  // Both triggers, in their order: (5 * 10) + 1.
  EXPECT_EQ(ts.column("select TRIGGER_NAME from information_schema.TRIGGERS where TRIGGER_SCHEMA = 'tdb_cmd_renamed' "
                      "order by ACTION_ORDER"),
            (QStringList{"tr1", "tr2"}));
  // tr1 runs first and gives 5 * 10 = 50, then tr2 gives 51. The reverse order would give (5 + 1)
  // * 10 = 60.
  ts.exec("insert into t (x) values (5)", "tdb_cmd_renamed");
  EXPECT_EQ(ts.value("select max(x) from t", "tdb_cmd_renamed"), "51");
  EXPECT_EQ(ts.column("select concat(ROUTINE_TYPE, ' ', ROUTINE_NAME) from information_schema.ROUTINES "
                      "where ROUTINE_SCHEMA = 'tdb_cmd_renamed' order by ROUTINE_NAME"),
            (QStringList{"FUNCTION f", "PROCEDURE p"}));
  EXPECT_EQ(ts.value("select tdb_cmd_renamed.f(1)"), "2");
  EXPECT_EQ(ts.column("select EVENT_NAME from information_schema.EVENTS where EVENT_SCHEMA = 'tdb_cmd_renamed'"),
            QStringList{"e"});
  // The database's own defaults come along.
  EXPECT_EQ(ts.value("select DEFAULT_COLLATION_NAME from information_schema.SCHEMATA where SCHEMA_NAME = 'tdb_cmd_renamed'"),
            "latin1_german1_ci");
}

// Triggers, routines and events that name their own database by name follow it to the new name,
// whether the name is written bare or quoted; the definers stay as they were.
TEST_F(DatabaseCommands, RenameCarriesReferencesToTheOwnDatabaseName) {
  struct Case {
    QString from, to, ref;  // ref: how the bodies write the old database's name
  };
  // The second name holds a space, a non-ASCII letter, a backtick, a dot, an underscore and a
  // percent sign. Its ref quotes the name with each backtick doubled, the way the SQL bodies must
  // write it.
  const Case cases[] = {
      {"tdb_cmd_self", "tdb_cmd_self2", "tdb_cmd_self"},
      {"tdb_cmd_ö `x`.y_%", "tdb_cmd_ö `x`.y_2", "`tdb_cmd_ö ``x``.y_%`"},
  };
  const TestServer& ts = TestServer::get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.toStdString());
    const QString r = c.ref;
    // Every body names the database through r, so each kind of object is checked for carrying that
    // reference over.
    fresh(c.from,
          {"create table parent (id int primary key) engine=InnoDB",
           "create table child (id int primary key, parent_id int, "
           "constraint fk_child foreign key (parent_id) references parent (id)) engine=InnoDB",
           "create table log (n int, note varchar(40))",
           "insert into parent values (1)",
           // The trigger writes into the database by its name; NEW stays the new row.
           "create trigger tr after insert on child for each row "
           "insert into " + r + ".log (n, note) values (NEW.id, '" + c.from + ".log')",
           "create procedure p() insert into " + r + ".log (n) values (99)",
           "create function f() returns int return (select count(*) from " + r + ".log)",
           "create view v as select * from " + r + ".parent",
           "create view vv as select count(*) as n from v",
           "create definer='tdb_cmd_nobody'@'%' event e on schedule every 1 day disable do "
           "delete from " + r + ".log"});
    // The trigger's definer is read before the rename, so it can be compared with the one after.
    const QString triggerDefiner = ts.value("select DEFINER from information_schema.TRIGGERS where TRIGGER_SCHEMA = '" +
                                            QString(c.from).replace("'", "''") + "'");
    dropAfter(c.to);
    ts.exec("DROP DATABASE IF EXISTS " + QuoteIdent(c.to));
    state.CurrentNode = databaseItem(c.from);
    ASSERT_TRUE(state.CurrentNode);
    // Cleared because the loop runs once per case, and each case queues its own input.
    prompter.clear();
    prompter.input(c.to);
    acRenameDatabaseExecute(state);

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
    EXPECT_FALSE(databaseExists(c.from));
    const QString to = QuoteIdent(c.to);
    EXPECT_EQ(tablesOnServer(c.to), (QStringList{"child", "log", "parent", "v", "vv"}));
    // The foreign key follows its parent table.
    EXPECT_EQ(ts.value("select REFERENCED_TABLE_SCHEMA from information_schema.KEY_COLUMN_USAGE where TABLE_SCHEMA = "
                       "'" + QString(c.to).replace("'", "''") + "' and CONSTRAINT_NAME = 'fk_child'"),
              c.to);
    // Inserting child 1 fires the trigger, which writes n = 1, and p writes n = 99. Both rows
    // appear only if both bodies now point at the new database.
    ts.exec("insert into " + to + ".child values (1, 1)");
    ts.exec("call " + to + ".p()");
    EXPECT_EQ(ts.column("select n from " + to + ".log order by n"), (QStringList{"1", "99"}));
    // The text inside the string stays as it was written.
    EXPECT_EQ(ts.value("select note from " + to + ".log where n = 1"), c.from + ".log");
    // f counts the two log rows, 1 and 99.
    EXPECT_EQ(ts.value("select " + to + ".f()"), "2");
    // v reads the single row of parent, so vv counts 1.
    EXPECT_EQ(ts.value("select n from " + to + ".vv"), "1");
    const QString schema = "'" + QString(c.to).replace("'", "''") + "'";
    EXPECT_EQ(ts.value("select DEFINER from information_schema.TRIGGERS where TRIGGER_SCHEMA = " + schema), triggerDefiner);
    EXPECT_EQ(ts.value("select DEFINER from information_schema.EVENTS where EVENT_SCHEMA = " + schema), "tdb_cmd_nobody@%");
    // In LIKE, \_ and \% match only a literal _ and %. The first pattern finds the second case's
    // old tail "y_%"; the second finds "tdb_cmd_self." from the first case. A result of 0 means
    // the event body no longer names the old database; the new names, with "y_2" and "self2.", do
    // not match.
    EXPECT_EQ(ts.value("select EVENT_DEFINITION like '%y\\_\\%%' or EVENT_DEFINITION like '%tdb\\_cmd\\_self.%' "
                       "from information_schema.EVENTS where EVENT_SCHEMA = " + schema),
              "0");
    // The same check, run for the procedure body and then the function body.
    for (const QString kind : {"PROCEDURE", "FUNCTION"})
      EXPECT_EQ(ts.value("select ROUTINE_DEFINITION like '%y\\_\\%%' or ROUTINE_DEFINITION like '%tdb\\_cmd\\_self.%' "
                         "from information_schema.ROUTINES where ROUTINE_SCHEMA = " + schema + " and ROUTINE_TYPE = '" + kind + "'"),
                "0") << kind.toStdString();
  }
}

TEST_F(DatabaseCommands, RenameKeepsTheOldDatabaseWhenSomethingCannotMove) {
  // A view over a table that no longer exists cannot be created again anywhere.
  fresh("tdb_cmd_keep", {"create table t (id int)", "create table gone (id int)", "create view broken as select id from gone",
                         "drop table gone", "insert into t values (1)"});
  dropAfter("tdb_cmd_kept");
  TestServer::get().exec("DROP DATABASE IF EXISTS tdb_cmd_kept");
  state.CurrentNode = databaseItem("tdb_cmd_keep");
  prompter.input("tdb_cmd_kept");
  acRenameDatabaseExecute(state);

  // Exactly one message: it lists what stayed behind, as "view broken", after a header naming both
  // databases.
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_EQ(prompter.messages()[0],
            "Some objects could not be moved to [tdb_cmd_kept] and stay in the database [tdb_cmd_keep], which was not "
            "dropped:\r\n\r\nview broken");
  // The old database keeps only the view that could not be moved. The new one holds t with its
  // row.
  EXPECT_EQ(tablesOnServer("tdb_cmd_keep"), QStringList{"broken"});
  EXPECT_EQ(tablesOnServer("tdb_cmd_kept"), QStringList{"t"});
  EXPECT_EQ(count("tdb_cmd_kept", "t"), "1");
  // Both databases are listed.
  EXPECT_EQ(databaseItems().count("tdb_cmd_keep"), 1);
  EXPECT_EQ(databaseItems().count("tdb_cmd_kept"), 1);
}

TEST_F(DatabaseCommands, RenameToANameTheServerRefuses) {
  fresh("tdb_cmd_long", {"create table t (id int)"});
  state.CurrentNode = databaseItem("tdb_cmd_long");
  // The server refuses this name. Its reason is shown with the same "ERROR!" prefix, and the old
  // database keeps its table and its item.
  prompter.input("tdb_cmd_" + QString(70, 'x'));  // longer than a database name may be
  acRenameDatabaseExecute(state);
  // The server's reason, as Create database shows it.
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].startsWith("ERROR!\r\n\r\nIncorrect database name")) << prompter.lastMessage().toStdString();
  EXPECT_EQ(tablesOnServer("tdb_cmd_long"), QStringList{"t"});
  EXPECT_EQ(databaseItems().count("tdb_cmd_long"), 1);
}

TEST_F(DatabaseCommands, RenameCancelled) {
  fresh("tdb_cmd_stay");
  state.CurrentNode = databaseItem("tdb_cmd_stay");
  prompter.cancelInput();
  StatementLog log;
  acRenameDatabaseExecute(state);
  // A cancelled rename sends only the first use statement.
  EXPECT_EQ(log.statements, QStringList{"use `tdb_cmd_stay`"});
  EXPECT_TRUE(databaseExists("tdb_cmd_stay"));
}

// --- Empty database ---

TEST_F(DatabaseCommands, EmptyDatabaseKeepsEveryTable) {
  // A name with a backtick, space, non-ASCII letter, dot, percent and underscore. Every statement
  // the command builds must quote it correctly.
  const QString db = "tdb_cmd_em`pty ö.%_";
  fresh(db,
        {"create table parent (id int primary key) engine=InnoDB",
         "create table child (id int primary key auto_increment, parent_id int, "
         "constraint fk_parent foreign key (parent_id) references parent (id)) engine=InnoDB",
         "create table `my tab` (`order` int, `select` varchar(5) default 'a''b')",
         "create table m (id int) engine=MyISAM",
         "create table log (n int)",
         "create trigger tr after insert on m for each row insert into log values (new.id)",
         "insert into parent values (1), (2)", "insert into child (parent_id) values (1), (2)",
         "insert into `my tab` values (1, 'x')", "insert into m values (5)",
         "create view v as select * from parent", "create view vv as select count(*) as n from v"});
  // tablesOf opens the database and lists its tables. The command's target is the database item,
  // which is the folder's parent.
  TTreeItem* tables = tablesOf(db);
  ASSERT_TRUE(tables);
  state.CurrentNode = tables->parentItem();
  acEmptyDatabaseExecute(state);

  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(tablesOnServer(db), (QStringList{"child", "log", "m", "my tab", "parent", "v", "vv"}));
  // Each base table is left with 0 rows. This covers the parent and child tables joined by the
  // foreign key, and the MyISAM table m.
  for (const QString t : {"child", "log", "m", "my tab", "parent"}) EXPECT_EQ(count(db, t), "0") << t.toStdString();
  const TestServer& ts = TestServer::get();
  // The definitions, foreign key and trigger are still there.
  EXPECT_EQ(ts.value("select count(*) from information_schema.REFERENTIAL_CONSTRAINTS where CONSTRAINT_SCHEMA = '" + db + "'"), "1");
  EXPECT_EQ(ts.value("select count(*) from information_schema.TRIGGERS where TRIGGER_SCHEMA = '" + db + "'"), "1");
  // The column default with an embedded quote is unchanged.
  EXPECT_EQ(ts.value("select COLUMN_DEFAULT from information_schema.COLUMNS where TABLE_SCHEMA = '" + db + "' "
                     "and TABLE_NAME = 'my tab' and COLUMN_NAME = 'select'"),
            "'a''b'");
  EXPECT_EQ(ts.value("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = '" + db + "' and TABLE_NAME = 'm'"), "MyISAM");
  // Foreign key checks are back on for the connection.
  TMyQuery q(child(server, db)->as<TDatabaseNode>()->Connection());
  q.Open("select @@session.foreign_key_checks");
  EXPECT_EQ(q.cellText(0, 0), "1");
  // The folder shows the empty tables.
  EXPECT_EQ(captions(tables), (QStringList{"child  (0)", "log  (0)", "m  (0)", "my tab  (0)", "parent  (0)", "v  (0)", "vv  (1)"}));
}

TEST_F(DatabaseCommands, EmptyDatabaseWithoutTables) {
  fresh("tdb_cmd_none");
  TTreeItem* tables = tablesOf("tdb_cmd_none");
  ASSERT_TRUE(tables);
  state.CurrentNode = tables->parentItem();
  acEmptyDatabaseExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty());
  // With no tables the command shows nothing; the folder is marked as listed and stays empty.
  EXPECT_TRUE(tables->as<TTablesNode>()->InitDone);
  EXPECT_EQ(tables->childCount(), 0);
}

// --- Create all databases ---

TEST_F(DatabaseCommands, CreateAllReportsEmptyLinesAndExistingNames) {
  fresh("tdb_cmd_ca_exists");
  // tdb_cmd_caXpat exists so that an unescaped LIKE pattern for tdb_cmd_ca_pat would match it. The
  // test then checks that tdb_cmd_ca_pat is still created.
  fresh("tdb_cmd_caXpat");
  for (const QString db : {"tdb_cmd_ca1", "tdb_cmd_ca_pat"}) {
    dropAfter(db);
    TestServer::get().exec("DROP DATABASE IF EXISTS " + db);
  }
  state.CurrentNode = connected();
  // Set beforehand so the test can see the command clear it.
  server->as<TServerNode>()->HasForceNode = true;
  int asked = 0;
  // The names come from the callback, which must be called only once. The empty line is reported
  // as "[:create]" and the existing name as "[tdb_cmd_ca_exists:exist]", each followed by a space
  // after the header.
  acCreateAllDatabasesExecute(state, [&]() -> std::optional<QStringList> {
    ++asked;
    return QStringList{"tdb_cmd_ca1", "", "tdb_cmd_ca_exists", "tdb_cmd_ca_pat"};
  });
  EXPECT_EQ(asked, 1);
  // "_" matches only itself: tdb_cmd_caXpat does not make tdb_cmd_ca_pat exist.
  EXPECT_EQ(prompter.messages(), QStringList{"Some databases could not be created!\r\n\r\n[:create] [tdb_cmd_ca_exists:exist] "});
  EXPECT_TRUE(databaseExists("tdb_cmd_ca1"));
  EXPECT_TRUE(databaseExists("tdb_cmd_ca_pat"));
  // The databases are listed again.
  EXPECT_FALSE(server->as<TServerNode>()->HasForceNode);
  EXPECT_EQ(databaseItems().count("tdb_cmd_ca1"), 1);
  EXPECT_EQ(databaseItems().count("tdb_cmd_ca_pat"), 1);
}

TEST_F(DatabaseCommands, CreateAllEverythingCreated) {
  dropAfter("tdb_cmd_all1");
  TestServer::get().exec("DROP DATABASE IF EXISTS tdb_cmd_all1");
  state.CurrentNode = connected();
  StatementLog log;
  acCreateAllDatabasesExecute(state, [] { return std::optional<QStringList>(QStringList{"tdb_cmd_all1"}); });
  EXPECT_EQ(prompter.messages(), QStringList{"All databases created!"});
  // In the C++ literal, "\\\\_" is two backslashes and an underscore in the statement text, so
  // each _ matches only itself.
  EXPECT_TRUE(log.statements.contains("show databases LIKE 'tdb\\\\_cmd\\\\_all1' "));
  EXPECT_TRUE(log.statements.contains("create database `tdb_cmd_all1`"));
}

TEST_F(DatabaseCommands, CreateAllCancelledStillListsAgain) {
  state.CurrentNode = connected();
  server->as<TServerNode>()->HasForceNode = true;
  StatementLog log;
  // An empty optional means the list was cancelled. No message is shown and no create is sent, but
  // the command still sends "show databases;" and clears HasForceNode.
  acCreateAllDatabasesExecute(state, [] { return std::optional<QStringList>(); });
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_FALSE(server->as<TServerNode>()->HasForceNode);
  EXPECT_TRUE(log.statements.contains("show databases;"));
  for (const QString& s : log.statements) EXPECT_FALSE(s.startsWith("create")) << s.toStdString();
}

}  // namespace
