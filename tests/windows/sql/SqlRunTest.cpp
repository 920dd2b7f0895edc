/*
 * Tests how an SQL window's text is cut into statements and run. PrepareStatements splits the
 * lines, marks the statements whose lines carry breakpoints as paused, and reports breakpoints
 * that sit on comment lines. TSqlRun then runs the statements through a TSqlRunTarget: first
 * against FakeTarget, which records what is sent and fails on request, and then against the test
 * server through TSqlConnectionTarget. Each run appends to the singleton THistoryLog a header of
 * "##########", the caption and " ", and then, for each statement, its text, "AR: n", "RR: n" or
 * "ERROR: ...", and "----------". A run starts by switching to the working database and switches
 * back to it whenever it ends.
 */
#include "QtPrinters.h"
#include "windows/sql/SqlConnectionTarget.h"
#include "windows/sql/SqlRun.h"

#include "app/HistoryLog.h"
#include "db/MyConnection.h"
#include "db/MySQLMonitor.h"
#include "support/ScriptedPrompter.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Keeps only the text of each statement, so the splitting cases compare plain strings.
QStringList Texts(const QList<TSqlStatement>& statements) {
  QStringList out;
  for (const TSqlStatement& s : statements) out << s.text;
  return out;
}

// --- Preparation ---

TEST(SqlPrepare, CutsWithTheScriptSplitter) {
  struct Case {
    QStringList lines;
    QStringList statements;
  } cases[] = {
      {{"select 1; select 2"}, {"select 1", "select 2"}},
      {{"insert into t values (1);", "select * from t"}, {"insert into t values (1)", "select * from t"}},
      // Statements keep their line breaks; empty ones are dropped.
      {{"  select", "1;", "", "select 2;"}, {"select\n1", "select 2"}},
      {{"; select 1;;"}, {"select 1"}},
      // A comment does not swallow the line after it.
      {{"DELETE FROM t -- only the test row", "WHERE id = 1;"}, {"DELETE FROM t -- only the test row\nWHERE id = 1"}},
      {{"-- a table", "-- of ours", "CREATE TABLE t (x int);"}, {"CREATE TABLE t (x int)"}},
      // ";" inside quotes, backticks and comments does not cut.
      {{"insert into t values ('a;b', \"c;d\");", "select `x;y` /* e; f */ from t"},
       {"insert into t values ('a;b', \"c;d\")", "select `x;y` /* e; f */ from t"}},
      // "delimiter" lines as in the mysql client.
      {{"delimiter $$", "create procedure p() begin select 1; select 2; end$$", "delimiter ;", "call p();"},
       {"create procedure p() begin select 1; select 2; end", "call p()"}},
      // Comment lines are emptied; a "#" after blanks is an ordinary comment of the lexer.
      {{"# note", "select 1;", "// more", "  # sent; select 2", "select 3"}, {"select 1", "select 3"}},
      {{"//", "select 1 from t", "// where x;", "where 2"}, {"select 1 from t\n\nwhere 2"}},
      // A text without a statement: one empty statement (the server answers it).
      {{""}, {""}},
      {{"-- nothing", "# at all"}, {""}},
  };
  for (const Case& c : cases) {
    // Without breakpoints, every statement must run rather than pause.
    const TSqlPreparation p = PrepareStatements(c.lines, {});
    EXPECT_EQ(Texts(p.statements), c.statements) << c.lines.join('|').toStdString();
    for (const TSqlStatement& s : p.statements) EXPECT_EQ(s.mode, TSqlMode::Run);
  }
  // A "delimiter" line without a separator is refused before anything runs.
  EXPECT_THROW(PrepareStatements({"delimiter", "select 1"}, {}), EMyError);
}

