#pragma once
// The database access layer (src/db), the program's only way to talk to servers:
//   MyError.h       EMyError, the one exception type
//   MyConnection.h  TMyConnection (this file), PortFromText
//   MyQuery.h       TMyQuery: results, random access for grids, editable one-table results
//   MyField.h       TMyField: column descriptions and value conversions
//   MyScript.h      TMyScript: multi-statement texts (ScriptSplitter.h cuts them)
//   MySQLMonitor.h  TMySQLMonitor: every statement and event, for the history log
//   SqlQuote.h      QuoteName / QuoteValue / QuoteLikePattern for SQL the program builds
//
// TMyConnection: one connection to a MySQL/MariaDB server (MariaDB Connector/C underneath).
//
//   TMyConnection c;
//   c.setServer("db.example"); c.setPort(PortFromText(portText));
//   c.setUsername(user); c.setPassword(pass); c.setDatabase("shop");
//   c.setConnected(true);            // throws EMyError with the server's/system's message
//   c.ExecSQL("drop table t");       // opens a closed connection first
//
// The connection uses TCP to Server:Port (also for "localhost") or, when the link settings say
// so, the Unix socket (LinkSettings.h: TLS mode, certificate files, login methods), utf8mb4, a
// connect timeout
// of a few seconds (an unreachable host fails quickly), no automatic reconnect, and reports
// matched rather than changed rows for UPDATE (an UPDATE that finds its row but changes
// nothing counts 1). When the server goes away the connection closes itself: connected()
// turns false and the next statement reopens it.
//
// Reconnect once: before a statement is sent, an open connection whose server has closed it
// meanwhile (killed, restarted, timed out) is noticed without sending anything; a new
// connection is opened (said so in the history) and the statement is sent on it. A statement
// that has been sent is never sent again, whatever happens to it. A connection lost with a
// transaction open is not replaced: the statement fails, as the transaction is gone.
//
// A failed connect names the system's reason ("Connection refused"), not the library's number.
// Connect failures of the link settings have messages of their own: a file that cannot be read
// (named), a certificate that fails verification (with the library's reason), a login method
// that the settings do not allow (kLoginMethodRefused), an unencrypted connection refused by a
// server that requires encryption (kEncryptionRequired: found by trying once more encrypted
// after "Access denied" when the TLS mode is Off and the server offers TLS), and a server that
// does not offer encryption while the mode requires it.
// Waiting without freezing: a statement is sent and its result read with the client library's
// non-blocking calls. While the server works, the calling code waits as before (the call
// returns when the result is there), but the event loop runs underneath: windows repaint and
// timers fire. User input (clicks, keys) waits until the statement is done, unless the caller
// opened a TInteractiveWait on the connection (the SQL window's run, a data window's open),
// whose window then handles its own closing during the run. An answer within a short grace
// time is taken without entering the event loop, so quick statements behave exactly as
// blocking ones.
//
// One statement at a time: while a statement runs, another one on the same connection (from
// another window sharing it, a tree refresh, ...) is refused with EMyError "The connection of
// <caption> is busy: <first line of the running statement>" and sends nothing. KillQuery() stops
// the running statement from a second, short-lived connection ("KILL QUERY <id>"); the
// statement then fails with the server's message and the connection stays usable. Closing or
// destroying a connection while its statement runs stops the statement first; the waiting call
// then throws EMyError (kClosedWhileRunning) without touching the connection again.
// A statement that gets no answer for queryTimeout() seconds (0: never) is stopped the same way
// and fails with kQueryTimedOut. Read and write timeouts of an hour are only the last guard
// against a server that vanished without the network telling.
// Every statement, connect, disconnect and error passes through TMySQLMonitor.
#include "db/LinkSettings.h"
#include "db/MyError.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <functional>

struct st_mysql;

// The port text of a server registration: empty means 3306; anything but a number in
// 1..65535 throws EMyError ("'abc' is not a valid port number").
int PortFromText(const QString& text);

class TMyConnection : public QObject {
  Q_OBJECT
public:
  static constexpr int kConnectTimeoutSeconds = 5;
  static constexpr int kReadWriteTimeoutSeconds = 3600;

