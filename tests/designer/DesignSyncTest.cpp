// Synchronising design tables with the test server: the script generated, the notes, the
// checks before a run and the run itself.
#include "designer/DesignSync.h"

#include "db/MyConnection.h"
#include "designer/ServerStructure.h"
#include "designer/StructureRows.h"
#include "designer/SyncConnections.h"
#include "designer/SyncRules.h"
#include "designer/SyncScript.h"
#include "support/ScriptedPrompter.h"
#include "support/TestServer.h"
#include "tree/PasswordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// Lists and texts compared as readable text.
std::string J(const QStringList& l) { return l.join("\n").toStdString(); }
// S turns a QString into std::string, as J does for a list joined by line breaks, so a failed
// EXPECT_EQ prints both sides as readable text.
std::string S(const QString& s) { return s.toStdString(); }

// SetUp rebuilds this database for every case and Dragged and Blank use it by default; the queries
// that filter on table_schema spell the same name out.
constexpr const char* kDb = "tdb_sync";

// The tables every case starts from: odd names, a latin1 column with a comment, a long enum,
// a default with a quote, a current-timestamp default with "on update", generated columns, a
// foreign key with ON DELETE CASCADE, a prefix key and a FULLTEXT key.
const QStringList kFixture = {
    "create table p (id int not null primary key) engine=InnoDB",
    "create table t (id int not null auto_increment primary key, `order` int, `a b` varchar(10) default 'it''s', "
    "`x``y` int not null default 0, l varchar(20) character set latin1 comment 'old ''latin''', "
    "e enum('alpha','beta','gamma','delta','epsilon','zeta','eta','theta','iota','kappa','lambda') default 'beta', "
    "ts timestamp(3) not null default current_timestamp(3) on update current_timestamp(3), "
    "g int as (`order` * 2) virtual, pid int, dt datetime default '2020-01-01 00:00:00', txt text, "
    "key k_order (`order`), key k_pre (l(5)), fulltext key ft (txt), "
    "constraint fk foreign key (pid) references p (id) on delete cascade) engine=InnoDB",
};

// Every case starts from a fresh database holding kFixture and a connection to the test server,
// then builds design tables, generates a script, and may run it.
class DesignSyncTest : public ::testing::Test {
protected:
  // The keyring is off for each case and back on in TearDown. The database must exist before the
  // fixture statements run into it, so freshDatabase comes first.
  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    const TestServer& ts = TestServer::get();
    ts.freshDatabase(kDb);
    ts.exec(kFixture, kDb);
    // conn carries the test server's account and is marked connected; only Dragged uses it, to
    // read a table's structure from the server.
    conn.setServer(ts.host);
    conn.setPort(ts.port);
    conn.setUsername(ts.user);
    conn.setPassword(ts.password);
    conn.setConnected(true);
  }
  // gtest calls TearDown even after a failed case, so the keyring is turned back on every time.
  void TearDown() override { TPasswordStore::setKeyringEnabled(true); }

  // A design table as a drag from the tree makes it.
  std::shared_ptr<TDesignTable> Dragged(int id, const QString& name, const QString& db = kDb) {
    // The structure is read from the server at call time, so any rows or tables a case needs must
    // be created before it drags.
    auto t = Blank(id, name, db);
    LoadServerStructure(&conn, db, name, *t);
    return t;
  }
  // The id becomes the number in the script header "#id-name". Host, user, password and port are
  // copied from the test server because generation connects with them. The port is kept as text,
  // which lets a case set it to "1" or "abc".
  std::shared_ptr<TDesignTable> Blank(int id, const QString& name, const QString& db = kDb) {
    const TestServer& ts = TestServer::get();
    auto t = std::make_shared<TDesignTable>();
    t->TableIdentifier = id;
    t->TableName = name;
    t->TableHost = ts.host;
    t->TableDatabase = db;
    t->TableUser = ts.user;
    t->TablePassword = ts.password;
    t->TablePort = QString::number(ts.port);
    // The structure columns are set up first and the extra one added after. The rows are only
    // filled later, by LoadServerStructure or by the case itself.
    InitStructureFields(t->mdStruct);
    AddExtraField(t->mdStruct);
    return t;
  }
  // Finds the row by the value in its Field column; Set writes one cell of that row under the
  // named column.
  static int Row(TDesignTable& t, const QString& field) { return t.mdStruct.locate("Field", field); }
  static void Set(TDesignTable& t, const QString& field, const char* column, const QVariant& v) {
    t.mdStruct.setValue(Row(t, field), QLatin1String(column), v);
  }

  // Each call makes its own TSyncConnections, so nothing opened by one Generate is reused by the
  // next. Lines and notes from several tables are appended to one script in the order given. For a
  // table with no server copy, the engine argument becomes the engine of its create statement.
  TSyncScript Generate(const QList<TDesignTable*>& tables, const QString& engine = "MyISAM") {
    TSyncScript script;
    TSyncConnections connections;
    for (TDesignTable* t : tables) GenerateTableScript(connections, *t, engine, script);
    return script;
  }
  // The text is parsed as a whole script; an id is known only if one of the given tables has it. A
  // parse problem is a non-fatal failure, so the run still goes ahead and its own failure shows
  // too. Shared connections are used when given, otherwise a local set that ends with the call.
  TSyncRunResult Run(const QString& text, const QList<TDesignTable*>& tables, TSyncConnections* shared = nullptr) {
    const TSyncPlan plan = ParseSyncScript(text, true, [&](int id) { return Find(tables, id) != nullptr; });
    EXPECT_EQ(S(plan.problem), "");
    TSyncConnections own;
    return RunSyncPlan(plan, shared ? *shared : own, [&](int id) { return Find(tables, id); }, nullptr, nullptr);
  }
  // A linear search by TableIdentifier that returns the first match. A nullptr tells the parser
  // and the runner that no such table exists.
  static TDesignTable* Find(const QList<TDesignTable*>& tables, int id) {
    for (TDesignTable* t : tables)
      if (t->TableIdentifier == id) return t;
    return nullptr;
  }
  // Keeps only notes of one kind, in script order, each as "header: text", e.g. "#2-t: drop column
  // `dt` removes its values (2 rows)".
  static QStringList Notes(const TSyncScript& s, TSyncNote::Kind kind) {
    QStringList out;
    for (const TSyncNote& n : s.notes)
      if (n.kind == kind) out << n.table + ": " + n.text;
    return out;
  }
  // Only Dragged reads from conn; generation and runs connect with each table's own fields.
  TMyConnection conn;
  // Answers are queued with input(), and the password case reads the requests recorded in
  // inputRequests.
  ScriptedPrompter prompter;
};