TEST(SqlPrepare, BreakpointsPauseTheirStatement) {
  const TSqlPreparation p = PrepareStatements(
      {"create table a (x int);", "insert into a values (1);", "insert into a values (2);"}, {1});
  ASSERT_EQ(p.statements.size(), 3);
  // Statements are compared whole as {text, mode, line, from, to}; a statement that runs straight
  // through carries -1 as its line.
  EXPECT_EQ(p.statements[0], (TSqlStatement{"create table a (x int)", TSqlMode::Run, -1, {}, {}}));
  EXPECT_EQ(p.statements[1], (TSqlStatement{"insert into a values (1)", TSqlMode::Pause, 1, {}, {}}));
  EXPECT_EQ(p.statements[2], (TSqlStatement{"insert into a values (2)", TSqlMode::Run, -1, {}, {}}));
  EXPECT_TRUE(p.removedBreakpoints.isEmpty());

  // A statement over several breakpoint lines pauses at the first.
  const TSqlPreparation q = PrepareStatements({"select", "a,", "b from t"}, {2, 1});
  ASSERT_EQ(q.statements.size(), 1);
  EXPECT_EQ(q.statements[0], (TSqlStatement{"select\na,\nb from t", TSqlMode::Pause, 1, {}, {}}));

  // A breakpoint on a comment line before a statement, or on a line that begins after the
  // previous statement's ";", pauses the statement that follows; a multi-line string keeps
  // its text.
  const TSqlPreparation r = PrepareStatements(
      {"select 1; select", "2;", "-- next", "insert into a values ('x", "y');"}, {1, 2});
  ASSERT_EQ(r.statements.size(), 3);
  EXPECT_EQ(r.statements[0], (TSqlStatement{"select 1", TSqlMode::Run, -1, {}, {}}));
  EXPECT_EQ(r.statements[1], (TSqlStatement{"select\n2", TSqlMode::Pause, 1, {}, {}}));
  EXPECT_EQ(r.statements[2], (TSqlStatement{"insert into a values ('x\ny')", TSqlMode::Pause, 2, {}, {}}));

  // Line numbers beyond eight digits' worth of lines still come back exactly.
  QStringList many(12, QString());
  many << "select 1";
  const TSqlPreparation m = PrepareStatements(many, {12});
  EXPECT_EQ(m.statements.last().line, 12);
}

TEST(SqlPrepare, BreakpointsOnCommentLinesAreRemoved) {
  const TSqlPreparation p = PrepareStatements({"# a", "select 1;", "//b", "select 2"}, {0, 2, 3});
  EXPECT_EQ(p.removedBreakpoints, (QList<int>{2, 0}));
  ASSERT_EQ(p.statements.size(), 2);
  EXPECT_EQ(p.statements[0].mode, TSqlMode::Run);
  EXPECT_EQ(p.statements[1], (TSqlStatement{"select 2", TSqlMode::Pause, 3, {}, {}}));
}

// --- Running against a fake window and connection ---

struct FakeTarget : TSqlRunTarget {
  // Each command and query, in the order sent; "use" statements go to uses instead.
  QStringList sent;                     // commands and queries, in order
  std::map<QString, QString> failures;  // statement -> server message
  std::map<QString, int> codes;        // statement -> error number of its failure
  QList<TSqlStatement> failed;         // as the window was told
  std::map<QString, int> rows;          // query -> row count
  QString showFailure;
  qint64 affected = 0;
  QString statusText;
  bool resumeEnabled = false;
  QList<int> removed;
  bool monitorWasOn = false;

  // Every statement sent passes here: it is recorded, it notes whether the monitor was active
  // during the sending, and it throws the configured server message, with an error number if one
  // is set.
  void check(const QString& sql) {
    sent << sql;
    // Once true this stays true, so a single send with the monitor active is enough to fail the
    // tests that expect it to be off.
    monitorWasOn = monitorWasOn || TMySQLMonitor::instance().active();
    auto it = failures.find(sql);
    if (it != failures.end()) throw EMyError(it->second, codes.count(sql) ? codes[sql] : 0);
  }
  void removeBreakpoint(int line) override { removed << line; }
  void statementFailed(const TSqlStatement& s) override { failed << s; }
  QStringList uses;  // the "use" statements, in order
  // "use" statements are kept apart so the tests can follow how the connection moves between
  // databases; they fail without an error number.
  void execCommand(const QString& sql) override {
    if (!sql.startsWith("use ")) check(sql);
    else {
      uses << sql;
      if (failures.count(sql)) throw EMyError(failures[sql]);
    }
  }
  qint64 rowsAffected() override { return affected; }
  QString lastQuery;
  void openQuery(const QString& sql) override {
    check(sql);
    lastQuery = sql;
  }
  // Throws when showFailure is set; otherwise it returns the row count set for the last query, or
  // 1 by default.
  int showResult() override {
    if (!showFailure.isEmpty()) throw EMyError(showFailure);
    return rows.count(lastQuery) ? rows[lastQuery] : 1;
  }
  void setStatus(const QString& text) override { statusText = text; }
  QString status() const override { return statusText; }
  void setResumeEnabled(bool on) override { resumeEnabled = on; }
};