  // The seconds a statement may go without an answer before it is stopped; 0: no limit.
  // Process-wide (the QueryTimeout option); read when a statement is sent.
  static void setQueryTimeout(int seconds);
  static int queryTimeout();
  // Messages of the statement waits ("%1" is the timeout in seconds).
  static const char* const kQueryTimedOut;
  static const char* const kClosedWhileRunning;
  // Connect failures of the link settings (see above).
  static const char* const kLoginMethodRefused;
  static const char* const kEncryptionRequired;

  explicit TMyConnection(QObject* parent = nullptr);
  ~TMyConnection() override;

  // Settings; they take effect at the next connect (the database also at once, see below).
  void setServer(const QString& host) { server_ = host; }
  QString server() const { return server_; }
  void setPort(int port) { port_ = port; }
  int port() const { return port_; }
  void setUsername(const QString& user) { username_ = user; }
  QString username() const { return username_; }
  void setPassword(const QString& password) { password_ = password; }
  QString password() const { return password_; }
  // The default database ("" for none). On an open connection it is selected at once.
  void setDatabase(const QString& database);
  QString database() const { return database_; }
  void setCompress(bool on) { compress_ = on; }
  bool compress() const { return compress_; }
  // Socket or TCP/IP, TLS mode and certificate files (LinkSettings.h).
  void setLink(const TLinkSettings& link) { link_ = link; }
  const TLinkSettings& link() const { return link_; }
  // Server, port, user, password, compression and link settings of another connection.
  void copyLogin(const TMyConnection& like);

  // The encryption of the open connection: the TLS version and cipher ("" while closed or
  // unencrypted), and a text for the user: "Encrypted (TLSv1.3, TLS_AES_256_GCM_SHA384)",
  // "Not encrypted", "Unix socket" ("" while closed).
  QString tlsCipher() const;
  QString tlsVersion() const;
  QString transportText() const;

  // true opens (throws EMyError on failure), false closes; reopening is false, then true.
  void setConnected(bool on);
  bool connected() const { return mysql_ != nullptr; }

  // The server's version text, e.g. "10.11.6-MariaDB" ("" while closed), and the integer
  // before its first "." (0 when there is none). A test can present another server version.
  QString serverVersion() const;
  int serverMajorVersion() const;
  void setServerVersionOverride(const QString& version) { versionOverride_ = version; }

  // Runs one statement that returns no rows (a result it returns anyway is read and dropped),
  // opening the connection first when it is closed. Throws EMyError with the server's message.
  void ExecSQL(const QString& sql);
  // The same for a statement given as the bytes to send (scripts read from files: their text is
  // passed on unchanged, binary strings included). A result it returns is read and dropped.
  void ExecBytes(const QByteArray& sql);
  // Rows changed (matched, for UPDATE) and the AUTO_INCREMENT value of the last statement.
  qint64 rowsAffected() const { return rowsAffected_; }
  quint64 lastInsertId() const { return lastInsertId_; }
  // The server's id of this connection (for KILL), 0 while closed.
  quint64 connectionId() const;

  // The name the busy message gives the connection (e.g. the database's tree path); when
  // empty, "user@host:port".
  void setCaption(const QString& caption) { caption_ = caption; }
  QString caption() const;
  // Whether a statement runs on the connection now, and its text.
  bool busy() const { return busy_; }
  QString runningStatement() const { return busy_ ? running_ : QString(); }
  // Every connection with a running statement (for Exit).
  static QList<TMyConnection*> busyConnections();
  // Stops the running statement by "KILL QUERY <id>" sent over a new connection with the same
  // settings; nothing when no statement runs. Throws EMyError when that connection fails.
  void KillQuery();

  // One statement (or a few making one step) on the connection: refuses with the busy message
  // while another one runs, and marks the connection busy with the statement's text until it
  // ends. ExecSQL and TMyQuery::Open open one themselves.
  class TStatementScope {
  public:
    TStatementScope(TMyConnection* connection, const QString& statement);
    ~TStatementScope();
    TStatementScope(const TStatementScope&) = delete;
    TStatementScope& operator=(const TStatementScope&) = delete;

  private:
    QPointer<TMyConnection> conn_;
  };

