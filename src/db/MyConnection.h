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
// The connection uses TCP to Server:Port (also for "localhost"), utf8mb4, a connect timeout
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
// Every statement, connect, disconnect and error passes through TMySQLMonitor.
#include "db/MyError.h"

#include <QObject>
#include <QString>

#include <optional>

struct st_mysql;

// The port text of a server registration: empty means 3306; anything but a number in
// 1..65535 throws EMyError ("'abc' is not a valid port number").
int PortFromText(const QString& text);

class TMyConnection : public QObject {
  Q_OBJECT
public:
  static constexpr int kConnectTimeoutSeconds = 5;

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

private:
  void open();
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
  QString versionOverride_;
  qint64 rowsAffected_ = 0;
  quint64 lastInsertId_ = 0;
  unsigned int serverStatus_ = 0;
  std::optional<bool> noBackslashEscapes_;
};
