// Statements that wait without freezing: the event loop runs while the server works, a busy
// connection refuses a second statement, KillQuery and the QueryTimeout option stop a
// statement, and a connection closed or killed under a statement ends it with a clear message.
#include "DbTestUtil.h"
#include "db/MyQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs f from the event loop after ms milliseconds (that is, while a statement waits).
void after(int ms, std::function<void()> f) { QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f)); }

EMyError failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EMyError& e) {
    return e;
  }
  ADD_FAILURE() << "no error";
  return EMyError("");
}

bool processListed(quint64 id) {
  return TestServer::get().value(QStringLiteral("select count(*) from information_schema.processlist where id = %1 "
                                                "and info like 'select sleep%'")
                                     .arg(id)) != "0";
}

struct TimeoutReset {
  ~TimeoutReset() { TMyConnection::setQueryTimeout(0); }
};

}  // namespace

TEST(StatementWait, EventLoopRunsWhileTheServerWorks) {
  TMyConnection c;
  pointAtTestServer(c);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(50);
  bool busySeen = false;
  after(300, [&] { busySeen = c.busy() && c.runningStatement() == "select sleep(1)"; });
  TMyQuery q(&c);
  q.Open("select sleep(1)");
  EXPECT_GE(ticks, 10);
  EXPECT_TRUE(busySeen);
  EXPECT_FALSE(c.busy());
  EXPECT_EQ(q.RecordCount(), 1);
}

TEST(StatementWait, BusyConnectionRefusesASecondStatementAndSendsNothing) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setCaption("local.shop");
  c.ExecSQL("set @marker = 0");
  MonitorRecorder monitor;
  QString refused;
  after(200, [&] {
    try {
      c.ExecSQL("set @marker = 1");
    } catch (const EMyError& e) {
      refused = e.message();
    }
  });
  c.ExecSQL("do sleep(1)\n-- second line");
  EXPECT_EQ(refused, "The connection of local.shop is busy: do sleep(1)");
  EXPECT_FALSE(monitor.texts(TMySQLMonitor::Kind::Statement).contains("set @marker = 1"));
  TMyQuery q(&c);
  q.Open("select @marker");
  EXPECT_EQ(q.Fields(0).AsString(), "0");
}

TEST(StatementWait, KillQueryStopsTheStatementAndTheConnectionGoesOn) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  const quint64 id = c.connectionId();
  after(300, [&] { c.KillQuery(); });
  QElapsedTimer clock;
  clock.start();
  // (DO SLEEP would just end early: the server reports a stopped SLEEP only to SELECT.)
  const EMyError e = failureOf([&] { c.ExecSQL("select sleep(10)"); });
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(e.message(), "Query execution was interrupted");
  EXPECT_TRUE(c.connected());
  EXPECT_EQ(c.connectionId(), id);
  TMyQuery q(&c);
  q.Open("select 7");
  EXPECT_EQ(q.Fields(0).AsString(), "7");
}

TEST(StatementWait, QueryTimeoutStopsAStatementWithoutAnswer) {
  TimeoutReset reset;
  TMyConnection::setQueryTimeout(1);
  TMyConnection c;
  pointAtTestServer(c);
  QElapsedTimer clock;
  clock.start();
  TMyQuery q(&c);
  const EMyError e = failureOf([&] { q.Open("select sleep(5)"); });
  EXPECT_LT(clock.elapsed(), 4000);
  EXPECT_EQ(e.message(), QString::fromLatin1(TMyConnection::kQueryTimedOut).arg(1));
  q.Open("select 1");  // usable again, and a quick statement is not stopped
  EXPECT_EQ(q.RecordCount(), 1);
}

