#pragma once
// TMySQLMonitor: the one process-wide observer of the database access layer. Every statement
// that a connection, query or script sends passes through it, as do connect, disconnect and
// error events; the main window's history log listens to its signal. It is active from the
// start of the program; callers switch it off and on around work they do not want logged.
// Passwords inside statements are masked before anything leaves the monitor (PasswordMask.h).
#include <QObject>
#include <QString>
#include <QStringList>

class TMySQLMonitor : public QObject {
  Q_OBJECT
public:
  enum class Kind { Statement, Connect, Disconnect, Error };
  Q_ENUM(Kind)

  static TMySQLMonitor& instance();

  void setActive(bool active) { active_ = active; }
  bool active() const { return active_; }

  // Reports of the access layer. statement() masks passwords; error() masks the given secrets
  // (those found in the failed statement) and prefixes "Error: ".
  void statement(const QString& sql);
  void connectEvent(const QString& text);
  void disconnectEvent(const QString& text);
  void error(const QString& message, const QStringList& secrets = {});
  // Something the user must hear even while the monitor is off (a replaced connection):
  // given as a Connect event.
  void notice(const QString& text);

signals:
  // The text as the history log shows it (already masked).
  void event(TMySQLMonitor::Kind kind, const QString& text);

private:
  TMySQLMonitor() = default;
  bool listening() const;

  bool active_ = true;
};

// Switches the monitor off for its lifetime and restores the previous state afterwards, also
// when the work in between throws.
class TMonitorOff {
public:
  TMonitorOff() : was_(TMySQLMonitor::instance().active()) { TMySQLMonitor::instance().setActive(false); }
  ~TMonitorOff() { TMySQLMonitor::instance().setActive(was_); }
  TMonitorOff(const TMonitorOff&) = delete;
  TMonitorOff& operator=(const TMonitorOff&) = delete;

private:
  bool was_;
};
