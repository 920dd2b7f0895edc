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

QStringList Texts(const QList<TSqlStatement>& statements) {
  QStringList out;
  for (const TSqlStatement& s : statements) out << s.text;
  return out;
}

// --- Preparation ---

TEST(SqlPrepare, SplitsAtSemicolonsFromTheEnd) {
  struct Case {
    QStringList lines;
    QStringList statements;
  } cases[] = {
      {{"select 1; select 2"}, {"select 1", "select 2"}},
      {{"insert into t values (1);", "select * from t"}, {"insert into t values (1)", "select * from t"}},
      // Line breaks become blanks; a statement may span lines; the first keeps its blanks.
      {{"  select", "1;", "", "select 2;"}, {"  select 1", "select 2"}},
      // The split knows nothing of quotes.
      {{"select 'a;b'"}, {"select 'a", "b'"}},
      // An empty editor, or a ";" before anything else: an empty first statement.
      {{""}, {" "}},
      {{"; select 1"}, {"", "select 1"}},
      {{";;"}, {""}},
      // Comment lines are emptied; a "#" after blanks is ordinary text.
      {{"# note", "select 1;", "// more", "  # sent; select 2"}, {" select 1", "# sent", "select 2"}},
  };
  for (const Case& c : cases) {
    const TSqlPreparation p = PrepareStatements(c.lines, {});
    EXPECT_EQ(Texts(p.statements), c.statements) << c.lines.join('|').toStdString();
    for (const TSqlStatement& s : p.statements) EXPECT_EQ(s.mode, TSqlMode::Run);
  }
}

TEST(SqlPrepare, BreakpointsPauseTheirStatement) {
  const TSqlPreparation p = PrepareStatements(
      {"create table a (x int);", "insert into a values (1);", "insert into a values (2);"}, {1});
  ASSERT_EQ(p.statements.size(), 3);
  EXPECT_EQ(p.statements[0], (TSqlStatement{"create table a (x int)", TSqlMode::Run, -1}));
  EXPECT_EQ(p.statements[1], (TSqlStatement{"insert into a values (1)", TSqlMode::Pause, 1}));
  EXPECT_EQ(p.statements[2], (TSqlStatement{"insert into a values (2)", TSqlMode::Run, -1}));
  EXPECT_TRUE(p.removedBreakpoints.isEmpty());

  // A statement over several breakpoint lines pauses at the first; every marker goes.
  const TSqlPreparation q = PrepareStatements({"select", "a,", "b from t"}, {2, 1});
  ASSERT_EQ(q.statements.size(), 1);
  EXPECT_EQ(q.statements[0], (TSqlStatement{"select a, b from t ", TSqlMode::Pause, 1}));

  // Line numbers beyond eight digits' worth of lines still come back exactly.
  QStringList many(12, QString());
  many << "select 1";
  const TSqlPreparation r = PrepareStatements(many, {12});
  EXPECT_EQ(r.statements.last().line, 12);
  EXPECT_FALSE(r.statements.last().text.contains(QChar(1)));
}

TEST(SqlPrepare, BreakpointsOnCommentLinesAreRemoved) {
  const TSqlPreparation p = PrepareStatements({"# a", "select 1;", "//b", "select 2"}, {0, 2, 3});
  EXPECT_EQ(p.removedBreakpoints, (QList<int>{2, 0}));
  ASSERT_EQ(p.statements.size(), 2);
  EXPECT_EQ(p.statements[0].mode, TSqlMode::Run);
  EXPECT_EQ(p.statements[1], (TSqlStatement{"select 2", TSqlMode::Pause, 3}));
}

// --- Running against a fake window and connection ---

struct FakeTarget : TSqlRunTarget {
  QStringList sent;                     // commands and queries, in order
  std::map<QString, QString> failures;  // statement -> server message
  std::map<QString, int> rows;          // query -> row count
  QString showFailure;
  qint64 affected = 0;
  QString statusText;
  bool resumeEnabled = false;
  QList<int> removed;
  bool monitorWasOn = false;

  void check(const QString& sql) {
    sent << sql;
    monitorWasOn = monitorWasOn || TMySQLMonitor::instance().active();
    auto it = failures.find(sql);
    if (it != failures.end()) throw EMyError(it->second);
  }
  void removeBreakpoint(int line) override { removed << line; }
  void execCommand(const QString& sql) override {
    if (!sql.startsWith("use ")) check(sql);
    else if (failures.count(sql)) throw EMyError(failures[sql]);
  }
  qint64 rowsAffected() override { return affected; }
  QString lastQuery;
  void openQuery(const QString& sql) override {
    check(sql);
    lastQuery = sql;
  }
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
    THistoryLog::instance().clear();
    run.setCaption("local.shop.q1");
    run.setWorkingDatabase("shop");
  }
  QStringList history() const { return THistoryLog::instance().lines(); }
  static QStringList Header() { return {"##########", "local.shop.q1", " "}; }
};

