/*
 * Carries out the server and table administration commands of the tree's context menu. Each
 * command takes a tree item, snapshots its server with TServerParams, and either opens a TfrmTable
 * result window through newResultWindow or, for flush and kill, runs a single statement. Windows
 * that run on their own connection adopt a new one made by connectNew, while single-database
 * checks run on the database node's connection with fully named tables. The shared state.tmpConn()
 * is repointed by each flush, kill and per-database table listing before its statement runs.
 */
#include "windows/data/ui/AdminCommands.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "tree/ui/ObjectWindows.h"
#include "commands/TableCommands.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "tree/ui/TreeContextMenu.h"
#include "windows/data/ServerParams.h"
#include "windows/data/ui/DataGrid.h"
#include "windows/data/ui/frmTable.h"

#include <QPointer>

#include <memory>

namespace {

// The tables of the connection's database that can be checked and repaired: views are left out.
// Named: the connection is shared with SQL windows, whose "use" may point it elsewhere.
QString BaseTablesSql(const QString& database) {
  // "not like '%VIEW'" drops every table type ending in VIEW, so views never reach a check
  // statement.
  return QStringLiteral("show full tables from ") + QuoteName(database) +
         QStringLiteral(" where Table_type not like '%VIEW'");
}

QString msg(const char* text) { return QString::fromLatin1(text); }

// A new connection to the server, connected; null after "Can't connect to server!".
std::unique_ptr<TMyConnection> connectNew(const TServerParams& server) {
  // The caller receives ownership and passes it to a window with adoptConnection.
  auto c = std::make_unique<TMyConnection>();
  try {
    server.connect(*c);
  } catch (const EMyError&) {
    ShowError(msg(TDataMsg::CantConnect));
    return nullptr;
  }
  return c;
}

TfrmTable* newResultWindow(TMainState& state, TObjectWindowManager* windows, const QString& caption,
                           const TServerParams& server) {
  auto* w = new TfrmTable(state, windows);
  w->setCaption(caption);
  w->setServer(server);
  w->acNewSQL->setEnabled(false);  // no database to open an SQL window for
  // Without a window manager the window is shown on its own; in both cases the default size is
  // applied after the window is placed.
  if (windows) windows->AddPlainWindow(w);
  else w->show();
  w->ApplyDefaultSize();
  return w;
}

// Opens a check window's statement (steps shared by the three checks): the query with no key
// field, then always Best fit and the Edit button disabled.
void openCheck(TfrmTable* w, const char* failure) {
  w->SystemCheck = true;
  w->FitTextToContents = true;
  w->model().setMarkProblemRows(true);
  try {
    // A failed statement is only reported; the window is not closed, and the caller still returns
    // it.
    w->OpenQuery(false);
  } catch (const EMyError&) {
    ShowError(msg(failure));
  }
  w->BestFit();
  w->DisableEditing();
}

TServerParams serverAbove(TTreeItem* item) { return TServerParams::of(ServerNodeOf(item)); }

void flush(TMainState& state, TTreeItem* serverItem, const char* sql, const char* done, const char* failed) {
  // Only a server item itself qualifies; any other item, or none, does nothing.
  auto* server = serverItem ? serverItem->as<TServerNode>() : nullptr;
  if (!server) return;
  try {
    // connect first repoints the shared temporary connection at this server, whatever it pointed
    // at before.
    TServerParams::of(server).connect(state.tmpConn());
    state.tmpConn().ExecSQL(QString::fromLatin1(sql));
  } catch (const EMyError&) {
    ShowError(msg(failed));
    return;
  }
  ShowMessage(msg(done));
}

}  // namespace

TfrmTable* ShowServerView(TMainState& state, TObjectWindowManager* windows, TTreeItem* serverItem, TServerView view) {
  // Only a server item itself qualifies; when the connection fails, the error has already been
  // reported by the time null comes back.
  auto* node = serverItem ? serverItem->as<TServerNode>() : nullptr;
  if (!node) return nullptr;
  const TServerParams server = TServerParams::of(node);
  std::unique_ptr<TMyConnection> connection = connectNew(server);
  if (!connection) return nullptr;
  // The caption is built from the item's displayed text, so "local" gives "local processlist".
  TfrmTable* w = newResultWindow(state, windows, ServerViewCaption(serverItem->text(), view), server);
  w->SystemStatus = view == TServerView::Status;
  w->SystemVariables = view == TServerView::Variables;
  w->SystemProcesslist = view == TServerView::Processlist;
  if (w->SystemProcesslist) {
    w->FitTextToContents = true;
    // Only the process list gets fitted text and auto refresh, and both are set up before its
    // first query.
    w->SetupAutoRefresh();
  }
  // The connection is moved into the window, and the local pointer is null from here on.
  w->adoptConnection(std::move(connection));
  w->setSql(ServerViewSql(view));
  try {
    // The process list has no key field.
    w->OpenQuery(view != TServerView::Processlist);
    w->SetupServerView(view != TServerView::Processlist);
  } catch (const EMyError&) {
    // The window is still returned after this report.
    ShowError(ServerViewFailure(view));
  }
  return w;
}