struct SqlRunFixture : ::testing::Test {
  ScriptedPrompter prompts;
  FakeTarget target;
  TSqlRun run{target};

  void SetUp() override {
    // The history log is a singleton shared by every test, so it is cleared before each one.
    THistoryLog::instance().clear();
    run.setCaption("local.shop.q1");
    run.setWorkingDatabase("shop");
  }
  QStringList history() const { return THistoryLog::instance().lines(); }
  // The three lines a run writes before its first statement.
  static QStringList Header() { return {"##########", "local.shop.q1", " "}; }
};

// A query ends the run even with statements left; the rest are not sent, and the user is warned
// with kMultipleSelects. The status starts with the row count and then gives the time.
TEST_F(SqlRunFixture, AQueryEndsTheRunAndWarnsAboutTheRest) {
  run.Execute({"select 1; select 2"}, {});
  EXPECT_EQ(target.sent, (QStringList{"select 1"}));
  EXPECT_EQ(history(), (Header() + QStringList{"select 1", "RR: 1", "----------"}));
  EXPECT_EQ(prompts.messages(), (QStringList{TSqlRun::kMultipleSelects}));
  EXPECT_FALSE(run.active());
  EXPECT_TRUE(target.statusText.startsWith("1  (time: ")) << target.statusText.toStdString();
  EXPECT_TRUE(target.statusText.endsWith(")"));
  // The monitor is off while statements are sent and active again once the run is over.
  EXPECT_FALSE(target.monitorWasOn);
  EXPECT_TRUE(TMySQLMonitor::instance().active());
}

// A command logs its affected rows from rowsAffected (1), and a query logs the row count that
// showResult returns (4).
TEST_F(SqlRunFixture, CommandsThenAQuery) {
  target.affected = 1;
  target.rows["select * from t"] = 4;
  run.Execute({"insert into t values (1);", "select * from t"}, {});
  EXPECT_EQ(history(), (Header() + QStringList{"insert into t values (1)", "AR: 1", "----------",
                                              "select * from t", "RR: 4", "----------"}));
  EXPECT_TRUE(prompts.messages().isEmpty());
  EXPECT_FALSE(run.active());
}

TEST_F(SqlRunFixture, PausesAtABreakpointAndResumes) {
  const QStringList lines{"create table a (x int);", "insert into a values (1);", "insert into a values (2);"};
  run.Execute(lines, {1});
  EXPECT_EQ(target.sent, (QStringList{"create table a (x int)"}));
  EXPECT_TRUE(run.active());
  EXPECT_TRUE(target.resumeEnabled);
  EXPECT_EQ(run.statements().size(), 2);
  EXPECT_TRUE(target.statusText.startsWith("Done!  (time: "));

  // The text changed meanwhile: the run goes on with what it took at the start.
  run.Execute({"drop database shop"}, {});
  EXPECT_EQ(target.sent, (QStringList{"create table a (x int)", "insert into a values (1)", "insert into a values (2)"}));
  EXPECT_FALSE(run.active());
  EXPECT_FALSE(target.resumeEnabled);
  EXPECT_EQ(history(), (Header() + QStringList{"create table a (x int)", "AR: 0", "----------",
                                              "insert into a values (1)", "AR: 0", "----------",
                                              "insert into a values (2)", "AR: 0", "----------"}));
}

// A pause on the very first statement sends nothing, and the status shows a zero time.
TEST_F(SqlRunFixture, APauseBeforeTheFirstStatementTakesNoTime) {
  run.Execute({"select 1"}, {0});
  EXPECT_TRUE(target.sent.isEmpty());
  EXPECT_TRUE(run.active());
  EXPECT_EQ(target.statusText, "  (time: 00.000)");
}

// Stop drops the paused statements, so the second insert is never sent; the next Execute prepares
// its own text and writes a second header.
TEST_F(SqlRunFixture, StopEndsAPausedRun) {
  run.Execute({"insert into a values (1);", "insert into a values (2)"}, {1});
  ASSERT_TRUE(run.active());
  run.Stop();
  EXPECT_FALSE(run.active());
  EXPECT_FALSE(target.resumeEnabled);
  // The next Execute prepares afresh.
  run.Execute({"delete from a"}, {});
  EXPECT_EQ(target.sent, (QStringList{"insert into a values (1)", "delete from a"}));
  EXPECT_EQ(history().count("##########"), 2);
}

