// Dump and restore against the stock clients: Trellisa's dump loaded by mariadb and by
// Restore, mariadb-dump's file loaded by both, every copy compared with the original.
#include "DbTestUtil.h"
#include "db/MyDump.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The realistic fixture plus the column kinds and objects a dump most easily gets wrong.
const QStringList kExtras{
    "SET time_zone = '+05:00'",
    "SET sql_mode = 'NO_AUTO_VALUE_ON_ZERO'",
    "CREATE TABLE `kinds` (`id` int NOT NULL AUTO_INCREMENT PRIMARY KEY, `b` blob, `t4` varchar(20), "
    "`n` varchar(5) NULL, `d` decimal(65,30), `zd` date, `zdt` datetime, `ts` timestamp NULL DEFAULT NULL, "
    "`bits` bit(64), `e` enum('a','b'), `s` set('x','y'), `j` json, `p` point, "
    "`v` int GENERATED ALWAYS AS (`hid` * 2) VIRTUAL, `ps` int AS (LENGTH(`t4`) + 1) PERSISTENT, "
    "`hid` int INVISIBLE DEFAULT 7, `bin` varbinary(10)) ENGINE=InnoDB",
    "INSERT INTO `kinds` (`id`, `b`, `t4`, `n`, `d`, `zd`, `zdt`, `ts`, `bits`, `e`, `s`, `j`, `p`, `hid`, `bin`) VALUES "
    "(0, X'00FF', 'smile \xF0\x9F\x98\x80', NULL, 12345678901234567890.123456789012345678901234567890, "
    "'0000-00-00', '0000-00-00 00:00:00', '2024-03-31 01:30:00', b'1111111111111111111111111111111111111111111111111111111111111111', "
    "'b', 'x,y', '{\"k\": [1, \"\\\\\\\"q\"]}', PointFromText('POINT(1 2)'), 8, X'00'), "
    "(1, X'', '', '', -0.000000000000000000000000000001, '2024-02-29', '1999-12-31 23:59:59', '1970-01-01 05:00:01', "
    "b'0', 'a', '', '[]', NULL, NULL, ''), "
    "(2, NULL, 'back\\\\slash \\'q\\' \\n', 'x', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 9, NULL)",
    "CREATE TABLE `floats` (`id` int PRIMARY KEY, `f` float, `g` double) ENGINE=InnoDB",
    "INSERT INTO `floats` VALUES (1, 0.1, 0.1), (2, 3.4028234e38, 1.7976931348623157e308), (3, -1.17549435e-38, 1e-300)",
    "CREATE SEQUENCE `seq1` START WITH 100 INCREMENT BY 5",
    "DO NEXTVAL(`seq1`)",
    "CREATE TRIGGER `order_ai2` AFTER INSERT ON `order` FOR EACH ROW FOLLOWS `order_ai` "
    "INSERT INTO `audit_log` (`msg`) VALUES ('second')",
    "CREATE TRIGGER `order_ai0` AFTER INSERT ON `order` FOR EACH ROW PRECEDES `order_ai` "
    "INSERT INTO `audit_log` (`msg`) VALUES ('first')",
    "CREATE TRIGGER `blobs_bu` BEFORE UPDATE ON `blobs` FOR EACH ROW "
    "SET NEW.`note` = IF(NEW.`id` > 5 || NEW.`id` < 0, 'x|y', NEW.`note`)",
};

// Backticks inside the name are doubled, e.g. a`b becomes `a``b`. The copy is needed because
// replace changes the string in place.
QString Quote(const QString& name) {
  QString n = name;
  return "`" + n.replace("`", "``") + "`";
}

void Fixture(const QString& db) {
  const TestServer& s = TestServer::get();
  s.loadRealistic(db);
  s.exec(kExtras, db);
}

