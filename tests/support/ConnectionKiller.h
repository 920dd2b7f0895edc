#pragma once
// Kills a server connection from a second connection at a known moment: when the connection's
// statement has reached a SLEEP() (its state is "User sleep"), e.g. in the middle of a long
// result made with
//   select seq, if(seq = 50000, sleep(30), 0) from seq_1_to_100000
// The killer runs on a thread of its own, because the connection's own thread is waiting for
// the rows; the destructor waits for it.
#include "support/TestServer.h"

#include <QThread>

#include <thread>

class ConnectionKiller {
public:
  explicit ConnectionKiller(quint64 connectionId) {
    const QString id = QString::number(connectionId);
    thread_ = std::thread([id, connectionId] {
      try {
        const TestServer& s = TestServer::get();
        for (int i = 0; i < 400; ++i) {
          if (s.value("select count(*) from information_schema.processlist where id = " + id +
                      " and state = 'User sleep'") == "1")
            break;
          QThread::msleep(25);
        }
        s.exec("KILL " + id);
        waitUntilGone(connectionId);
      } catch (const std::exception&) {
        // The connection had gone already: the test sees that its statement did not wait.
      }
    });
  }
  ~ConnectionKiller() { thread_.join(); }
  ConnectionKiller(const ConnectionKiller&) = delete;
  ConnectionKiller& operator=(const ConnectionKiller&) = delete;

  // Kills the connection now and waits until the server has let it go.
  static void killNow(quint64 connectionId) {
    TestServer::get().exec(QStringLiteral("KILL %1").arg(connectionId));
    waitUntilGone(connectionId);
  }
  static void waitUntilGone(quint64 connectionId) {
    const TestServer& s = TestServer::get();
    for (int i = 0; i < 400; ++i) {
      if (s.value(QStringLiteral("select count(*) from information_schema.processlist where id = %1")
                      .arg(connectionId)) == "0")
        return;
      QThread::msleep(25);
    }
  }

private:
  std::thread thread_;
};
