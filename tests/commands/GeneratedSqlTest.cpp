/*
 * Tests the SQL templates generated for a table: insert, update, delete, the field list and create
 * statements. They are checked first as plain text functions and then through the commands against
 * the live test server. The GeneratedSqlServer fixture builds a tree of server, database, tables
 * folder and SQL folder over a freshly made tdb_sql_gen database. HostStub records the text and
 * caption of every SQL window a command opens. run() makes an item current, clears those records,
 * runs a command and returns the last window it opened. Several checks then read "show create
 * table" through the same connection to see that name quoting was switched back on.
 */
#include "QtPrinters.h"
#include "commands/GeneratedSql.h"

#include "tree/MainState.h"
#include "app/WindowHost.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/ScriptSplitter.h"
#include "db/SqlQuote.h"
#include "support/ScriptedPrompter.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The first column serves as the key. With only one column, the insert and update SET lists stay
// empty and only WHERE names the column, compared with its marker.
TEST(GeneratedSqlText, OneColumn) {
  EXPECT_EQ(InsertSqlText("t", {"c"}), "INSERT INTO t SET \r\n");
  EXPECT_EQ(ModifySqlText("t", {"c"}), "UPDATE t SET \r\n\r\nWHERE c = :c");
  EXPECT_EQ(DeleteSqlText("t", {"c"}), "DELETE FROM t WHERE \r\nc = :c");
  EXPECT_EQ(FieldNamesText({"c"}), "(c)");
}

// Columns after the first fill the SET lists as "name = :name", joined by ", \r\n". The first
// column appears only in WHERE, so id, name, city gives SET name and city WHERE id = :id.
TEST(GeneratedSqlText, ThreeColumns) {
  const QStringList cols{"id", "name", "city"};
  EXPECT_EQ(InsertSqlText("t", cols), "INSERT INTO t SET \r\nname = :name, \r\ncity = :city");
  EXPECT_EQ(ModifySqlText("t", cols), "UPDATE t SET \r\nname = :name, \r\ncity = :city\r\nWHERE id = :id");
  EXPECT_EQ(DeleteSqlText("t", cols), "DELETE FROM t WHERE \r\nid = :id");
  EXPECT_EQ(FieldNamesText(cols), "(id, name, city)");
  // Other names are quoted; their markers keep only the characters a marker can hold.
  EXPECT_EQ(DeleteSqlText("t", {"my col"}), "DELETE FROM t WHERE \r\n`my col` = :my_col");
  // order and key are keywords, so both are quoted, while the marker stays :key.
  EXPECT_EQ(ModifySqlText("order", {"id", "key"}), "UPDATE `order` SET \r\n`key` = :key\r\nWHERE id = :id");
  // The backtick doubles inside the quotes, x$1 stays plain, and from is quoted as a keyword.
  EXPECT_EQ(FieldNamesText({"a`b", "x$1", "from"}), "(`a``b`, x$1, `from`)");
}

// A plain name, printed bare by SqlTextName, may hold letters (non-ASCII too), digits, _ and $. It
// may start with a digit, but it is not all digits, not empty, and not a keyword in any letter
// case, such as Where.
TEST(GeneratedSqlText, PlainNames) {
  struct Case {
    const char* name;
    bool plain;
  };
  for (const Case& c : {Case{"t1", true}, Case{"_x$", true}, Case{"1t", true}, Case{"Ærø", true}, Case{"123", false},
                        Case{"", false}, Case{"my tab", false}, Case{"a-b", false}, Case{"t;", false},
                        Case{"a`b", false}, Case{"select", false}, Case{"Where", false}, Case{"drop", false}}) {
    EXPECT_EQ(IsPlainName(QString::fromUtf8(c.name)), c.plain) << c.name;
    EXPECT_EQ(SqlTextName(QString::fromUtf8(c.name)), c.plain ? QString::fromUtf8(c.name) : QuoteName(QString::fromUtf8(c.name)))
        << c.name;
  }
}