// Tables loaded from the server and left unchanged must produce no statements. The things the
// comparison does not cover must still be reported.
TEST_F(DesignSyncTest, DraggedInDesignProposesOnlyHeadersAndTellsWhatIsNotCompared) {
  auto p = Dragged(1, "p");
  auto t = Dragged(2, "t");
  const TSyncScript s = Generate({p.get(), t.get()});
  // Each table gives its header and a " " separator line and nothing else, which means the two
  // sides match.
  EXPECT_EQ(J(s.lines), J(QStringList({"#1-p", " ", "#2-t", " "})));
  EXPECT_EQ(J(Notes(s, TSyncNote::DataLoss)), J(QStringList()));
  // Each note matches one fixture feature: the generated column, the foreign key, the prefix key
  // and the FULLTEXT key. Table p has none of them, so it gets no notes.
  EXPECT_EQ(J(Notes(s, TSyncNote::NotCompared)), J(QStringList({"#2-t: generated column `g` (never changed, moved or dropped)",
                         "#2-t: foreign key CONSTRAINT `fk` FOREIGN KEY (`pid`) REFERENCES `p` (`id`) ON DELETE CASCADE",
                         "#2-t: prefix lengths of key `k_pre` (`l`(5))", "#2-t: FULLTEXT key `ft` (txt)"})));
  // The server's side is kept whole, not cut.
  EXPECT_EQ(t->mdSync.text(t->mdSync.locate("Field", "e"), "Type"),
            "enum('alpha','beta','gamma','delta','epsilon','zeta','eta','theta','iota','kappa','lambda')");
  // The fixture says engine=InnoDB, but the engine read back is lower case.
  EXPECT_EQ(t->ServerStorage, "innodb");
}

