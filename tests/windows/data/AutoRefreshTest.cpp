/*
 * Checks the auto refresh timer without any window attached. The offered second counts set and
 * clear the timer. Ticks call the refresh callback unless the busy callback says so or a refresh
 * is already running. A refresh that fails switches the timer off.
 */
#include "windows/data/AutoRefresh.h"

#include <gtest/gtest.h>

TEST(AutoRefresh, ChoicesStartAndStopTheTimer) {
  TAutoRefresh auto_;
  struct Case {
    int seconds;
    bool active;
    int interval;
  } cases[] = {{2, true, 2000}, {5, true, 5000}, {10, true, 10000}, {0, false, 0}, {7, false, 0}};
  for (const Case& c : cases) {
    auto_.setSeconds(c.seconds);
    EXPECT_EQ(auto_.active(), c.active) << c.seconds;
    if (c.active) {
      EXPECT_EQ(auto_.interval(), c.interval);
    }
  }
  EXPECT_EQ(TAutoRefresh::caption(0), "Off");
  EXPECT_EQ(TAutoRefresh::caption(5), "5 s");
}

TEST(AutoRefresh, TicksRefreshButSkipWhileBusyOrStillRunning) {
  TAutoRefresh auto_;
  bool busy = false;
  int refreshes = 0;
  bool nestedTickRan = true;
  auto_.setBusy([&] { return busy; });
  auto_.setRefresh([&] {
    ++refreshes;
    // A tick that comes while a refresh runs (the refresh ran the event loop) is skipped.
    if (refreshes == 1) nestedTickRan = auto_.tick();
    return true;
  });
  auto_.setSeconds(2);
  EXPECT_TRUE(auto_.tick());
  EXPECT_FALSE(nestedTickRan);
  EXPECT_EQ(refreshes, 1);
  busy = true;
  EXPECT_FALSE(auto_.tick());
  EXPECT_EQ(refreshes, 1);
  // The nested tick and the busy tick each count as skipped, giving 2.
  EXPECT_EQ(auto_.skipped(), 2);
  busy = false;
  EXPECT_TRUE(auto_.tick());
  EXPECT_EQ(refreshes, 2);
  EXPECT_TRUE(auto_.active());
}

TEST(AutoRefresh, AFailedRefreshTurnsItOff) {
  TAutoRefresh auto_;
  auto_.setRefresh([] { return false; });
  auto_.setSeconds(5);
  // The tick still reports that it ran. The failure then sets the seconds back to 0.
  EXPECT_TRUE(auto_.tick());
  EXPECT_FALSE(auto_.active());
  EXPECT_EQ(auto_.seconds(), 0);
}