// Runs a stock client; stdin from a file and/or stdout to a file.
void Client(const QString& program, const QStringList& args, const QString& in = {}, const QString& out = {}) {
  // The password goes in MYSQL_PWD so it is not on the command line, and --no-defaults keeps
  // option files out. The ASSERTs return only from this helper: callers carry on, but the test is
  // marked failed.
  const TestServer& s = TestServer::get();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MYSQL_PWD", s.password);
  p.setProcessEnvironment(env);
  if (!in.isEmpty()) p.setStandardInputFile(in);
  if (!out.isEmpty()) p.setStandardOutputFile(out);
  p.start(program, QStringList{"--no-defaults", "-h" + s.host, "-P" + QString::number(s.port), "-u" + s.user} + args);
  ASSERT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
}

// Returns the client's --batch output as text: a header line, then tab-separated rows. The
// temporary directory is removed when the function returns, after the file has been read.
QString Batch(const QString& db, const QString& sql) {
  QTemporaryDir dir;
  const QString out = dir.filePath("out.txt");
  Client("mariadb", {"--batch", "--default-character-set=utf8mb4", db, "-e", sql}, {}, out);
  QFile f(out);
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

// Everything a copy must share with the original, one line per fact. `floatsFrom` names the
// database whose FLOAT table is the measure (text loses float precision for every dump).
QStringList Snapshot(const QString& db) {
  // For each object in name order, Snapshot adds an "object name|type" line. It then adds the view
  // text, or the CREATE output plus either the sequence position or a table's checksum and rows.
  // Routines and triggers follow, each sorted by name.
  const TestServer& s = TestServer::get();
  QStringList out;
  const QString schema = "'" + db + "'";
  for (const QString& row : s.column("SELECT CONCAT(TABLE_NAME, '|', TABLE_TYPE) FROM information_schema.TABLES "
                                     "WHERE TABLE_SCHEMA = " + schema + " ORDER BY TABLE_NAME")) {
    // Splitting at the last "|" keeps a name that contains "|" whole: "a|b|VIEW" gives the name
    // "a|b" and the type "VIEW".
    const QString name = row.section('|', 0, -2), type = row.section('|', -1);
    out << "object " + row;
    if (type == "VIEW") {
      out << "view " + Batch(db, "SHOW CREATE VIEW " + Quote(name)).section('\t', 1, 1);
      continue;
    }
    out << "create " + Batch(db, "SHOW CREATE TABLE " + Quote(name));
    if (type == "SEQUENCE") {
      // The sequence's next value is compared so that the NEXTVAL already taken in the fixture
      // survives the copy.
      out << "sequence " + s.value("SELECT next_not_cached_value FROM " + Quote(db) + "." + Quote(name));
      continue;
    }
    // The last tab field of CHECKSUM TABLE's output is the checksum with its line end.
    out << "checksum " + Batch(db, "CHECKSUM TABLE " + Quote(name)).section('\t', -1);
    // Listing the columns explicitly, in ordinal order, includes INVISIBLE columns such as hid,
    // which SELECT * leaves out.
    const QStringList columns = s.column("SELECT CONCAT('`', COLUMN_NAME, '`') FROM information_schema.COLUMNS WHERE "
                                         "TABLE_SCHEMA = " + schema + " AND TABLE_NAME = '" + name +
                                         "' ORDER BY ORDINAL_POSITION");
    out << "rows " + Batch(db, "SELECT " + columns.join(", ") + " FROM " + Quote(name) + " ORDER BY 1");
  }
  for (const QString& r : s.column("SELECT CONCAT(ROUTINE_TYPE, ' ', ROUTINE_NAME) FROM information_schema.ROUTINES "
                                   "WHERE ROUTINE_SCHEMA = " + schema + " ORDER BY 1")) {
    const QString created = Batch(db, "SHOW CREATE " + r.section(' ', 0, 0) + " " + Quote(r.section(' ', 1)));
    // Dropping the header line and keeping three tab fields leaves the name, the sql_mode and the
    // CREATE text. Later fields depend on the session, not on the copy.
    out << "routine " + created.section('\n', 1).section('\t', 0, 2);
  }
  for (const QString& t : s.column("SELECT CONCAT(TRIGGER_NAME, ' ', ACTION_ORDER) FROM information_schema.TRIGGERS "
                                   "WHERE TRIGGER_SCHEMA = " + schema + " ORDER BY 1")) {
    const QString created = Batch(db, "SHOW CREATE TRIGGER " + Quote(t.section(' ', 0, 0)));
    // ACTION_ORDER is part of the line, so firing order among the order table's triggers is
    // compared too.
    out << "trigger " + t + " " + created.section('\n', 1).section('\t', 0, 2);
  }
  return out;
}

// The sizes are asserted first so the loop never indexes past the shorter list. Converting to
// std::string makes gtest print the differing lines readably.
void ExpectSame(const QStringList& got, const QStringList& expected, const char* what) {
  ASSERT_EQ(got.size(), expected.size()) << what << "\n" << got.join("\n").toStdString();
  for (qsizetype i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << what;
}

// The lines of a snapshot, the FLOAT table's checksum and rows left out.
QStringList WithoutFloats(QStringList s) {
  // After the "object floats" line come its create, checksum and rows lines. Removing the two at
  // i+2 keeps the table's definition but drops its data.
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == "object floats|BASE TABLE") s.remove(i + 2, 2);
  return s;
}
// Returns the floats table's four lines (object, create, checksum, rows), or an empty list when
// there is no such table.
QStringList OnlyFloats(const QStringList& s) {
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == "object floats|BASE TABLE") return s.mid(i, 4);
  return {};
}

