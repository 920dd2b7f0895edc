// Opening, closing and failing connections; statements and their errors.
#include "DbTestUtil.h"
#include "db/MyQuery.h"
#include "support/ConnectionKiller.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A local port nobody listens on: bound once by us, then released.
int closedLocalPort() {
  // Binds a TCP socket on loopback to port 0 so the kernel picks a free port, reads that port back
  // with getsockname, then closes the socket without ever listening, so a later connect to the
  // port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  // sin_port is in network byte order, so ntohs turns it into the plain number that setPort
  // expects.
  return ntohs(a.sin_port);
}

// Returns the EMyError thrown by opening the connection. If opening succeeds, it records a
// non-fatal gtest failure and returns an error with empty text, so the caller's checks on code and
// message fail as well.
EMyError connectError(TMyConnection& c) {
  try {
    c.setConnected(true);
  } catch (const EMyError& e) {
    return e;
  }
  ADD_FAILURE() << "connected although it should not";
  return EMyError("");
}

}  // namespace

// Opening an open connection must keep the same server connection id. Closing twice must not
// throw. Reopening must produce a new id, which shows a new server session.
TEST(Connection, OpensClosesAndReopens) {
  TMyConnection c;
  pointAtTestServer(c, "mysql");
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(c.serverVersion(), "");
  c.setConnected(true);
  EXPECT_TRUE(c.connected());
  EXPECT_EQ(c.database(), "mysql");
  const quint64 firstId = c.connectionId();
  EXPECT_NE(firstId, 0u);
  EXPECT_TRUE(c.serverVersion().contains("MariaDB")) << c.serverVersion().toStdString();
  EXPECT_GE(c.serverMajorVersion(), 10);
  c.setConnected(true);  // already open: nothing happens
  EXPECT_EQ(c.connectionId(), firstId);
  c.setConnected(false);
  EXPECT_FALSE(c.connected());
  // Closing a connection that is already closed must not throw.
  c.setConnected(false);
  c.setConnected(true);
  EXPECT_TRUE(c.connected());
  EXPECT_NE(c.connectionId(), firstId);
}

// @@port is the server's own TCP port, so a match with the test server's port shows that
// "localhost" connected over TCP to the port that was set.
TEST(Connection, LocalhostMeansTcpToTheGivenPort) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setServer("localhost");
  TMyQuery q(&c);
  q.Open("select @@port");
  EXPECT_EQ(q.cellText(0, 0).toInt(), TestServer::get().port);
}

TEST(Connection, SessionIsUtf8mb4AndCompressionWorks) {
  // Each pass uses a fresh connection, so the compression flag is set before the connection opens.
  for (bool compress : {false, true}) {
    TMyConnection c;
    pointAtTestServer(c);
    c.setCompress(compress);
    EXPECT_EQ(c.compress(), compress);
    TMyQuery q(&c);
    q.Open("select @@character_set_client, @@character_set_results, @@character_set_connection");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(q.cellText(0, i), "utf8mb4");
    q.Open("show session status like 'Compression'");
    // SHOW STATUS yields Variable_name and Value, so column 1 holds "ON" or "OFF".
    EXPECT_EQ(q.cellText(0, 1), compress ? "ON" : "OFF");
  }
}

// The override works without a connection. The major version is the leading number ("3.23.58-log"
// gives 3), and text without one gives 0.
TEST(Connection, ServerVersionOverride) {
  TMyConnection c;
  c.setServerVersionOverride("3.23.58-log");
  EXPECT_EQ(c.serverVersion(), "3.23.58-log");
  EXPECT_EQ(c.serverMajorVersion(), 3);
  c.setServerVersionOverride("garbage");
  EXPECT_EQ(c.serverMajorVersion(), 0);
}

TEST(Connection, WrongPasswordCarriesTheServersText) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setPassword("certainly-wrong");
  // The recorder lives across the failed attempt, so it must see exactly one Error event, carrying
  // the server's text prefixed with "Error: ", and no event may contain the password.
  MonitorRecorder rec;
  const EMyError e = connectError(c);
  EXPECT_EQ(e.code(), 1045);
  EXPECT_TRUE(e.message().startsWith("Access denied for user 'root'@")) << e.message().toStdString();
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(rec.texts(TMySQLMonitor::Kind::Error), QStringList{"Error: " + e.message()});
  for (const QString& t : rec.all()) EXPECT_FALSE(t.contains("certainly-wrong"));
}

TEST(Connection, UnknownDatabaseCarriesTheServersText) {
  TMyConnection c;
  pointAtTestServer(c, "tdb_db_does_not_exist");
  const EMyError e = connectError(c);
  // 1049 is the server's unknown-database code; the message must be the server's own text,
  // unchanged.
  EXPECT_EQ(e.code(), 1049);
  EXPECT_EQ(e.message(), "Unknown database 'tdb_db_does_not_exist'");
}

