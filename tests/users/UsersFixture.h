#pragma once
// Accounts on the test server for the accounts tests: every account and role these tests make
// is called tdb_u... / tdb_r... and is dropped again when the test ends. Records everything the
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
  void SetUp() override {
    const TestServer& ts = TestServer::get();
    rootNode.HostName = "local";
    rootNode.HostIP = ts.host;
    rootNode.HostPort = QString::number(ts.port);
    rootNode.HostUser = ts.user;
    rootNode.HostPass = ts.password;
    dropOurs();
    ts.exec({"drop database if exists tdb_u_db", "create database tdb_u_db", "create table tdb_u_db.t (a int)"});
  }
  void TearDown() override {
    dropOurs();
    TestServer::get().exec("drop database if exists tdb_u_db");
  }

  static void dropOurs() {
    const TestServer& ts = TestServer::get();
    for (const QString& row : ts.column("select concat(quote(User), '@', quote(Host)) from mysql.user "
                                        "where (User like 'tdb\\_u%' or User like 'tdb\\_r%') and is_role = 'N'"))
      ts.exec("drop user if exists " + row);
    for (const QString& role : ts.column("select quote(User) from mysql.user where User like 'tdb\\_r%' and is_role = 'Y'"))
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

  ScriptedPrompter prompter;
  TServerNode rootNode;
};