// Holds what each test creates: the databases to drop afterwards, the connections lent to TMyDump
// objects, and a temporary directory for the files.
class Dump : public ::testing::Test {
protected:
  void TearDown() override {
    // TearDown runs even after failed assertions, so no test database is left behind.
    for (const QString& db : made_) TestServer::get().exec("DROP DATABASE IF EXISTS " + Quote(db));
  }
  QString fresh(const QString& db) {
    made_ << db;
    TestServer::get().freshDatabase(db);
    return db;
  }
  QString fixture(const QString& db) {
    made_ << db;
    Fixture(db);
    return db;
  }
  void point(TMyDump& dump, const QString& db) {
    // Each connection lives in the fixture behind a unique_ptr, so its address stays fixed and
    // outlives the TMyDump that holds the raw pointer.
    conns_.push_back(std::make_unique<TMyConnection>());
    pointAtTestServer(*conns_.back(), db);
    dump.setConnection(conns_.back().get());
  }
  QString path(const QString& name) { return dir_.filePath(name); }
  QByteArray read(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  QTemporaryDir dir_;
  QStringList made_;
  std::vector<std::unique_ptr<TMyConnection>> conns_;
};

}  // namespace

TEST_F(Dump, RoundTripsWithTheStockClientsBothWays) {
  const QString source = fixture("tdb_dump_src");
  const QStringList original = Snapshot(source);

  // Ours, with routines and triggers.
  TMyDump dump;
  point(dump, source);
  dump.setRoutines(true);
  dump.setTriggers(true);
  dump.setDisableKeys(true);
  ASSERT_TRUE(dump.BackupToFile(path("ours.sql")));

  // mariadb-dump's, as a user would write it.
  Client("mariadb-dump", {"--routines", "--triggers", "--hex-blob", "--single-transaction", source}, {}, path("stock.sql"));

  // The measure for FLOAT: mariadb-dump's file loaded by mariadb.
  const QString baseline = fresh("tdb_dump_base");
  // The stock dump is fed to mariadb on stdin. This copy's FLOAT lines become the expected values
  // for every other copy.
  Client("mariadb", {baseline}, path("stock.sql"));
  const QStringList floats = OnlyFloats(Snapshot(baseline));
  ASSERT_FALSE(floats.isEmpty());

  const QString oursByClient = fresh("tdb_dump_a");
  Client("mariadb", {oursByClient}, path("ours.sql"));

  const QString oursByRestore = fresh("tdb_dump_b");
  TMyDump load;
  point(load, oursByRestore);
  ASSERT_TRUE(load.RestoreFromFile(path("ours.sql")));

  const QString stockByRestore = fresh("tdb_dump_c");
  TMyDump load2;
  point(load2, stockByRestore);
  ASSERT_TRUE(load2.RestoreFromFile(path("stock.sql")));
  // The stock file begins with MariaDB's sandbox-mode line, and the Restore above loaded it
  // anyway.
  EXPECT_TRUE(read(path("stock.sql")).startsWith("/*M!999999\\- enable the sandbox mode */"));

  // Each copy must match the original in every line except the FLOAT table's data, which must
  // match the baseline instead.
  for (const auto& [db, what] : {std::pair{oursByClient, "ours by mariadb"}, std::pair{oursByRestore, "ours by Restore"},
                                 std::pair{stockByRestore, "mariadb-dump's by Restore"}}) {
    const QStringList copy = Snapshot(db);
    ExpectSame(WithoutFloats(copy), WithoutFloats(original), what);
    ExpectSame(OnlyFloats(copy), floats, what);
  }
}

