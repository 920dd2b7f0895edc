#include "CommandsFixture.h"

#include "commands/TableCommands.h"
#include "commands/TableCopy.h"

namespace {

const QString kSrc = QStringLiteral("tdb_cmd_src");
const QString kDst = QStringLiteral("tdb_cmd_dst");
const QString kOverwrite = QStringLiteral("Table with the name [t] allready exists! Owerwrite?");

TEST(TableCopyText, RenameCreateTable) {
  EXPECT_EQ(RenameCreateTable("CREATE TABLE `t` (\n  `id` int(11)\n)", "t", "t_1"), "CREATE TABLE `t_1` (\n  `id` int(11)\n)");
  // A "(" in the quoted name does not cut it.
  EXPECT_EQ(RenameCreateTable("CREATE TABLE `a (b` (\n  `id` int\n)", "a (b", "a (b_2"), "CREATE TABLE `a (b_2` (\n  `id` int\n)");
  EXPECT_EQ(RenameCreateTable("CREATE TABLE `we``ird` (x int)", "we`ird", "we`ird_1"), "CREATE TABLE `we``ird_1` (x int)");
  // Without quotes: the name runs to the blank before the first "(".
  EXPECT_EQ(RenameCreateTable("CREATE TABLE t (id int)", "t", "t_3"), "CREATE TABLE `t_3` (id int)");
  EXPECT_EQ(RenameCreateTable("something else", "t", "t_1"), "something else");
  // Foreign key names are unique in a database: the copy's are left to the server.
  EXPECT_EQ(RenameCreateTable("CREATE TABLE `c` (\n  `p` int,\n  CONSTRAINT `fk p` FOREIGN KEY (`p`) REFERENCES `t` (`id`),\n"
                              "  CONSTRAINT `ck` CHECK (`p` > 0)\n)",
                              "c", "c_1"),
            "CREATE TABLE `c_1` (\n  `p` int,\n  FOREIGN KEY (`p`) REFERENCES `t` (`id`),\n  CONSTRAINT `ck` CHECK (`p` > 0)\n)");
  EXPECT_EQ(RenameCreateTable("CREATE TABLE c (\n  p int,\n  CONSTRAINT fk_p FOREIGN KEY (p) REFERENCES t (id)\n)", "c", "c_1"),
            "CREATE TABLE `c_1` (\n  p int,\n  FOREIGN KEY (p) REFERENCES t (id)\n)");
}

class TableCopy : public CommandsFixture {
protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    fresh(kSrc, {"create table t (id int primary key auto_increment, `order` varchar(10) not null default 'x')",
                 "insert into t (`order`) values ('a'), ('b'), ('c')"});
    fresh(kDst);
  }

  // Copy on a table of the source database (t unless told).
  void copySource(const QString& table = QStringLiteral("t")) {
    src = tablesOf(kSrc);
    ASSERT_TRUE(src);
    state.CurrentNode = tableItem(src, table);
    ASSERT_TRUE(state.CurrentNode) << table.toStdString();
    acCopyExecute(state);
    EXPECT_TRUE(state.Copied);
    EXPECT_EQ(state.CopyKind, TCopyKind::Table);
  }
  TTreeItem* destination(const QString& db = kDst) {
    dst = tablesOf(db);
    state.CurrentNode = dst;
    return dst;
  }
  static QString createOf(const QString& db, const QString& table) {
    TMyConnection c;
    pointAtTestServer(c);
    TMyQuery q(&c);
    q.Open("show create table `" + db + "`.`" + table + "`");
    QString text = q.cellText(0, 1);
    return text.mid(text.indexOf('('));  // without the name
  }

  TTreeItem* src = nullptr;
  TTreeItem* dst = nullptr;
};

TEST_F(TableCopy, PasteIntoADatabaseWithoutTheTable) {
  copySource();
  destination();
  StatementLog log;
  acPasteExecute(state);
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(tablesOnServer(kDst), QStringList{"t"});
  EXPECT_EQ(count(kDst, "t"), "3");
  EXPECT_EQ(createOf(kDst, "t"), createOf(kSrc, "t"));
  EXPECT_TRUE(log.statements.contains("SHOW TABLES FROM `tdb_cmd_dst` LIKE 't'"));
  EXPECT_TRUE(log.statements.contains("insert into `t` select * from `tdb_cmd_src`.`t`"));
  EXPECT_EQ(captions(dst), QStringList{"t  (3)"});
}

