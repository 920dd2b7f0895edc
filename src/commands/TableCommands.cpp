#include "commands/TableCommands.h"

#include "app/MainState.h"
#include "app/db/MyConnection.h"
#include "app/db/MyQuery.h"
#include "app/db/SqlQuote.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

void ReloadTable(TMainState& state, TTreeItem* tableItem) {
  TTableNode* table = tableItem ? tableItem->as<TTableNode>() : nullptr;
  TDatabaseNode* database = DatabaseNodeOf(tableItem);
  if (!table || !database) return;
  database->ExecSilent(QStringLiteral("use ") + QuoteName(database->Connection()->database()));
  QString count = QStringLiteral("unknown");
  try {
    TMyQuery q(database->Connection());
    q.Open(QStringLiteral("select COUNT(*) from ") + QuoteName(table->Name));
    if (q.rowCount() > 0) count = q.cellText(0, 0);
  } catch (const EMyError&) {
    // A table that cannot be counted (dropped meanwhile, crashed) shows "unknown".
  }
  state.tree().setText(tableItem, TableCaption(table->Name, count));
}

void acReloadTableExecute(TMainState& state) { ReloadTable(state, state.CurrentNode); }
