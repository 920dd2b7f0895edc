#pragma once
// Opening the table structure window ("Show structure" on a table item): a new window each
// time, captioned "Table structure - " + the table's TreePath, on the database node's
// connection; it closes when its table item leaves the tree.
class TMainState;
class TObjectWindowManager;
class TTreeItem;
class TfrmTableStruct;

// The new window; null when the item is not a table under an opened database.
TfrmTableStruct* ShowStructure(TMainState& state, TObjectWindowManager& windows, TTreeItem* tableItem);
// "Show structure" (acShowStructure) on CurrentNode.
void acShowStructureExecute(TMainState& state, TObjectWindowManager& windows);
