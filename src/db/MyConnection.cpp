#include "db/MyConnection.h"

#include "db/ConnectProbe.h"
#include "db/MySQLMonitor.h"
#include "db/PasswordMask.h"
#include "db/SqlQuote.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <QtGlobal>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>

namespace {

// MariaDB's "Connection was killed" and MySQL 8's "disconnected by the server because of
// inactivity": the server has closed the session.
constexpr unsigned kErConnectionKilled = 1927;
constexpr unsigned kErClientInteractionTimeout = 4031;

QByteArray utf8OrNull(const QString& s) { return s.isEmpty() ? QByteArray() : s.toUtf8(); }

// An answer within this time is waited for without running the event loop; during a long
// wait or transfer the event loop runs at least this often.
constexpr qint64 kGraceMs = 100;

int g_queryTimeout = 0;

QSet<TMyConnection*>& BusySet() {
  static QSet<TMyConnection*> set;
  return set;
}

QString FirstLine(const QString& text) {
  const QStringList lines = text.split(u'\n');
  for (const QString& line : lines)
    if (!line.trimmed().isEmpty()) return line.trimmed();
  return QString();
}

bool EventLoopAvailable() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

const char* const TMyConnection::kQueryTimedOut =
    "The server gave no answer within %1 seconds (the QueryTimeout option): the statement was stopped.";
const char* const TMyConnection::kClosedWhileRunning =
    "The connection was closed while the statement ran; the statement was stopped.";
const char* const TMyConnection::kLoginMethodRefused =
    "The server asked for a login method that would send the password in clear; allowed only over a verified "
    "encrypted connection.";
const char* const TMyConnection::kEncryptionRequired =
    "The server requires an encrypted connection: set TLS to Required or higher in Properties.";

// The non-blocking call a statement is suspended in.
struct TMyConnection::TPending {
  std::function<int(int)> cont;
  int status = 0;
  QEventLoop* loop = nullptr;
  bool abandoned = false;
};

void TMyConnection::setQueryTimeout(int seconds) { g_queryTimeout = seconds > 0 ? seconds : 0; }
int TMyConnection::queryTimeout() { return g_queryTimeout; }

QList<TMyConnection*> TMyConnection::busyConnections() { return BusySet().values(); }

QString TMyConnection::caption() const { return caption_.isEmpty() ? describe() : caption_; }

TMyConnection::TStatementScope::TStatementScope(TMyConnection* connection, const QString& statement)
    : conn_(connection) {
  if (!connection) return;
  if (connection->busy_) {
    conn_ = nullptr;  // the running statement's scope keeps it busy
    throw EMyError(QStringLiteral("The connection of %1 is busy: %2")
                       .arg(connection->caption(), FirstLine(MaskPasswords(connection->running_))));
  }
  connection->busy_ = true;
  connection->running_ = statement;
  connection->timedOut_ = false;
  connection->lastPass_.start();
  BusySet().insert(connection);
  emit connection->busyChanged(true);
}

TMyConnection::TStatementScope::~TStatementScope() {
  if (!conn_) return;
  conn_->busy_ = false;
  conn_->running_.clear();
  BusySet().remove(conn_);
  emit conn_->busyChanged(false);
}

TInteractiveWait::TInteractiveWait(TMyConnection* connection) : conn_(connection) {
  if (!conn_) return;
  was_ = conn_->interactive_;
  conn_->interactive_ = true;
}

TInteractiveWait::~TInteractiveWait() {
  if (conn_) conn_->interactive_ = was_;
}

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
  BusySet().remove(this);
  if (!mysql_) return;
  abandonRunning();
  mysql_close(mysql_);
}

QString TMyConnection::describe() const {
  if (link_.socket) return username_ + QStringLiteral("@localhost:") + link_.effectiveSocketPath();
  return username_ + u'@' + (server_.isEmpty() ? QStringLiteral("localhost") : server_) + u':' +
         QString::number(port_);
}

void TMyConnection::setDatabase(const QString& database) {
  database_ = database;
  if (!mysql_ || database.isEmpty()) return;
  const QString use = QStringLiteral("USE ") + QuoteName(database);
  TStatementScope scope(this, use);
  reopenIfLost(use);
  TMySQLMonitor::instance().statement(use);
  const QByteArray name = database.toUtf8();
  int ret = 0;
  MYSQL* m = mysql_;
  drive([&] { return mysql_select_db_start(&ret, m, name.constData()); },
        [&](int ready) { return mysql_select_db_cont(&ret, m, ready); }, true);
  if (ret != 0) raiseError(use);
}

