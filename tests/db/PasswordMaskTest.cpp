// Masking of secrets in what the SQL monitor passes on, and the monitor's switch.
#include "DbTestUtil.h"
#include "db/MyQuery.h"
#include "db/PasswordMask.h"

#include <gtest/gtest.h>

// Each case gives an input and its exact masked form. Only the secret literals become '***', and
// double quotes become single quotes.
TEST(MaskPasswords, Statements) {
  const struct { const char* sql; const char* masked; } cases[] = {
      // nothing to mask
      {"select * from t where a = 'x'", "select * from t where a = 'x'"},
      {"show databases;", "show databases;"},
      // IDENTIFIED BY, any case, either quote, escaped quotes inside
      {"CREATE USER 'bob'@'%' IDENTIFIED BY 'secret'", "CREATE USER 'bob'@'%' IDENTIFIED BY '***'"},
      {"create user bob identified by \"secret\"", "create user bob identified by '***'"},
      {"GRANT ALL ON *.* TO bob@localhost IdEnTiFiEd By 'se\\'cr''et' WITH GRANT OPTION",
       "GRANT ALL ON *.* TO bob@localhost IdEnTiFiEd By '***' WITH GRANT OPTION"},
      {"ALTER USER a IDENTIFIED BY 'x1', b IDENTIFIED BY 'x2'",
       "ALTER USER a IDENTIFIED BY '***', b IDENTIFIED BY '***'"},
      {"CREATE USER a IDENTIFIED\n  BY\t'x'", "CREATE USER a IDENTIFIED\n  BY\t'***'"},
      // the stored hash form
      {"GRANT USAGE ON *.* TO bob IDENTIFIED BY PASSWORD '*ABCDEF'",
       "GRANT USAGE ON *.* TO bob IDENTIFIED BY PASSWORD '***'"},
      // authentication plugins
      {"CREATE USER a IDENTIFIED WITH mysql_native_password BY 'pw'",
       "CREATE USER a IDENTIFIED WITH mysql_native_password BY '***'"},
      {"CREATE USER a IDENTIFIED WITH 'mysql_native_password' AS '*HASH'",
       "CREATE USER a IDENTIFIED WITH 'mysql_native_password' AS '***'"},
      {"CREATE USER a IDENTIFIED VIA ed25519 USING 'hash'",
       "CREATE USER a IDENTIFIED VIA ed25519 USING '***'"},
      {"CREATE USER a IDENTIFIED VIA ed25519 USING PASSWORD('pw')",
       "CREATE USER a IDENTIFIED VIA ed25519 USING PASSWORD('***')"},
      {"ALTER USER a IDENTIFIED BY 'new' REPLACE 'old'", "ALTER USER a IDENTIFIED BY '***' REPLACE '***'"},
      // PASSWORD() and OLD_PASSWORD()
      {"SELECT PASSWORD('pw'), old_password ( \"pw2\" ), 'kept'",
       "SELECT PASSWORD('***'), old_password ( '***' ), 'kept'"},
      // SET PASSWORD
      {"SET PASSWORD FOR 'bob'@'localhost' = PASSWORD('pw')",
       "SET PASSWORD FOR 'bob'@'localhost' = PASSWORD('***')"},
      {"set password for bob@'%' = 'pw'", "set password for bob@'%' = '***'"},
      {"SET PASSWORD = '*HASH'", "SET PASSWORD = '***'"},
      {"CHANGE MASTER TO MASTER_HOST='h', MASTER_PASSWORD='pw'",
       "CHANGE MASTER TO MASTER_HOST='h', MASTER_PASSWORD='***'"},
      // comments, identifiers and other literals stay
      {"/* IDENTIFIED BY 'c' */ CREATE USER `IDENTIFIED BY` IDENTIFIED BY 'x' -- BY 'y'",
       "/* IDENTIFIED BY 'c' */ CREATE USER `IDENTIFIED BY` IDENTIFIED BY '***' -- BY 'y'"},
      {"select 'IDENTIFIED BY ''x''' as t", "select 'IDENTIFIED BY ''x''' as t"},
      // several statements
      {"CREATE USER a IDENTIFIED BY 'p'; SELECT 'q' BY 'r'",
       "CREATE USER a IDENTIFIED BY '***'; SELECT 'q' BY 'r'"},
      // an unterminated literal is still hidden
      {"CREATE USER a IDENTIFIED BY 'unterminated", "CREATE USER a IDENTIFIED BY '***'"},
  };
  // The raw SQL is printed on failure so the failing case can be identified.
  for (const auto& c : cases)
    EXPECT_EQ(MaskPasswords(QString::fromUtf8(c.sql)), QString::fromUtf8(c.masked)) << c.sql;
}

