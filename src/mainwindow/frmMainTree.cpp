// The tree side of the main window: the view on the tree model, the status-bar path of the
// selected item, right-click and double-click setting CurrentNode, the shared context menu,
// and closing the windows of deleted items.
#include "mainwindow/frmMain.h"

#include "app/ui/HistoryPanel.h"
#include "db/MyConnection.h"
#include "tree/Nodes.h"
#include "tree/TreeDispatch.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTreeView>
#include <algorithm>

void TfrmMain::wireTree() {
  TTreeModel& model = tree();
  // Expansion is kept in the model; the view follows it and reports the user's clicks back.
  connect(&model, &TTreeModel::expansionChanged, this, [this](TTreeItem* item, bool expanded) {
    const QScopedValueRollback<bool> guard(fillExpanding_, true);
    tvMain->setExpanded(tree().indexOf(item), expanded);
  });
  connect(tvMain, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    TTreeItem* item = tree().itemAt(index);
    tree().noteExpanded(item, true);
    // The user opened an item that was not filled yet (its arrow, the Right key): it fills as
    // a double-click does; an item that turns out empty loses its arrow.
    if (!fillExpanding_ && NeedsFill(item)) {
      state_.CurrentNode = item;
      TreeDblClick(item);
      tree().childlessAfterFill(item);
    }
  });
  connect(tvMain, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    tree().noteExpanded(tree().itemAt(index), false);
  });
  connect(&model, &TTreeModel::itemDeleting, this, &TfrmMain::treeItemDeleting);
  connect(tvMain->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmMain::treeSelectionChanged);
  connect(&model, &QAbstractItemModel::dataChanged, this, &TfrmMain::treeSelectionChanged);
  // Deleting the branch that holds the selected item leaves no selection, without a signal.
  connect(&model, &QAbstractItemModel::rowsRemoved, this, &TfrmMain::treeSelectionChanged);
  connect(tvMain, &QWidget::customContextMenuRequested, this, &TfrmMain::treeContextMenu);
  connect(tvMain, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
    TTreeItem* item = tree().itemAt(index);
    if (!item || item->isRoot()) return;
    state_.CurrentNode = item;
    TreeDblClick(item);
  });
}

void TfrmMain::treeSelectionChanged() {
  TTreeItem* item = tree().itemAt(tvMain->currentIndex());
  stbPath->setText(StatusBarPath(item));
  // The open connection of the selected database, or of the first open database of the
  // selected server.
  QString link;
  if (TDatabaseNode* db = DatabaseNodeOf(item); db && db->Connection()->connected()) {
    link = db->Connection()->transportText();
  } else if (TTreeItem* server = FindServerNode(item)) {
    for (int i = 0; i < server->childCount() && link.isEmpty(); ++i)
      if (auto* d = server->child(i)->as<TDatabaseNode>(); d && d->Connection()->connected())
        link = d->Connection()->transportText();
  }
  stbLink->setText(link);
}

void TfrmMain::treeItemDeleting(TTreeItem* item) {
  // A deleted table or SQL object takes its open window along; other windows stay.
  if (windows_) ItemDeletingCloseWindows(this, item);
}

void TfrmMain::PreparePopupMenu(bool historyHasFocus) {
  // The entries of the situation (tree/ContextMenuRules.h), shown by the tree interaction.
  if (treeUi_) treeUi_->contextMenu()->prepare(historyHasFocus);
}

void TfrmMain::treeContextMenu(const QPoint& pos) {
  const QModelIndex index = tvMain->indexAt(pos);
  TTreeItem* item = tree().itemAt(index);
  state_.CurrentNode = item;
  if (index.isValid()) tvMain->setCurrentIndex(index);
  PreparePopupMenu(false);
  const auto actions = pmMain->actions();
  if (std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); }))
    pmMain->popup(tvMain->viewport()->mapToGlobal(pos));
}

void TfrmMain::historyContextMenu(const QPoint& pos) {
  PreparePopupMenu(true);
  pmMain->popup(cxMemoHistory->viewport()->mapToGlobal(pos));
}

TTreeItem* TfrmMain::currentServerItem() const {
  TTreeItem* item = state_.CurrentNode;
  return item && item->as<TServerNode>() ? item : nullptr;
}