// This window host opens nothing and reports no windows. It keeps each new SQL window's text and
// caption in newSql, so a test reads what a command would have shown.
struct HostStub : TWindowHost {
  std::vector<std::pair<QString, QString>> newSql;  // text, caption
  bool hasWindow(const QString&) const override { return false; }
  bool ActivateWindow(const QString&) override { return false; }
  void closeWindow(const QString&) override {}
  QStringList windowCaptions() const override { return {}; }
  void OpenTableWindow(TTreeItem*) override {}
  void OpenSqlWindow(TTreeItem*) override {}
  void NewSqlWindow(const QString& text, const QString& caption) override { newSql.emplace_back(text, caption); }
  void OpenRoutineWindow(TTreeItem*) override {}
  void OpenReport(TTreeItem*, int) override {}
};

// Ostrel / local / tdb_sql_gen / {tables / t1, t3, sql}
struct GeneratedSqlServer : ::testing::Test {
  ScriptedPrompter prompts;
  TMainState state;
  HostStub host;
  TTreeItem* db = nullptr;
  TTreeItem* tables = nullptr;
  TTreeItem* sql = nullptr;
  TDatabaseNode* database = nullptr;

  // Every test starts from a freshly made tdb_sql_gen holding t1, t3 and `my tab`. The database
  // node's own connection is aimed at that database on the test server.
  void SetUp() override {
    const TestServer& s = TestServer::get();
    s.freshDatabase("tdb_sql_gen");
    s.exec({"create table t1 (c int)",
            "create table t3 (id int primary key, name varchar(10), city varchar(20) not null)",
            "create table `my tab` (`my col` int)"},
           "tdb_sql_gen");
    state.setHost(&host);
    auto server = std::make_unique<TServerNode>();
    server->HostName = "local";
    TTreeItem* srv = state.tree().addChild(state.tree().root(), "local", std::move(server), ImgServer);
    auto d = std::make_unique<TDatabaseNode>();
    d->Name = "tdb_sql_gen";
    TMyConnection* c = d->Connection();
    c->setServer(s.host);
    c->setPort(s.port);
    c->setUsername(s.user);
    c->setPassword(s.password);
    c->setDatabase("tdb_sql_gen");
    // The raw pointer is taken before the node is moved into the tree, so tests keep reaching the
    // node's connection afterwards.
    database = d.get();
    db = state.tree().addChild(srv, "tdb_sql_gen", std::move(d), ImgDatabase);
    tables = state.tree().addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    auto folder = std::make_unique<TSQLsNode>();
    folder->TreePath = "local.tdb_sql_gen.sql";
    sql = state.tree().addChild(db, "sql", std::move(folder), ImgFolder);
  }

  // The item text carries a "  (0)" suffix, while Name holds the bare name. The templates in the
  // tests show only the bare name.
  TTreeItem* table(const QString& name) {
    auto node = std::make_unique<TTableNode>();
    node->Name = name;
    node->TreePath = ObjectPath(tables, "TTableNode", name);
    return state.tree().addChild(tables, name + "  (0)", std::move(node), ImgTable);
  }
  std::pair<QString, QString> run(void (*command)(TMainState&), TTreeItem* on) {
    state.CurrentNode = on;
    host.newSql.clear();
    command(state);
    return host.newSql.empty() ? std::pair<QString, QString>{"<none>", "<none>"} : host.newSql.back();
  }
  // This uses the database node's own connection, the one the commands use, so it shows whether
  // that connection quotes names again.
  QString createText(const QString& t) {
    TMyQuery q(database->Connection());
    q.Open("show create table " + t);
    return q.cellText(0, 1);
  }
};

