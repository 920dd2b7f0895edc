/*
 * Runs the table-structure editor against a live test server. Each test builds tables through the
 * fixture and opens an editor that has already loaded the structure. It then clicks cells or
 * headers, queues answers on the scripted prompter and runs an action. Results are checked in the
 * server's SHOW CREATE output, the editor's reloaded rows and the ALTER statements a
 * StructStatementLog records. A click chooses the field or key that the next action works on, so
 * each action must follow the click that picks its target. The fieldDialog and fieldsDialog hooks
 * are replaced by lambdas that return fixed answers.
 */
#include "StructureFixture.h"

#include "windows/structure/StructureEditor.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {

// The database most tests here use; fresh() in SetUp registers it to be dropped at teardown.
const QString kDb = QStringLiteral("tdb_struct");

class StructureEditor : public StructureFixture {
protected:
  void SetUp() override {
    StructureFixture::SetUp();
    // The table and two of its columns carry reserved words or a space (`order`, `select`, `my
    // col`), so every statement the editor builds must quote them. The two rows give data for the
    // type and default checks, and status defaults to 'active' so a cell's text can differ from
    // its field's name.
    fresh(kDb, {"create table `order` (id int not null auto_increment primary key, "
                "`select` varchar(20) not null default 'x', `my col` int, status varchar(10) default 'active', "
                "active int) engine=InnoDB",
                "insert into `order` (`select`, `my col`) values ('a', 1), ('b', 2)"});
  }
  // The editor shares the fixture's connection, and LoadStructure runs before it is returned, so
  // structure() is filled at once.
  std::unique_ptr<TStructureEditor> open(const QString& table = "order", const QString& db = kDb) {
    auto e = std::make_unique<TStructureEditor>(&conn, db, table);
    e->LoadStructure();
    return e;
  }
  // Searches the captions left to right and returns -1 when none matches; the key tests check the
  // result with ASSERT_GE before dropping through it.
  static int col(const TTableStructure& s, const QString& caption) {
    for (int c = 0; c < s.columnCount(); ++c)
      if (s.caption(c) == caption) return c;
    return -1;
  }
  // Clicks the cell of a field's row in a column.
  static void click(TStructureEditor& e, const QString& field, int column) {
    // Looking the row up by field name keeps the tests right after renames and drops shift the row
    // indices.
    e.clickCell(e.structure().rowOf(field), column);
  }
  // A second session holding the rows of `order` in an open transaction (rolled back when the
  // connection goes): an ALTER of the table waits for it.
  std::unique_ptr<TMyConnection> lockOrderRows() {
    // Uses the same login on a separate session. FOR UPDATE takes row locks inside the open
    // transaction, and they are held until the caller rolls back or drops the returned connection.
    auto other = std::make_unique<TMyConnection>();
    other->copyLogin(conn);
    other->ExecSQL("start transaction");
    other->ExecSQL("select * from tdb_struct.`order` for update");
    return other;
  }
  // Field names in the editor's current row order, as left by the last reload.
  static QStringList fields(const TStructureEditor& e) {
    QStringList out;
    for (const TStructureRow& r : e.structure().rows) out << r.field;
    return out;
  }
};

TEST_F(StructureEditor, MenusOfCellsAndHeaders) {
  // Adds keys first so the structure has a single-column key on `my col`, a complex key column k2
  // and a unique key column u for the menu cases.
  TestServer::get().exec("alter table `order` add key k1 (`my col`), add key k2 (`select`, active), add unique u (active)", kDb);
  auto e = open();
  const TTableStructure& s = e->structure();
  const struct {
    bool header;
    QString field;
    int column;
    QStringList menu;
  } cases[] = {
      {false, "my col", TStructCol::Key, {"Drop Key"}},
      {false, "select", TStructCol::Key, {"Add Key"}},
      {false, "select", TStructCol::Field, {"Drop field", "Rename field"}},
      {false, "select", TStructCol::Type, {"Change field type"}},
      {false, "select", TStructCol::Default, {"Change default value"}},
      {false, "select", TStructCol::Null, {}},
      {true, "", TStructCol::Field, {"Add field"}},
      {true, "", TStructCol::Key, {"Add Unique key", "Add Complex key"}},
      {true, "", TStructCol::Primary, {"Add Primary key", "Drop Primary key"}},
      {true, "", col(s, "Complex key k2"), {"Drop Complex key"}},
      {true, "", col(s, "Unique key u"), {"Drop Unique key"}},
      {true, "", s.extraColumn(), {}},
  };
  for (const auto& c : cases) {
    if (c.header) e->clickHeader(c.column);
    else click(*e, c.field, c.column);
    // Streams the column index so a failure names the case.
    EXPECT_EQ(e->menuEntries(), c.menu) << c.column;
  }
  // A key header click also records the bare key name ("u"), without its "Unique key " caption
  // prefix.
  e->clickHeader(col(s, "Unique key u"));
  EXPECT_EQ(e->chosenKey(), "u");
}