void TMyConnection::setConnected(bool on) {
  if (on) open();
  else close(true);
}

MYSQL* TMyConnection::prepareHandle() const {
  MYSQL* m = mysql_init(nullptr);
  if (!m) throw EMyError(QStringLiteral("Out of memory while preparing a connection"));
  const unsigned int timeout = kConnectTimeoutSeconds;
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  const my_bool reconnect = 0;
  mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // The registered address and port, also for "localhost"; the socket only when the link says so.
  const unsigned int protocol = link_.socket ? MYSQL_PROTOCOL_SOCKET : MYSQL_PROTOCOL_TCP;
  mysql_options(m, MYSQL_OPT_PROTOCOL, &protocol);
  if (compress_) mysql_options(m, MYSQL_OPT_COMPRESS, nullptr);
  // Statements wait on the socket with the event loop running (drive/waitFor).
  mysql_options(m, MYSQL_OPT_NONBLOCK, nullptr);
  const unsigned int readWrite = kReadWriteTimeoutSeconds;
  mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &readWrite);
  mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &readWrite);
  const QByteArray methods = AllowedLoginMethods(link_).join(u',').toLatin1();
  mysql_options(m, MARIADB_OPT_RESTRICTED_AUTH, methods.constData());

  if (!link_.socket && link_.tls != TTlsMode::Off) {
    const my_bool on = 1;
    // Asking for TLS (ENFORCE sets the library's "use TLS"): the library falls back to a plain
    // connection when the server offers none, so open() checks the result where TLS is a must.
    mysql_options(m, MYSQL_OPT_SSL_ENFORCE, &on);
    // The CA file is given only where the chain is to be checked: the library checks it
    // whenever it has one.
    if (link_.tls >= TTlsMode::VerifyCa && !link_.caFile.isEmpty())
      mysql_options(m, MYSQL_OPT_SSL_CA, QFile::encodeName(link_.caFile).constData());
    if (link_.tls == TTlsMode::VerifyIdentity) mysql_options(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (!link_.certFile.isEmpty()) mysql_options(m, MYSQL_OPT_SSL_CERT, QFile::encodeName(link_.certFile).constData());
    if (!link_.keyFile.isEmpty()) mysql_options(m, MYSQL_OPT_SSL_KEY, QFile::encodeName(link_.keyFile).constData());
  }
  return m;
}

namespace {

// Connects the prepared handle to the settings' server; false on failure.
bool RealConnect(MYSQL* m, const QString& server, int port, const TLinkSettings& link, const QString& user,
                 const QString& password, const QString& database) {
  const QByteArray host = link.socket ? QByteArray("localhost") : utf8OrNull(server), user8 = user.toUtf8(),
                   pass = password.toUtf8(), db = utf8OrNull(database),
                   socket = link.socket ? QFile::encodeName(link.effectiveSocketPath()) : QByteArray();
  return mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), user8.constData(), pass.constData(),
                            db.isEmpty() ? nullptr : db.constData(), link.socket ? 0u : static_cast<unsigned>(port),
                            socket.isEmpty() ? nullptr : socket.constData(),
                            CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS) != nullptr;
}

// The library's text after its "TLS/SSL error: " prefix.
QString TlsReason(const QString& message) {
  static const QString prefix = QStringLiteral("TLS/SSL error: ");
  return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

}  // namespace

bool TMyConnection::encryptedLoginWorks() const {
  TMyConnection probe;
  probe.copyLogin(*this);
  TLinkSettings link = link_;
  link.tls = TTlsMode::Required;
  probe.setLink(link);
  MYSQL* m = probe.prepareHandle();
  const bool ok = RealConnect(m, server_, port_, link, username_, password_, QString()) && mysql_get_ssl_cipher(m);
  mysql_close(m);
  return ok;
}

