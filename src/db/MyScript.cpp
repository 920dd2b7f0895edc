/*
 * Runs the split statements one at a time and counts each success. A failure records the
 * statement's number and rethrows, so no later statement runs.
 */
#include "db/MyScript.h"

#include "db/ScriptSplitter.h"

void TMyScript::Execute() {
  executed_ = 0;
  failed_ = 0;
  TScriptSplitter splitter(sql_);
  QString statement;
  int number = 0;
  while (splitter.next(statement)) {
    ++number;
    if (!conn_) throw EMyError(QStringLiteral("The script has no connection"));
    try {
      conn_->ExecSQL(statement);
    } catch (const EMyError&) {
      failed_ = number;
      throw;
    }
    ++executed_;
    emit statementExecuted(number, splitter.position(), splitter.size());
  }
}
