#include "app/HistoryLog.h"
#include "app/ui/HistoryPanel.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

void Fill(THistoryLog& log, int count, const QString& prefix) {
  for (int i = 0; i < count; ++i) log.report(QStringLiteral("%1 %2 from a table with a rather long name").arg(prefix).arg(i));
}

}  // namespace

TEST(HistoryPanel, KeepsShowingTheEndUntilTheUserScrollsUp) {
  THistoryLog log;
  THistoryPanel panel(log);
  panel.resize(320, 200);
  panel.show();
  QScrollBar* bar = panel.verticalScrollBar();

  Fill(log, 60, "select");
  QCoreApplication::processEvents();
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
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(panel.showsEnd());

  // Back at the end, and after a clear, it follows again.
  log.clear();
  Fill(log, 60, "delete");
  QCoreApplication::processEvents();
  EXPECT_EQ(bar->value(), bar->maximum());
}