void FlushPrivileges(TMainState& state, TTreeItem* serverItem) {
  flush(state, serverItem, "flush privileges;", TDataMsg::PrivilegesFlushed, TDataMsg::CantFlushPrivileges);
}

void FlushHosts(TMainState& state, TTreeItem* serverItem) {
  flush(state, serverItem, "flush hosts;", TDataMsg::HostsFlushed, TDataMsg::CantFlushHosts);
}

TfrmTable* CheckTable(TMainState& state, TObjectWindowManager* windows, TTreeItem* tableItem) {
  auto* table = tableItem ? tableItem->as<TTableNode>() : nullptr;
  TDatabaseNode* database = DatabaseNodeOf(tableItem);
  if (!table || !database) return nullptr;
  // A view is refused, and no window opens.
  if (RefusedOnView(*database, *table, QStringLiteral("Check table"))) return nullptr;
  TfrmTable* w = newResultWindow(state, windows, CheckTableCaption(table->TreePath), serverAbove(tableItem));
  // The single checked table is recorded so that RepairSql can match the result's first column
  // back to it.
  w->checkedTables = {{database->Name, table->Name}};
  // The database node's connection is shared, which is why CheckTableSql names the database as
  // well.
  w->setConnection(database->Connection());
  w->setSql(CheckTableSql(database->Name, table->Name));
  openCheck(w, TDataMsg::CantCheckTable);
  return w;
}

TfrmTable* CheckTables(TMainState& state, TObjectWindowManager* windows, TTreeItem* item) {
  TTreeItem* databaseItem = FindDatabaseNode(item);
  auto* database = databaseItem ? databaseItem->as<TDatabaseNode>() : nullptr;
  TServerNode* server = ServerNodeOf(item);
  if (!database || !server) return nullptr;
  // The question comes before any statement, so cancelling sends nothing.
  if (!Confirm(CheckTablesQuestion())) return nullptr;
  std::vector<TTableRef> tables;
  try {
    TMyQuery list(database->Connection());
    list.Open(BaseTablesSql(database->Name));
    // Only the first column, the table name, is kept, and each table is paired with the database
    // name.
    for (int r = 0; r < list.rowCount(); ++r) tables.push_back({database->Name, list.cellText(r, 0)});
  } catch (const EMyError& e) {
    ShowError(e.message());  // the default error report; no window
    return nullptr;
  }
  TfrmTable* w = newResultWindow(state, windows, CheckTablesCaption(server->HostName, database->Name),
                                 TServerParams::of(server));
  // The list kept here is the one CheckTablesSql names, so a later repair can match its rows.
  w->checkedTables = tables;
  w->setConnection(database->Connection());
  w->setSql(CheckTablesSql(tables));
  openCheck(w, TDataMsg::CantCheckTables);
  return w;
}

TfrmTable* CheckAllTables(TMainState& state, TObjectWindowManager* windows, TTreeItem* item) {
  TServerNode* node = ServerNodeOf(item);
  if (!node) return nullptr;
  if (!Confirm(CheckAllQuestion(node->HostName))) return nullptr;
  const TServerParams server = TServerParams::of(node);
  std::unique_ptr<TMyConnection> connection = connectNew(server);
  if (!connection) return nullptr;
  std::vector<TTableRef> tables;
  try {
    // show databases runs on the new connection, while each database's tables are listed on the
    // temporary connection, reconnected with that database as its default.
    TMyQuery databases(connection.get());
    databases.Open(QStringLiteral("show databases"));
    for (int d = 0; d < databases.rowCount(); ++d) {
      const QString name = databases.cellText(d, 0);
      try {
        server.connect(state.tmpConn(), name);
        TMyQuery list(&state.tmpConn());
        list.Open(BaseTablesSql(name));
        for (int r = 0; r < list.rowCount(); ++r) tables.push_back({name, list.cellText(r, 0)});
      } catch (const EMyError&) {
        ShowError(msg(TDataMsg::CantConnect));  // and on with the next database
      }
    }
  } catch (const EMyError&) {
    // Only a failing show databases reaches this point; the new connection is released on return
    // and no window opens.
    ShowError(msg(TDataMsg::CantConnect));
    return nullptr;
  }
  TfrmTable* w = newResultWindow(state, windows, CheckAllCaption(node->HostName), server);
  w->checkedTables = tables;
  // The connection that listed the databases becomes the check window's own; every name in the
  // statement is qualified, so its default database does not matter.
  w->adoptConnection(std::move(connection));
  w->setSql(CheckTablesSql(tables));
  openCheck(w, TDataMsg::CantCheckTables);
  return w;
}