// Two rows are inserted before dragging, so the data-loss notes have rows to count ("2 rows").
TEST_F(DesignSyncTest, ChangesGiveTheExpectedScriptWhichRunsAndSettles) {
  TestServer::get().exec({"insert into p values (1)", "insert into t (id, `order`, pid) values (1, 1, 1), (2, 2, 1)"}, kDb);
  auto t = Dragged(2, "t");
  TDesignTable& d = *t;
  Set(d, "a b", "Type", "varchar(30)");                // type
  Set(d, "a b", "Default", "it's \"q\"");              // a default with both quotes
  Set(d, "order", "NULL", "");                         // nullability: NOT NULL
  Set(d, "x`y", "Default", "5");                       // default
  Set(d, "l", "Type", "VARCHAR(40)");                  // type of the latin1 column with a comment
  Set(d, "order", "Key", "");                          // index dropped
  d.mdStruct.removeRow(Row(d, "dt"));                  // dropped column
  Set(d, "txt", "Field", "body");                      // renamed: add and drop
  const int n = AddColumnRow(d.mdStruct, "n", "int(11)", "Yes", "", "after id");  // added (shown after `order`)
  // The Key cell holds index names with a leading space, as the create case does with " k_code".
  // This one becomes "add index `k_n`(`n`)".
  d.mdStruct.setValue(n, "Key", " k_n");               // with its index
  // e moves to the front: every Order after it shifts.
  const int e = Row(d, "e");
  // Every row placed before e moves one place down, and then e takes 0. For example, if e has
  // Order 5, Orders 0..4 become 1..5 and those above 5 stay as they are, so no two rows share an
  // Order. The r != e guard keeps e's own Order fixed while the loop compares against it.
  for (int r = 0; r < d.mdStruct.rowCount(); ++r)
    if (r != e && d.mdStruct.integer(r, "Order") < d.mdStruct.integer(e, "Order"))
      d.mdStruct.setValue(r, "Order", d.mdStruct.integer(r, "Order") + 1);
  d.mdStruct.setValue(e, "Order", 0);

  // Change column restates the whole column, so `l` repeats its latin1 character set and its
  // comment even though only the type changed. Index statements come after every column statement,
  // so the add index finds `n` already added.
  const TSyncScript s = Generate({t.get()});
  EXPECT_EQ(J(s.lines), J(QStringList({
                "#2-t",
                "alter table `t` change column `order` `order` int(11)  NOT NULL ;",
                "alter table `t` add column `n` int(11)  after `order`;",
                "alter table `t` change column `a b` `a b` varchar(30) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci  DEFAULT 'it\\'s \\\"q\\\"' ;",
                "alter table `t` change column `x``y` `x``y` int(11)  NOT NULL  DEFAULT 5 ;",
                "alter table `t` change column `l` `l` VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_swedish_ci  COMMENT 'old \\'latin\\'';",
                "alter table `t` add column `body` text  after `pid`;",
                "alter table `t` drop column `dt`;",
                "alter table `t` drop column `txt`;",
                "alter table `t` change column `e` `e` enum('alpha','beta','gamma','delta','epsilon','zeta','eta','theta',"
                "'iota','kappa','lambda') CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci  default 'beta'  first;",
                "alter table `t` drop index `k_order`;",
                "alter table `t` add index `k_n`(`n`);",
                " ",
            })));
  // A rename shows up as an add plus a drop, so the note says the values are not carried over.
  // Changes of type or nullability are reported only because the table has rows.
  EXPECT_EQ(J(Notes(s, TSyncNote::DataLoss)), J(QStringList({"#2-t: drop column `dt` removes its values (2 rows)",
                         "#2-t: drop column `txt` removes its values (2 rows)",
                         "#2-t: `n`, `body` added and `dt`, `txt` dropped: a renamed column is added and dropped, so "
                         "its values are not carried over",
                         "#2-t: column `order` changes type or nullability on a table with 2 rows: may convert or cut values",
                         "#2-t: column `a b` changes type or nullability on a table with 2 rows: may convert or cut values",
                         "#2-t: column `l` changes type or nullability on a table with 2 rows: may convert or cut values"})));

  // The lines are joined with CRLF to check that the runner takes Windows line ends. The 11
  // statements are the script's lines minus its header and its " " separator.
  const TSyncRunResult r = Run(s.lines.join("\r\n"), {t.get()});
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(r.executed, 11);
  // -N drops the column headers, -B gives tab-separated output and -r leaves line breaks
  // unescaped, so contains() can match the create text across its lines.
  const QString shown = QString::fromUtf8(TestServer::get().runTool("mariadb", {"-N", "-B", "-r", "-e", "show create table t", kDb}));
  // e now comes first, and the other columns keep their order with n placed after `order`.
  EXPECT_TRUE(shown.contains("`e` enum('alpha','beta','gamma','delta','epsilon','zeta','eta','theta','iota','kappa','lambda') "
                             "DEFAULT 'beta',\n  `id` int(11) NOT NULL AUTO_INCREMENT,\n  `order` int(11) NOT NULL,\n"
                             "  `n` int(11) DEFAULT NULL,\n"))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains("`l` varchar(40) CHARACTER SET latin1 COLLATE latin1_swedish_ci DEFAULT NULL COMMENT 'old ''latin''',"))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains("`x``y` int(11) NOT NULL DEFAULT 5,")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("`a b` varchar(30) DEFAULT 'it''s \"q\"',")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("KEY `k_n` (`n`)")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("k_order")) << shown.toStdString();
  // The on-update default of ts was never touched, and it must survive the changes made around it.
  EXPECT_TRUE(shown.contains("`ts` timestamp(3) NOT NULL DEFAULT current_timestamp(3) ON UPDATE current_timestamp(3)"));

  // Generating again from the same design now proposes nothing, so the run left the server
  // matching the design.
  const TSyncScript again = Generate({t.get()});
  EXPECT_EQ(J(again.lines), J(QStringList({"#2-t", " "})));
}