TEST_F(Dump, OptionLinesFollowTheSwitches) {
  const QString db = fresh("tdb_dump_opts");
  // The MyISAM table takes delayed inserts; "i" gets lock and key lines; the empty "e" and the
  // view check which blocks are emitted.
  TestServer::get().exec(QStringList{"CREATE TABLE m (id int) ENGINE=MyISAM", "INSERT INTO m VALUES (1)",
                                     "CREATE TABLE i (id int) ENGINE=InnoDB", "INSERT INTO i VALUES (2)",
                                     "CREATE TABLE e (id int) ENGINE=InnoDB", "CREATE VIEW v AS SELECT * FROM i"},
                         db);
  TMyDump dump;
  point(dump, db);
  dump.setUseDelayedInsert(true);
  dump.setDisableKeys(true);
  dump.setTriggers(true);
  ASSERT_TRUE(dump.BackupToFile(path("opts.sql")));
  const QByteArray text = read(path("opts.sql"));
  EXPECT_TRUE(text.contains("INSERT DELAYED INTO `m` VALUES (1);"));
  EXPECT_FALSE(text.contains("LOCK TABLES `m`"));  // add lock gives way to delayed inserts
  EXPECT_TRUE(text.contains("LOCK TABLES `i` WRITE;\n/*!40000 ALTER TABLE `i` DISABLE KEYS */;\n"
                            "INSERT INTO `i` VALUES (2);\n/*!40000 ALTER TABLE `i` ENABLE KEYS */;\nUNLOCK TABLES;"));
  EXPECT_FALSE(text.contains("LOCK TABLES `e`"));  // no rows, no data lines
  // An empty table still gets its drop and create.
  EXPECT_TRUE(text.contains("DROP TABLE IF EXISTS `e`;"));
  EXPECT_TRUE(text.contains("DROP VIEW IF EXISTS `v`;"));
  EXPECT_FALSE(text.contains("Triggers"));  // none in the database: nothing appended
  const QString copy = fresh("tdb_dump_opts2");
  Client("mariadb", {copy}, path("opts.sql"));
  // The dump must load with the stock client and recreate the MyISAM row.
  EXPECT_EQ(TestServer::get().value("SELECT COUNT(*) FROM m", copy), "1");

  // Chosen tables only; one missing is an error.
  dump.setTableNames({"i"});
  // Delayed inserts are turned off again, so the second file is written with plain inserts.
  dump.setUseDelayedInsert(false);
  ASSERT_TRUE(dump.BackupToFile(path("one.sql")));
  EXPECT_FALSE(read(path("one.sql")).contains("`m`"));
  dump.setTableNames({"i", "gone"});
  // One missing name makes the whole backup throw rather than skip that table.
  EXPECT_THROW(dump.BackupToFile(path("one.sql")), EMyError);
}

