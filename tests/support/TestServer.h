#pragma once
// The throwaway MariaDB server that the test run started (scripts/testdb.sh). Tests read its
// address here and set up their fixtures through the plain client library, so that a fixture
// never depends on the code under test.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TestServer {
  QString host;
  int port = 0;
  QString user;
  QString password;
  QString socket;  // the server's Unix socket
  // The throwaway CA's folder: ca.pem (issued the server's certificate, which names only the
  // host "localhost"), client.pem/client.key (a client certificate of that CA), other-ca.pem.
  QString tlsDir;

  // The server of this test run; fails the test program when none was started.
  static const TestServer& get();

  // Runs statements (separated by ";" at line ends is NOT assumed: one statement per item)
  // as root; throws std::runtime_error with the server's message on failure.
  void exec(const QString& sql, const QString& database = {}) const;
  void exec(const QStringList& statements, const QString& database = {}) const;
  // First column of every row of a query.
  QStringList column(const QString& sql, const QString& database = {}) const;
  // The single value of a query ("" for NULL or no row).
  QString value(const QString& sql, const QString& database = {}) const;
  // Drops and creates a database for one test.
  void freshDatabase(const QString& name) const;
  // Drops and creates `database` and loads tests/support/fixtures/realistic.sql into it with
  // the stock mariadb client: foreign keys both ways, views on views, triggers, routines in
  // DELIMITER blocks, odd names, BLOBs with zero bytes. Throws std::runtime_error on failure.
  // clientOptions go to the client (e.g. "--comments": send comments inside statements, as the
  // program does, instead of the client's default of stripping them).
  void loadRealistic(const QString& database, const QStringList& clientOptions = {}) const;
  // The path of that fixture file.
  static QString realisticFile();
  // Runs a stock client program (mariadb, mariadb-dump) against the server with the given
  // arguments and standard input; returns its standard output. Throws std::runtime_error with
  // its error output when it fails.
  QByteArray runTool(const QString& program, const QStringList& args, const QByteArray& input = {}) const;
  // Feeds a script to the mariadb client with database as the default database.
  void runScript(const QByteArray& script, const QString& database) const;
};
