#pragma once
// Opening the data window of a table node (the tree's double-click). If the table's window
// is open it comes to the front (restored when minimised); otherwise a new window runs
// "select * from `name`" on the database node's connection, fills its grid, shrinks to its
// content, records the count in RecNum and goes through the main window's opening protocol
// (Window menu, bottom strip, the node's TableShown flag); the inactivity table records the
// table as shown.
//
// When the query fails, "Can't open table!" is shown and the empty window stays open, but it
// is not registered and TableShown stays clear.
class TMainState;
class TObjectWindowManager;
class TTreeItem;
class TfrmTable;

// The window showing the table afterwards (null when the item is not a table of an opened
// database).
TfrmTable* OpenTableWindow(TMainState& state, TObjectWindowManager& windows, TTreeItem* tableItem);
