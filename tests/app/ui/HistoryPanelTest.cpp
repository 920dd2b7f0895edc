#include "app/HistoryLog.h"
#include "app/ui/HistoryPanel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void Fill(THistoryLog& log, int count, const QString& prefix) {
  for (int i = 0; i < count; ++i) log.report(QStringLiteral("%1 %2 from a table with a rather long name").arg(prefix).arg(i));
}

// Runs the event loop for ms milliseconds.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

TEST(HistoryPanel, KeepsShowingTheEndUntilTheUserScrollsUp) {
  THistoryLog log;
  THistoryPanel panel(log);
  panel.resize(320, 200);
  panel.show();
  QScrollBar* bar = panel.verticalScrollBar();

  Fill(log, 60, "select");
  Wait(2 * THistoryPanel::kBatchMs);
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  // Narrower (the panel opened or its splitter moved): the lines wrap and the end moves.
  panel.resize(140, 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(panel.showsEnd());

  // Scrolled up by the user: new lines do not pull the view down.
  bar->setValue(0);
  Fill(log, 5, "update");
  Wait(2 * THistoryPanel::kBatchMs);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(panel.showsEnd());

  // Back at the end, and after a clear, it follows again.
  log.clear();
  Fill(log, 60, "delete");
  Wait(2 * THistoryPanel::kBatchMs);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(HistoryPanel, KeepsTheBoundWithAMarkerForTheLinesThatLeft) {
  THistoryLog log;
  log.setMaxLines(100);
  THistoryPanel panel(log);
  panel.resize(320, 200);
  panel.show();

  for (int i = 0; i < 60; ++i) log.appendLine(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(log.lines().size(), 60);
  EXPECT_EQ(log.trimmedLines(), 0);

  // Past the bound: a tenth of it leaves at once, the marker taking the first place.
  for (int i = 60; i < 101; ++i) log.appendLine(QStringLiteral("line %1").arg(i));
  QStringList expected{THistoryLog::kTrimmedMarker.arg(12)};
  for (int i = 12; i < 101; ++i) expected << QStringLiteral("line %1").arg(i);
  EXPECT_EQ(log.lines(), expected);

  // The marker counts every line removed; the newest lines are always kept in order.
  for (int i = 101; i < 1000; ++i) log.report(QStringLiteral("select %1").arg(i));
  const QStringList lines = log.lines();
  EXPECT_LE(lines.size(), 100);
  const qint64 appended = 101 + 2 * 899;
  EXPECT_EQ(lines.first(), THistoryLog::kTrimmedMarker.arg(appended - (lines.size() - 1)));
  EXPECT_EQ(lines.last(), THistoryLog::kSeparator);
  EXPECT_EQ(lines.at(lines.size() - 2), "select 999");

  // The panel shows the same text once its batch is in.
  panel.flush();
  EXPECT_EQ(panel.toPlainText(), log.text());
  log.appendLine("one more");
  panel.flush();
  EXPECT_EQ(panel.toPlainText(), log.text());

  // A lower bound trims at once; a clear starts the count again.
  log.setMaxLines(10);
  panel.flush();
  EXPECT_EQ(log.lines().size(), 10);
  EXPECT_EQ(panel.toPlainText(), log.text());
  log.clear();
  log.appendLine("fresh");
  panel.flush();
  EXPECT_EQ(panel.toPlainText(), "fresh");
  EXPECT_EQ(log.trimmedLines(), 0);
}

TEST(HistoryPanel, AHiddenPanelShowsItsLinesWhenOpened) {
  THistoryLog log;
  THistoryPanel panel(log);
  panel.resize(320, 200);
  log.report("select 1");
  Wait(2 * THistoryPanel::kBatchMs);
  EXPECT_EQ(panel.toPlainText(), "");  // hidden: nothing laid out
  panel.show();
  Wait(2 * THistoryPanel::kBatchMs);
  EXPECT_EQ(panel.toPlainText(), "select 1\n--------------");
}
