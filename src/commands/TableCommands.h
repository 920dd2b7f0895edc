#pragma once
// The commands of a table item's context menu that change a table or refresh what the tree
// shows of it. They act on CurrentNode and send their statements on the connection of the
// database above it; table names go into the statements through QuoteName.
class TMainState;
class TTreeItem;

// Reload table: "use" the connection's database (errors swallowed), count the table's rows
// with "select COUNT(*) from `t`" and write name + "  (" + count + ")" as the item's caption
// ("unknown" when the count fails). RecNum is left as it is.
void ReloadTable(TMainState& state, TTreeItem* tableItem);
void acReloadTableExecute(TMainState& state);