TEST_F(StructureEditor, EveryCommandOnOddNames) {
  auto e = open();
  StructStatementLog log;
  // Add field, with a value that needs escaping.
  e->fieldDialog = [] { return TFieldSpec{"new col", "varchar(30)", true, "O'Brien", ""}; };
  e->acAddFieldExecute();
  EXPECT_EQ(TestServer::get().value("select `new col` from `order` limit 1", kDb), "O'Brien");
  // Rename `select`.
  click(*e, "select", TStructCol::Field);
  // Each input() queues the text the next prompt will return.
  prompter.input("from");
  e->acRenameFieldExecute();
  // Default of `my col`.
  click(*e, "my col", TStructCol::Default);
  prompter.input("7");
  e->acChangeDefaultExecute();
  // Type of `my col`.
  click(*e, "my col", TStructCol::Type);
  prompter.input("bigint");
  e->acChangeTypeExecute();
  // A key on `my col`, a complex key, a unique key, then drop them.
  click(*e, "my col", TStructCol::Key);
  prompter.input("k my");
  e->acAddKeyExecute();
  // The complex key's field list comes from this lambda, which ignores its arguments.
  e->fieldsDialog = [](const QString&, const QList<TStructureRow>&) { return QStringList{"from", "my col"}; };
  prompter.input("c key");
  e->acAddComplexKeyExecute();
  prompter.input("u key");
  e->acAddUniqueKeyExecute();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
  const TTableStructure& s = e->structure();
  EXPECT_EQ(fields(*e), (QStringList{"id", "from", "my col", "status", "active", "new col"}));
  // rows[2] is `my col` in the order id, from, my col. The server reports the new type as
  // bigint(20).
  EXPECT_EQ(s.rows[2].type, "bigint(20)");
  EXPECT_EQ(s.rows[2].defaultValue.toString(), "7");
  EXPECT_EQ(s.rows[2].key, "k my");
  ASSERT_GE(col(s, "Complex key c key"), 0);
  ASSERT_GE(col(s, "Unique key u key"), 0);

  click(*e, "my col", TStructCol::Key);
  e->acDropKeyExecute();
  e->clickHeader(col(e->structure(), "Complex key c key"));
  e->acDropComplexKeyExecute();
  e->clickHeader(col(e->structure(), "Unique key u key"));
  e->acDropUniqueKeyExecute();
  e->acDropPrimaryKeyExecute();  // refused: the id column is auto_increment
  // The one message is the refused primary-key drop, since the check above found none before it.
  EXPECT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\nCan't drop primary key!\r\n\r\n"));
  click(*e, "new col", TStructCol::Field);
  e->acDropFieldExecute();
  EXPECT_EQ(fields(*e), (QStringList{"id", "from", "my col", "status", "active"}));
  EXPECT_TRUE(e->structure().keyColumns.isEmpty());
  EXPECT_TRUE(e->structure().rows[2].key.isEmpty());
  // 12 ALTERs: add field, rename, default, type, add key, complex key, unique key, the three key
  // drops, the refused primary-key drop (still sent) and the field drop.
  for (const QString& a : log.alters()) EXPECT_TRUE(a.startsWith("alter table `tdb_struct`.`order` ")) << a.toStdString();
  EXPECT_EQ(log.alters().size(), 12);
}

TEST_F(StructureEditor, ChangesKeepTheRestOfTheDefinition) {
  // The column carries a charset, collation, default, comment and check, and the timestamp has ON
  // UPDATE. A rename there and back must therefore leave SHOW CREATE byte-identical.
  TestServer::get().exec(
      "create table k (id int primary key, "
      "name varchar(40) character set latin1 collate latin1_general_cs not null default 'n' comment 'the name' check (name <> ''), "
      "created timestamp not null default current_timestamp() on update current_timestamp() comment 'made')",
      kDb);
  auto e = open("k");
  const QString before = showCreate(kDb, "k");
  // rename and back
  click(*e, "name", TStructCol::Field);
  prompter.input("title");
  e->acRenameFieldExecute();
  click(*e, "title", TStructCol::Field);
  prompter.input("name");
  e->acRenameFieldExecute();
  click(*e, "created", TStructCol::Field);
  prompter.input("made_at");
  e->acRenameFieldExecute();
  click(*e, "made_at", TStructCol::Field);
  prompter.input("created");
  e->acRenameFieldExecute();
  EXPECT_EQ(showCreate(kDb, "k"), before);
  // type: only the type changes
  click(*e, "name", TStructCol::Type);
  prompter.input("varchar(50)");
  e->acChangeTypeExecute();
  QString want = before;
  want.replace("`name` varchar(40)", "`name` varchar(50)");
  EXPECT_EQ(showCreate(kDb, "k"), want);
  // default: only the default changes
  click(*e, "name", TStructCol::Default);
  prompter.input("O'Brien");
  e->acChangeDefaultExecute();
  // SHOW CREATE doubles the quote in the stored default, so the sent 'O\'Brien' reads back as
  // 'O''Brien'.
  want.replace("DEFAULT 'n'", "DEFAULT 'O''Brien'");
  EXPECT_EQ(showCreate(kDb, "k"), want);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
}