// Both the engine and a rename that only changes letter case are compared.
TEST_F(DesignSyncTest, EngineAndCaseOfANameAreSynchronised) {
  TestServer::get().exec("create table m (Id int, v varchar(5)) engine=InnoDB", kDb);
  auto m = Dragged(3, "m");
  m->TableStorage = "Aria";
  Set(*m, "Id", "Field", "id");
  const TSyncScript s = Generate({m.get()});
  // Id and id differ only in case, yet they still produce a change column. The engine statement
  // follows the column statements.
  EXPECT_EQ(J(s.lines), J(QStringList({"#3-m", "alter table `m` change column `Id` `id` int(11) ;", "alter table `m` ENGINE = Aria;", " "})));
  EXPECT_TRUE(Run(s.lines.join("\n"), {m.get()}).ok);
  // Once the script has run, the design and the server agree.
  EXPECT_EQ(J(Generate({m.get()}).lines), J(QStringList({"#3-m", " "})));
}

// The server has no table named "new one", so the script must create it whole with its keys and
// the engine passed to Generate.
TEST_F(DesignSyncTest, AMissingTableIsCreatedWithItsKeysAndEngine) {
  auto n = Blank(4, "new one");
  // Each row starts with an empty cell, then gives order, name, type, null text, default, primary
  // flag, key names and extra, as the expected create statement shows.
  for (const QVariantList& row : QList<QVariantList>{
           {1, "id", "int(11)", "", "", true, "", "auto_increment"},
           {2, "code", "varchar(10)", "", "a'b", false, " k_code", ""},
           {3, "when", "timestamp", "Yes", "", false, "", ""},
           {4, "qty", "decimal(8,2)", "YES", "0", false, "", ""},
       })
    n->mdStruct.appendRow({QVariant(), row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]});
  // A column named "Unique_key  " plus a name makes a unique key over the rows flagged true. Rows
  // 1 and 3 are code and qty, which gives u_cq(`code`, `qty`).
  n->mdStruct.addField("Unique_key  u_cq", TMemFieldType::Boolean);
  n->mdStruct.setValue(1, "Unique_key  u_cq", true);
  n->mdStruct.setValue(3, "Unique_key  u_cq", true);
  const TSyncScript s = Generate({n.get()}, "InnoDB");
  EXPECT_EQ(n->TableStorage, "InnoDB");  // the design's engine for an empty one
  // The null texts map as follows: "" gives NOT NULL, "Yes" on the timestamp gives an explicit
  // NULL, and "YES" on qty adds nothing.
  EXPECT_EQ(J(s.lines), J(QStringList({"#4-new one",
                                  "create table `new one`(`id` int(11)  NOT NULL  auto_increment , `code` varchar(10)  NOT NULL  "
                                  "default 'a\\'b' , `when` timestamp  NULL , `qty` decimal(8,2)  default 0 , Primary key(`id`) "
                                  ", Key `k_code`(`code`), Unique key `u_cq`(`code`, `qty`)) ENGINE=InnoDB;",
                                  " "})));
  // ASSERT, because the show create check below needs the table to exist.
  ASSERT_TRUE(Run(s.lines.join("\n"), {n.get()}).ok);
  const QString shown = QString::fromUtf8(TestServer::get().runTool("mariadb", {"-N", "-B", "-r", "-e", "show create table `new one`", kDb}));
  // The server lists the keys in its own order (primary, then unique, then plain), not in the
  // order of the create statement.
  EXPECT_TRUE(shown.contains("PRIMARY KEY (`id`),\n  UNIQUE KEY `u_cq` (`code`,`qty`),\n  KEY `k_code` (`code`)\n) ENGINE=InnoDB"))
      << shown.toStdString();
  EXPECT_EQ(J(Generate({n.get()}).lines), J(QStringList({"#4-new one", " "})));
}

