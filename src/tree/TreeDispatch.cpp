/*
 * Routes tree-view events to their actions: double-clicks by node kind, the rename key, a
 * three-step key sequence that turns on a hidden mode, disconnect, expand and collapse all, and
 * closing windows for items being deleted. Double-click and rename run their work through
 * RunGuarded, so a failed connect or fill shows a message instead of propagating.
 */
#include "tree/TreeDispatch.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/Settings.h"
#include "app/WindowHost.h"
#include "db/MyError.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"

#include <exception>

// Only EMyError and std::exception are caught and shown; any other exception still propagates to
// the caller.
void RunGuarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const EMyError& e) {
    ShowError(e.message());
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

void TreeDblClick(TMainState& state, TTreeItem* item) {
  if (!item || item->isRoot()) return;
  RunGuarded([&] {
    const QString kind = item->kind();
    TWindowHost* host = state.host();
    if (kind == QLatin1String("TServerNode")) ConnectServer(state, item);
    else if (kind == QLatin1String("TDatabaseNode")) OpenDatabase(state, item);
    else if (kind == QLatin1String("TTablesNode")) FillTables(state, item);
    else if (kind == QLatin1String("TSQLsNode")) FillSqlObjects(state, item);
    else if (kind == QLatin1String("TReportsNode")) FillReports(state, item);
    else if (kind == QLatin1String("TTriggersNode")) FillTriggers(state, item);
    else if (kind == QLatin1String("TProceduresNode")) FillProcedures(state, item);
    else if (kind == QLatin1String("TFunctionsNode")) FillFunctions(state, item);
    else if (kind == QLatin1String("TTableNode")) { if (host) host->OpenTableWindow(item); }
    else if (kind == QLatin1String("TSQLNode")) { if (host) host->OpenSqlWindow(item); }
    else if (item->as<TRoutineNode>()) { if (host) host->OpenRoutineWindow(item); }
    else if (kind == QLatin1String("TReportNode")) {
      // Only FireReport values 1 to 3 open a report; any other value does nothing.
      const int fire = Settings().FireReport;
      if (host && fire >= 1 && fire <= 3) host->OpenReport(item, fire);
    } else if (auto* force = item->as<TForceShow>()) {
      // The fill reads ForceShowAll and resets it, so hidden items are listed only once.
      // CurrentNode points at the force-show item, whose tables ancestor the refresh then looks
      // up.
      state.ForceShowAll = true;
      state.CurrentNode = item;
      if (force->Tip == QLatin1String("Table")) acRefreshTablesExecute(state);
      else if (force->Tip == QLatin1String("Database")) acRefreshDatabasesExecute(state);
    }
  });
}

void TreeRenameKey(TMainState& state, TTreeItem* item, const std::function<void()>& renameTable) {
  // CurrentNode is set for every non-root item, but the rename runs only for tables.
  if (!item || item->isRoot()) return;
  state.CurrentNode = item;
  if (item->as<TTableNode>() && renameTable) RunGuarded(renameTable);
}

void KeySeqStep(TMainState& state, int step) {
  // A step counts only right after the one before it. For example, 1, 2, 3 reaches 3, while 1
  // followed by 3 leaves the count at 1. Nothing here resets it.
  if (step >= 1 && step <= 3 && state.KeySeqCount == step - 1) state.KeySeqCount = step;
}

bool HiddenModeOn(const TMainState& state) { return state.KeySeqCount >= 3; }

void acDisconnectExecute(TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  if (!item) return;
  if (auto* server = item->as<TServerNode>()) {
    // Only a server whose children were loaded has databases to disconnect.
    if (server->InitDone)
      for (int i = 0; i < item->childCount(); ++i)
        if (auto* db = item->child(i)->as<TDatabaseNode>()) db->Disconnect();
  } else if (auto* db = item->as<TDatabaseNode>()) {
    db->Disconnect();
  }
  state.tree().repaint();
}

void acExpandAllExecute(TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  // Works from the parent, so the item's siblings are expanded too.
  if (item && item->parentItem()) state.tree().expandAll(item->parentItem());
}

void acCollapseAllExecute(TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  if (item && item->parentItem()) state.tree().collapseAll(item->parentItem());
}

void ItemDeletingCloseWindows(TWindowHost* host, TTreeItem* item) {
  if (!host || !item) return;
  // Windows are found by the node's TreePath and closed only when the node marks them as shown.
  if (auto* table = item->as<TTableNode>(); table && table->TableShown) host->closeWindow(table->TreePath);
  if (auto* sql = item->as<TSQLNode>(); sql && sql->SQLShown) host->closeWindow(sql->TreePath);
}