namespace {

void killProcessOrQuery(TMainState& state, TfrmTable& w, bool queryOnly) {
  const QModelIndex current = w.grid()->currentIndex();
  if (!current.isValid()) return;
  // The process id is taken from the first column of the grid's current row.
  const QString id = w.model().cellText(current.row(), 0);
  if (!Confirm(queryOnly ? KillQueryQuestion(id) : KillQuestion(id))) return;
  try {
    const QString sql = queryOnly ? KillQuerySql(id) : KillSql(id);
    // A non-numeric id is turned into an error so that it takes the same report path as a server
    // failure.
    if (sql.isEmpty()) throw EMyError(QStringLiteral("Not a process number: ") + id);
    // Connects to the server the list was read from, not to the tree's current selection.
    w.server().connect(state.tmpConn());
    state.tmpConn().ExecSQL(sql);
    ShowMessage(queryOnly ? KillQueryDoneMessage(id) : KillDoneMessage(id));
  } catch (const EMyError& e) {
    // The server's reason (an unknown or already ended process, missing privilege) goes with it.
    ShowError(msg(TDataMsg::CantTerminate) + QStringLiteral("\r\n\r\n") + e.message());
  }
  // The list is reloaded after both success and failure, but not when the question was cancelled.
  w.acReloadExecute();
}

}  // namespace

void KillProcess(TMainState& state, TfrmTable& w) { killProcessOrQuery(state, w, false); }

void KillQuery(TMainState& state, TfrmTable& w) { killProcessOrQuery(state, w, true); }

TfrmTable* RepairTables(TMainState& state, TObjectWindowManager* windows, TfrmTable& check) {
  QStringList names;
  // Table names come from the first column of the selected rows, in order; with no row selected,
  // nothing is asked.
  for (int row : check.grid()->selectedRowsInOrder()) names << check.model().cellText(row, 0);
  if (names.isEmpty()) return nullptr;
  // The statement is built before the question, from the names the check recorded.
  const QString sql = RepairSql(names, check.checkedTables);
  if (!Confirm(RepairQuestion())) return nullptr;
  std::unique_ptr<TMyConnection> connection = connectNew(check.server());
  if (!connection) return nullptr;
  TfrmTable* w = newResultWindow(state, windows, RepairCaption(check.windowTitle()), check.server());
  // Closed together with the check window.
  QPointer<TfrmTable> repair = w;
  // The QPointer stops the lambda from touching a repair window that has already closed, and using
  // w as the context drops the connection when w is destroyed.
  QObject::connect(&check, &QObject::destroyed, w, [repair] {
    if (repair) repair->close();
  });
  w->adoptConnection(std::move(connection));
  w->FitTextToContents = true;
  w->setSql(sql);
  try {
    w->OpenQuery(true);
  } catch (const EMyError&) {
    ShowError(msg(TDataMsg::CantRepair));
  }
  w->BestFit();
  w->DisableEditing();
  return w;
}

// --- Context-menu forms ---------------------------------------------------------------------------

void acShowStatusExecute(TMainState& state, TObjectWindowManager* windows) {
  ShowServerView(state, windows, state.CurrentNode, TServerView::Status);
}
void acShowVariablesExecute(TMainState& state, TObjectWindowManager* windows) {
  ShowServerView(state, windows, state.CurrentNode, TServerView::Variables);
}
void acShowProcesslistExecute(TMainState& state, TObjectWindowManager* windows) {
  ShowServerView(state, windows, state.CurrentNode, TServerView::Processlist);
}
void acFlushPrivilegesExecute(TMainState& state) { FlushPrivileges(state, state.CurrentNode); }
void acFlushHostsExecute(TMainState& state) { FlushHosts(state, state.CurrentNode); }
void acCheckTableExecute(TMainState& state, TObjectWindowManager* windows) {
  CheckTable(state, windows, state.CurrentNode);
}
void acCheckTablesExecute(TMainState& state, TObjectWindowManager* windows) {
  CheckTables(state, windows, state.CurrentNode);
}
void acCheckTablesAllExecute(TMainState& state, TObjectWindowManager* windows) {
  CheckAllTables(state, windows, state.CurrentNode);
}

void BindDataCommands(TTreeContextMenu& menu, TMainState& state, TObjectWindowManager& windows) {
  // Raw pointers are captured, so state and windows must outlive the menu's handlers; each handler
  // acts on state.CurrentNode at the moment it runs.
  TMainState* s = &state;
  TObjectWindowManager* w = &windows;
  // Each handler is registered under the caption string given here.
  menu.setHandler(QStringLiteral("Show status"), [s, w] { acShowStatusExecute(*s, w); });
  menu.setHandler(QStringLiteral("Show variables"), [s, w] { acShowVariablesExecute(*s, w); });
  menu.setHandler(QStringLiteral("Show processlist"), [s, w] { acShowProcesslistExecute(*s, w); });
  menu.setHandler(QStringLiteral("Flush privileges"), [s] { acFlushPrivilegesExecute(*s); });
  menu.setHandler(QStringLiteral("Flush hosts"), [s] { acFlushHostsExecute(*s); });
  menu.setHandler(QStringLiteral("Check table"), [s, w] { acCheckTableExecute(*s, w); });
  menu.setHandler(QStringLiteral("Check tables"), [s, w] { acCheckTablesExecute(*s, w); });
  menu.setHandler(QStringLiteral("Check ALL tables"), [s, w] { acCheckTablesAllExecute(*s, w); });
}
