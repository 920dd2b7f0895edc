/*
 * Opens a structure window for the table under a tree item: it finds the table node and its
 * database node, builds the window on that connection, ties its closing to the item's deletion,
 * registers it and reads the structure.
 */
#include "windows/structure/ui/StructureWindows.h"

#include "tree/MainState.h"
#include "tree/ui/ObjectWindows.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "windows/structure/ui/frmTableStruct.h"

#include <QMdiSubWindow>
#include <QPointer>

TfrmTableStruct* ShowStructure(TMainState& state, TObjectWindowManager& windows, TTreeItem* tableItem) {
  TTreeItem* item = FindAncestorOfKind(tableItem, QStringLiteral("TTableNode"));
  auto* table = item ? item->as<TTableNode>() : nullptr;
  TDatabaseNode* database = DatabaseNodeOf(item);
  if (!table || !database) return nullptr;
  auto* window = new TfrmTableStruct(database->Connection(), database->Name, table->Name);
  window->setWindowTitle(QStringLiteral("Table structure") + QStringLiteral(" - ") + table->TreePath);
  QPointer<TTreeItem> watched = item;
  QPointer<TfrmTableStruct> w = window;
  // Deleting the table item (or a branch above it) closes the window, without a question.
  QObject::connect(&state.tree(), &TTreeModel::itemDeleting, window, [watched, w](TTreeItem* deleting) {
    // The QPointer guards turn a signal arriving after the window or the item is gone into a
    // no-op; only the watched item itself matches.
    if (!w || !watched || deleting != watched) return;
    // Skipping the close query lets the window close without asking the user.
    w->skipCloseQuery();
    w->close();
  });
  windows.AddPlainWindow(window);
  window->LoadStructure();
  return window;
}

void acShowStructureExecute(TMainState& state, TObjectWindowManager& windows) {
  ShowStructure(state, windows, state.CurrentNode);
}
