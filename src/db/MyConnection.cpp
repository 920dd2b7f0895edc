#include "db/MyConnection.h"

#include "db/ConnectProbe.h"
#include "db/MySQLMonitor.h"
#include "db/PasswordMask.h"
#include "db/SqlQuote.h"

#include <errmsg.h>
#include <mysql.h>

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#endif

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
  reopenIfLost(use);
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
    // The library's number after a failed TCP connect is not the system's reason (a refused
    // connection reads "(115)"): the reason is found by trying the address once more.
    if (code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR || code == CR_UNKNOWN_HOST)
      message = WithSystemReason(message, TcpConnectFailure(server_, port_, kConnectTimeoutSeconds));
    mysql_close(m);
    TMySQLMonitor::instance().error(message);
    throw EMyError(message, code);
  }
  mysql_ = m;
  rowsAffected_ = 0;
  lastInsertId_ = 0;
  noteServerStatus();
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

void TMyConnection::noteServerStatus() {
  if (!mysql_) return;
  unsigned int status = 0;
  if (mariadb_get_infov(mysql_, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0) return;
  serverStatus_ = status;
  noBackslashEscapes_ = (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

bool TMyConnection::peerStillThere() const {
#ifdef Q_OS_UNIX
  // Nothing is due from the server between statements: an end of stream or an error means the
  // session is gone; bytes waiting (a "connection killed" notice, or something the TLS layer
  // holds) are settled by a ping. A ping that fails has sent no statement either.
  const my_socket fd = mysql_get_socket(mysql_);
  if (fd == MARIADB_INVALID_SOCKET) return false;
  char byte = 0;
  const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (n == 0) return false;
  return mysql_ping(mysql_) == 0;
#else
  return true;
#endif
}

void TMyConnection::reopenIfLost(const QString& statement) {
  if (!mysql_ || peerStillThere()) return;
  const bool inTransaction = (serverStatus_ & SERVER_STATUS_IN_TRANS) != 0;
  const QString who = describe();
  close(false);
  if (inTransaction) {
    const QString message = QStringLiteral("The connection %1 was lost with a transaction open; the server has "
                                           "rolled the transaction back, and the statement was not sent.").arg(who);
    TMySQLMonitor::instance().error(message);
    throw EMyError(message, CR_SERVER_GONE_ERROR, statement.isEmpty() ? QString() : MaskPasswords(statement));
  }
  TMySQLMonitor::instance().notice(
      QStringLiteral("Reconnect: the connection %1 had been closed by the server before the next statement was "
                     "sent; a new connection is opened and the statement is sent on it once.").arg(who));
  open();
}

void TMyConnection::sendQuery(const QString& sql) {
  reopenIfLost(sql);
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
  noteServerStatus();
}


void TMyConnection::drainResults(const QString& statement) {
  while (mysql_ && mysql_more_results(mysql_)) {
    const int rc = mysql_next_result(mysql_);
    if (rc > 0) raiseError(statement);
    if (rc < 0) break;
    if (MYSQL_RES* r = mysql_store_result(mysql_)) mysql_free_result(r);
    else if (mysql_field_count(mysql_) != 0 || mysql_errno(mysql_) != 0) raiseError(statement);
    else noteStatementDone();
  }
}

void TMyConnection::ExecSQL(const QString& sql) {
  sendQuery(sql);
  MYSQL_RES* r = mysql_store_result(mysql_);
  if (r) mysql_free_result(r);
  // A result cut off by a lost connection reads as "no result" with the error on the handle.
  else if (mysql_field_count(mysql_) != 0 || mysql_errno(mysql_) != 0) raiseError(sql);
  noteStatementDone();
  drainResults(sql);
}

std::optional<bool> TMyConnection::noBackslashEscapes() const { return noBackslashEscapes_; }

void TMyConnection::ExecBytes(const QByteArray& sql) {
  open();
  // The text for the monitor and for error reports: a long statement's head is enough.
  constexpr qsizetype kShown = 4096;
  const auto shown = [&] { return QString::fromUtf8(sql.left(kShown)); };
  if (TMySQLMonitor::instance().active()) TMySQLMonitor::instance().statement(shown());
  if (mysql_real_query(mysql_, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) raiseError(shown());
  MYSQL_RES* r = mysql_store_result(mysql_);
  if (r) mysql_free_result(r);
  else if (mysql_field_count(mysql_) != 0 || mysql_errno(mysql_) != 0) raiseError(shown());
  noteStatementDone();
  if (mysql_more_results(mysql_)) drainResults(shown());
}

QByteArray TMyConnection::escape(const QByteArray& raw) const {
  if (!mysql_) {
    // Closed: escaped for the SQL mode the connection had when it was last open. A doubled
    // quote means the same in both modes; a backslash does not, so without a known mode it
    // is refused.
    QByteArray doubled = raw;
    doubled.replace('\'', "''");
    if (noBackslashEscapes_) return *noBackslashEscapes_ ? doubled : EscapeStandard(raw);
    if (raw.contains('\\'))
      throw EMyError(QStringLiteral("A text with a backslash cannot be written for a connection that has never "
                                    "been open (its SQL mode is not known)"));
    return doubled;
  }
  QByteArray out(raw.size() * 2 + 1, Qt::Uninitialized);
  const unsigned long len = mysql_real_escape_string(mysql_, out.data(), raw.constData(),
                                                     static_cast<unsigned long>(raw.size()));
  if (len == static_cast<unsigned long>(-1)) return EscapeStandard(raw);
  out.truncate(static_cast<qsizetype>(len));
  return out;
}
