#include "db/MyConnection.h"

#include "db/MySQLMonitor.h"
#include "db/PasswordMask.h"
#include "db/SqlQuote.h"

#include <errmsg.h>
#include <mysql.h>

namespace {

// MariaDB's "Connection was killed" and MySQL 8's "disconnected by the server because of
// inactivity": the server has closed the session.
constexpr unsigned kErConnectionKilled = 1927;
constexpr unsigned kErClientInteractionTimeout = 4031;

QByteArray utf8OrNull(const QString& s) { return s.isEmpty() ? QByteArray() : s.toUtf8(); }

}  // namespace

int PortFromText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 3306;
  bool ok = false;
  const int port = t.toInt(&ok);
  if (!ok || port < 1 || port > 65535)
    throw EMyError(QStringLiteral("'%1' is not a valid port number").arg(text));
  return port;
}

TMyConnection::TMyConnection(QObject* parent) : QObject(parent) {}

TMyConnection::~TMyConnection() {
  if (mysql_) mysql_close(mysql_);
}

QString TMyConnection::describe() const {
  return username_ + u'@' + (server_.isEmpty() ? QStringLiteral("localhost") : server_) + u':' +
         QString::number(port_);
}

void TMyConnection::setDatabase(const QString& database) {
  database_ = database;
  if (!mysql_ || database.isEmpty()) return;
  const QString use = QStringLiteral("USE ") + QuoteName(database);
  TMySQLMonitor::instance().statement(use);
  if (mysql_select_db(mysql_, database.toUtf8().constData()) != 0) raiseError(use);
}

void TMyConnection::setConnected(bool on) {
  if (on) open();
  else close(true);
}

void TMyConnection::open() {
  if (mysql_) return;
  MYSQL* m = mysql_init(nullptr);
  if (!m) throw EMyError(QStringLiteral("Out of memory while preparing a connection"));
  const unsigned int timeout = kConnectTimeoutSeconds;
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  const my_bool reconnect = 0;
  mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // Always the registered address and port, also for "localhost" (no local socket).
  const unsigned int protocol = MYSQL_PROTOCOL_TCP;
  mysql_options(m, MYSQL_OPT_PROTOCOL, &protocol);
  if (compress_) mysql_options(m, MYSQL_OPT_COMPRESS, nullptr);

  TMySQLMonitor::instance().connectEvent(QStringLiteral("Connect: ") + describe());
  const QByteArray host = utf8OrNull(server_), user = username_.toUtf8(),
                   pass = password_.toUtf8(), db = utf8OrNull(database_);
  if (!mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), user.constData(),
                          pass.constData(), db.isEmpty() ? nullptr : db.constData(),
                          static_cast<unsigned>(port_), nullptr,
                          CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS)) {
    const int code = static_cast<int>(mysql_errno(m));
    QString message = QString::fromUtf8(mysql_error(m));
    if (message.isEmpty()) message = QStringLiteral("Can't connect to server on '%1'").arg(server_);
    mysql_close(m);
    TMySQLMonitor::instance().error(message);
    throw EMyError(message, code);
  }
  mysql_ = m;
  rowsAffected_ = 0;
  lastInsertId_ = 0;
  emit connectedChanged(true);
}

void TMyConnection::close(bool report) {
  if (!mysql_) return;
  mysql_close(mysql_);
  mysql_ = nullptr;
  if (report) TMySQLMonitor::instance().disconnectEvent(QStringLiteral("Disconnect: ") + describe());
  emit connectedChanged(false);
}

QString TMyConnection::serverVersion() const {
  if (!versionOverride_.isEmpty()) return versionOverride_;
  return mysql_ ? QString::fromUtf8(mysql_get_server_info(mysql_)) : QString();
}

int TMyConnection::serverMajorVersion() const {
  return serverVersion().section(u'.', 0, 0).trimmed().toInt();
}

quint64 TMyConnection::connectionId() const { return mysql_ ? mysql_thread_id(mysql_) : 0; }

void TMyConnection::sendQuery(const QString& sql) {
  open();
  TMySQLMonitor::instance().statement(sql);
  const QByteArray q = sql.toUtf8();
  if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0)
    raiseError(sql);
}

void TMyConnection::raiseError(const QString& statement) {
  int code = 0;
  QString message;
  if (mysql_) {
    code = static_cast<int>(mysql_errno(mysql_));
    message = QString::fromUtf8(mysql_error(mysql_));
  }
  if (message.isEmpty()) message = QStringLiteral("Lost connection to server");
  QStringList secrets;
  const QString masked = statement.isEmpty() ? QString() : MaskPasswords(statement, &secrets);
  TMySQLMonitor::instance().error(message, secrets);
  // A connection whose session is gone is closed, so that connected() tells the truth and the
  // next statement opens a fresh one.
  const bool gone = code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST ||
                    code == static_cast<int>(kErConnectionKilled) ||
                    code == static_cast<int>(kErClientInteractionTimeout) ||
                    (mysql_ && mysql_get_socket(mysql_) == MARIADB_INVALID_SOCKET);
  if (gone) close(true);
  throw EMyError(message, code, masked);
}

void TMyConnection::noteStatementDone() {
  if (!mysql_) return;
  rowsAffected_ = static_cast<qint64>(mysql_affected_rows(mysql_));
  lastInsertId_ = mysql_insert_id(mysql_);
}

void TMyConnection::drainResults(const QString& statement) {
  while (mysql_ && mysql_more_results(mysql_)) {
    const int rc = mysql_next_result(mysql_);
    if (rc > 0) raiseError(statement);
    if (rc < 0) break;
    if (MYSQL_RES* r = mysql_store_result(mysql_)) mysql_free_result(r);
    else if (mysql_field_count(mysql_) != 0) raiseError(statement);
    else noteStatementDone();
  }
}

void TMyConnection::ExecSQL(const QString& sql) {
  sendQuery(sql);
  MYSQL_RES* r = mysql_store_result(mysql_);
  if (r) mysql_free_result(r);
  else if (mysql_field_count(mysql_) != 0) raiseError(sql);
  noteStatementDone();
  drainResults(sql);
}

void TMyConnection::ExecBytes(const QByteArray& sql) {
  open();
  // The text for the monitor and for error reports: a long statement's head is enough.
  constexpr qsizetype kShown = 4096;
  const auto shown = [&] { return QString::fromUtf8(sql.left(kShown)); };
  if (TMySQLMonitor::instance().active()) TMySQLMonitor::instance().statement(shown());
  if (mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) raiseError(shown());
  MYSQL_RES* r = mysql_store_result(mysql_);
  if (r) mysql_free_result(r);
  else if (mysql_field_count(mysql_) != 0) raiseError(shown());
  noteStatementDone();
  if (mysql_more_results(mysql_)) drainResults(shown());
}

QByteArray TMyConnection::escape(const QByteArray& raw) const {
  if (!mysql_) return EscapeStandard(raw);
  QByteArray out(raw.size() * 2 + 1, Qt::Uninitialized);
  const unsigned long len = mysql_real_escape_string(mysql_, out.data(), raw.constData(),
                                                     static_cast<unsigned long>(raw.size()));
  if (len == static_cast<unsigned long>(-1)) return EscapeStandard(raw);
  out.truncate(static_cast<qsizetype>(len));
  return out;
}
