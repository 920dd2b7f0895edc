#pragma once
// The run state of an SQL editor window: turning the editor's lines and breakpoints into a
// list of statements, and running them one call at a time, pausing at breakpoints.
//
//   idle   --Execute-->  preparation, then statements until a pause, a query, a failure or
//                        the end of the list
//   paused --Execute-->  the paused statement first, then on as above
//   paused --Stop----->  idle (the remaining statements are dropped at the next Execute)
//
// A query always ends the run (the rows of one result are shown; statements after it are not
// run and the user is warned). The history log gets "##########", the window caption and a
// blank line at each preparation, then for every statement the statement itself and
// "RR: " + rows, "AR: " + affected rows or "ERROR: " + message, each block closed by
// "----------". The statement monitor is off while statements run, so the log holds only
// these lines for them (passwords masked as the monitor masks them). When a run ends (done,
// a query, a failure, Stop), its connection is put back on the working database.
#include "windows/sql/SqlText.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>

enum class TSqlMode { Run, Pause };

struct TSqlStatement {
  QString text;
  TSqlMode mode = TSqlMode::Run;
  int line = -1;  // zero-based editor line of the breakpoint of a statement in mode Pause
  // Where it stands in the editor: its first character, and just past its separator (or its
  // last character when none follows).
  TTextPos from;
  TTextPos to;
  // The same statement wherever it stands.
  bool operator==(const TSqlStatement& o) const { return text == o.text && mode == o.mode && line == o.line; }
};

struct TSqlPreparation {
  QList<TSqlStatement> statements;  // in the order of the text
  QList<int> removedBreakpoints;    // breakpoints on dropped comment lines, last line first
};

// Lines starting with "#" or "//" are emptied (their breakpoints reported for removal); the
// text is then cut into statements by the access layer's splitter (quotes, backticks,
// comments and "delimiter" lines are respected; statements keep their line breaks; empty ones
// are dropped). A statement pauses when a breakpoint lies on a line that starts between the end
// of the statement before it and its own end (at the first such line). A text without any
// statement gives one empty statement, which the server refuses with its own message.
// Throws EMyError for a "delimiter" line without a separator.
TSqlPreparation PrepareStatements(const QStringList& lines, const QSet<int>& breakpoints);

// What a run needs from its window and its connection. The execution calls throw EMyError
// (or another std::exception) with the server's message.
class TSqlRunTarget {
public:
  virtual ~TSqlRunTarget() = default;
  // A breakpoint on a dropped comment line goes away.
  virtual void removeBreakpoint(int line) = 0;
  // A statement that returns no rows, on the database's connection.
  virtual void execCommand(const QString& sql) = 0;
  // Rows affected by the last command.
  virtual qint64 rowsAffected() = 0;
  // Closes the window's query, gives it the statement, detaches the grid and opens it.
  virtual void openQuery(const QString& sql) = 0;
  // Shows the opened query's rows in the grid (columns from the fields, Best fit) and returns
  // the row count.
  virtual int showResult() = 0;
  virtual void setStatus(const QString& text) = 0;
  virtual QString status() const = 0;
  // The Run and Stop buttons.
  virtual void setResumeEnabled(bool enabled) = 0;
  // Lets the window repaint before a statement that may take a while.
  virtual void refreshView() {}
  // A statement the server refused, before its message shows (the window marks its lines).
  virtual void statementFailed(const TSqlStatement& /*statement*/) {}
};

class TSqlRun {
public:
  explicit TSqlRun(TSqlRunTarget& target) : target_(target) {}

  // The window caption (the history log's run header) and the working database ("use").
  void setCaption(const QString& caption) { caption_ = caption; }
  QString caption() const { return caption_; }
  void setWorkingDatabase(const QString& name) { database_ = name; }
  QString workingDatabase() const { return database_; }

  // One Execute (the Execute and Run buttons, Ctrl+Insert, F9). When no run is active the
  // lines and breakpoints are prepared first; while paused they are ignored.
  void Execute(const QStringList& lines, const QSet<int>& breakpoints);
  // Ctrl+Enter: one statement as a run of its own (same history lines, same grid), never
  // pausing; refused (false) while a run is active.
  bool ExecuteStatement(const TSqlStatement& statement);
  // Ends a paused run.
  void Stop();

  bool active() const { return active_; }
  // The statements still to be done.
  const QList<TSqlStatement>& statements() const { return statements_; }
  // Elapsed milliseconds of the last call.
  qint64 elapsed() const { return elapsed_; }

  static const QString kMultipleSelects;  // the warning when a query is not the last statement
  static const QString kRunHeader;        // "##########"
  static const QString kBlockEnd;         // "----------"

private:
  // A new run of these statements: the connection on the working database, the history
  // header. False (the message shown) when the "use" fails.
  bool start(const QList<TSqlStatement>& statements);
  void runStatements();
  // Before a statement is sent: the status bar shows it (repainted) and the history log gets it.
  void announce(const QString& sql);
  // A statement the server refused: "ERROR: " + message and "----------" in the history log,
  // the run ends, the window marks the statement, and heading + "ERROR <number>: " + message
  // is shown (the number when the server or the client library gave one).
  // secrets: the password literals of the failed statement, masked in the message as well.
  void fail(const QString& heading, const std::exception& e, const QStringList& secrets);
  // The run ends: the statements left are dropped and the connection goes back to the
  // working database.
  void endRun();

  TSqlRunTarget& target_;
  QString caption_;
  QString database_;
  bool active_ = false;
  QList<TSqlStatement> statements_;
  qint64 elapsed_ = 0;
};