TEST_F(TableCopy, PasteStructureIntoADatabaseWithoutTheTable) {
  copySource();
  destination();
  acPasteStructureExecute(state);
  EXPECT_EQ(tablesOnServer(kDst), QStringList{"t"});
  EXPECT_EQ(count(kDst, "t"), "0");
  EXPECT_EQ(captions(dst), QStringList{"t  (0)"});
}

TEST_F(TableCopy, DeclinedOverwritePastesAsT1ThenT2) {
  TestServer::get().exec({"create table t (other int)", "insert into t values (42)"}, kDst);
  copySource();
  destination();
  prompter.answer(TAnswer::No);
  acPasteExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{kOverwrite});
  EXPECT_EQ(tablesOnServer(kDst), (QStringList{"t", "t_1"}));
  EXPECT_EQ(count(kDst, "t_1"), "3");
  EXPECT_EQ(createOf(kDst, "t_1"), createOf(kSrc, "t"));
  EXPECT_EQ(TestServer::get().value("select other from t", kDst), "42");

  // A refresh makes the listed tables CurrentNode in turn; the next right-click selects the folder.
  state.CurrentNode = dst;
  prompter.answer(TAnswer::No);
  acPasteStructureExecute(state);
  EXPECT_EQ(tablesOnServer(kDst), (QStringList{"t", "t_1", "t_2"}));
  EXPECT_EQ(count(kDst, "t_2"), "0");
  EXPECT_EQ(captions(dst), (QStringList{"t  (1)", "t_1  (3)", "t_2  (0)"}));
}

TEST_F(TableCopy, FreeNameMatchesExactly) {
  // "t_1" as a LIKE pattern would match "tx1"; the test is exact, so t_1 is still free.
  TestServer::get().exec({"create table t (other int)", "create table tx1 (y int)"}, kDst);
  copySource();
  destination();
  prompter.answer(TAnswer::No);
  acPasteStructureExecute(state);
  EXPECT_EQ(tablesOnServer(kDst), (QStringList{"t", "t_1", "tx1"}));
}

TEST_F(TableCopy, OddNamesArePastedUnderTheirFreeName) {
  const QString odd = QStringLiteral("o`d d_%ö.x");
  const TestServer& ts = TestServer::get();
  ts.exec({"create table " + QuoteIdent(odd) + " (`we``ird` int)", "insert into " + QuoteIdent(odd) + " values (1), (2)"}, kSrc);
  ts.exec("create table " + QuoteIdent(odd) + " (y int)", kDst);
  copySource(odd);
  destination();
  prompter.answer(TAnswer::No);
  acPasteExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{"Table with the name [" + odd + "] allready exists! Owerwrite?"});
  EXPECT_EQ(tablesOnServer(kDst), (QStringList{odd, odd + "_1"}));
  EXPECT_EQ(count(kDst, odd + "_1"), "2");
  EXPECT_EQ(count(kDst, odd), "0");
}

TEST_F(TableCopy, ATableWithALongestNameIsPastedUnderAShortenedFreeName) {
  const QString longName = QString(60, u'\u00e9') + QStringLiteral(" t.x");  // 64 characters
  const TestServer& ts = TestServer::get();
  ts.exec(QStringList{"create table " + QuoteIdent(longName) + " (id int)", "insert into " + QuoteIdent(longName) + " values (5)"},
          kSrc);
  ts.exec("create table " + QuoteIdent(longName) + " (y int)", kDst);
  copySource(longName);
  destination();
  prompter.answer(TAnswer::No);
  acPasteExecute(state);
  const QString copy = longName.left(62) + QStringLiteral("_1");
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(tablesOnServer(kDst), (QStringList{longName, copy}));
  EXPECT_EQ(count(kDst, copy), "1");
}

TEST_F(TableCopy, ExistenceTestMatchesExactly) {
  // A source named a_b and a destination holding axb: a_b does not exist there.
  TestServer::get().exec({"create table a_b (id int)", "insert into a_b values (1)"}, kSrc);
  TestServer::get().exec({"create table axb (id int)", "insert into axb values (5), (6)"}, kDst);
  copySource("a_b");
  destination();
  acPasteExecute(state);
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_EQ(tablesOnServer(kDst), (QStringList{"a_b", "axb"}));
  EXPECT_EQ(count(kDst, "a_b"), "1");
  EXPECT_EQ(count(kDst, "axb"), "2");
}

