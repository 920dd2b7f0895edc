#pragma once
// "Auto refresh" of a view that shows the server's state (the process list): off, every 2, 5
// or 10 seconds. A tick runs the refresh only when the previous one has ended and the view's
// connection is not busy with another statement; otherwise the tick is skipped and the next
// one tries again.
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class TAutoRefresh : public QObject {
  Q_OBJECT
public:
  // The choices, in menu order: seconds between refreshes (0: off) and their captions.
  static const QList<int>& choices();
  static QString caption(int seconds);  // "Off", "2 s", ...

  explicit TAutoRefresh(QObject* parent = nullptr);

  // busy: whether the view cannot refresh now (its connection runs a statement, rows are being
  // read); refresh: one refresh, false when it failed (auto refresh then goes off).
  void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
  void setRefresh(std::function<bool()> refresh) { refresh_ = std::move(refresh); }

  void setSeconds(int seconds);  // 0 or a choice; anything else counts as off
  int seconds() const { return seconds_; }
  bool active() const { return timer_.isActive(); }
  int interval() const { return timer_.interval(); }

  // One tick of the timer (public so that tests need not wait). True when it refreshed.
  bool tick();
  int skipped() const { return skipped_; }

signals:
  void secondsChanged(int seconds);

private:
  QTimer timer_;
  std::function<bool()> busy_;
  std::function<bool()> refresh_;
  int seconds_ = 0;
  int skipped_ = 0;
  bool running_ = false;
};