// The table uses the MEMORY engine so that a HASH key can exist next to BTREE ones.
TEST_F(DesignSyncTest, KeysAndOptionsThatAreNotSynchronisedAreNamed) {
  TestServer::get().exec("create table k (a int not null, b int, c int, primary key (a) using btree, unique key u (b) "
                         "using btree, key m (b, c) using btree, key h (c) using hash) engine=MEMORY",
                         kDb);
  // The design changes keys and the character set, all of which generation reports instead of
  // applying. Only the notes are checked here.
  auto k = Dragged(7, "k");
  TMemTable& rows = k->mdStruct;
  rows.setValue(rows.locate("Field", "b"), "Primary", true);
  rows.setValue(rows.locate("Field", "b"), "Unique_key  u", false);
  rows.setValue(rows.locate("Field", "c"), "Unique_key  u", true);
  rows.addField("Unique_key  v", TMemFieldType::Boolean);
  rows.setValue(rows.locate("Field", "a"), "Unique_key  v", true);
  k->TableCharset = "latin1";
  const TSyncScript s = Generate({k.get()});
  EXPECT_EQ(J(Notes(s, TSyncNote::NotCompared)),
            J({"#7-k: key `h` of kind HASH", "#7-k: primary key (`a`, `b`) of the design differs from the server's (`a`)",
               "#7-k: unique key `u` (`c`) of the design differs from the server's (`b`)",
               "#7-k: unique key `v` (`a`) of the design is not on the server",
               "#7-k: character set latin1 of the design differs from the server's utf8mb4 (collation utf8mb4_general_ci)"}));
}

// A table with only the blank row of a new design is skipped. Bad rows in a dragged table are
// skipped one by one while the rest is still compared.
TEST_F(DesignSyncTest, TablesWithoutNamedColumnsAreSkippedAndUnnamedRowsNamed) {
  auto blank = Blank(5, "t");  // the blank row of a table added to the design, over an existing table
  NewStructure(blank->mdStruct);
  auto some = Dragged(6, "p");
  some->mdStruct.appendRow();
  // "ID" counts as the same column as the existing "id", so the duplicate check ignores letter
  // case.
  AddColumnRow(some->mdStruct, "ID", "int", "No", "", "");
  const TSyncScript s = Generate({blank.get(), some.get()});
  EXPECT_EQ(J(s.lines), J(QStringList({"#5-t", " ", "#6-p", " "})));
  EXPECT_EQ(J(Notes(s, TSyncNote::Skipped)), J(QStringList({"#5-t: the design has no named column; the table is skipped",
                                                       "#6-p: row 1 of the design has no column name and is skipped",
                                                       "#6-p: column `ID` is in the design twice; row 3 is skipped"})));
}

// Integer display widths and the letter case of type keywords are ignored, but enum values are
// compared with their case and varchar lengths count.
TEST_F(DesignSyncTest, ComparisonRules) {
  struct Case { const char* a; const char* b; bool same; };
  for (const Case& c : {Case{"int", "int(11)", true}, Case{"INT(11) UNSIGNED", "int(10) unsigned", true},
                        Case{"varchar(10)", "varchar(20)", false}, Case{"enum('A')", "enum('a')", false},
                        Case{"ENUM('a','b')", "enum('a','b')", true}, Case{"bigint(20)", "bigint", true}})
    EXPECT_EQ(SameColumnType(c.a, c.b), c.same) << c.a << " / " << c.b;
  // Empty text, a blank, "NO" and "no" mean NOT NULL; any other text, even "x", means nullable.
  for (const char* notNull : {"", " ", "NO", "no"}) EXPECT_FALSE(NullableText(notNull)) << notNull;
  for (const char* nullable : {"YES", "Yes", "x"}) EXPECT_TRUE(NullableText(nullable)) << nullable;
  struct Def { const char* value; const char* type; const char* sql; };
  // Numbers, timestamp functions and bit literals are written bare, and the varchar value "007" is
  // quoted. Quotes are escaped with backslashes, and text that is not a plain literal, such as "1;
  // drop", is quoted even for an int column.
  for (const Def& d : {Def{"5", "int(11)", "5"}, Def{"-1.5e3", "double", "-1.5e3"}, Def{"007", "varchar(3)", "'007'"},
                       Def{"current_timestamp(3)", "timestamp(3)", "current_timestamp(3)"},
                       Def{"CURRENT_TIMESTAMP", "datetime", "CURRENT_TIMESTAMP"}, Def{"b'1'", "bit(1)", "b'1'"},
                       Def{"a\"b'c", "text", "'a\\\"b\\'c'"}, Def{"1; drop", "int", "'1; drop'"}})
    EXPECT_EQ(DefaultSql(d.value, d.type, nullptr), d.sql) << d.value;
  // Generated-column markers and DEFAULT_GENERATED are dropped from Extra, and only the on-update
  // clause is kept.
  EXPECT_EQ(ExtraSql("VIRTUAL GENERATED"), "");
  EXPECT_EQ(ExtraSql("DEFAULT_GENERATED on update CURRENT_TIMESTAMP"), "on update CURRENT_TIMESTAMP");
  // The engine is taken from the ENGINE= after the column list, not from one inside a column
  // comment, and is returned in lower case.
  EXPECT_EQ(EngineOfCreateTable("CREATE TABLE `t` (\n  `a` int COMMENT 'engine=x'\n) ENGINE=Aria DEFAULT CHARSET=utf8"), "aria");
  EXPECT_EQ(EngineOfCreateTable("CREATE TABLE `t` (\n  `a` int\n) ENGINE=MyISAM"), "myisam");
}

