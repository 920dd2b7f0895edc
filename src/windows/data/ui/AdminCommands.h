#pragma once
// The server administration views and commands, shown in table data windows without a tree
// node (not listed in the Window menu or on the bottom strip):
// - status, variables, process list of a server, each on a connection made for its window
//   (closed with the window);
// - kill process (process-list window) and flush privileges / hosts, on the main window's
//   scratch connection;
// - check table (a table), check tables (a database), check ALL tables (a server), and repair
//   of the tables selected in a check result.
// A result window keeps the server it was opened for: kill and repair act on that server,
// whatever is selected in the tree by then.
//
// Each command has a form on a tree item and a context-menu form on state.CurrentNode.
#include "windows/data/AdminViews.h"

class TMainState;
class TObjectWindowManager;
class TTreeContextMenu;
class TTreeItem;
class TfrmTable;

// Status, variables, process list of the server item (its node must be a TServerNode).
TfrmTable* ShowServerView(TMainState& state, TObjectWindowManager* windows, TTreeItem* serverItem, TServerView view);
void FlushPrivileges(TMainState& state, TTreeItem* serverItem);
void FlushHosts(TMainState& state, TTreeItem* serverItem);
// A table item.
TfrmTable* CheckTable(TMainState& state, TObjectWindowManager* windows, TTreeItem* tableItem);
// A database item or an item below it.
TfrmTable* CheckTables(TMainState& state, TObjectWindowManager* windows, TTreeItem* item);
// A server item or an item below it.
TfrmTable* CheckAllTables(TMainState& state, TObjectWindowManager* windows, TTreeItem* item);

// In result windows.
void KillProcess(TMainState& state, TfrmTable& processList);
// Stops the statement the focused process runs; its connection stays.
void KillQuery(TMainState& state, TfrmTable& processList);
TfrmTable* RepairTables(TMainState& state, TObjectWindowManager* windows, TfrmTable& checkResult);

// The context-menu forms, on state.CurrentNode.
void acShowStatusExecute(TMainState& state, TObjectWindowManager* windows);
void acShowVariablesExecute(TMainState& state, TObjectWindowManager* windows);
void acShowProcesslistExecute(TMainState& state, TObjectWindowManager* windows);
void acFlushPrivilegesExecute(TMainState& state);
void acFlushHostsExecute(TMainState& state);
void acCheckTableExecute(TMainState& state, TObjectWindowManager* windows);
void acCheckTablesExecute(TMainState& state, TObjectWindowManager* windows);
void acCheckTablesAllExecute(TMainState& state, TObjectWindowManager* windows);

// Binds the tree's context-menu entries carried out here: "Show status", "Show variables",
// "Show processlist", "Flush privileges", "Flush hosts", "Check table", "Check tables" and
// "Check ALL tables".
void BindDataCommands(TTreeContextMenu& menu, TMainState& state, TObjectWindowManager& windows);
