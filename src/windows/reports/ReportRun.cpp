/*
 * Takes a report node from its saved SQL to an opened data query, and afterwards to its run-after
 * SQL. PrepareReportQuery checks the database's connection, loads the parameters, asks their
 * values and sends the statements before the data query. OpenReportQuery then opens that query on
 * the same connection, and RunAfter or a TRunAfterGuard sends the run-after statements once the
 * rows have been used.
 */
#include "windows/reports/ReportRun.h"

#include "app/Prompt.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "tree/Nodes.h"
#include "windows/reports/ReportParams.h"
#include "windows/reports/ReportSql.h"

QString NoDatabaseMessage(const TReportNode& node) {
  return QStringLiteral("The database of the report %1 is no longer in the tree: refresh its server and open the "
                        "report again.")
      .arg(node.TreePath);
}

QString NoQueryMessage(const TReportNode& node) {
  return QStringLiteral("The SQL of the report %1 holds no query (SELECT, SHOW, DESCRIBE, CHECK or EXPLAIN): "
                        "nothing was run.")
      .arg(node.TreePath);
}

std::optional<TReportQuery> PrepareReportQuery(TReportNode& node) {
  TDatabaseNode* database = node.DatabaseNode;
  TMyConnection* conn = database ? database->Connection() : nullptr;
  if (!conn) {
    ShowError(NoDatabaseMessage(node));
    return std::nullopt;
  }
  QString error;
  if (!LoadParams(node, &error)) {
    ShowError(error);
    return std::nullopt;
  }
  // An SQL made only of blanks or "#" and "//" lines stops here, before any parameter dialog is
  // shown.
  const QString sql = node.SqlList.join(QStringLiteral("\r\n"));
  // A text without any statement asks nothing.
  if (ReportSql::Statements(sql).isEmpty()) {
    ShowMessage(NoQueryMessage(node));
    return std::nullopt;
  }
  // Values in quotes are escaped for the connection's mode, known once it has been open.
  if (!conn->noBackslashEscapes()) conn->setConnected(true);
  // While the mode is still unknown, false is taken, so backslashes inside quotes are doubled.
  const bool noBackslashEscapes = conn->noBackslashEscapes().value_or(false);
  const std::optional<ReportSql::TAskedSql> asked =
      ReportSql::AskParams(sql, node.SqlListAfter.join(QStringLiteral("\r\n")), node.Params ? &*node.Params : nullptr,
                           Settings().ParamBegin, Settings().ParamEnd, noBackslashEscapes);
  if (!asked) return std::nullopt;
  // The connection's current database comes first; the node's database name is used only when the
  // connection reports none.
  const QString database_ = conn->database().isEmpty() ? database->Name : conn->database();
  TReportQuery prepared;
  prepared.connection = conn;
  prepared.after = asked->after;
  prepared.query = ReportSql::PrepareQuery(asked->sql, *conn, database_);
  // Statements were found but none returns rows (for example an UPDATE alone), and PrepareQuery
  // sent nothing.
  if (prepared.query.isEmpty()) {
    ShowMessage(NoQueryMessage(node));
    return std::nullopt;
  }
  return prepared;
}

std::unique_ptr<TMyQuery> OpenReportQuery(const TReportQuery& prepared) {
  auto query = std::make_unique<TMyQuery>(prepared.connection);
  query->Open(prepared.query);
  return query;
}

void RunAfter(const TReportQuery& prepared) {
  if (prepared.connection) ReportSql::RunAfter(prepared.after, *prepared.connection);
}

void TRunAfterGuard::run() {
  // done_ is set before sending, so if the run-after SQL throws here, the destructor does not send
  // it a second time.
  done_ = true;
  RunAfter(prepared_);
}

TRunAfterGuard::~TRunAfterGuard() {
  if (done_) return;
  // Errors are shown rather than thrown, because an exception leaving a destructor, above all
  // during another unwinding, ends the program.
  try {
    RunAfter(prepared_);
  } catch (const EMyError& e) {
    ShowError(e.message());
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}