TEST_F(GeneratedSqlServer, TemplatesOfATableWithOneColumn) {
  TTreeItem* t1 = table("t1");
  EXPECT_EQ(run(acMakeInsertExecute, t1), std::make_pair(QString("INSERT INTO t1 SET \r\n"), QString("local.tdb_sql_gen.t1")));
  EXPECT_EQ(run(acMakeModifyExecute, t1).first, "UPDATE t1 SET \r\n\r\nWHERE c = :c");
  EXPECT_EQ(run(acMakeDeleteExecute, t1).first, "DELETE FROM t1 WHERE \r\nc = :c");
  EXPECT_EQ(run(acExtractFieldNamesExecute, t1).first, "(c)");
  // 17 is the length of "CREATE TABLE t1 (". The name comes out bare because quoting is off while
  // the command reads the structure.
  EXPECT_EQ(run(acExtractStructureExecute, t1).first.left(17), "CREATE TABLE t1 (");
  EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(GeneratedSqlServer, TemplatesOfATableWithThreeColumns) {
  TTreeItem* t3 = table("t3");
  EXPECT_EQ(run(acMakeInsertExecute, t3).first, "INSERT INTO t3 SET \r\nname = :name, \r\ncity = :city");
  EXPECT_EQ(run(acMakeModifyExecute, t3).first, "UPDATE t3 SET \r\nname = :name, \r\ncity = :city\r\nWHERE id = :id");
  EXPECT_EQ(run(acMakeDeleteExecute, t3).first, "DELETE FROM t3 WHERE \r\nid = :id");
  EXPECT_EQ(run(acExtractFieldNamesExecute, t3).first, "(id, name, city)");
  const QString create = run(acExtractStructureExecute, t3).first;
  EXPECT_TRUE(create.startsWith("CREATE TABLE t3 (")) << create.toStdString();
  EXPECT_TRUE(create.contains("city varchar(20) NOT NULL")) << create.toStdString();
  // With quoting off the server quotes only the names that need it (keywords such as name).
  EXPECT_TRUE(create.contains("`name` varchar(10)")) << create.toStdString();
  // Quoting is back on for the connection afterwards.
  EXPECT_TRUE(createText("t3").startsWith("CREATE TABLE `t3`"));
}

TEST_F(GeneratedSqlServer, NamesThatNeedQuotingAreReadAndCopiedUnchanged) {
  TTreeItem* t = table("my tab");
  EXPECT_EQ(run(acMakeDeleteExecute, t).first, "DELETE FROM `my tab` WHERE \r\n`my col` = :my_col");
  EXPECT_EQ(run(acExtractFieldNamesExecute, t).first, "(`my col`)");
  EXPECT_TRUE(prompts.messages().isEmpty());
}

// A table whose name reads as SQL: every template, run as the user would (markers filled in,
// cut into statements by the access layer), touches that table only.
TEST_F(GeneratedSqlServer, AHostileTableNameStaysAName) {
  // The name holds WHERE, a semicolon, a DROP and a comment mark. Quoted, it must stay a single
  // identifier in every template.
  const QString hostile = "t1 WHERE 0;DROP TABLE t1;#";
  database->Connection()->ExecSQL("create table " + QuoteName(hostile) + " (c int, `d;x` int)");
  database->Connection()->ExecSQL("insert into t1 values (1)");
  TTreeItem* t = table(hostile);
  for (auto command : {acMakeInsertExecute, acMakeModifyExecute, acMakeDeleteExecute}) {
    QString text = run(command, t).first;
    ASSERT_TRUE(text.contains(QuoteName(hostile))) << text.toStdString();
    // The markers are filled in as a user would: :c with 1, and :d_x, the marker made from `d;x`,
    // with 2.
    text.replace(":c", "1").replace(":d_x", "2");
    const QStringList statements = SplitScript(text);
    // A single statement shows the semicolons inside the quoted names were not taken as statement
    // ends.
    ASSERT_EQ(statements.size(), 1) << text.toStdString();
    database->Connection()->ExecSQL(statements.first());
  }
  const QString fields = run(acExtractFieldNamesExecute, t).first;
  EXPECT_EQ(fields, "(c, `d;x`)");
  // The field list is pasted back into an insert to show it runs as written.
  database->Connection()->ExecSQL("insert into " + QuoteName(hostile) + " " + fields + " values (5, 6)");
  EXPECT_TRUE(run(acExtractStructureExecute, t).first.startsWith("CREATE TABLE " + QuoteName(hostile) + " ("));
  TMyQuery q(database->Connection());
  q.Open("select count(*) from t1");
  EXPECT_EQ(q.cellText(0, 0), "1");  // t1 is still there, its row too
  EXPECT_TRUE(prompts.messages().isEmpty());
}

// On a table that does not exist, each command opens no window and shows exactly one message
// naming the table. The check after the loop shows that this path also restores quoting.
TEST_F(GeneratedSqlServer, AMissingTableShowsTheServersMessageAndOpensNothing) {
  TTreeItem* gone = table("gone");
  for (auto command : {acMakeInsertExecute, acMakeDeleteExecute, acExtractFieldNamesExecute, acExtractStructureExecute}) {
    prompts.clear();
    EXPECT_EQ(run(command, gone).first, "<none>");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.lastMessage().contains("gone")) << prompts.lastMessage().toStdString();
  }
  EXPECT_TRUE(createText("t1").startsWith("CREATE TABLE `t1`"));  // quoting was switched on again
}