TEST_F(TableCopy, OverwriteAnsweredYes) {
  TestServer::get().exec({"create table t (other int)", "insert into t values (42)"}, kDst);
  copySource();
  destination();
  prompter.answer(TAnswer::Yes);
  acPasteStructureExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{kOverwrite});
  EXPECT_EQ(tablesOnServer(kDst), QStringList{"t"});
  EXPECT_EQ(count(kDst, "t"), "0");
  EXPECT_EQ(createOf(kDst, "t"), createOf(kSrc, "t"));

  // The question is asked whatever the confirmation option says; Paste brings the rows.
  Settings().Idiotic = 0;
  state.CurrentNode = dst;
  prompter.answer(TAnswer::Yes);
  acPasteExecute(state);
  EXPECT_EQ(prompter.questions().size(), 2);
  EXPECT_EQ(count(kDst, "t"), "3");
  EXPECT_EQ(captions(dst), QStringList{"t  (3)"});
}

// The table commands work under any SQL mode of the sessions: with ANSI_QUOTES a double-quoted
// text is a name, with NO_BACKSLASH_ESCAPES a backslash is a plain character. Odd names and
// texts with quotes and backslashes come through unchanged.
TEST_F(TableCopy, CommandsUnderAnsiQuotesAndNoBackslashEscapes) {
  TestServer::get().exec({"create table `we\"ird 't` (v varchar(20))",
                          "insert into `we\"ird 't` values ('a\\\\b \\'q\\' \"x\"'), (null)"},
                         kSrc);
  const QString odd = QStringLiteral("we\"ird 't");
  const QString sum = TestServer::get().value("select group_concat(hex(v)) from `we\"ird 't`", kSrc);
  src = tablesOf(kSrc);
  destination();
  for (TTreeItem* folder : {src, dst})
    DatabaseNodeOf(folder)->Connection()->ExecSQL("SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'");
  Settings().Idiotic = 0;

  copySource(odd);
  destination();
  acPasteExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(TestServer::get().value("select group_concat(hex(v)) from `we\"ird 't`", kDst), sum);

  state.CurrentNode = tableItem(dst, odd);
  ASSERT_TRUE(state.CurrentNode);
  prompter.input("renamed `q`");
  acRenameTableExecute(state);
  EXPECT_EQ(tablesOnServer(kDst), QStringList{"renamed `q`"});
  state.CurrentNode = tableItem(dst, "renamed `q`");
  ASSERT_TRUE(state.CurrentNode);
  acEmptyTableExecute(state);
  EXPECT_EQ(count(kDst, "renamed `q`"), "0");
  acChangeTableTypeExecute(state, "MyISAM");
  EXPECT_EQ(TestServer::get().value("select engine from information_schema.TABLES where TABLE_SCHEMA = 'tdb_cmd_dst'"),
            "MyISAM");
  acDropTableExecute(state);
  EXPECT_TRUE(tablesOnServer(kDst).isEmpty());
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(count(kSrc, odd), "2");
  TMyQuery mode(DatabaseNodeOf(dst)->Connection());
  mode.Open("select @@session.sql_mode");
  EXPECT_EQ(mode.cellText(0, 0), "ANSI_QUOTES,NO_BACKSLASH_ESCAPES");  // the same session all along
}

TEST_F(TableCopy, PasteIntoTheSameDatabaseNeverDestroysTheSource) {
  copySource();
  for (const bool withRows : {true, false}) {
    state.CurrentNode = src;
    prompter.clear();
    prompter.answer(TAnswer::Yes);
    StatementLog log;
    PasteTable(state, src, withRows);
    EXPECT_EQ(prompter.questions(), QStringList{kOverwrite});
    EXPECT_EQ(prompter.messages(),
              QStringList{"Can't overwrite the table [t] with itself! Answer No to paste a copy under a new name."});
    for (const QString& sql : log.statements) {
      EXPECT_FALSE(sql.startsWith("drop", Qt::CaseInsensitive)) << sql.toStdString();
      EXPECT_FALSE(sql.startsWith("CREATE", Qt::CaseInsensitive)) << sql.toStdString();
    }
    EXPECT_EQ(tablesOnServer(kSrc), QStringList{"t"});
    EXPECT_EQ(count(kSrc, "t"), "3");
  }
  // Answered No, the copy goes next to it.
  prompter.clear();
  prompter.answer(TAnswer::No);
  PasteTable(state, src, true);
  EXPECT_EQ(tablesOnServer(kSrc), (QStringList{"t", "t_1"}));
  EXPECT_EQ(count(kSrc, "t_1"), "3");
  EXPECT_EQ(count(kSrc, "t"), "3");
}