// The breakpoint on the comment line is removed through the target, and the statement runs without
// any pause.
TEST_F(SqlRunFixture, BreakpointOnACommentLineIsRemoved) {
  run.Execute({"# old", "insert into a values (1)"}, {0});
  EXPECT_EQ(target.removed, (QList<int>{0}));
  EXPECT_EQ(target.sent, (QStringList{"insert into a values (1)"}));
  EXPECT_FALSE(run.active());
}

// A statement that begins with "(" runs as a command and logs AR, while "show" runs as a query and
// logs RR.
TEST_F(SqlRunFixture, ShowIsAQueryAndAParenthesisACommand) {
  run.Execute({"(select 1); show tables"}, {});
  EXPECT_EQ(history(), (Header() + QStringList{"(select 1)", "AR: 0", "----------", "show tables", "RR: 1", "----------"}));
}

// A failed command reports "Transaction: ERROR!" and a failed query "Query: ERROR!", each followed
// by a blank line and the server's text; the history logs the error, and nothing after the failed
// statement is sent.
TEST_F(SqlRunFixture, FailuresEndTheRun) {
  target.failures["insert into a values (1)"] = "Table 'shop.a' doesn't exist";
  run.Execute({"insert into a values (1); delete from b"}, {});
  EXPECT_EQ(prompts.messages(), (QStringList{"Transaction: ERROR!\r\n\r\nTable 'shop.a' doesn't exist"}));
  EXPECT_EQ(history(), (Header() + QStringList{"insert into a values (1)", "ERROR: Table 'shop.a' doesn't exist", "----------"}));
  EXPECT_EQ(target.sent.size(), 1);
  EXPECT_FALSE(run.active());

  prompts.clear();
  THistoryLog::instance().clear();
  target.failures["select x"] = "Unknown column 'x'";
  run.Execute({"select x; delete from b"}, {});
  EXPECT_EQ(prompts.messages(), (QStringList{"Query: ERROR!\r\n\r\nUnknown column 'x'"}));
  EXPECT_EQ(history(), (Header() + QStringList{"select x", "ERROR: Unknown column 'x'", "----------"}));
  EXPECT_FALSE(run.active());
  EXPECT_TRUE(TMySQLMonitor::instance().active());
}

// With an error number the message gets an "ERROR 1146: " prefix, while the history keeps the
// server's text alone.
TEST_F(SqlRunFixture, AFailureNamesTheServersErrorNumberAndItsStatement) {
  target.failures["insert into a\nvalues (1)"] = "Table 'shop.a' doesn't exist";
  target.codes["insert into a\nvalues (1)"] = 1146;
  run.Execute({"delete from b;", "  insert into a", "values (1); delete from b"}, {});
  EXPECT_EQ(prompts.messages(),
            (QStringList{"Transaction: ERROR!\r\n\r\nERROR 1146: Table 'shop.a' doesn't exist"}));
  // The history keeps its lines as they were.
  EXPECT_EQ(history(), (Header() + QStringList{"delete from b", "AR: 0", "----------", "insert into a\nvalues (1)",
                                               "ERROR: Table 'shop.a' doesn't exist", "----------"}));
  ASSERT_EQ(target.failed.size(), 1);
  EXPECT_EQ(target.failed[0].from, (TTextPos{1, 2}));
  EXPECT_EQ(target.failed[0].to, (TTextPos{2, 11}));  // just past its ";"

  // One statement run alone fails the same way.
  prompts.clear();
  target.failed.clear();
  TSqlStatement alone;
  alone.text = "insert into a\nvalues (1)";
  alone.from = {4, 0};
  // Run alone, the statement returns true here, yet it still shows the same message and hands the
  // target its own start position.
  EXPECT_TRUE(run.ExecuteStatement(alone));
  EXPECT_EQ(prompts.messages(),
            (QStringList{"Transaction: ERROR!\r\n\r\nERROR 1146: Table 'shop.a' doesn't exist"}));
  ASSERT_EQ(target.failed.size(), 1);
  EXPECT_EQ(target.failed[0].from, (TTextPos{4, 0}));
}

// A query whose result cannot be shown reports that error and logs RR: 0 instead of a row count.
TEST_F(SqlRunFixture, AResultThatCannotBeShownCountsNoRows) {
  target.showFailure = "broken";
  run.Execute({"select 1;"}, {});
  EXPECT_EQ(prompts.messages(), (QStringList{"ERROR while showing data!\r\n\r\nbroken"}));
  EXPECT_EQ(history(), (Header() + QStringList{"select 1", "RR: 0", "----------"}));
}

