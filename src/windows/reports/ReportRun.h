#pragma once
// Running a report's saved SQL: the parameter file is loaded, the values asked and put in, the
// statements before the data query sent, and the data query opened on the connection of the
// report's database. The run-after SQL, with the same values, runs once the rows have been
// used (RunAfter).
#include <QString>

#include <memory>
#include <optional>

class TMyConnection;
class TMyQuery;
class TReportNode;

struct TReportQuery {
  TMyConnection* connection = nullptr;
  QString query;  // the data query
  QString after;  // the run-after SQL with the values in
};

// LoadParams, AskParams (with the tags of the settings) and PrepareQuery. nullopt when the run
// stops: the user cancelled a dialog (silently), the database is no longer in the tree, the
// parameter file is damaged or the SQL holds no query (each said in a message, nothing sent).
// Statement errors are thrown (EMyError).
std::optional<TReportQuery> PrepareReportQuery(TReportNode& node);

// The data query opened (its whole result stored). Throws EMyError.
std::unique_ptr<TMyQuery> OpenReportQuery(const TReportQuery& prepared);

// The run-after SQL of a prepared run, statement by statement. Throws EMyError.
void RunAfter(const TReportQuery& prepared);

// Sends the run-after SQL when the rows have been used: at run(), or, when the work before it
// ended early (an error on the way), when the guard goes (errors then shown, not thrown).
class TRunAfterGuard {
public:
  explicit TRunAfterGuard(const TReportQuery& prepared) : prepared_(prepared) {}
  ~TRunAfterGuard();
  TRunAfterGuard(const TRunAfterGuard&) = delete;
  TRunAfterGuard& operator=(const TRunAfterGuard&) = delete;
  // Throws EMyError.
  void run();

private:
  const TReportQuery& prepared_;
  bool done_ = false;
};

// The messages of the stops above (%1: the report's TreePath).
QString NoDatabaseMessage(const TReportNode& node);
QString NoQueryMessage(const TReportNode& node);