// A table with a named foreign key is copied next to itself: the copy's key gets its own name.
TEST_F(TableCopy, PasteNextToItselfATableWithAForeignKey) {
  TestServer::get().exec({"create table c (id int primary key, tid int, constraint fk_c foreign key (tid) references t (id))",
                          "insert into c values (1, 1), (2, 3)"},
                         kSrc);
  copySource(QStringLiteral("c"));
  prompter.answer(TAnswer::No);
  PasteTable(state, src, true);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(tablesOnServer(kSrc), (QStringList{"c", "c_1", "t"}));
  EXPECT_EQ(count(kSrc, "c_1"), "2");
  EXPECT_TRUE(createOf(kSrc, "c_1").contains("FOREIGN KEY (`tid`) REFERENCES `t` (`id`)"));
  EXPECT_TRUE(createOf(kSrc, "c").contains("CONSTRAINT `fk_c` FOREIGN KEY"));
}

// A table whose foreign key points at a table the destination lacks is refused by the server:
// the user is told instead of finding nothing pasted.
TEST_F(TableCopy, APasteTheServerRefusesIsReported) {
  TestServer::get().exec({"create table c (id int primary key, tid int, foreign key (tid) references t (id))",
                          "insert into c values (1, 1)"},
                         kSrc);
  copySource(QStringLiteral("c"));
  destination();
  acPasteExecute(state);
  ASSERT_EQ(prompter.messages().size(), 1);
  // The server's reason follows on a line of its own.
  EXPECT_TRUE(prompter.messages()[0].startsWith("Can't copy table!\r\n")) << prompter.lastMessage().toStdString();
  EXPECT_TRUE(prompter.messages()[0].contains("errno: 150")) << prompter.lastMessage().toStdString();
  EXPECT_TRUE(tablesOnServer(kDst).isEmpty());
  EXPECT_EQ(count(kSrc, "c"), "1");
}

// Generated columns are computed again by the server; invisible columns keep their values.
TEST_F(TableCopy, PasteTableWithGeneratedAndInvisibleColumns) {
  TestServer::get().exec({"create table g (a int, `dou ble` int as (a * 2) virtual, kept int invisible default 0, "
                          "p int as (a + 1) persistent)",
                          "insert into g (a, kept) values (1, 7), (2, 8)"},
                         kSrc);
  copySource("g");
  destination();
  acPasteExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(TestServer::get().column("select concat_ws(' ', a, `dou ble`, kept, p) from g order by a", kDst),
            (QStringList{"1 2 7 2", "2 4 8 3"}));
}

// A copied view is no table: nothing is pasted and nothing of the destination is dropped.
TEST_F(TableCopy, ACopiedViewIsRefused) {
  const TestServer& ts = TestServer::get();
  ts.exec("create view tv as select * from t", kSrc);
  ts.exec({"create table tv (x int)", "insert into tv values (1)"}, kDst);
  copySource("tv");
  for (const TAnswer answer : {TAnswer::Yes, TAnswer::No}) {
    destination();
    prompter.clear();
    prompter.answer(answer);
    acPasteExecute(state);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("Can't copy table!\r\n")) << prompter.lastMessage().toStdString();
    EXPECT_EQ(tablesOnServer(kDst), QStringList{"tv"});
    EXPECT_EQ(count(kDst, "tv"), "1");
  }
  EXPECT_EQ(count(kSrc, "t"), "3");
}

// Rows go only into the table the paste has just created, never through a view of that name
// into the table under it.
TEST_F(TableCopy, RowsNeverGoThroughAView) {
  TestServer::get().exec({"create table base (id int, `order` varchar(10))", "create view t as select * from base"}, kDst);
  copySource();
  destination();
  prompter.answer(TAnswer::Yes);
  acPasteExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{kOverwrite});
  EXPECT_EQ(count(kDst, "base"), "0");
  EXPECT_EQ(count(kSrc, "t"), "3");
}

TEST_F(TableCopy, PasteAfterTheCopiedTableWasDropped) {
  copySource();
  Settings().Idiotic = 0;
  acDropTableExecute(state);  // CurrentNode is still the copied table
  EXPECT_FALSE(state.CopiedTable);
  destination();
  StatementLog log;
  acPasteExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"The copied table is no longer in the tree! Nothing to paste."});
  EXPECT_TRUE(log.statements.isEmpty());
  EXPECT_TRUE(tablesOnServer(kDst).isEmpty());
}

TEST_F(TableCopy, SourceGoneFromTheServerButNotFromTheTree) {
  copySource();
  TestServer::get().exec("drop table t", kSrc);
  destination();
  acPasteExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"Can't copy table!\r\nTable 'tdb_cmd_src.t' doesn't exist"});
  EXPECT_TRUE(tablesOnServer(kDst).isEmpty());
  EXPECT_TRUE(dst->as<TTablesNode>()->InitDone);
}

