#pragma once
// Binds the database, table and copy commands to the entries of the shared context menu:
// "Create database", "Drop database", "Rename database", "Empty database", "Create all
// databases", "Drop all databases", "Rename table" (also F2), "Empty table", "Drop table", the
// engines of "Change table type", "Copy", "Paste" and "Paste structure".
class TfrmCreateAllDatabases;
class TMainState;
class TTreeContextMenu;

// createAll: the hidden create-all dialog the main window made at start-up.
void BindDatabaseCommands(TTreeContextMenu& menu, TMainState& state, TfrmCreateAllDatabases* createAll);
