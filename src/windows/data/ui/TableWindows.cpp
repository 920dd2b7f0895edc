#include "windows/data/ui/TableWindows.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "tree/ui/ObjectWindows.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "windows/data/AdminViews.h"
#include "windows/data/ui/frmTable.h"

#include <QMdiSubWindow>

TfrmTable* OpenTableWindow(TMainState& state, TObjectWindowManager& windows, TTreeItem* tableItem) {
  auto* node = tableItem ? tableItem->as<TTableNode>() : nullptr;
  TTreeItem* folder = tableItem ? tableItem->parentItem() : nullptr;
  TTreeItem* databaseItem = folder ? folder->parentItem() : nullptr;
  auto* database = databaseItem ? databaseItem->as<TDatabaseNode>() : nullptr;
  if (!node || !database) {
    ShowError(QString::fromLatin1(TDataMsg::CantOpenTable));
    return nullptr;
  }
  // 1. An open window comes to the front.
  if (node->TableShown) {
    if (QMdiSubWindow* sub = windows.findWindow(node->TreePath)) {
      windows.ActivateWindow(node->TreePath);
      return qobject_cast<TfrmTable*>(sub->widget());
    }
  }
  // 2. The window, its node, caption and hint.
  auto* window = new TfrmTable(state, &windows);
  window->setTreeNode(tableItem);
  window->setCaption(node->TreePath);
  // 3, 4. The query on the database's connection; the grid.
  window->setConnection(database->Connection());
  window->setSql(TableSelectSql(database->Name, node->Name));
  try {
    window->OpenQuery(true);
    window->BestFit();
  } catch (const EMyError&) {
    // The window stays, empty and unlisted: closing it has nothing to take back (and leaves a
    // window opened for the table later alone).
    windows.AddPlainWindow(window);
    window->ApplyDefaultSize();
    ShowError(QString::fromLatin1(TDataMsg::CantOpenTable));
    return window;
  }
  // 7. Registered through the opening protocol (TableShown, Window menu, bottom strip).
  TObjectWindow* opened = windows.OpenObjectWindow(tableItem, [window]() -> TObjectWindow* { return window; });
  if (opened != window) {
    delete window;
    ShowError(QString::fromLatin1(TDataMsg::CantOpenTable));
    return qobject_cast<TfrmTable*>(opened);
  }
  // 5. Shrunk to its content, now that it has its frame.
  window->ApplyDefaultSize();
  window->ShrinkToContent(false);
  // 6. The record count.
  node->RecNum = window->model().recordCount();
  // The inactivity table: the table was shown now.
  state.mdTableShow.RecordShown(NodePath(folder) + node->Name);
  return window;
}