TEST_F(Dump, TriggerBlocks) {
  const QString db = fixture("tdb_dump_trig");
  TMyDump dump;
  point(dump, db);
  dump.setTriggers(true);
  dump.setTableNames({"order", "blobs", "audit_log"});
  ASSERT_TRUE(dump.BackupToFile(path("t.sql")));
  const QByteArray text = read(path("t.sql"));
  // A body holding "|" gets another separator; a multi-line body keeps bare line feeds.
  EXPECT_TRUE(text.contains("delimiter ;;\nCREATE DEFINER="));
  // The blobs_bu body contains "|", and the trigger blocks here end with ";;".
  EXPECT_TRUE(text.contains("'x|y', NEW.`note`);\n;;\ndelimiter ;\n"));
  EXPECT_TRUE(text.contains("FOR EACH ROW\nBEGIN\n"));
  EXPECT_FALSE(text.contains("\r\n"));
  // Firing order kept, without the clauses that named other triggers.
  EXPECT_LT(text.indexOf("TRIGGER `order_ai0` "), text.indexOf("TRIGGER `order_ai` "));
  // The fixture adds order_ai0 with PRECEDES and order_ai2 with FOLLOWS. The dump writes them in
  // firing order, so the order is kept without those clauses.
  EXPECT_LT(text.indexOf("TRIGGER `order_ai` "), text.indexOf("TRIGGER `order_ai2` "));
  EXPECT_FALSE(text.contains("PRECEDES"));
}

// Cancelling partway must leave an existing target file byte for byte as it was, leave no other
// file in the directory, and still have reported progress more than once before stopping.
TEST_F(Dump, CancelKeepsAnEarlierFile) {
  const QString db = fresh("tdb_dump_cancel");
  TestServer::get().exec(QStringList{"CREATE TABLE big (id int PRIMARY KEY, s varchar(50))",
                                     "INSERT INTO big SELECT seq, REPEAT('x', 40) FROM seq_1_to_20000"},
                         db);
  {
    QFile f(path("keep.sql"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier dump\n");
  }
  TMyDump dump;
  point(dump, db);
  int polls = 0;
  QList<int> percents;
  // Returns true only on the 20th poll, which cancels the backup. Every earlier poll returns
  // false.
  dump.onPoll = [&] { return ++polls == 20; };
  dump.onBackupProgress = [&](const QString&, int, int, int percent) { percents << percent; };
  EXPECT_FALSE(dump.BackupToFile(path("keep.sql")));
  EXPECT_EQ(read(path("keep.sql")), "earlier dump\n");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"keep.sql"});
  EXPECT_GT(percents.size(), 1);  // progress moves inside the table
}

TEST_F(Dump, LoadStopsAtTheFailingStatement) {
  const QString db = fresh("tdb_dump_fail");
  {
    QFile f(path("bad.sql"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("create table a (x int);\ninsert into a values (1);\n\n-- next one fails\ninsert into nosuch\n  values (2);\n"
            "insert into a values (3);\n");
  }
  TMyDump load;
  point(load, db);
  try {
    load.RestoreFromFile(path("bad.sql"));
    FAIL() << "no error";
  } catch (const EMyError& e) {
    EXPECT_TRUE(e.message().contains("nosuch")) << e.message().toStdString();
  }
  // failedLine is where the failing statement starts. failedText is that statement without its
  // semicolon. The statement after it never runs, so table a holds only row 1.
  EXPECT_EQ(load.failedLine(), 5);
  EXPECT_EQ(load.failedText(), "insert into nosuch\n  values (2)");
  EXPECT_EQ(load.appliedStatements(), 2);
  EXPECT_EQ(TestServer::get().value("SELECT COUNT(*) FROM a", db), "1");
}