TEST(Connection, ClosedPortFailsAtOnceWithTheSystemsText) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setPort(closedLocalPort());
  const EMyError e = connectError(c);
  // 2002 is the client-side can't-connect code.
  EXPECT_EQ(e.code(), 2002);
  // The system's reason, not the client library's number.
  EXPECT_EQ(e.message(), "Can't connect to server on '127.0.0.1' (Connection refused)");
  EXPECT_FALSE(c.connected());
}

TEST(Connection, DatabaseChangeOnAnOpenConnection) {
  TestServer::get().freshDatabase("tdb_db_conn");
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  c.setDatabase("tdb_db_conn");
  TMyQuery q(&c);
  q.Open("select database()");
  EXPECT_EQ(q.cellText(0, 0), "tdb_db_conn");
  // FAIL() returns from the test, so reaching it means the switch to a missing database did not
  // throw.
  try {
    c.setDatabase("tdb_db_missing");
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.message(), "Unknown database 'tdb_db_missing'");
  }
}

// ExecSQL opens the closed connection itself. After the three-row insert, lastInsertId is the
// first generated id, 1.
TEST(Connection, ExecSQLOpensAClosedConnectionAndCountsRows) {
  TestServer::get().freshDatabase("tdb_db_conn");
  TMyConnection c;
  pointAtTestServer(c, "tdb_db_conn");
  c.ExecSQL("create table t (id int auto_increment primary key, v int)");
  EXPECT_TRUE(c.connected());
  c.ExecSQL("insert into t (v) values (1), (2), (3)");
  EXPECT_EQ(c.rowsAffected(), 3);
  EXPECT_EQ(c.lastInsertId(), 1u);
  c.ExecSQL("update t set v = 2 where v >= 2");
  EXPECT_EQ(c.rowsAffected(), 2);  // matched rows, also the one already 2
  c.ExecSQL("select * from t");   // a result is read and dropped
  c.ExecSQL("delete from t");
  EXPECT_EQ(c.rowsAffected(), 3);
}

// Each refused statement must yield the server's code and text, a what() with the same UTF-8 text,
// and the SQL that was sent, while the connection stays open.
TEST(Connection, RefusedStatementCarriesTheServersTextAndCode) {
  TMyConnection c;
  pointAtTestServer(c);
  const struct { QString sql; int code; QString start; } cases[] = {
      {"SELEC 1", 1064, "You have an error in your SQL syntax"},
      {"select * from tdb_db_nowhere.t", 1146, "Table 'tdb_db_nowhere.t' doesn't exist"},
      {"select no_such_column from mysql.user", 1054, "Unknown column 'no_such_column'"},
  };
  for (const auto& cs : cases) {
    try {
      c.ExecSQL(cs.sql);
      ADD_FAILURE() << "no error for " << cs.sql.toStdString();
    } catch (const EMyError& e) {
      EXPECT_EQ(e.code(), cs.code);
      EXPECT_TRUE(e.message().startsWith(cs.start)) << e.message().toStdString();
      EXPECT_STREQ(e.what(), e.message().toUtf8().constData());
      EXPECT_EQ(e.statement(), cs.sql);
    }
    EXPECT_TRUE(c.connected());  // a refused statement leaves the connection usable
  }
  // A throw here fails the test, so this proves the connection still works after three errors.
  c.ExecSQL("select 1");
}

TEST(Connection, KilledBetweenStatementsIsReplacedOnceAndSaysSo) {
  TMyConnection c;
  pointAtTestServer(c, "mysql");
  c.setConnected(true);
  const quint64 first = c.connectionId();
  ConnectionKiller::killNow(first);
  // The recorder is made after the kill, so it sees only what the next statement triggers: one
  // "Reconnect: " note, no error, and the statement reported once.
  MonitorRecorder rec;
  TMyQuery q(&c);
  q.Open("select database()");  // not sent on the dead connection: sent once on a new one
  EXPECT_EQ(q.cellText(0, 0), "mysql");
  EXPECT_TRUE(c.connected());
  EXPECT_NE(c.connectionId(), first);
  const QStringList notes = rec.texts(TMySQLMonitor::Kind::Connect);
  ASSERT_FALSE(notes.isEmpty());
  EXPECT_TRUE(notes.first().startsWith("Reconnect: ")) << notes.first().toStdString();
  EXPECT_TRUE(rec.texts(TMySQLMonitor::Kind::Error).isEmpty());
  EXPECT_EQ(rec.texts(TMySQLMonitor::Kind::Statement), QStringList{"select database()"});

  // The same while the monitor is off (the SQL window's runs): the note still reaches the log.
  ConnectionKiller::killNow(c.connectionId());
  {
    // TMonitorOff silences the monitor for this block, yet the reconnect note must still arrive.
    // That makes two notes in total: one from the Open above and one from this ExecSQL.
    TMonitorOff off;
    c.ExecSQL("do 1");
  }
  EXPECT_EQ(rec.texts(TMySQLMonitor::Kind::Connect).filter("Reconnect: ").size(), 2);
}