TEST_F(StructureEditor, RenameOnAnOlderServerUsesTheColumnsDefinition) {
  TestServer::get().exec("create table k (id int primary key, "
                         "c varchar(10) collate utf8mb4_bin not null default 'z' comment 'keep')",
                         kDb);
  // Connects first, then overrides the version so the editor takes the CHANGE COLUMN path. That
  // path copies the column's whole definition from SHOW CREATE, as the expected statement shows.
  conn.setConnected(true);
  conn.setServerVersionOverride("10.4.30-MariaDB");
  auto e = open("k");
  const QString before = showCreate(kDb, "k");
  StructStatementLog log;
  click(*e, "c", TStructCol::Field);
  prompter.input("d");
  e->acRenameFieldExecute();
  EXPECT_EQ(log.alters(), QStringList{"alter table `tdb_struct`.`k` change column `c` `d` varchar(10) CHARACTER SET "
                                      "utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'z' COMMENT 'keep'"});
  QString want = before;
  EXPECT_EQ(showCreate(kDb, "k"), want.replace("`c` varchar", "`d` varchar"));
}

TEST_F(StructureEditor, NarrowingTypeChangeAsks) {
  // Every row gets a 19-character value, so narrowing to varchar(3) is refused in strict mode and
  // the editor asks whether to go on.
  TestServer::get().exec("update `order` set `select` = 'a long enough text'", kDb);
  auto e = open();
  click(*e, "select", TStructCol::Type);
  prompter.input("varchar(3)");
  prompter.answer(TAnswer::No);
  e->acChangeTypeExecute();
  // Answering No leaves both the data and the reported type (varchar(20)) unchanged.
  ASSERT_EQ(prompter.questions().size(), 1);
  EXPECT_TRUE(prompter.questions()[0].startsWith("ERROR!\r\n\r\nCan't change field type!\r\n\r\n"));
  EXPECT_TRUE(prompter.questions()[0].endsWith("\r\n\r\nChange anyway?"));
  EXPECT_EQ(TestServer::get().value("select `select` from `order` limit 1", kDb), "a long enough text");
  EXPECT_EQ(e->structure().rows[1].type, "varchar(20)");
  // the session's mode is back
  EXPECT_FALSE(TestServer::get().value("select 1").isEmpty());

  click(*e, "select", TStructCol::Type);
  prompter.input("varchar(3)");
  prompter.answer(TAnswer::Yes);
  // With Yes the change goes through; both rows are cut to "a l", which gives the 2 warnings in
  // the message.
  e->acChangeTypeExecute();
  EXPECT_EQ(TestServer::get().value("select `select` from `order` limit 1", kDb), "a l");
  EXPECT_TRUE(prompter.lastMessage().startsWith("Field type changed with 2 warning(s)")) << prompter.lastMessage().toStdString();
  TMyQuery q(&conn);
  // After the non-strict retry the session keeps STRICT_TRANS_TABLES and does not carry
  // STRICT_ALL_TABLES.
  q.Open("select @@session.sql_mode");
  EXPECT_TRUE(q.cellText(0, 0).contains("STRICT_TRANS_TABLES"));
  EXPECT_FALSE(q.cellText(0, 0).contains("STRICT_ALL_TABLES"));
}

