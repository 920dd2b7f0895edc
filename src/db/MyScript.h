#pragma once
// TMyScript: runs a multi-statement SQL text on a connection, statement by statement, in
// order; the first statement the server refuses stops the run with an EMyError whose message
// is the server's, whose statement() is the failed statement, and failedStatement() tells its
// number. The text is cut by TScriptSplitter ("delimiter" lines as in the mysql client).
//
//   TMyScript s; s.setConnection(&conn);
//   s.setSQL("delimiter |\ncreate trigger ... begin ...; end|\ndelimiter ;\n");
//   s.Execute();
#include "db/MyConnection.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TMyScript : public QObject {
  Q_OBJECT
public:
  explicit TMyScript(QObject* parent = nullptr) : QObject(parent) {}

  void setConnection(TMyConnection* connection) { conn_ = connection; }
  TMyConnection* connection() const { return conn_; }
  void setSQL(const QString& sql) { sql_ = sql; }
  QString SQL() const { return sql_; }

  // Runs every statement; throws EMyError on the first failure (nothing after it runs).
  void Execute();
  // Statements run successfully by the last Execute.
  int executedCount() const { return executed_; }
  // Number (from 1) of the statement that failed in the last Execute; 0 when none failed.
  int failedStatement() const { return failed_; }

signals:
  // After each statement: its number from 1, and how much of the text has been read
  // (characters consumed so far of total characters), e.g. for a progress bar.
  void statementExecuted(int number, qint64 position, qint64 total);

private:
  QPointer<TMyConnection> conn_;
  QString sql_;
  int executed_ = 0;
  int failed_ = 0;
};