// Every problem names a line counted from 1, and a plan with a problem holds no steps, so nothing
// runs.
TEST_F(DesignSyncTest, ScriptChecksBeforeAnythingRuns) {
  auto known = [](int id) { return id == 1 || id == 2; };
  struct Case { const char* text; bool whole; const char* problem; };
  for (const Case& c : {
           // A blank line cuts a statement, but a line holding one space after a header, like the
           // generator's separators, is accepted.
           Case{"#1-a\nalter table a\n\nadd x int;\n", true, "Line 3: a blank line cuts the statement that begins on line 2."},
           Case{"#1-a\nalter table a add x int\n", true, "Line 2: the statement is left without its \";\"."},
           Case{"#1-a\nalter table a add x int\n#2-b\n", true,
                "Line 2: the statement is left without its \";\" before the header on line 3."},
           Case{"#9-zz\n", true, "Line 1: the header \"#9-zz\" names no table of the design."},
           Case{"# a note\n", true, "Line 1: the header \"# a note\" names no table of the design."},
           Case{"\nalter table a add x int;\n#1-a\n", true,
                "Line 2: a statement stands before the first header, so it names no table of the design."},
           Case{"# a note\nalter table a add x int;\n", false, ""},
           Case{"#1-a\n \n", true, ""},
       }) {
    // When whole is false, a header that names no table and a statement under it are accepted.
    const TSyncPlan plan = ParseSyncScript(c.text, c.whole, known);
    EXPECT_EQ(S(plan.problem), c.problem) << c.text;
    if (*c.problem) {
      EXPECT_TRUE(plan.steps.isEmpty());
    }
  }
  // Lines of one statement joined with a line break; ";" inside quotes and comments does not
  // end a statement, a blank line inside a quoted value does not cut it; two on one line.
  const TSyncPlan plan = ParseSyncScript("#2-b\r\nalter table b add x int\r\nnot null default ';' -- ;\r\n, add y text "
                                         "comment 'a\r\n\r\nb';\r\nalter table b add z int; alter table b add w int;\r\n",
                                         true, known);
  ASSERT_EQ(S(plan.problem), "");
  QStringList texts;
  for (const TSyncStep& s : plan.steps) texts << QString::number(s.line) + ":" + s.text;
  EXPECT_EQ(J(texts), J(QStringList({"1:#2-b", "2:alter table b add x int\nnot null default ';' -- ;\n, add y text comment 'a\n\nb'",
                                "7:alter table b add z int", "7:alter table b add w int"})));
}