// On the tables folder, the text is joined with ";\r\n\r\n\r\n": the foreign key switch, one
// create per table in name order, and a closing switch that carries its own ";\r\n". Three tables
// therefore give five parts. The current node moves to the SQL folder.
TEST_F(GeneratedSqlServer, ExtractStructures) {
  const auto [text, caption] = run(acExtractStructuresExecute, tables);
  EXPECT_EQ(caption, "Ostrel.local.tdb_sql_gen.sql.");
  EXPECT_EQ(state.CurrentNode.data(), sql);
  const QStringList parts = text.split(";\r\n\r\n\r\n");
  ASSERT_EQ(parts.size(), 5) << text.toStdString();
  EXPECT_EQ(parts[0], "SET FOREIGN_KEY_CHECKS=0");
  // Quoted as the server writes them, so that the text can be run again.
  EXPECT_TRUE(parts[1].startsWith("CREATE TABLE `my tab` (")) << parts[1].toStdString();
  EXPECT_TRUE(parts[2].startsWith("CREATE TABLE `t1` ("));
  EXPECT_TRUE(parts[3].startsWith("CREATE TABLE `t3` ("));
  EXPECT_EQ(parts[4], "SET FOREIGN_KEY_CHECKS=1;\r\n");
  EXPECT_TRUE(createText("t1").startsWith("CREATE TABLE `t1`"));

  // The empty mode: names and statements side by side, quoted so they can be sent again.
  const TStructures g = GatherStructures(*database, TStructureQuoting::Quoted);
  EXPECT_EQ(g.names, (QStringList{"my tab", "t1", "t3"}));
  ASSERT_EQ(g.statements.size(), 3);
  EXPECT_TRUE(g.statements[0].startsWith("CREATE TABLE `my tab` (\n  `my col`"));
  EXPECT_TRUE(g.statements[1].startsWith("CREATE TABLE `t1` (\n  `c`"));
  EXPECT_FALSE(g.statements[1].endsWith(';'));
  database->Connection()->ExecSQL("drop table `my tab`");
  database->Connection()->ExecSQL(g.statements[0]);  // re-created as gathered
}

// After "use" points the node's connection elsewhere, gathering still lists tdb_sql_gen's tables.
// The result thus does not depend on the connection's current database.
TEST_F(GeneratedSqlServer, ExtractStructuresReadsItsOwnDatabaseWhateverTheConnectionUses) {
  // An SQL window of the database pointed the shared connection at another one.
  TestServer::get().freshDatabase("tdb_sql_gen_other");
  TestServer::get().exec("create table elsewhere (x int)", "tdb_sql_gen_other");
  database->Connection()->ExecSQL("use tdb_sql_gen_other");
  const TStructures g = GatherStructures(*database, TStructureQuoting::Quoted);
  EXPECT_EQ(g.names, (QStringList{"my tab", "t1", "t3"}));
  TestServer::get().exec("drop database tdb_sql_gen_other");
}

// With no tables, the text is empty rather than a bare pair of switches, yet a window still opens
// under the usual caption.
TEST_F(GeneratedSqlServer, ExtractStructuresOfADatabaseWithoutTables) {
  TestServer::get().freshDatabase("tdb_sql_gen");
  const auto [text, caption] = run(acExtractStructuresExecute, tables);
  EXPECT_EQ(text, "");
  EXPECT_EQ(caption, "Ostrel.local.tdb_sql_gen.sql.");
  const TStructures g = GatherStructures(*database, TStructureQuoting::Quoted);
  EXPECT_TRUE(g.names.isEmpty());
  EXPECT_TRUE(g.statements.isEmpty());
}

