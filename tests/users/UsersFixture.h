#pragma once
// Accounts on the test server for the accounts tests: every account and role a test program
// makes starts with its own prefix (test programs run side by side on one server) and is
// dropped again when the test ends, as is the database prefix + "_db". Records everything the
// access layer reports (statements and errors) to check that no password gets there.
#include "db/MyConnection.h"
#include "db/MySQLMonitor.h"
#include "support/ScriptedPrompter.h"
#include "support/TestServer.h"
#include "tree/Nodes.h"

#include <gtest/gtest.h>

class MonitorLog : public QObject {
public:
  MonitorLog() {
    connect(&TMySQLMonitor::instance(), &TMySQLMonitor::event, this,
            [this](TMySQLMonitor::Kind, const QString& text) { events << text; });
  }
  QStringList events;
  bool mentions(const QString& secret) const {
    for (const QString& e : events)
      if (e.contains(secret)) return true;
    return false;
  }
};

class UsersFixture : public ::testing::Test {
protected:
  explicit UsersFixture(const QString& prefix) : prefix(prefix), database(prefix + "_db") {}

  void SetUp() override {
    const TestServer& ts = TestServer::get();
    rootNode.HostName = "local";
    rootNode.HostIP = ts.host;
    rootNode.HostPort = QString::number(ts.port);
    rootNode.HostUser = ts.user;
    rootNode.HostPass = ts.password;
    dropOurs();
    ts.exec({"drop database if exists " + database, "create database " + database, "create table " + database + ".t (a int)"});
  }
  void TearDown() override {
    dropOurs();
    TestServer::get().exec("drop database if exists " + database);
  }

  void dropOurs() const {
    const TestServer& ts = TestServer::get();
    const QString like = "User like '" + QString(prefix).replace("_", "\\_") + "%'";
    for (const QString& row :
         ts.column("select concat(quote(User), '@', quote(Host)) from mysql.user where " + like + " and is_role = 'N'"))
      ts.exec("drop user if exists " + row);
    for (const QString& role : ts.column("select quote(User) from mysql.user where " + like + " and is_role = 'Y'"))
      ts.exec("drop role if exists " + role);
  }

  // Whether the account can log in to the test server with the password.
  static bool canLogin(const QString& user, const QString& password) {
    const TestServer& ts = TestServer::get();
    TMyConnection c;
    c.setServer(ts.host);
    c.setPort(ts.port);
    c.setUsername(user);
    c.setPassword(password);
    try {
      c.setConnected(true);
      return true;
    } catch (const EMyError&) {
      return false;
    }
  }
  static QStringList accountsNamed(const QString& user) {
    return TestServer::get().column("select Host from mysql.user where User = '" + user + "'");
  }

  const QString prefix;    // of every account and role
  const QString database;  // with a table t
  ScriptedPrompter prompter;
  TServerNode rootNode;
};