TEST_F(TableCopy, DifferentServers) {
  copySource();
  // A second registration of another host: its database item is never connected.
  auto node = std::make_unique<TServerNode>();
  node->HostIP = "other.invalid";
  node->HostUser = "root";
  TTreeItem* other = tree().addChild(tree().root(), "other", std::move(node), ImgServer);
  ASSERT_EQ(AddDatabaseNode(state, other, kDst), TAddDatabaseResult::Added);
  TTreeItem* folder = tree().addChild(other->child(0), "tables", std::make_unique<TTablesNode>(), ImgFolder);
  state.CurrentNode = folder;
  StatementLog log;
  acPasteExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"Different servers! Not implemented yet! Sorry!"});
  EXPECT_TRUE(log.statements.isEmpty());
  EXPECT_EQ(folder->childCount(), 0);
}

TEST_F(TableCopy, NothingCopiedNothingPasted) {
  destination();
  prompter.clear();
  StatementLog log;
  acPasteExecute(state);
  acPasteStructureExecute(state);
  EXPECT_TRUE(log.statements.isEmpty());
  EXPECT_TRUE(prompter.shown.empty());
}

// Overwrite answered Yes builds the copy under a temporary name first: when the copy cannot be
// made (a foreign key whose parent the destination lacks), the old table stays whole and the
// server's reason is shown.
TEST_F(TableCopy, OverwriteThatFailsKeepsTheOldTable) {
  TestServer::get().exec({"create table c (id int primary key, tid int, foreign key (tid) references t (id))",
                          "insert into c values (1, 1)"},
                         kSrc);
  TestServer::get().exec({"create table c (old int)", "insert into c values (7), (8)"}, kDst);
  copySource(QStringLiteral("c"));
  for (const bool withRows : {true, false}) {
    destination();
    prompter.clear();
    prompter.answer(TAnswer::Yes);
    PasteTable(state, dst, withRows);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("Can't copy table!\r\n")) << prompter.lastMessage().toStdString();
    EXPECT_GT(prompter.messages()[0].size(), QString("Can't copy table!\r\n").size());
    EXPECT_EQ(tablesOnServer(kDst), QStringList{"c"});
    EXPECT_EQ(TestServer::get().column("select old from c order by old", kDst), (QStringList{"7", "8"}));
  }
}

// Over the realistic schema: overwriting a table replaces it whole (zero-byte BLOBs included)
// and leaves no temporary table; a table that other tables' foreign keys need is not dropped,
// and the user learns why.
TEST_F(TableCopy, OverwriteOverTheRealisticSchema) {
  const TestServer& ts = TestServer::get();
  const QString real = QStringLiteral("tdb_cmd_real_src"), realDst = QStringLiteral("tdb_cmd_real_dst");
  dropAfter(real);
  dropAfter(realDst);
  ts.loadRealistic(real);
  ts.loadRealistic(realDst);
  ts.exec({"delete from blobs where id = 1", "insert into blobs values (9, X'00', 'mine')"}, realDst);

  src = tablesOf(real);
  state.CurrentNode = tableItem(src, "blobs");
  acCopyExecute(state);
  destination(realDst);
  prompter.answer(TAnswer::Yes);
  acPasteExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  const QString rows = "select concat_ws(' ', id, hex(data), length(data), note) from blobs order by id";
  EXPECT_EQ(ts.column(rows, realDst), ts.column(rows, real));
  EXPECT_EQ(createOf(realDst, "blobs"), createOf(real, "blobs"));
  EXPECT_EQ(tablesOnServer(realDst), tablesOnServer(real));

  // "order" is the parent of customer's foreign key in the destination: it stays as it was.
  ts.exec("insert into `order` (`order_id`, `customer_id`) values (99, 2)", realDst);
  const QString orderBefore = createOf(realDst, "order");
  state.CurrentNode = tableItem(src, "order");
  acCopyExecute(state);
  destination(realDst);
  prompter.clear();
  prompter.answer(TAnswer::Yes);
  acPasteExecute(state);
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].startsWith("Can't copy table!\r\n")) << prompter.lastMessage().toStdString();
  EXPECT_EQ(count(realDst, "order"), "4");
  EXPECT_EQ(tablesOnServer(realDst), tablesOnServer(real));
  EXPECT_EQ(createOf(realDst, "order"), orderBefore);
}

}  // namespace