QString TMyConnection::connectFailure(MYSQL* m, int code) const {
  QString message = QString::fromUtf8(mysql_error(m));
  const QString where = link_.socket ? link_.effectiveSocketPath() : server_;
  if (message.isEmpty()) message = QStringLiteral("Can't connect to server on '%1'").arg(where);
  if (code == CR_PLUGIN_NOT_ALLOWED) return QString::fromLatin1(kLoginMethodRefused);
  if (code == CR_SSL_CONNECTION_ERROR) {
    if (link_.verified())
      return QStringLiteral("The certificate of the server '%1' could not be verified (TLS mode %2): %3")
          .arg(server_, TlsModeCaption(link_.tls), TlsReason(message));
    return QStringLiteral("The encrypted connection to '%1' failed: %2").arg(server_, TlsReason(message));
  }
  if (code == ER_ACCESS_DENIED_ERROR && !link_.socket && link_.tls == TTlsMode::Off) {
    // A server that lets this account in only over TLS says no more than "Access denied":
    // when it offers TLS, one encrypted attempt tells the two apart.
    unsigned long capabilities = 0;
    if (mariadb_get_infov(m, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities) == 0 &&
        (capabilities & CLIENT_SSL) && encryptedLoginWorks())
      return QString::fromLatin1(kEncryptionRequired);
  }
  // The library's number after a failed connect is not the system's reason (a refused
  // connection reads "(115)"): the reason is found by trying the address once more.
  if (!link_.socket && (code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR || code == CR_UNKNOWN_HOST))
    message = WithSystemReason(message, TcpConnectFailure(server_, port_, kConnectTimeoutSeconds));
  else if (link_.socket && code == CR_CONNECTION_ERROR)
    message = WithSystemReason(message, SocketConnectFailure(link_.effectiveSocketPath()));
  return message;
}

