/*
 * Reads the test server's description once and runs fixture SQL directly through the MariaDB/MySQL
 * C client. Each exec, column or value call opens a new connection, runs its statements in order
 * and closes it, so no session state such as variables or the default database carries over
 * between calls. runTool starts a stock client program against the same server; runScript and
 * loadRealistic feed SQL through it. Failures throw std::runtime_error carrying the server's or
 * the tool's error text.
 */
#include "support/TestServer.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Exits the process with code 2 when the description is missing. Lines without "=" are skipped,
// unknown keys are ignored, and a value is everything after the first "=".
TestServer load() {
  TestServer s;
  const char* envPath = std::getenv("TRELLISA_TEST_DB");
  if (!envPath) {
    std::fprintf(stderr, "TRELLISA_TEST_DB is not set: run the tests through ctest\n");
    std::exit(2);
  }
  QFile f(QString::fromLocal8Bit(envPath));
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "no test server description at %s\n", envPath);
    std::exit(2);
  }
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const int eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString key = line.left(eq), val = line.mid(eq + 1);
    if (key == "TRELLISA_TEST_HOST") s.host = val;
    else if (key == "TRELLISA_TEST_PORT") s.port = val.toInt();
    else if (key == "TRELLISA_TEST_USER") s.user = val;
    else if (key == "TRELLISA_TEST_PASSWORD") s.password = val;
    else if (key == "TRELLISA_TEST_SOCKET") s.socket = val;
    else if (key == "TRELLISA_TEST_TLS_DIR") s.tlsDir = val;
  }
  return s;
}

struct Conn {
  MYSQL* m = nullptr;
  Conn(const TestServer& s, const QString& db) {
    m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray db8 = db.toUtf8();
    // An empty database name connects with no default database.
    if (!mysql_real_connect(m, s.host.toUtf8(), s.user.toUtf8(), s.password.toUtf8(),
                            db.isEmpty() ? nullptr : db8.constData(), s.port, nullptr,
                            CLIENT_MULTI_RESULTS)) {
      // The error text is copied before mysql_close frees the handle it lives in.
      const std::string err = mysql_error(m);
      mysql_close(m);
      throw std::runtime_error("test server: " + err);
    }
  }
  ~Conn() { mysql_close(m); }
  void run(const QString& sql) {
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m, q.constData(), q.size()) != 0)
      throw std::runtime_error("test server: " + std::string(mysql_error(m)) + " in: " + q.toStdString());
    // Any result set is read and freed, so a SELECT passed to exec does not leave the connection
    // out of sync.
    MYSQL_RES* r = mysql_store_result(m);
    if (r) mysql_free_result(r);
  }
};

}  // namespace

const TestServer& TestServer::get() {
  // A function-local static, so the file is read on the first call only and later calls reuse the
  // result.
  static const TestServer server = load();
  return server;
}

void TestServer::exec(const QString& sql, const QString& database) const {
  Conn c(*this, database);
  c.run(sql);
}

void TestServer::exec(const QStringList& statements, const QString& database) const {
  Conn c(*this, database);
  // Execution stops at the first failing statement; statements that already ran stay applied.
  for (const QString& s : statements) c.run(s);
}

QStringList TestServer::column(const QString& sql, const QString& database) const {
  Conn c(*this, database);
  const QByteArray q = sql.toUtf8();
  if (mysql_real_query(c.m, q.constData(), q.size()) != 0)
    throw std::runtime_error("test server: " + std::string(mysql_error(c.m)));
  QStringList out;
  MYSQL_RES* r = mysql_store_result(c.m);
  if (!r) return out;
  while (MYSQL_ROW row = mysql_fetch_row(r)) out << (row[0] ? QString::fromUtf8(row[0]) : QString());
  mysql_free_result(r);
  return out;
}

QString TestServer::value(const QString& sql, const QString& database) const {
  const QStringList c = column(sql, database);
  return c.isEmpty() ? QString() : c.first();
}

void TestServer::freshDatabase(const QString& name) const {
  // Names are quoted in backticks, so names with odd characters also work.
  exec(QStringList{"DROP DATABASE IF EXISTS `" + name + "`", "CREATE DATABASE `" + name + "`"});
}

QString TestServer::realisticFile() {
  return QString::fromLocal8Bit(std::getenv("TRELLISA_SOURCE_DIR")) + "/tests/support/fixtures/realistic.sql";
}

QByteArray TestServer::runTool(const QString& program, const QStringList& args, const QByteArray& input) const {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MYSQL_PWD", password);  // kept off the command line
  p.setProcessEnvironment(env);
  // --no-defaults keeps option files from changing the connection; the caller's arguments come
  // after the fixed options.
  p.start(program, QStringList{"--no-defaults", "-h" + host, "-P" + QString::number(port), "-u" + user,
                               "--default-character-set=utf8mb4"} +
                       args);
  if (!p.waitForStarted(10000)) throw std::runtime_error(program.toStdString() + " did not start");
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(60000);
  // A crash or a non-zero exit code raises the error together with the tool's standard error.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error(program.toStdString() + " failed: " + p.readAllStandardError().toStdString());
  return p.readAllStandardOutput();
}

void TestServer::runScript(const QByteArray& script, const QString& database) const {
  // The database is passed as the client's positional argument, which sets its default database.
  runTool("mariadb", {database}, script);
}

void TestServer::loadRealistic(const QString& database, const QStringList& clientOptions) const {
  freshDatabase(database);
  const QString file = realisticFile();
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("test fixture missing: " + file.toStdString());
  try {
    runTool("mariadb", clientOptions + QStringList{database}, f.readAll());
  } catch (const std::runtime_error& e) {
    // The tool's error is rethrown with a prefix that names the fixture load.
    throw std::runtime_error(std::string("loading the realistic fixture failed: ") + e.what());
  }
}
