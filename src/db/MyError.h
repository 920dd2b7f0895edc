#pragma once
// The one exception type of the database access layer. Every failure of a connection, query,
// script or helper ends in an EMyError carrying a message a window can show as it is: the
// server's or the client library's own text (e.g. "Access denied for user ..."), or a sentence
// of ours for failures the layer detects itself.
#include <QByteArray>
#include <QString>

#include <exception>

class EMyError : public std::exception {
public:
  // code: the server's or client library's error number; 0 for errors of our own.
  // statement: the SQL text that failed, when a statement failed (empty otherwise).
  explicit EMyError(const QString& message, int code = 0, const QString& statement = {})
      : message_(message), code_(code), statement_(statement), utf8_(message.toUtf8()) {}

  QString message() const { return message_; }
  int code() const { return code_; }
  QString statement() const { return statement_; }
  // The client library could not reach the server or lost it (not a statement the server
  // refused): nothing is known about the data then.
  bool connectionFailed() const {
    // CR_CONNECTION_ERROR, CR_CONN_HOST_ERROR, CR_UNKNOWN_HOST, CR_SERVER_GONE_ERROR, CR_SERVER_LOST
    return code_ == 2002 || code_ == 2003 || code_ == 2005 || code_ == 2006 || code_ == 2013;
  }
  const char* what() const noexcept override { return utf8_.constData(); }

private:
  QString message_;
  int code_;
  QString statement_;
  QByteArray utf8_;
};