// The secrets removed from the statement are collected so that MaskSecrets can hide them when the
// server echoes them back inside an error message.
TEST(MaskPasswords, CollectsSecretsForErrorMessages) {
  QStringList secrets;
  MaskPasswords("CREATE USER a IDENTIFIED BY 'tops3cret' xx", &secrets);
  EXPECT_EQ(secrets, QStringList{"tops3cret"});
  EXPECT_EQ(MaskSecrets("near 'IDENTIFIED BY 'tops3cret' xx' at line 1", secrets),
            "near 'IDENTIFIED BY '***' xx' at line 1");
}

// The monitor must report one Connect and one Disconnect as user@host:port, three statements in
// order with secrets masked, and one Error. No event may contain the secret or the connection
// password.
TEST(MySQLMonitor, ReportsStatementsConnectsAndErrorsMasked) {
  MonitorRecorder rec;
  {
    TMyConnection c;
    pointAtTestServer(c);
    c.setConnected(true);
    c.ExecSQL("SELECT PASSWORD('hunter2')");
    TMyQuery q(&c);
    q.Open("SELECT 1");
    // The doubled BY makes the server refuse the statement, yet both the statement and the
    // server's error text must come through masked.
    EXPECT_THROW(c.ExecSQL("CREATE USER tdb_db_x@localhost IDENTIFIED BY BY 'hunter2'"), EMyError);
    // Closing inside the block produces the Disconnect event while the recorder still listens.
    c.setConnected(false);
  }
  const TestServer& s = TestServer::get();
  EXPECT_EQ(rec.texts(TMySQLMonitor::Kind::Connect),
            QStringList{QStringLiteral("Connect: %1@%2:%3").arg(s.user, s.host).arg(s.port)});
  EXPECT_EQ(rec.texts(TMySQLMonitor::Kind::Disconnect),
            QStringList{QStringLiteral("Disconnect: %1@%2:%3").arg(s.user, s.host).arg(s.port)});
  const QStringList statements = rec.texts(TMySQLMonitor::Kind::Statement);
  ASSERT_EQ(statements.size(), 3);
  EXPECT_EQ(statements[0], "SELECT PASSWORD('***')");
  EXPECT_EQ(statements[1], "SELECT 1");
  EXPECT_EQ(statements[2], "CREATE USER tdb_db_x@localhost IDENTIFIED BY BY '***'");
  const QStringList errors = rec.texts(TMySQLMonitor::Kind::Error);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Error: You have an error in your SQL syntax")) << errors[0].toStdString();
  for (const QString& t : rec.all()) {
    EXPECT_FALSE(t.contains("hunter2")) << t.toStdString();
    EXPECT_FALSE(t.contains(s.password)) << t.toStdString();
  }
}

// While the monitor is off, neither statements nor errors are passed on. Switching it back on
// resumes with the next statement.
TEST(MySQLMonitor, SwitchedOffPassesNothingAndOnAgainResumes) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  MonitorRecorder rec;
  ASSERT_TRUE(TMySQLMonitor::instance().active());  // active from the start
  TMySQLMonitor::instance().setActive(false);
  c.ExecSQL("SELECT 'while off'");
  EXPECT_THROW(c.ExecSQL("SELEC 'bad while off'"), EMyError);
  // Not even the failing statement's error is reported while the monitor is off.
  EXPECT_TRUE(rec.events.isEmpty());
  TMySQLMonitor::instance().setActive(true);
  c.ExecSQL("SELECT 'on again'");
  EXPECT_EQ(rec.all(), QStringList{"SELECT 'on again'"});

  // The scoped switch restores the monitor also when the work fails.
  rec.events.clear();
  // The exception unwinds through TMonitorOff's scope, and the monitor must be active again
  // afterwards even though the work failed.
  try {
    TMonitorOff off;
    EXPECT_FALSE(TMySQLMonitor::instance().active());
    c.ExecSQL("SELEC 'failing while off'");
  } catch (const EMyError&) {
  }
  EXPECT_TRUE(TMySQLMonitor::instance().active());
  // The failing statement ran while the monitor was off, so nothing was recorded.
  EXPECT_TRUE(rec.events.isEmpty());
}