void TMyConnection::open() {
  if (mysql_) return;
  const QString filesProblem = LinkFilesProblem(link_);
  if (!filesProblem.isEmpty()) {
    TMySQLMonitor::instance().error(filesProblem);
    throw EMyError(filesProblem);
  }
  MYSQL* m = prepareHandle();
  TMySQLMonitor::instance().connectEvent(QStringLiteral("Connect: ") + describe());
  if (!RealConnect(m, server_, port_, link_, username_, password_, database_)) {
    const int code = static_cast<int>(mysql_errno(m));
    const QString message = connectFailure(m, code);
    mysql_close(m);
    TMySQLMonitor::instance().error(message);
    throw EMyError(message, code);
  }
  if (link_.enforced() && !mysql_get_ssl_cipher(m)) {
    // The library connects without TLS when the server offers none.
    mysql_close(m);
    const QString message = QStringLiteral("The server '%1' does not offer an encrypted connection, and the TLS "
                                           "mode %2 requires one.").arg(server_, TlsModeCaption(link_.tls));
    TMySQLMonitor::instance().error(message);
    throw EMyError(message, CR_SSL_CONNECTION_ERROR);
  }
  if (mysql_get_ssl_cipher(m)) {
    // The library reads TLS records without blocking only from a non-blocking socket; a
    // plain connection's reads never block anyway. Its blocking calls wait on the socket
    // themselves.
    const my_socket fd = mysql_get_socket(m);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  mysql_ = m;
  rowsAffected_ = 0;
  lastInsertId_ = 0;
  noteServerStatus();
  emit connectedChanged(true);
}

void TMyConnection::copyLogin(const TMyConnection& like) {
  server_ = like.server_;
  port_ = like.port_;
  username_ = like.username_;
  password_ = like.password_;
  compress_ = like.compress_;
  link_ = like.link_;
}

QString TMyConnection::tlsCipher() const {
  const char* cipher = mysql_ ? mysql_get_ssl_cipher(mysql_) : nullptr;
  return cipher ? QString::fromLatin1(cipher) : QString();
}

QString TMyConnection::tlsVersion() const {
  if (!mysql_ || !mysql_get_ssl_cipher(mysql_)) return {};
  const char* version = nullptr;
  if (mariadb_get_infov(mysql_, MARIADB_CONNECTION_TLS_VERSION, &version) != 0 || !version) return {};
  return QString::fromLatin1(version);
}

QString TMyConnection::transportText() const {
  if (!mysql_) return {};
  if (link_.socket) return QStringLiteral("Unix socket");
  const QString cipher = tlsCipher();
  if (cipher.isEmpty()) return QStringLiteral("Not encrypted");
  const QString version = tlsVersion();
  return QStringLiteral("Encrypted (%1)").arg(version.isEmpty() ? cipher : version + QStringLiteral(", ") + cipher);
}

void TMyConnection::close(bool report) {
  if (!mysql_) return;
  if (pending_) {
    // A statement runs: the server stops it, and the waiting call ends with an error.
    QPointer<TMyConnection> self(this);
    try {
      KillQuery();
    } catch (const EMyError&) {
    }
    if (!self || !mysql_) return;
    abandonRunning();
  }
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
  int ret = 0;
  MYSQL* m = mysql_;
  answerClock_.start();
  drive([&] { return mysql_real_query_start(&ret, m, q.constData(), static_cast<unsigned long>(q.size())); },
        [&](int ready) { return mysql_real_query_cont(&ret, m, ready); }, true);
  if (ret != 0) raiseError(sql);
}

MYSQL_RES* TMyConnection::storeResult() {
  if (!mysql_) return nullptr;
  MYSQL_RES* res = nullptr;
  MYSQL* m = mysql_;
  drive([&] { return mysql_store_result_start(&res, m); },
        [&](int ready) { return mysql_store_result_cont(&res, m, ready); }, false);
  return res;
}

char** TMyConnection::fetchRow(MYSQL_RES* result) {
  if (!mysql_ || !result) return nullptr;
  MYSQL_ROW row = nullptr;
  drive([&] { return mysql_fetch_row_start(&row, result); },
        [&](int ready) { return mysql_fetch_row_cont(&row, result, ready); }, false);
  return row;
}

// ---------------------------------------------------------------------------------------------
// Waiting without freezing

void TMyConnection::drive(const std::function<int()>& start, const std::function<int(int)>& cont,
                          bool answerWait) {
  TPending pending;
  pending.cont = cont;
  pending_ = &pending;
  QPointer<TMyConnection> self(this);
  int status = start();
  while (status != 0) {
    pending.status = status;
    const int ready = waitFor(status, answerWait);
    if (!self || pending.abandoned) {
      // Closed or destroyed under the call: the library's call has been ended by the closer.
      const QString message = QString::fromLatin1(kClosedWhileRunning);
      TMySQLMonitor::instance().error(message);
      throw EMyError(message, CR_SERVER_LOST);
    }
    status = cont(ready);
  }
  pending_ = nullptr;
}

int TMyConnection::waitFor(int status, bool answerWait) {
  const my_socket fd = mysql_get_socket(mysql_);
  const bool libTimeout = (status & MYSQL_WAIT_TIMEOUT) != 0;
  const QDeadlineTimer libDeadline =
      libTimeout ? QDeadlineTimer(qint64(mysql_get_timeout_value_ms(mysql_))) : QDeadlineTimer(QDeadlineTimer::Forever);
  short events = 0;
  if (status & MYSQL_WAIT_READ) events |= POLLIN;
  if (status & MYSQL_WAIT_WRITE) events |= POLLOUT;
  if (status & MYSQL_WAIT_EXCEPT) events |= POLLPRI;
  const auto readyOf = [status](short revents) {
    int ready = 0;
    if ((status & MYSQL_WAIT_READ) && (revents & (POLLIN | POLLHUP | POLLERR))) ready |= MYSQL_WAIT_READ;
    if ((status & MYSQL_WAIT_WRITE) && (revents & (POLLOUT | POLLHUP | POLLERR))) ready |= MYSQL_WAIT_WRITE;
    if ((status & MYSQL_WAIT_EXCEPT) && (revents & POLLPRI)) ready |= MYSQL_WAIT_EXCEPT;
    return ready ? ready : status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
  };

  // A quick answer, or no event loop to run: wait on the socket alone.
  const bool loop = EventLoopAvailable();
  if (!lastPass_.isValid()) lastPass_.start();
  for (;;) {
    qint64 ms = loop ? kGraceMs - lastPass_.elapsed() : -1;
    if (loop && ms <= 0) break;
    if (libTimeout) {
      const qint64 left = libDeadline.remainingTime();
      ms = ms < 0 ? left : qMin(ms, left);
    }
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(qMin<qint64>(ms, 1 << 30)));
    if (n > 0) return readyOf(p.revents);
    if (n < 0 && errno != EINTR) return status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
    if (libTimeout && libDeadline.hasExpired()) return MYSQL_WAIT_TIMEOUT;
  }

  // The server is working: run the event loop until the socket is ready.
  QEventLoop eventLoop;
  int ready = 0;
  std::unique_ptr<QSocketNotifier> notifiers[3];
  const QSocketNotifier::Type types[3] = {QSocketNotifier::Read, QSocketNotifier::Write, QSocketNotifier::Exception};
  const int flags[3] = {MYSQL_WAIT_READ, MYSQL_WAIT_WRITE, MYSQL_WAIT_EXCEPT};
  for (int i = 0; i < 3; ++i) {
    if (!(status & flags[i])) continue;
    notifiers[i] = std::make_unique<QSocketNotifier>(static_cast<qintptr>(fd), types[i]);
    QObject::connect(notifiers[i].get(), &QSocketNotifier::activated, &eventLoop, [&, i] {
      ready |= flags[i];
      eventLoop.quit();
    });
  }
  QTimer libTimer;
  if (libTimeout) {
    libTimer.setSingleShot(true);
    QObject::connect(&libTimer, &QTimer::timeout, &eventLoop, [&] {
      ready |= MYSQL_WAIT_TIMEOUT;
      eventLoop.quit();
    });
    libTimer.start(static_cast<int>(qMin<qint64>(libDeadline.remainingTime(), 1 << 30)));
  }
  QTimer queryTimer;
  if (answerWait && g_queryTimeout > 0 && !timedOut_) {
    queryTimer.setSingleShot(true);
    connect(&queryTimer, &QTimer::timeout, this, &TMyConnection::onQueryTimeout);
    queryTimer.start(static_cast<int>(qMax<qint64>(0, g_queryTimeout * 1000LL - answerClock_.elapsed())));
  }
  if (pending_) pending_->loop = &eventLoop;
  TPending* pending = pending_;
  QPointer<TMyConnection> self(this);
  eventLoop.exec(interactive_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  if (!self) return 0;  // destroyed: the caller must not touch anything of it
  if (pending) pending->loop = nullptr;
  lastPass_.start();
  return ready;
}

void TMyConnection::onQueryTimeout() {
  if (!busy_ || timedOut_ || !mysql_) return;
  timedOut_ = true;
  QPointer<TMyConnection> self(this);
  try {
    KillQuery();
  } catch (const EMyError&) {
    // No second connection either: the statement is given up by closing the socket.
    if (self && mysql_) ::shutdown(mysql_get_socket(mysql_), SHUT_RDWR);
  }
}

void TMyConnection::abandonRunning() {
  TPending* p = pending_;
  if (!p || !mysql_) return;
  pending_ = nullptr;
  p->abandoned = true;
  // With the socket shut, every read and write of the suspended call fails at once and the
  // library ends the call with an error.
  ::shutdown(mysql_get_socket(mysql_), SHUT_RDWR);
  int status = p->status;
  for (int round = 0; status != 0 && round < 1000; ++round) {
    const int io = status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE | MYSQL_WAIT_EXCEPT);
    status = p->cont(io ? io : MYSQL_WAIT_TIMEOUT);
  }
  if (p->loop) p->loop->quit();
}