TEST(StatementWait, ClosingDuringAStatementStopsItOnTheServer) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  const quint64 id = c.connectionId();
  after(300, [&] { c.setConnected(false); });
  const EMyError e = failureOf([&] { c.ExecSQL("do sleep(10)"); });
  EXPECT_EQ(e.message(), TMyConnection::kClosedWhileRunning);
  EXPECT_FALSE(c.connected());
  EXPECT_FALSE(c.busy());
  EXPECT_FALSE(processListed(id));
  c.ExecSQL("do 1");  // opens again
}

TEST(StatementWait, DestroyingDuringAStatementEndsTheCallSafely) {
  auto* c = new TMyConnection;
  pointAtTestServer(*c);
  c->setConnected(true);
  after(300, [&] { delete c; c = nullptr; });
  TMyConnection* raw = c;
  const EMyError e = failureOf([&] { raw->ExecSQL("do sleep(2)"); });
  EXPECT_EQ(e.message(), TMyConnection::kClosedWhileRunning);
  EXPECT_EQ(c, nullptr);
  EXPECT_TRUE(TMyConnection::busyConnections().isEmpty());
}

TEST(StatementWait, ConnectionKilledOnTheServerEndsInAClearMessage) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  const quint64 id = c.connectionId();
  after(300, [&] { TestServer::get().exec(QStringLiteral("kill connection %1").arg(id)); });
  const EMyError e = failureOf([&] { c.ExecSQL("do sleep(10)"); });
  EXPECT_FALSE(e.message().isEmpty());
  EXPECT_TRUE(e.message().contains("killed", Qt::CaseInsensitive) || e.message().contains("Lost connection"))
      << e.message().toStdString();
  EXPECT_FALSE(c.connected());
}

// Rows read one by one (a window showing how many have come) are the same rows, byte for byte,
// as those read in one go; stopping the read stops the statement and leaves the connection
// usable; a second query takes over a finished result while the first keeps its own.
TEST(StatementWait, RowsReadOneByOneMatchTheStoredOnesAndCanBeStopped) {
  TMyConnection c;
  pointAtTestServer(c);
  const QString sql = "select seq, if(seq % 3 = 0, null, repeat('x', seq % 7)) as t, "
                      "if(seq = 2, unhex('610062'), '') as b from mysql.seq_1_to_5000";
  TMyQuery stored(&c);
  stored.Open(sql);
  TMyQuery counted(&c);
  int calls = 0;
  counted.setFetchProgress([&](int) { return ++calls > 0; });
  counted.Open(sql);
  ASSERT_EQ(counted.rowCount(), stored.rowCount());
  for (int r = 0; r < stored.rowCount(); ++r)
    for (int col = 0; col < 3; ++col) {
      ASSERT_EQ(counted.cellIsNull(r, col), stored.cellIsNull(r, col)) << r;
      ASSERT_EQ(counted.cellBytes(r, col), stored.cellBytes(r, col)) << r << "," << col;
    }
  EXPECT_EQ(counted.cellLength(1, 2), 3);  // a zero byte inside a value

  // Stopped after the first report: the statement ends on the server, the connection goes on.
  TMyQuery big(&c);
  big.setFetchProgress([](int rows) { return rows < 1; });
  const EMyError e = failureOf([&] { big.Open("select a.seq, repeat('y', 100) from mysql.seq_1_to_3000 a, mysql.seq_1_to_1000 b"); });
  EXPECT_EQ(e.message(), QString::fromLatin1(TMyQuery::kFetchStopped));
  EXPECT_FALSE(big.active());
  EXPECT_EQ(big.rowCount(), 0);
  EXPECT_FALSE(c.busy());
  TMyQuery after(&c);
  after.Open("select 42");
  EXPECT_EQ(after.cellText(0, 0), "42");

  // Swapping: the shown query takes the new result, the other one the old.
  stored.swapResult(after);
  EXPECT_EQ(stored.rowCount(), 1);
  EXPECT_EQ(stored.cellText(0, 0), "42");
  EXPECT_EQ(after.rowCount(), 5000);
  EXPECT_EQ(after.connection(), &c);
}
