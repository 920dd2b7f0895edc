#pragma once
// Shared bits of the access-layer tests: a connection pointed at the test server, and a
// recorder of what the SQL monitor passes on.
#include "db/MyConnection.h"
#include "db/MySQLMonitor.h"
#include "support/TestServer.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

inline void pointAtTestServer(TMyConnection& c, const QString& database = {}) {
  const TestServer& s = TestServer::get();
  c.setServer(s.host);
  c.setPort(s.port);
  c.setUsername(s.user);
  c.setPassword(s.password);
  c.setDatabase(database);
}

// Collects the monitor's events while it lives.
class MonitorRecorder {
public:
  MonitorRecorder() {
    conn_ = QObject::connect(&TMySQLMonitor::instance(), &TMySQLMonitor::event,
                             [this](TMySQLMonitor::Kind kind, const QString& text) {
                               events.append({kind, text});
                             });
  }
  ~MonitorRecorder() { QObject::disconnect(conn_); }
  QStringList texts(TMySQLMonitor::Kind kind) const {
    QStringList out;
    for (const auto& e : events)
      if (e.first == kind) out << e.second;
    return out;
  }
  QStringList all() const {
    QStringList out;
    for (const auto& e : events) out << e.second;
    return out;
  }

  QList<QPair<TMySQLMonitor::Kind, QString>> events;

private:
  QMetaObject::Connection conn_;
};