void TMyConnection::KillQuery() {
  if (!mysql_ || !busy_ || killing_) return;
  const quint64 id = connectionId();
  killing_ = true;
  QPointer<TMyConnection> self(this);
  struct Reset {
    QPointer<TMyConnection>& c;
    ~Reset() {
      if (c) c->killing_ = false;
    }
  } reset{self};
  TMyConnection killer;
  killer.copyLogin(*this);
  killer.setCaption(caption());
  killer.ExecSQL(QStringLiteral("KILL QUERY ") + QString::number(id));
}

void TMyConnection::raiseError(const QString& statement) {
  int code = 0;
  QString message;
  if (mysql_) {
    code = static_cast<int>(mysql_errno(mysql_));
    message = QString::fromUtf8(mysql_error(mysql_));
  }
  if (message.isEmpty()) message = QStringLiteral("Lost connection to server");
  if (timedOut_) message = QString::fromLatin1(kQueryTimedOut).arg(g_queryTimeout);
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
    int rc = 0;
    MYSQL* m = mysql_;
    drive([&] { return mysql_next_result_start(&rc, m); }, [&](int ready) { return mysql_next_result_cont(&rc, m, ready); },
          false);
    if (rc > 0) raiseError(statement);
    if (rc < 0) break;
    if (MYSQL_RES* r = storeResult()) mysql_free_result(r);
    else if (mysql_field_count(mysql_) != 0 || mysql_errno(mysql_) != 0) raiseError(statement);
    else noteStatementDone();
  }
}

void TMyConnection::ExecSQL(const QString& sql) {
  TStatementScope scope(this, sql);
  sendQuery(sql);
  MYSQL_RES* r = storeResult();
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