// Statements run in script order until one fails. Earlier ones stay applied and the rest are
// listed but not run.
TEST_F(DesignSyncTest, ARefusedStatementStopsTheRunWithItsReport) {
  auto p = Dragged(1, "p");
  auto t = Dragged(2, "t");
  const QString script = "#1-p\nalter table `p` add column a int;\n \n#2-t\nalter table `t` add column b int;\n"
                         "alter table `t` drop column nope;\nalter table `t` add column c int;\n \n#1-p\n"
                         "alter table `p` add column d int;\n";
  const TSyncRunResult r = Run(script, {p.get(), t.get()});
  EXPECT_FALSE(r.ok);
  // Only `p`'s a and `t`'s b ran before the failing drop, so executed counts successes only.
  EXPECT_EQ(r.executed, 2);
  EXPECT_EQ(S(r.message), "Errors during syncronization:\r\n\r\n\r\n"
                       "#2-t\r\nLine 6: alter table `t` drop column nope;\r\n"
                       "Can't DROP COLUMN `nope`; check that it exists\r\n\r\n"
                       "Applied (committed by the server, not rolled back): #1-p: 1 statement; #2-t: 1 statement\r\n\r\n"
                       "Not run after it: #2-t: 1 statement; #1-p: 1 statement\r\n\r\n");
  // ALTER TABLE is committed by the server as it runs, so a and b remain after the failure while c
  // and d were never run.
  EXPECT_EQ(TestServer::get().column("select column_name from information_schema.columns where table_schema = 'tdb_sync' "
                                     "and column_name in ('a', 'b', 'c', 'd') order by 1"),
            QStringList({"a", "b"}));
}

// Generation throws EMyError when it cannot connect, both for an unused port and for a port that
// is not a number. A run reports the failure in its message instead of throwing.
TEST_F(DesignSyncTest, AnUnreachableServerEndsGenerationAndStopsARun) {
  auto t = Dragged(2, "t");
  t->TablePort = "1";
  EXPECT_THROW(Generate({t.get()}), EMyError);
  t->TablePort = "abc";
  EXPECT_THROW(Generate({t.get()}), EMyError);
  t->TablePort = "1";
  const TSyncRunResult r = Run("#2-t\nalter table `t` add column b int;\n", {t.get()});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.startsWith("Errors during syncronization:\r\n\r\n\r\n#2-t\r\nLine 2: no connection to root@127.0.0.1:1\r\n"))
      << r.message.toStdString();
  EXPECT_TRUE(r.message.contains("Not run: #2-t: 1 statement")) << r.message.toStdString();
}

// The three tables share host and account across two databases, so a single connection serves both
// generation and the run.
TEST_F(DesignSyncTest, AWholeDesignOverTwoDatabasesUsesOneConnectionPerAccount) {
  TestServer::get().freshDatabase("tdb_sync2");
  TestServer::get().exec("create table q (id int)", "tdb_sync2");
  auto p = Dragged(1, "p");
  auto q = Dragged(2, "q", "tdb_sync2");
  auto r = Blank(3, "r", "tdb_sync2");
  // r exists only in the design, so its part of the script is a create. That gives three
  // statements in all: two adds and one create.
  r->mdStruct.appendRow({QVariant(), 1, "id", "int(11)", "", "", false, "", ""});
  for (auto* t : {p.get(), q.get()}) AddColumnRow(t->mdStruct, "added", "int(11)", "Yes", "", "");
  TSyncConnections connections;
  TSyncScript s;
  for (auto* t : {p.get(), q.get(), r.get()}) GenerateTableScript(connections, *t, "MyISAM", s);
  EXPECT_EQ(connections.count(), 1);
  // The same connections are passed to Run, so the run opens no second connection either.
  const TSyncRunResult run = Run(s.lines.join("\n"), {p.get(), q.get(), r.get()}, &connections);
  EXPECT_TRUE(run.ok) << run.message.toStdString();
  EXPECT_EQ(run.executed, 3);
  EXPECT_EQ(connections.count(), 1);
  EXPECT_EQ(TestServer::get().column("select concat(table_schema, '.', table_name, '.', column_name) from information_schema.columns "
                                     "where column_name = 'added' or table_name = 'r' order by 1"),
            QStringList({"tdb_sync.p.added", "tdb_sync2.q.added", "tdb_sync2.r.id"}));
}

