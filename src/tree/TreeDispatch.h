#pragma once
// What the tree does with the user's double-clicks, keys and small tree commands: the
// double-click dispatch by the item's kind, F2, the hidden-mode key sequence, "Disconnect",
// "Expand all" and "Collapse all". The window side only forwards the events here.
#include <QString>
#include <functional>

class TMainState;
class TTreeItem;

// The program-wide error display: runs a command and shows the text of any error that escapes
// it (for a database error the server's message); the program goes on.
void RunGuarded(const std::function<void()>& command);

// A double-click or Enter on an item (the root does nothing): connect a server, open a
// database, fill a folder, open a table, SQL object or routine window, act on a report by the
// FireReport setting, or show everything behind a "show all" item. Errors are shown.
void TreeDblClick(TMainState& state, TTreeItem* item);
// F2 on an item: it becomes CurrentNode; on a table the rename command runs.
void TreeRenameKey(TMainState& state, TTreeItem* item, const std::function<void()>& renameTable);

// The hidden-mode keys: step 1 (Ctrl+Alt+K) raises KeySeqCount from 0 to 1, step 2
// (Ctrl+Alt+W) from 1 to 2, step 3 (Ctrl+Alt+J) from 2 to 3; any other key in any other state
// changes nothing.
void KeySeqStep(TMainState& state, int step);
bool HiddenModeOn(const TMainState& state);

// "Disconnect": on a listed server (InitDone) every database under it, on a database itself;
// folders and their InitDone stay; the images change.
void acDisconnectExecute(TMainState& state);
// "Expand all" / "Collapse all": the parent of CurrentNode and everything below it.
void acExpandAllExecute(TMainState& state);
void acCollapseAllExecute(TMainState& state);

class TWindowHost;
// A tree item is being deleted (TTreeModel::itemDeleting): the open window of a table or SQL
// object goes with it; windows of other kinds stay open.
void ItemDeletingCloseWindows(TWindowHost* host, TTreeItem* item);
