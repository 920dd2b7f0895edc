#pragma once
// The synchronisation script as the user confirmed it: checked as a whole, then run statement
// by statement.
//
//   const TSyncPlan plan = ParseSyncScript(text, true, [&](int id) { return design.FindTable(id); });
//   if (!plan.problem.isEmpty()) { show(plan.problem); return; }   // nothing has run
//   const TSyncRunResult r = RunSyncPlan(plan, connections, tableOf, nullptr, wait.get());
//
// Reading: a line whose first non-blank character is "#", where a statement would begin, is a
// header: "#" + table number + "-" + name. Statements end at ";" outside quotes and comments
// (the access layer's lexer); their lines are joined with a line break; several may share a
// line. Refused before anything runs, naming the line: a statement cut by a blank line or by a
// header, a statement left without its ";", and in whole-design mode a header whose number
// names no table of the design and a statement before the first header.
//
// Running: each header points the run at its table's connection (its account's, the default
// database switched to the table's) when its first statement is due. The first statement the
// server refuses, or a connection that fails, stops the run: MariaDB commits every ALTER and
// CREATE by itself, so nothing can be rolled back, and the report says what was applied and
// what did not run. The wait window's Cancel stops the run between statements.
#include <QList>
#include <QString>
#include <functional>

class TSyncConnections;
class TWait;
struct TDesignTable;

struct TSyncStep {
  bool header = false;
  int line = 0;   // from 1
  QString text;   // the header line, or the statement without its ";"
  int table = 0;  // a header's table number (0 when it has none)
};

struct TSyncPlan {
  QList<TSyncStep> steps;
  QString problem;  // "Line N: ..." when the script must not run
  int statementCount() const;
};

TSyncPlan ParseSyncScript(const QString& text, bool wholeDesign, const std::function<bool(int)>& knownTable = {});

struct TSyncRunResult {
  bool ok = false;
  int executed = 0;
  // "DB Design sync successfully done!" or the report beginning "Errors during syncronization:".
  QString message;
};

// Whole-design mode (oneTable null): tableOf(number) gives the header's table. One-table
// mode: every statement runs on oneTable's connection. wait may be null.
TSyncRunResult RunSyncPlan(const TSyncPlan& plan, TSyncConnections& connections,
                           const std::function<TDesignTable*(int)>& tableOf, TDesignTable* oneTable, TWait* wait);
