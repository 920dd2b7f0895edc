#pragma once
// Opening SQL editor windows and the commands on saved SQL objects of the tree. The main window
// calls these from its TWindowHost operations and its context menu; the table data window's
// "New SQL" reaches NewSqlWindowForDatabase through TWindowHost.
#include <QString>

class QWidget;
class TMainState;
class TObjectWindowManager;
class TTreeContextMenu;
class TTreeItem;
class TfrmSql;

// A saved SQL object item (tree double-click): activates its window when one is open,
// otherwise opens one through the opening protocol (Window menu, bottom strip). Shows
// "Can't open sql!" and returns null when that fails.
TfrmSql* OpenSqlWindow(TMainState& state, TObjectWindowManager& windows, TTreeItem* sqlItem);

// A new window for the database of state.CurrentNode holding text (not run), with the given
// caption; not listed in the Window menu or on the bottom strip. Null when CurrentNode has no
// database above it.
TfrmSql* NewSqlWindow(TMainState& state, TObjectWindowManager& windows, const QString& text, const QString& caption);

// "New SQL" of a table data window: an empty window on the database item's connection,
// captioned caption, closed together with owner.
TfrmSql* NewSqlWindowForDatabase(TMainState& state, TObjectWindowManager& windows, TTreeItem* databaseItem,
                                 const QString& caption, QWidget* owner);

// Context-menu commands on state.CurrentNode.
// "New SQL" (acNewSql): an empty window captioned "SQL".
void acNewSqlExecute(TMainState& state, TObjectWindowManager& windows);
// "Delete SQL" (acDeleteSql), on a saved object item.
void acDeleteSqlExecute(TMainState& state);
// "Undelete SQL" (acUndeleteSQL), on an "sql" folder item: the undelete dialog, then the
// restore.
void acUndeleteSQLExecute(TMainState& state, QWidget* dialogParent = nullptr);

// Binds the context-menu entries carried out here: "New SQL", "Delete SQL", "Undelete SQL" and
// the generated-SQL entries "Extract structure", "InsertSQL", "ModifySQL", "DeleteSQL",
// "Extract field names" and "Extract structures" (their windows open through the main
// window's NewSqlWindow).
void BindSqlCommands(TTreeContextMenu& menu, TMainState& state, TObjectWindowManager& windows,
                     QWidget* dialogParent = nullptr);