// The wrong stored password is refused and the prompter's answer is tried instead. Two tables of
// one account lead to one question.
TEST_F(DesignSyncTest, ARefusedPasswordIsAskedOncePerAccount) {
  const TestServer& ts = TestServer::get();
  ts.exec({"drop user if exists 'syncer'@'%'", "create user 'syncer'@'%' identified by 'right'",
           "grant all on tdb_sync.* to 'syncer'@'%'"});
  auto p = Dragged(1, "p");
  auto t = Dragged(2, "t");
  for (auto* x : {p.get(), t.get()}) {
    x->TableUser = "syncer";
    x->TablePassword = "wrong";
  }
  prompter.input("right");
  // Four lines are the two headers and their separators, so both tables were compared with the
  // answered password.
  EXPECT_EQ(Generate({p.get(), t.get()}).lines.size(), 4);
  EXPECT_EQ(prompter.inputRequests.size(), 1u);
  EXPECT_TRUE(prompter.inputRequests[0].masked);
  EXPECT_TRUE(prompter.inputRequests[0].showRemember);
  // A new Generate has its own connections, so the account is asked again; a second refusal then
  // ends generation with EMyError.
  prompter.input("still wrong");
  EXPECT_THROW(Generate({p.get()}), EMyError);
  EXPECT_EQ(prompter.inputRequests.size(), 2u);

  // "Remember password": the design's tables of that account keep the answer, and share the
  // connection under it.
  TDesign design;
  design.Tables = {p, t};
  // Once the design is given and "remember" is answered, the answer is written into every table of
  // that account, and the two tables share one connection after a single question.
  TSyncConnections connections(&design);
  prompter.input("right", true);
  TSyncScript s;
  for (auto* x : {p.get(), t.get()}) GenerateTableScript(connections, *x, "MyISAM", s);
  EXPECT_EQ(prompter.inputRequests.size(), 3u);
  EXPECT_EQ(S(p->TablePassword + " " + t->TablePassword), "right right");
  EXPECT_EQ(connections.count(), 1);
}

// The same edits are made on two copies of the fixture. One script is run through RunSyncPlan and
// the other through the command-line client, and both servers must end up alike.
TEST_F(DesignSyncTest, AGeneratedScriptRunsUnchangedThroughTheStockClient) {
  const TestServer& ts = TestServer::get();
  ts.freshDatabase("tdb_sync2");
  ts.exec(kFixture, "tdb_sync2");
  auto mine = Dragged(2, "t");
  auto theirs = Dragged(2, "t", "tdb_sync2");
  for (auto* d : {mine.get(), theirs.get()}) {
    Set(*d, "l", "Type", "varchar(50)");
    Set(*d, "a b", "Type", "varchar(40)");
    Set(*d, "a b", "Default", "say \"hi\"; it's");
    d->mdStruct.removeRow(Row(*d, "dt"));
    AddColumnRow(d->mdStruct, "n n", "int", "No", "3", "after order");
  }
  const TSyncScript s1 = Generate({mine.get()});
  const TSyncScript s2 = Generate({theirs.get()});
  // The scripts must match line for line, which means the database name never appears in the
  // statements. The comparison at the end relies on this.
  ASSERT_EQ(J(s1.lines), J(s2.lines));
  const TSyncRunResult mineRun = Run(s1.lines.join("\r\n"), {mine.get()});
  ASSERT_TRUE(mineRun.ok) << S(mineRun.message) << J(s1.lines);
  QTemporaryDir dir;
  QFile file(dir.filePath("script.sql"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file is written as UTF-8 with CRLF line ends, as a saved script would be, then read back
  // in after closing.
  file.write(s2.lines.join("\r\n").toUtf8());
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ts.runScript(file.readAll(), "tdb_sync2");
  auto create = [&](const char* db) {
    return QString::fromUtf8(ts.runTool("mariadb", {"-N", "-B", "-r", "-e", "show create table t", db}));
  };
  // The two servers' create statements must match, and the added column must show its NOT NULL and
  // its default.
  EXPECT_EQ(S(create("tdb_sync")), S(create("tdb_sync2")));
  EXPECT_TRUE(create("tdb_sync").contains("`n n` int(11) NOT NULL DEFAULT 3"));
}

// Every base table of a larger schema, dragged in unchanged, must give a script without
// statements.
TEST_F(DesignSyncTest, TheRealisticSchemaDraggedInProposesNothing) {
  const TestServer& ts = TestServer::get();
  ts.loadRealistic(kDb);
  QList<std::shared_ptr<TDesignTable>> tables;
  QList<TDesignTable*> raw;
  int id = 0;
  for (const QString& name : ts.column("select table_name from information_schema.tables where table_schema = 'tdb_sync' "
                                       "and table_type = 'BASE TABLE' order by 1")) {
    tables << Dragged(++id, name);
    raw << tables.last().get();
  }
  // More than three tables are required, so an empty or failed load cannot pass by generating
  // nothing.
  ASSERT_GT(raw.size(), 3);
  const TSyncScript s = Generate(raw);
  EXPECT_EQ(s.statementCount(), 0) << s.lines.join("\n").toStdString();
}

}  // namespace
