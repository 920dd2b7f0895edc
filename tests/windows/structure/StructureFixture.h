/*
 * Shared setup for the structure tests. StructureFixture points conn at the server TestServer
 * gives, records databases to drop in TearDown and reads SHOW CREATE on a separate connection.
 * StructStatementLog collects every statement the monitor reports while it exists, so tests can
 * filter out the ALTERs. The PrintTo overloads let gtest show Qt strings in failure messages, with
 * lists joined by '|'.
 */
#pragma once
// A connection of its own to the test server, the scripted prompter, settings of the test's
// own, and databases tdb_struct_... dropped when the test ends.
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/MySQLMonitor.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"

#include <QObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

class StructStatementLog : public QObject {
public:
  StructStatementLog() {
    // With this as the context object, Qt disconnects the slot when the log is destroyed, so only
    // statements sent during its lifetime are kept.
    connect(&TMySQLMonitor::instance(), &TMySQLMonitor::event, this, [this](TMySQLMonitor::Kind kind, const QString& text) {
      if (kind == TMySQLMonitor::Kind::Statement) statements << text;
    });
  }
  // Keeps statements that start with "alter table" in any case.
  QStringList alters() const { return statements.filter(QRegularExpression("^alter table", QRegularExpression::CaseInsensitiveOption)); }
  QStringList statements;
};

class StructureFixture : public ::testing::Test {
protected:
  void SetUp() override {
    const TestServer& ts = TestServer::get();
    conn.setServer(ts.host);
    conn.setPort(ts.port);
    conn.setUsername(ts.user);
    conn.setPassword(ts.password);
  }
  void TearDown() override {
    // Closes conn before dropping. Each drop's error is swallowed so one failure neither fails
    // teardown nor skips the remaining drops.
    conn.setConnected(false);
    for (const QString& db : cleanup_) {
      try {
        TestServer::get().exec("DROP DATABASE IF EXISTS `" + db + "`");
      } catch (...) {
      }
    }
  }
  void fresh(const QString& db, const QStringList& statements = {}) {
    cleanup_ << db;
    TestServer::get().freshDatabase(db);
    if (!statements.isEmpty()) TestServer::get().exec(statements, db);
  }
  void dropAfter(const QString& db) { cleanup_ << db; }
  // SHOW CREATE TABLE, read on a connection of its own.
  static QString showCreate(const QString& db, const QString& table) {
    const TestServer& ts = TestServer::get();
    // A separate connection reads the result without going through conn's session; column 1 of the
    // result holds the CREATE statement.
    TMyConnection c;
    c.setServer(ts.host);
    c.setPort(ts.port);
    c.setUsername(ts.user);
    c.setPassword(ts.password);
    TMyQuery q(&c);
    q.Open("show create table `" + db + "`.`" + table + "`");
    return q.cellText(0, 1);
  }

  TempSettings settings;
  ScriptedPrompter prompter;
  TMyConnection conn;

private:
  QStringList cleanup_;
};