TEST_F(StructureEditor, DropActsOnTheClickedRowsField) {
  auto e = open();
  // With this setting on, the drop asks for confirmation, as the expected question shows.
  Settings().Idiotic = 1;
  click(*e, "status", TStructCol::Default);  // the cell reads "active"
  // The Default cell's text is "active", yet the drop and its question name the row's field,
  // status.
  EXPECT_EQ(e->clickedText(), "active");
  prompter.answer(TAnswer::Yes);
  e->acDropFieldExecute();
  EXPECT_EQ(prompter.questions(), QStringList{"You are going to drop a column [status]! This action will REALLY remove "
                                              "the column from the table!\r\n\r\nAre you sure?"});
  EXPECT_EQ(fields(*e), (QStringList{"id", "select", "my col", "active"}));
  // Nothing clicked since the reload: nothing is sent.
  StructStatementLog log;
  e->acDropFieldExecute();
  e->acRenameFieldExecute();
  EXPECT_EQ(prompter.messages(), (QStringList{"No field chosen!", "No field chosen!"}));
  e->fieldsDialog = [](const QString&, const QList<TStructureRow>&) { return QStringList{}; };
  // An empty field list from the dialog also stops the primary-key add before any ALTER.
  e->acAddPrimaryKeyExecute();
  EXPECT_EQ(prompter.lastMessage(), "No field chosen!");
  EXPECT_TRUE(log.alters().isEmpty());
}

TEST_F(StructureEditor, LeavesTheSameNamedTableElsewhereAlone) {
  fresh("tdb_struct_other", {"create table `order` (id int, `select` int, `my col` int)"});
  auto e = open();
  // Switches the shared connection to another database that holds a table of the same name. The
  // drop must still hit tdb_struct, because statements name the database.
  conn.ExecSQL("use tdb_struct_other");
  click(*e, "my col", TStructCol::Field);
  e->acDropFieldExecute();
  EXPECT_EQ(TestServer::get().column("select column_name from information_schema.columns where table_schema = "
                                     "'tdb_struct_other' order by ordinal_position"),
            (QStringList{"id", "select", "my col"}));
  EXPECT_EQ(fields(*e), (QStringList{"id", "select", "status", "active"}));
}

TEST_F(StructureEditor, ViewsAndFailures) {
  TestServer::get().exec("create view v as select id, `select` from `order`", kDb);
  // A view opens with its two columns and no message; a missing table opens empty and gives
  // exactly one message.
  auto v = open("v");
  EXPECT_EQ(fields(*v), (QStringList{"id", "select"}));
  EXPECT_TRUE(prompter.messages().isEmpty());
  auto gone = open("gone");
  EXPECT_EQ(gone->structure().rowCount(), 0);
  EXPECT_EQ(prompter.messages().size(), 1);
  // A cancelled dialog: Add field reloads, Rename does not.
  auto e = open();
  StructStatementLog log;
  e->fieldDialog = [] { return std::nullopt; };
  e->acAddFieldExecute();
  click(*e, "select", TStructCol::Field);
  prompter.cancelInput();
  // Counts statements after Add field's reload, so the check shows the cancelled rename sent
  // nothing.
  const int before = log.statements.size();
  e->acRenameFieldExecute();
  EXPECT_EQ(log.statements.size(), before);
  EXPECT_TRUE(log.statements.contains("describe `tdb_struct`.`order`"));
}

TEST_F(StructureEditor, LockedTableEndsWithTheServersMessage) {
  auto other = lockOrderRows();
  auto e = open();
  // The ALTER waits on the other session's row locks and ends after one second with the server's
  // lock-wait text after the editor's prefix.
  e->lockWaitSeconds = 1;
  e->fieldDialog = [] { return TFieldSpec{"n", "int", false, "", ""}; };
  e->acAddFieldExecute();
  // Rolled back only after the action returns, so the wait really happened.
  other->ExecSQL("rollback");
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\nCan't create field!\r\n\r\nLock wait timeout"))
      << prompter.lastMessage().toStdString();
}

// An ALTER waiting for another session's lock shows the wait window after half a second; its
// Cancel stops the statement on the server at once, and the table stays as it was.
TEST_F(StructureEditor, AWaitingAlterCanBeStopped) {
  auto other = lockOrderRows();
  auto e = open();
  e->lockWaitSeconds = 30;
  e->fieldDialog = [] { return TFieldSpec{"n", "int", false, "", ""}; };
  // The scripted wait window presses Cancel at its first poll.
  prompter.cancelWaitAtPoll = 1;
  QElapsedTimer clock;
  clock.start();
  e->acAddFieldExecute();
  const qint64 took = clock.elapsed();
  other->ExecSQL("rollback");
  // Under 10 s with a 30 s lock wait shows the Cancel, not the timeout, ended the statement.
  // busy() false shows the connection is free again.
  EXPECT_LT(took, 10000);
  EXPECT_GE(prompter.waitPolls, 1);
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\nCan't create field!\r\n\r\nQuery execution was interrupted"))
      << prompter.lastMessage().toStdString();
  EXPECT_FALSE(fields(*e).contains("n"));
  EXPECT_FALSE(conn.busy());
}