// When the opening "use" fails, the message is the server's text alone, no header is logged, and
// no statement is sent.
TEST_F(SqlRunFixture, AFailingUseStartsNoRun) {
  target.failures["use `shop`"] = "Unknown database 'shop'";
  run.Execute({"select 1"}, {});
  EXPECT_EQ(prompts.messages(), (QStringList{"Unknown database 'shop'"}));
  EXPECT_TRUE(history().isEmpty());
  EXPECT_FALSE(run.active());
  EXPECT_TRUE(target.sent.isEmpty());
}

// The working database is sent in backticks, while the user's own "use other" goes out as written;
// each way a run can end adds one "use `shop`".
TEST_F(SqlRunFixture, EveryEndOfARunPutsTheConnectionBackOnTheWorkingDatabase) {
  // The run's start, the user's own "use", and the run's end.
  const QStringList once{"use `shop`", "use other", "use `shop`"};
  struct Case {
    const char* what;
    QStringList lines;
  } cases[] = {
      {"all done", {"use other;", "insert into t values (1)"}},
      {"a query", {"use other;", "select 1; select 2"}},
      {"a failure", {"use other;", "insert into broken values (1)"}},
  };
  target.failures["insert into broken values (1)"] = "no such table";
  for (const Case& c : cases) {
    target.uses.clear();
    run.Execute(c.lines, {});
    EXPECT_FALSE(run.active()) << c.what;
    EXPECT_EQ(target.uses, once) << c.what;
  }
  // A paused run stays where its statements put it until it ends, also by Stop.
  target.uses.clear();
  run.Execute({"use other;", "insert into t values (1);", "insert into t values (2)"}, {1});
  ASSERT_TRUE(run.active());
  EXPECT_EQ(target.uses, (QStringList{"use `shop`", "use other"}));
  run.Stop();
  EXPECT_EQ(target.uses, once);
  // Stop while idle sends nothing.
  run.Stop();
  EXPECT_EQ(target.uses, once);
  EXPECT_TRUE(TMySQLMonitor::instance().active());
}

// Passwords in "identified by" and in password(...) are replaced with '***' both in the logged
// statements and in the logged server errors.
TEST_F(SqlRunFixture, PasswordsNeverReachTheHistory) {
  target.failures["set password for 'u'@'%' = password('Other1')"] = "Syntax near 'Other1')' at line 1";
  run.Execute({"create user 'u'@'%' identified by 'Secr3t';", "set password for 'u'@'%' = password('Other1')"}, {});
  const QString h = history().join('\n');
  EXPECT_FALSE(h.contains("Secr3t")) << h.toStdString();
  EXPECT_FALSE(h.contains("Other1")) << h.toStdString();
  EXPECT_TRUE(h.contains("identified by '***'")) << h.toStdString();
  EXPECT_TRUE(h.contains("ERROR: Syntax near '***')' at line 1")) << h.toStdString();
}

// --- Running on the test server ---

struct ServerTarget : TSqlConnectionTarget {
  using TSqlConnectionTarget::TSqlConnectionTarget;
  QString statusText;
  void removeBreakpoint(int) override {}
  // Takes the row count from the connection's real query result.
  int showResult() override { return query().rowCount(); }
  void setStatus(const QString& text) override { statusText = text; }
  QString status() const override { return statusText; }
  void setResumeEnabled(bool) override {}
};

struct SqlRunServer : ::testing::Test {
  ScriptedPrompter prompts;
  TMyConnection conn;
  ServerTarget target{&conn};
  TSqlRun run{target};
  void SetUp() override {
    const TestServer& s = TestServer::get();
    // Each test starts from a fresh tdb_sql_run database, used both as the connection's database
    // and as the run's working database.
    s.freshDatabase("tdb_sql_run");
    conn.setServer(s.host);
    conn.setPort(s.port);
    conn.setUsername(s.user);
    conn.setPassword(s.password);
    conn.setDatabase("tdb_sql_run");
    run.setWorkingDatabase("tdb_sql_run");
    THistoryLog::instance().clear();
  }
};