// With a transaction open on the killed connection, a silent reconnect would lose the earlier
// insert. The next statement must therefore throw, the connection must stay closed, and the
// uncommitted row must be gone (count "0").
TEST(Connection, KilledWithATransactionOpenIsNotReplaced) {
  TestServer::get().freshDatabase("conn_tx");
  TestServer::get().exec("create table t (id int) engine=InnoDB", "conn_tx");
  TMyConnection c;
  pointAtTestServer(c, "conn_tx");
  c.ExecSQL("start transaction");
  c.ExecSQL("insert into t values (1)");
  ConnectionKiller::killNow(c.connectionId());
  try {
    c.ExecSQL("insert into t values (2)");
    FAIL() << "a statement went on after its transaction was lost";
  } catch (const EMyError& e) {
    EXPECT_TRUE(e.message().contains("transaction")) << e.message().toStdString();
  }
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(TestServer::get().value("select count(*) from conn_tx.t"), "0");
}

// The procedure inserts one row and then sleeps for 30 s. The kill lands while the call is
// running. The call must throw with no reconnect, and a count of "1" shows the procedure was not
// run a second time.
TEST(Connection, AStatementThatMayHaveRunIsNeverSentAgain) {
  TestServer::get().freshDatabase("conn_once");
  TestServer::get().exec({"create table t (id int)",
                          "create procedure p() begin insert into t values (1); do sleep(30); end"},
                         "conn_once");
  TMyConnection c;
  pointAtTestServer(c, "conn_once");
  c.setConnected(true);
  MonitorRecorder rec;
  {
    // The killer is scoped to this block, so it exists only while the call runs.
    ConnectionKiller killer(c.connectionId());
    EXPECT_THROW(c.ExecSQL("call p()"), EMyError);
  }
  EXPECT_FALSE(c.connected());
  EXPECT_TRUE(rec.texts(TMySQLMonitor::Kind::Connect).filter("Reconnect: ").isEmpty());
  EXPECT_EQ(TestServer::get().value("select count(*) from conn_once.t"), "1");
}

// The sleep at row 50000 stops the result partway through. When the connection dies there, Open
// must throw and leave the query inactive with no rows kept. The same is then checked through
// ExecSQL on a reopened connection.
TEST(Connection, ALostConnectionInTheMiddleOfTheRowsIsAnError) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  TMyQuery q(&c);
  {
    ConnectionKiller killer(c.connectionId());
    EXPECT_THROW(q.Open("select seq, if(seq = 50000, sleep(30), 0) from mysql.seq_1_to_100000"), EMyError);
  }
  EXPECT_FALSE(q.active());
  EXPECT_EQ(q.rowCount(), 0);
  // The same through ExecSQL, which reads and drops a result.
  c.setConnected(true);
  {
    ConnectionKiller killer(c.connectionId());
    EXPECT_THROW(c.ExecSQL("select seq, if(seq = 50000, sleep(30), 0) from mysql.seq_1_to_100000"), EMyError);
  }
}

TEST(Connection, ServerGoneInTheMiddleOfAQuery) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  const QString id = QString::number(c.connectionId());
  // The connection id is captured as text because it is spliced into SQL run on the test server's
  // own connection.
  std::thread killer([id] {
    const TestServer& s = TestServer::get();
    for (int i = 0; i < 200; ++i) {  // wait until the query runs, then kill the connection
      if (s.value("select count(*) from information_schema.processlist where id = " + id +
                  " and info like 'select sleep%'") == "1")
        break;
      QThread::msleep(25);
    }
    // KILL runs after the loop whichever way the loop ended, so the test never waits the full 30 s
    // of the sleep.
    s.exec("KILL " + id);
  });
  // The recorder is made after connecting, so the only Error event it can hold is the one from the
  // killed query.
  MonitorRecorder rec;
  try {
    TMyQuery q(&c);
    q.Open("select sleep(30)");
    ADD_FAILURE() << "the query survived the kill";
  } catch (const EMyError& e) {
    EXPECT_NE(e.code(), 0);
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_EQ(rec.texts(TMySQLMonitor::Kind::Error), QStringList{"Error: " + e.message()});
  }
  // Join before checking the connection state, so the kill has certainly finished.
  killer.join();
  EXPECT_FALSE(c.connected());
  // A query on the connection closed by the kill opens it again and works.
  TMyQuery q(&c);
  q.Open("select 2");
  EXPECT_EQ(q.cellText(0, 0), "2");
}