  // --- For the query and script classes of this layer ---
  // Sends a statement (opening the connection when closed) and leaves its result pending.
  void sendQuery(const QString& sql);
  // The raw handle of the open connection (nullptr while closed).
  st_mysql* handle() const { return mysql_; }
  // Throws EMyError for the handle's current error; a lost connection is closed first.
  [[noreturn]] void raiseError(const QString& statement = {});
  // Reads and drops every result still pending on the connection (e.g. the status result
  // of CALL); throws on an error in one of them.
  void drainResults(const QString& statement);
  // The next row of a result read row by row (mysql_use_result), waiting without freezing;
  // nullptr after the last row and on an error (see mysql_errno).
  char** fetchRow(struct st_mysql_res* result);
  // The result of the statement just sent (mysql_store_result), waiting without freezing.
  // nullptr for a statement without rows or on an error (see mysql_field_count/mysql_errno).
  struct st_mysql_res* storeResult();
  // Records affected rows / insert id of the statement just finished.
  void noteStatementDone();
  // Bytes escaped for the connection's character set and SQL mode (no quotes added). On a
  // closed connection: for the SQL mode it had when last open; one never open doubles quotes
  // and throws EMyError for a text holding a backslash (its meaning depends on the mode).
  QByteArray escape(const QByteArray& raw) const;
  // Whether the server's NO_BACKSLASH_ESCAPES mode was on at the last statement; nullopt
  // before the connection was first opened.
  std::optional<bool> noBackslashEscapes() const;

signals:
  void connectedChanged(bool connected);
  // A statement starts (true) or ends (false) on the connection.
  void busyChanged(bool busy);

private:
  friend class TInteractiveWait;
  struct TPending;
  // Runs a non-blocking call to its end: start() gives the first wait status, cont(status)
  // the next one, 0 when done. Throws EMyError when the connection is closed or destroyed
  // meanwhile (then nothing of this object may be touched).
  void drive(const std::function<int()>& start, const std::function<int(int)>& cont, bool answerWait);
  // Waits until the socket is ready for what status asks or the library's timeout passed;
  // returns the ready status for the next _cont call.
  int waitFor(int status, bool answerWait);
  void onQueryTimeout();
  // Ends a suspended non-blocking call of a statement whose connection is closed under it.
  void abandonRunning();
  void open();
  // Opens a client handle with every option of the settings, not yet connected.
  st_mysql* prepareHandle() const;
  // The message for a failed connect of handle m (closed by the caller).
  QString connectFailure(st_mysql* m, int code) const;
  // Whether the settings with TLS required would be let in where the plain attempt was denied.
  bool encryptedLoginWorks() const;
  void close(bool report);
  void noteServerStatus();
  bool peerStillThere() const;
  // Before a statement is sent: a connection the server has closed is replaced (see above).
  void reopenIfLost(const QString& statement);
  QString describe() const;  // "user@host:port" for the monitor

  st_mysql* mysql_ = nullptr;
  QString server_;
  int port_ = 3306;
  QString username_;
  QString password_;
  QString database_;
  bool compress_ = false;
  TLinkSettings link_;
  QString versionOverride_;
  qint64 rowsAffected_ = 0;
  quint64 lastInsertId_ = 0;
  unsigned int serverStatus_ = 0;
  std::optional<bool> noBackslashEscapes_;
  QString caption_;
  bool busy_ = false;
  QString running_;
  bool interactive_ = false;
  bool killing_ = false;
  bool timedOut_ = false;
  QElapsedTimer lastPass_;       // since the event loop last ran during a wait
  QElapsedTimer answerClock_;    // since the running statement was sent
  TPending* pending_ = nullptr;  // the suspended non-blocking call, if any
};

// Lets user input through while statements on the connection wait (see above), for the
// lifetime of the object.
class TInteractiveWait {
public:
  explicit TInteractiveWait(TMyConnection* connection);
  ~TInteractiveWait();
  TInteractiveWait(const TInteractiveWait&) = delete;
  TInteractiveWait& operator=(const TInteractiveWait&) = delete;

private:
  QPointer<TMyConnection> conn_;
  bool was_ = false;
};