// The server's own counts: 3 rows inserted, and 2 updated because only ids 2 and 3 exceed 1,
// giving 1, 12 and 13, so the third row ordered by id is "13".
TEST_F(SqlRunServer, AffectedRowsAreTheRealCount) {
  run.setCaption("SQL");
  run.Execute({"create table t (id int);", "insert into t values (1),(2),(3);",
               "update t set id = id + 10 where id > 1;", "select * from t order by id"},
              {});
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  const QStringList h = THistoryLog::instance().lines();
  EXPECT_EQ(h, (QStringList{"##########", "SQL", " ", "create table t (id int)", "AR: 0", "----------",
                            "insert into t values (1),(2),(3)", "AR: 3", "----------",
                            "update t set id = id + 10 where id > 1", "AR: 2", "----------",
                            "select * from t order by id", "RR: 3", "----------"}));
  EXPECT_EQ(target.query().cellText(2, 0), "13");
}

// A text with no statement is sent as one empty statement; the server rejects it, and its own
// message follows the prefix.
TEST_F(SqlRunServer, AnEmptyTextFailsWithTheServersMessage) {
  for (const QStringList& text : {QStringList{""}, QStringList{"-- only a note", "/* and ; this */"}}) {
    prompts.clear();
    run.Execute(text, {});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.lastMessage().startsWith("Transaction: ERROR!\r\n\r\n"));
    EXPECT_GT(prompts.lastMessage().size(), QString("Transaction: ERROR!\r\n\r\n").size());
  }
  // An empty statement before others is dropped, as the mysql client drops it.
  prompts.clear();
  // The empty statement before the create is dropped, so the table is made with no error.
  run.Execute({"; create table made (x int)"}, {});
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  EXPECT_EQ(TestServer::get().column("show tables", "tdb_sql_run"), QStringList{"made"});
}

// The server's data confirms the cut: the values with ";" in quotes are stored whole, and the
// DELETE with its trailing comment removes only the row with id 1, so the log shows AR: 1 for it.
TEST_F(SqlRunServer, TextIsCutByTheLexer) {
  run.Execute({"create table t (id int primary key, s varchar(20));",
               "insert into t values (1, 'one'), (2, 'a;b'), (3, \"c;d\");",
               "DELETE FROM t -- only the test row",
               "WHERE id = 1;",
               "-- a second table",
               "-- of ours",
               "CREATE TABLE c (x int);",
               "insert into c /* one; row */ values (7);"},
              {});
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  const TestServer& ts = TestServer::get();
  EXPECT_EQ(ts.value("select group_concat(s order by id separator '|') from t", "tdb_sql_run"), "a;b|c;d");
  EXPECT_EQ(ts.value("select group_concat(x) from c", "tdb_sql_run"), "7");
  const QStringList h = THistoryLog::instance().lines();
  EXPECT_TRUE(h.contains("DELETE FROM t -- only the test row\nWHERE id = 1"));
  EXPECT_EQ(h.at(h.indexOf("DELETE FROM t -- only the test row\nWHERE id = 1") + 1), "AR: 1");
}

TEST_F(SqlRunServer, TheConnectionIsBackOnTheWorkingDatabaseAfterARun) {
  const TestServer& ts = TestServer::get();
  ts.freshDatabase("tdb_sql_other");
  // Asks the run's own connection which database it is on now.
  auto current = [&] {
    TMyQuery q(&conn);
    q.Open("select database()");
    return q.cellText(0, 0);
  };
  // After a success and after a failure the connection is back on tdb_sql_run; a paused run stays
  // on tdb_sql_other until Stop.
  run.Execute({"use tdb_sql_other;", "create table u (x int)"}, {});
  EXPECT_EQ(ts.column("show tables", "tdb_sql_other"), QStringList{"u"});
  EXPECT_EQ(current(), "tdb_sql_run");
  run.Execute({"use tdb_sql_other;", "insert into missing values (1)"}, {});
  EXPECT_EQ(current(), "tdb_sql_run");
  run.Execute({"use tdb_sql_other;", "insert into u values (1)"}, {1});
  ASSERT_TRUE(run.active());
  EXPECT_EQ(current(), "tdb_sql_other");
  run.Stop();
  EXPECT_EQ(current(), "tdb_sql_run");
  ts.exec("drop database tdb_sql_other");
}

// The opening "use" of a database that does not exist fails, the message names the database, and
// no run starts.
TEST_F(SqlRunServer, AWorkingDatabaseThatIsGoneStartsNoRun) {
  run.setWorkingDatabase("tdb_sql_missing");
  run.Execute({"select 1"}, {});
  ASSERT_EQ(prompts.messages().size(), 1);
  EXPECT_TRUE(prompts.lastMessage().contains("tdb_sql_missing"));
  EXPECT_FALSE(run.active());
}

}  // namespace
