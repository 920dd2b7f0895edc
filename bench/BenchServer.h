#pragma once
// Shared by the benchmarks: the server they run against, read from the server.env file that
// scripts/testdb.sh writes (TRELLISA_TEST_HOST, _PORT, _USER, _PASSWORD), and a connection to
// it.
#include "db/MyConnection.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <vector>

struct TBenchServer {
  QString host, user, password;
  int port = 0;
};

// The server of a server.env file; ends the program with status 2 when the file cannot be read.
inline TBenchServer ReadBenchServer(const QString& path) {
  TBenchServer s;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
    std::exit(2);
  }
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const int eq = int(line.indexOf('='));
    if (eq < 0) continue;
    const QString key = line.left(eq), value = line.mid(eq + 1);
    if (key == "TRELLISA_TEST_HOST") s.host = value;
    else if (key == "TRELLISA_TEST_PORT") s.port = value.toInt();
    else if (key == "TRELLISA_TEST_USER") s.user = value;
    else if (key == "TRELLISA_TEST_PASSWORD") s.password = value;
  }
  return s;
}

// Connects c to the server with the given default database (empty for none); throws EMyError.
inline void ConnectBenchServer(TMyConnection& c, const TBenchServer& s, const QString& database) {
  c.setServer(s.host);
  c.setPort(s.port);
  c.setUsername(s.user);
  c.setPassword(s.password);
  c.setDatabase(database);
  c.setConnected(true);
}

// The command line of the client (`mariadb --batch`) on the server, with the given default
// database (empty for none).
inline std::vector<QByteArray> BenchClientArgs(const TBenchServer& s, const QByteArray& database = {}) {
  std::vector<QByteArray> args = {"mariadb", "--no-defaults", "--batch", "-h" + s.host.toUtf8(),
                                  "-P" + QByteArray::number(s.port), "-u" + s.user.toUtf8(),
                                  "-p" + s.password.toUtf8()};
  if (!database.isEmpty()) args.push_back(database);
  return args;
}
