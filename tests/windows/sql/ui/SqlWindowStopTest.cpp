// A statement of an SQL window that runs long: the program goes on meanwhile, Stop ends it as
// a failed statement, and closing the window during the run asks and stops it on the server.
#include "SqlWindowFixture.h"
#include "windows/sql/ui/SqlEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

// The callback runs only while an event loop turns. A long acExecuteSqlExecute keeps events
// flowing, so a callback scheduled before the call fires in the middle of the run.
void after(int ms, std::function<void()> f) { QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f)); }

// Counts paint events on the watched widget and returns false, so painting goes on unchanged.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Statements of the given session that sleep (other test programs may sleep at the same time).
int sleepingStatements(quint64 session) {
  // Restricted to one session id, because other programs on the server may run sleep at the same
  // moment.
  return TestServer::get()
      .value(QStringLiteral("select count(*) from information_schema.processlist where id = %1 and info like "
                            "'select sleep(%'")
                 .arg(session))
      .toInt();
}

}  // namespace

TEST_F(SqlWindowTest, StopEndsALongStatementWhileTheProgramGoesOn) {
  frame.show();
  TfrmSql* w = newWindow("select sleep(3)");
  w->show();
  QCoreApplication::processEvents();
  PaintCounter counter;
  w->statusPanel->installEventFilter(&counter);
  int ticks = 0;
  QTimer timer;
  // Ticks every 50 ms and asks for a repaint. At least 5 ticks and some paints show that the event
  // loop kept running during sleep(3).
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    w->statusPanel->update();
  });
  timer.start(50);
  bool stopEnabled = false, executeEnabled = true;
  QElapsedTimer clock;
  // At 600 ms it records the action states mid-run, then presses Stop. The clock measures the time
  // from Stop until execute returns, which must be under one second.
  after(600, [&] {
    stopEnabled = w->acStopSql->isEnabled();
    executeEnabled = w->acExecuteSql->isEnabled();
    clock.start();
    w->acStopSql->trigger();
  });
  w->acExecuteSqlExecute();
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_GE(ticks, 5);
  EXPECT_GT(counter.paints, 0);
  EXPECT_TRUE(stopEnabled);
  EXPECT_FALSE(executeEnabled);
  EXPECT_FALSE(w->Running());
  EXPECT_FALSE(w->run().active());
  EXPECT_FALSE(w->acStopSql->isEnabled());
  // The first three lines are the run's header ("##########", the caption, a blank line), so what
  // remains is the statement, its error and the separator.
  const QStringList history = THistoryLog::instance().lines().mid(3);
  ASSERT_EQ(history.size(), 3);
  EXPECT_EQ(history[0].trimmed(), "select sleep(3)");
  EXPECT_EQ(history.mid(1), (QStringList{"ERROR: Query execution was interrupted", "----------"}));
  EXPECT_EQ(prompts.lastMessage(), "Query: ERROR!\r\n\r\nERROR 1317: Query execution was interrupted");

  // The connection goes on with the next statement.
  w->editor->setText("select 5");
  // The same connection then runs a normal statement; "1" is the row count shown in the status.
  w->acExecuteSqlExecute();
  EXPECT_TRUE(w->statusText().startsWith("1  (time: ")) << w->statusText().toStdString();
}

TEST_F(SqlWindowTest, ASecondWindowOnTheBusyConnectionIsToldSo) {
  TfrmSql* first = newWindow("select sleep(1)");
  TfrmSql* second = newWindow("select 1");
  // At 300 ms the first window is still inside sleep(1). The second window's execute must produce
  // exactly one "is busy" message, and the first window still finishes normally.
  after(300, [&] { second->acExecuteSqlExecute(); });
  first->acExecuteSqlExecute();
  const QStringList messages = prompts.messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.first().endsWith("is busy: select sleep(1)")) << messages.first().toStdString();
  EXPECT_TRUE(first->statusText().startsWith("1  (time: "));
}

TEST_F(SqlWindowTest, ClosingDuringARunAsksAndStopsTheStatement) {
  TfrmSql* w = newWindow("select sleep(5)");
  QPointer<TfrmSql> guard(w);
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  // Answers are consumed in order: the first close gets No, the second gets Yes.
  prompts.answer(TAnswer::No);   // first: keep it running
  prompts.answer(TAnswer::Yes);  // then: stop and close
  TMyConnection* c = db->as<TDatabaseNode>()->Connection();
  // Connecting now fixes the session id the statement will run on, so the processlist can be
  // checked for it.
  c->setConnected(true);
  const quint64 session = c->connectionId();
  int sleeping = -1;
  // After the first close is answered No, the window still exists and its sleep is still on the
  // server.
  after(300, [&] {
    sub->close();
    EXPECT_TRUE(guard);
    sleeping = sleepingStatements(session);
  });
  after(600, [&] { sub->close(); });
  QElapsedTimer clock;
  clock.start();
  w->acExecuteSqlExecute();
  // Far below the five seconds of sleep(5), so the statement was cut short rather than left to
  // finish.
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(sleeping, 1);
  EXPECT_EQ(prompts.questions(), (QStringList{TfrmSql::kStillRunning, TfrmSql::kStillRunning}));
  // Runs the deferred deletion so that the QPointer reports the window as gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  // No sleeping statement is left for the session once the window closed.
  EXPECT_EQ(sleepingStatements(session), 0);
}
