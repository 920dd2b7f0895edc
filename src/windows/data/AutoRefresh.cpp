/*
 * Drives a timer whose interval is one of the fixed choices; on each timeout it calls the refresh
 * callback unless a refresh is already running or the busy callback says no, and a failed refresh
 * switches the timer off.
 */
#include "windows/data/AutoRefresh.h"

#include <QScopedValueRollback>

const QList<int>& TAutoRefresh::choices() {
  static const QList<int> list{0, 2, 5, 10};
  return list;
}

QString TAutoRefresh::caption(int seconds) {
  return seconds <= 0 ? QStringLiteral("Off") : QString::number(seconds) + QStringLiteral(" s");
}

TAutoRefresh::TAutoRefresh(QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, &TAutoRefresh::tick);
}

void TAutoRefresh::setSeconds(int seconds) {
  // An unlisted value such as 3 counts as off; 5 starts the timer at 5000 ms.
  if (!choices().contains(seconds)) seconds = 0;
  if (seconds == seconds_) return;
  seconds_ = seconds;
  if (seconds > 0) timer_.start(seconds * 1000);
  else timer_.stop();
  emit secondsChanged(seconds);
}

bool TAutoRefresh::tick() {
  // A refresh can run the event loop (reading rows, a message): a tick meanwhile waits for
  // the next one.
  if (running_ || !refresh_ || (busy_ && busy_())) {
    ++skipped_;
    return false;
  }
  bool ok = false;
  {
    // The rollback clears running_ again even if refresh_ throws.
    const QScopedValueRollback<bool> guard(running_, true);
    ok = refresh_();
  }
  if (!ok) setSeconds(0);
  return true;
}