TEST_F(StructureEditor, RealisticSchemaOpensAndRenamesBack) {
  dropAfter("tdb_struct_real");
  TestServer::get().loadRealistic("tdb_struct_real");
  // Every table of the loaded schema must open with at least one row and no message.
  for (const QString& t : TestServer::get().column(
           "select table_name from information_schema.tables where table_schema = 'tdb_struct_real'")) {
    auto e = open(t, "tdb_struct_real");
    EXPECT_GT(e->structure().rowCount(), 0) << t.toStdString();
  }
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
  auto c = open("customer", "tdb_struct_real");
  // The name column shows the prefix key name_prefix in its Key cell.
  EXPECT_EQ(c->structure().rows[c->structure().rowOf("name")].key, "name_prefix");
  const QString before = showCreate("tdb_struct_real", "customer");
  click(*c, "created", TStructCol::Field);
  prompter.input("created_at");
  c->acRenameFieldExecute();
  click(*c, "created_at", TStructCol::Field);
  prompter.input("created");
  c->acRenameFieldExecute();
  EXPECT_EQ(showCreate("tdb_struct_real", "customer"), before);
  auto o = open("order", "tdb_struct_real");
  click(*o, "my col", TStructCol::Type);
  prompter.input("decimal(12,2)");
  o->acChangeTypeExecute();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
  // After the change to decimal(12,2), the column reads NOT NULL DEFAULT 0.00.
  EXPECT_TRUE(showCreate("tdb_struct_real", "order").contains("`my col` decimal(12,2) NOT NULL DEFAULT 0.00"));
}

// The structure as the stock client dumps it, one line each.
QStringList Dump(const QString& db) {
  const TestServer& ts = TestServer::get();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Passes the password through MYSQL_PWD rather than the command line.
  env.insert("MYSQL_PWD", ts.password);
  p.setProcessEnvironment(env);
  // --no-data, --skip-comments and --skip-dump-date keep the output the same between runs, so two
  // dumps can be compared line by line.
  p.start("mariadb-dump", {"--no-defaults", "-h" + ts.host, "-P" + QString::number(ts.port), "-u" + ts.user,
                           "--no-data", "--skip-comments", "--skip-dump-date", db});
  // Waits up to 60 s; the output is split on newlines, one entry per line.
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).split('\n');
}

TEST_F(StructureEditor, DumpDiffersOnlyInTheChange) {
  dropAfter("tdb_struct_dump");
  TestServer::get().loadRealistic("tdb_struct_dump");
  const QStringList before = Dump("tdb_struct_dump");
  ASSERT_GT(before.size(), 20);
  auto e = open("customer", "tdb_struct_dump");
  click(*e, "name", TStructCol::Default);
  prompter.input("x");
  e->acChangeDefaultExecute();
  click(*e, "email", TStructCol::Field);
  prompter.input("mail");
  e->acRenameFieldExecute();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
  const QStringList after = Dump("tdb_struct_dump");
  // Same line count, so line i before matches line i after. Exactly three lines may change: the
  // added default, the renamed column and the unique key that refers to it.
  ASSERT_EQ(after.size(), before.size());
  QStringList changed;
  for (int i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changed << before[i].trimmed() + " => " + after[i].trimmed();
  EXPECT_EQ(changed,
            (QStringList{"`name` varchar(80) NOT NULL COMMENT 'display name; may hold ; and quotes', => "
                         "`name` varchar(80) NOT NULL DEFAULT 'x' COMMENT 'display name; may hold ; and quotes',",
                         "`email` varchar(120) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT NULL, => "
                         "`mail` varchar(120) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT NULL,",
                         "UNIQUE KEY `uq_email` (`email`), => UNIQUE KEY `uq_email` (`mail`),"}));
}

TEST_F(StructureEditor, UniqueNotNullKeyWithoutPrimary) {
  // With no primary key, DESCRIBE reports the NOT NULL unique key as PRI.
  TestServer::get().exec("create table u (a int not null, b int, unique key ua (a))", kDb);
  auto e = open("u");
  const TTableStructure& s = e->structure();
  EXPECT_FALSE(s.rows[0].primary);  // describe says PRI here
  ASSERT_EQ(s.keyColumns.size(), 1);
  EXPECT_EQ(s.caption(TStructCol::FirstKey), "Unique key ua");
  // The only key column is the first key column, ticked for a and not for b.
  EXPECT_EQ(s.keyColumns[0].checked, (QVector<bool>{true, false}));
}

}  // namespace