TEST_F(SqlRunFixture, AQueryEndsTheRunAndWarnsAboutTheRest) {
  run.Execute({"select 1; select 2"}, {});
  EXPECT_EQ(target.sent, (QStringList{"select 1"}));
  EXPECT_EQ(history(), (Header() + QStringList{"select 1", "RR: 1", "----------"}));
  EXPECT_EQ(prompts.messages(), (QStringList{TSqlRun::kMultipleSelects}));
  EXPECT_FALSE(run.active());
  EXPECT_TRUE(target.statusText.startsWith("1  (time: ")) << target.statusText.toStdString();
  EXPECT_TRUE(target.statusText.endsWith(")"));
  EXPECT_FALSE(target.monitorWasOn);
  EXPECT_TRUE(TMySQLMonitor::instance().active());
}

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

TEST_F(SqlRunFixture, APauseBeforeTheFirstStatementTakesNoTime) {
  run.Execute({"select 1"}, {0});
  EXPECT_TRUE(target.sent.isEmpty());
  EXPECT_TRUE(run.active());
  EXPECT_EQ(target.statusText, "  (time: 00.000)");
}

TEST_F(SqlRunFixture, StopEndsAPausedRun) {
  run.Execute({"insert into a values (1);", "insert into a values (2)"}, {1});
  ASSERT_TRUE(run.active());
  run.Stop();
  EXPECT_FALSE(run.active());
  EXPECT_FALSE(target.resumeEnabled);
  // The next Execute prepares afresh.
  run.Execute({"delete from a"}, {});
  EXPECT_EQ(target.sent, (QStringList{"insert into a values (1)", "delete from a "}));
  EXPECT_EQ(history().count("##########"), 2);
}

TEST_F(SqlRunFixture, BreakpointOnACommentLineIsRemoved) {
  run.Execute({"# old", "insert into a values (1)"}, {0});
  EXPECT_EQ(target.removed, (QList<int>{0}));
  EXPECT_EQ(target.sent, (QStringList{"insert into a values (1) "}));
  EXPECT_FALSE(run.active());
}

TEST_F(SqlRunFixture, ShowIsAQueryAndAParenthesisACommand) {
  run.Execute({"(select 1); show tables"}, {});
  EXPECT_EQ(history(), (Header() + QStringList{"(select 1)", "AR: 0", "----------", "show tables", "RR: 1", "----------"}));
}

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

TEST_F(SqlRunFixture, AResultThatCannotBeShownCountsNoRows) {
  target.showFailure = "broken";
  run.Execute({"select 1;"}, {});
  EXPECT_EQ(prompts.messages(), (QStringList{"ERROR while showing data!\r\n\r\nbroken"}));
  EXPECT_EQ(history(), (Header() + QStringList{"select 1", "RR: 0", "----------"}));
}

TEST_F(SqlRunFixture, AFailingUseStartsNoRun) {
  target.failures["use `shop`"] = "Unknown database 'shop'";
  run.Execute({"select 1"}, {});
  EXPECT_EQ(prompts.messages(), (QStringList{"Unknown database 'shop'"}));
  EXPECT_TRUE(history().isEmpty());
  EXPECT_FALSE(run.active());
  EXPECT_TRUE(target.sent.isEmpty());
}

// --- Running on the test server ---

struct ServerTarget : TSqlConnectionTarget {
  using TSqlConnectionTarget::TSqlConnectionTarget;
  QString statusText;
  void removeBreakpoint(int) override {}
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

TEST_F(SqlRunServer, AnEmptyFirstStatementFails) {
  run.Execute({"; create table never (x int)"}, {});
  ASSERT_EQ(prompts.messages().size(), 1);
  EXPECT_TRUE(prompts.lastMessage().startsWith("Transaction: ERROR!\r\n\r\n"));
  EXPECT_GT(prompts.lastMessage().size(), QString("Transaction: ERROR!\r\n\r\n").size());
  EXPECT_TRUE(TestServer::get().column("show tables", "tdb_sql_run").isEmpty());
}

TEST_F(SqlRunServer, AWorkingDatabaseThatIsGoneStartsNoRun) {
  run.setWorkingDatabase("tdb_sql_missing");
  run.Execute({"select 1"}, {});
  ASSERT_EQ(prompts.messages().size(), 1);
  EXPECT_TRUE(prompts.lastMessage().contains("tdb_sql_missing"));
  EXPECT_FALSE(run.active());
}

}  // namespace