// v_base names no view outside its comment, so it comes first. v_mid reads V_BASE in another
// letter case, and its 'a_top' sits in a string, so it follows v_base. a_top reads v_mid. c1 and
// c2 name each other and come last, by name. Empty input gives an empty list.
TEST(GeneratedSqlText, OrderViews) {
  // Each view after those it names; ready views and cycles go by name.
  const QHash<QString, QString> defs{
      {"a_top", "select `v_mid`.`x` AS `x` from `db`.`v_mid`"},
      {"v_mid", "select x from V_BASE where note = 'a_top'"},  // a name in a string is no use
      {"v_base", "select 1 AS `x` /* a_top */"},
      {"c1", "select * from c2"},
      {"c2", "select * from c1"},
  };
  EXPECT_EQ(OrderViews({"a_top", "c1", "c2", "v_base", "v_mid"}, defs),
            (QStringList{"v_base", "v_mid", "a_top", "c1", "c2"}));
  EXPECT_EQ(OrderViews({}, {}), QStringList());
}

// Extract structures of the realistic schema (foreign keys both ways, views on views, a view
// that calls a function) replays into an empty database with the stock client, and gives the
// same definitions.
TEST_F(GeneratedSqlServer, ExtractStructuresReplaysWithTheStockClient) {
  const TestServer& ts = TestServer::get();
  ts.loadRealistic("tdb_sql_gen");
  const auto [text, caption] = run(acExtractStructuresExecute, tables);
  // The foreign key checks are off for the whole script, so tables that reference each other can
  // be created in any order.
  ASSERT_TRUE(text.startsWith("SET FOREIGN_KEY_CHECKS=0;\r\n")) << text.toStdString();
  ASSERT_TRUE(text.endsWith("SET FOREIGN_KEY_CHECKS=1;\r\n"));
  // Tables before views, and the view on a view after the view it reads.
  EXPECT_LT(text.indexOf("CREATE TABLE `order`"), text.indexOf(" VIEW `v_customer_totals`"));
  EXPECT_LT(text.indexOf(" VIEW `v_customer_totals`"), text.indexOf(" VIEW `a_big_spenders`"));

  ts.freshDatabase("tdb_sql_gen_replay");
  try {
    // If the stock client rejects the script, the replay database is dropped before failing, and
    // the message carries the whole script.
    ts.runScript(text.toUtf8(), "tdb_sql_gen_replay");
  } catch (const std::runtime_error& e) {
    ts.exec("DROP DATABASE IF EXISTS tdb_sql_gen_replay");
    FAIL() << e.what() << "\n" << text.toStdString();
  }
  const QString tablesSql = "select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = '%1' order by TABLE_NAME";
  const QStringList names = ts.column(tablesSql.arg("tdb_sql_gen"));
  EXPECT_EQ(ts.column(tablesSql.arg("tdb_sql_gen_replay")), names);
  // Each call opens its own connection to the named database and quotes the table name by doubling
  // its backticks.
  const auto createOf = [&ts](const QString& db, const QString& name) {
    TMyConnection c;
    c.setServer(ts.host);
    c.setPort(ts.port);
    c.setUsername(ts.user);
    c.setPassword(ts.password);
    c.setDatabase(db);
    TMyQuery q(&c);
    QString quoted = name;
    q.Open("show create table `" + quoted.replace("`", "``") + "`");
    // AUTO_INCREMENT counters belong to the rows, which are not extracted.
    static const QRegularExpression counter(" AUTO_INCREMENT=\\d+");
    return q.cellText(0, 1).remove(counter);
  };
  // information_schema.TABLES lists views as well, so each view's definition is compared along
  // with each table.
  for (const QString& name : names) EXPECT_EQ(createOf("tdb_sql_gen_replay", name), createOf("tdb_sql_gen", name)) << name.toStdString();
  ts.exec("DROP DATABASE IF EXISTS tdb_sql_gen_replay");
}

}  // namespace
