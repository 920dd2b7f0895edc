// Running a report's saved SQL against the test server: values in quotes in both escape
// modes, the statements before the query, stops that send nothing, the run-after SQL.
#include "ReportTreeFixture.h"

#include "windows/reports/ReportRun.h"

namespace {

// The database this fixture creates and the checks query directly.
const QString kDb = QStringLiteral("tdb_rrun");

class ReportRun : public ReportTreeFixture {
protected:
  void SetUp() override {
    ReportTreeFixture::SetUp();
    // The rows hold a quote and a semicolon, and the log table receives the run-after statements.
    dbItem = open(kDb, {"create table t (id int, name varchar(40))", "insert into t values (1, 'O''Brien'), (2, 'x;y')",
                        "create table log (m varchar(40))"});
  }
  TReportNode* report(const QStringList& sql, const QList<QStringList>& params = {}, const QStringList& after = {}) {
    item = addReport(dbItem, "r", sql, params, after);
    // A null node means the report could not be added, which the tests catch with ASSERT_TRUE.
    return item ? item->as<TReportNode>() : nullptr;
  }
  TTreeItem* dbItem = nullptr;
  TTreeItem* item = nullptr;
};

TEST_F(ReportRun, ValuesInQuotesComeBackUnchangedInBothEscapeModes) {
  TReportNode* r = report({"select '<P>v<\\P>' as single_q, \"<P>v<\\P>\" as double_q"}, {{"v"}});
  ASSERT_TRUE(r);
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    // The session mode changes how the server reads backslashes, so each value must come back
    // unchanged under both modes.
    conn(dbItem)->ExecSQL(QStringLiteral("set session sql_mode = '%1'").arg(mode));
    for (const QString& value : {QString("O'Brien"), QString("say \"hi\""), QString("C:\\dir\\"), QString("a;b"),
                                 QString("it\\'s"), QString::fromUtf8("Ærø ω")}) {
      prompter.input(value);
      const auto prepared = PrepareReportQuery(*r);
      ASSERT_TRUE(prepared) << mode;
      const auto q = OpenReportQuery(*prepared);
      ASSERT_EQ(q->rowCount(), 1);
      // Without ANSI_QUOTES the server treats a double-quoted value as a string, so both columns
      // must equal the answer.
      EXPECT_EQ(q->cellText(0, 0), value) << mode << " " << value.toStdString();
      EXPECT_EQ(q->cellText(0, 1), value) << mode << " " << value.toStdString();
    }
  }
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
}

TEST_F(ReportRun, StatementsBeforeTheQueryRunAfterUseAndNoneAfterIt) {
  // The # line is dropped, the set statement runs before the query, and the insert after the query
  // is never sent.
  TReportNode* r = report({"# totals", "set @who = '<P>who<\\P>';", "select id from t where name = @who;",
                           "insert into log values ('never')"},
                          {{"who", "Text", "O'Brien"}});
  ASSERT_TRUE(r);
  // Another database is made current first, so the expected "use" shows that the report switches
  // to its own one.
  conn(dbItem)->ExecSQL("use mysql");
  prompter.input("O'Brien");
  StatementLog log;
  const auto prepared = PrepareReportQuery(*r);
  ASSERT_TRUE(prepared);
  // Only these statements are sent during preparation; the query itself is held back for
  // OpenReportQuery.
  EXPECT_EQ(log.statements, QStringList({"use `tdb_rrun`", "set @who = 'O''Brien'"}));
  EXPECT_EQ(prepared->query, "select id from t where name = @who");
  const auto q = OpenReportQuery(*prepared);
  ASSERT_EQ(q->rowCount(), 1);
  EXPECT_EQ(q->cellText(0, 0), "1");
  // The log stays empty: nothing after the query was executed.
  EXPECT_EQ(TestServer::get().value("select count(*) from log", kDb), "0");
}

TEST_F(ReportRun, RunAfterGetsTheSameValues) {
  TReportNode* r = report({"select * from t where id = <P>id<\\P>"}, {{"id", "Number"}, {"who"}},
                          {"insert into log values ('<P>who<\\P>');", "insert into log values ('<P>id<\\P>')"});
  ASSERT_TRUE(r);
  prompter.input("2");
  prompter.input("O'Brien");
  const auto prepared = PrepareReportQuery(*r);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(OpenReportQuery(*prepared)->rowCount(), 1);
  RunAfter(*prepared);
  // The run-after statements run in order and reuse both answers, escaped for their quotes.
  EXPECT_EQ(TestServer::get().column("select m from log", kDb), QStringList({"O'Brien", "2"}));
}

TEST_F(ReportRun, StopsSendNothingAndSaySo) {
  // No query at all.
  TReportNode* r = report({"update t set id = id + 1;", "delete from log"});
  ASSERT_TRUE(r);
  {
    StatementLog log;
    // Without any query statement nothing is sent at all, not even the updates in front of it.
    EXPECT_FALSE(PrepareReportQuery(*r));
    EXPECT_TRUE(log.statements.isEmpty()) << log.statements.join(" | ").toStdString();
    EXPECT_EQ(prompter.lastMessage(), NoQueryMessage(*r));
  }
  // Cancelling the second of three parameters.
  r = report({"delete from log; select <P>a<\\P>, <P>b<\\P>, <P>c<\\P>"}, {{"a"}, {"b"}, {"c"}});
  ASSERT_TRUE(r);
  {
    prompter.clear();
    prompter.input("1");
    prompter.cancelInput();
    StatementLog log;
    // Cancelling sends nothing, not even the delete in front of the select, and shows no message.
    EXPECT_FALSE(PrepareReportQuery(*r));
    EXPECT_TRUE(log.statements.isEmpty());
    EXPECT_TRUE(prompter.messages().isEmpty());
  }
  // A damaged parameter file.
  write(r->ParamFile, "Ver\x01\x02");
  {
    prompter.clear();
    StatementLog log;
    EXPECT_FALSE(PrepareReportQuery(*r));
    EXPECT_TRUE(log.statements.isEmpty());
    EXPECT_TRUE(prompter.lastMessage().contains(r->ParamFile));
    EXPECT_TRUE(prompter.inputRequests.empty());
  }
  // The database has gone from the tree.
  tree().deleteItem(dbItem);
  {
    prompter.clear();
    // This node points to a path under a database that is no longer in the tree.
    TReportNode orphan;
    orphan.TreePath = "local.gone.r";
    orphan.SqlList = {"select 1"};
    EXPECT_FALSE(PrepareReportQuery(orphan));
    EXPECT_EQ(prompter.lastMessage(), NoDatabaseMessage(orphan));
  }
}

}  // namespace
