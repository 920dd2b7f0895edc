/*
 * Connects the tree view's mouse and keys to the program's commands through the shared TMainState.
 * The constructor creates the context menu, the table-structure popup, window-wide key-sequence
 * actions and tree-only actions for Enter, F2 and the menu key. It then filters events of the
 * tree, its viewport and the main window. Mouse moves set the mode cursor or show, move or hide
 * the structure popup. A press dismisses the popup and remembers its table. Releases report pick
 * and assign clicks, and deactivating the window hides the popup.
 */
#include "tree/ui/TreeInteraction.h"

#include "tree/MainState.h"
#include "app/Settings.h"
#include "tree/Nodes.h"
#include "tree/StructurePopup.h"
#include "tree/TreeDispatch.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/frmPopupTableStruct.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>

TTreeInteraction::TTreeInteraction(QWidget* window, QTreeView* tree, QMenu* pmMain, TMainState& state,
                                   const QHash<QString, QAction*>& shared)
    : QObject(window), window_(window), tree_(tree), state_(state) {
  menu_ = new TTreeContextMenu(pmMain, state, shared, this);
  popup_ = new TfrmPopupTableStruct(window);

  // Window shortcut context lets these sequences work wherever the focus is in the window. Each
  // one calls KeySeqStep with its step, 1 to 3.
  auto keyAction = [&](const char* name, const QKeySequence& keys, int step) {
    auto* a = new QAction(window);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    window->addAction(a);
    connect(a, &QAction::triggered, this, [this, step] { KeySeqStep(state_, step); });
    return a;
  };
  acKeySeq1 = keyAction("acKeySeq1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K), 1);
  acKeySeq2 = keyAction("acKeySeq2", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W), 2);
  acKeySeq3 = keyAction("acKeySeq3", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_J), 3);

  // The tree's own keys, as actions of the tree so that the list of shortcuts shows them.
  auto treeAction = [&](const char* name, const QString& text, const QList<QKeySequence>& keys,
                        void (TTreeInteraction::*slot)()) {
    auto* a = new QAction(text, tree_);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(keys);
    // Widget shortcut context confines Enter, F2 and the menu key to the focused tree, so editors
    // elsewhere keep those keys.
    a->setShortcutContext(Qt::WidgetShortcut);
    tree_->addAction(a);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  acTreeOpen = treeAction("acTreeOpen", QStringLiteral("Open the selected item (as a double-click)"),
                          {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, &TTreeInteraction::openCurrent);
  acTreeRename = treeAction("acTreeRename", QStringLiteral("Rename the selected table"), {QKeySequence(Qt::Key_F2)},
                            &TTreeInteraction::renameCurrent);
  acTreeMenu = treeAction("acTreeMenu", QStringLiteral("Context menu of the selected item"),
                          {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)},
                          &TTreeInteraction::menuAtCurrent);

  // Key presses reach the tree, mouse events reach its viewport, and deactivation reaches the
  // window, so all three are filtered. Mouse tracking is turned on so that moves arrive without a
  // button held, which hovering needs.
  tree_->installEventFilter(this);
  tree_->viewport()->installEventFilter(this);
  tree_->viewport()->setMouseTracking(true);
  window_->installEventFilter(this);
}

TTreeItem* TTreeInteraction::itemAt(const QPoint& viewportPos) const {
  auto* model = qobject_cast<TTreeModel*>(tree_->model());
  return model ? model->itemAt(tree_->indexAt(viewportPos)) : nullptr;
}

TTreeItem* TTreeInteraction::selectedItem() const {
  auto* model = qobject_cast<TTreeModel*>(tree_->model());
  return model ? model->itemAt(tree_->currentIndex()) : nullptr;
}

void TTreeInteraction::mouseMovedTo(const QPoint& viewportPos, const QPoint& globalPos) {
  try {
    TTreeItem* item = itemAt(viewportPos);
    // While a mode gives a cursor other than None, the popup logic is skipped entirely and the
    // popup is left as it is.
    const TTreeCursor cursor = ModeCursorFor(state_, item);
    if (cursor != TTreeCursor::None) {
      if (cursor == TTreeCursor::Hand) tree_->viewport()->setCursor(Qt::PointingHandCursor);
      else tree_->viewport()->unsetCursor();
      return;
    }
    const TTableNode* table = item ? item->as<TTableNode>() : nullptr;
    // After a click dismissed the popup, hovering the same table (same TreePath) shows nothing.
    // Moving over anything else clears the memory, so coming back to the table shows it again.
    if (!dismissedTable_.isEmpty()) {
      if (table && table->TreePath == dismissedTable_) return;
      dismissedTable_.clear();
    }
    switch (PopupStepFor(item, Settings().PopupStruct, popup_->isVisible(), popup_->windowTitle())) {
      case TPopupStep::Nothing:
        break;
      case TPopupStep::Hide:
        popup_->hide();
        break;
      // The popup is hidden before showAt. If the table has no rows, it stays hidden.
      case TPopupStep::Show: {
        popup_->hide();
        const std::vector<TStructRow> rows = DescribeTableRows(item);
        if (!rows.empty()) popup_->showAt(table->TreePath, rows, globalPos);
        break;
      }
    }
  } catch (...) {
    // The popup is a convenience: whatever fails, the tree goes on.
  }
}

// The tooltip is suppressed only where the popup is what the hover shows: the setting is on, the
// item is a table, and no mode cursor applies.
bool TTreeInteraction::popupReplacesTooltip(const QPoint& viewportPos) const {
  const TTreeItem* item = itemAt(viewportPos);
  return Settings().PopupStruct && item && item->as<TTableNode>() && ModeCursorFor(state_, item) == TTreeCursor::None;
}

void TTreeInteraction::openCurrent() {
  dismissPopup();
  TTreeItem* item = selectedItem();
  // The root is never opened. CurrentNode is set before the dispatch so TreeDblClick acts on this
  // item.
  if (item && !item->isRoot()) {
    state_.CurrentNode = item;
    TreeDblClick(state_, item);
  }
}

void TTreeInteraction::renameCurrent() {
  TreeRenameKey(state_, selectedItem(), [this] {
    // The entry is found ignoring case; if there is none, nothing happens.
    if (QAction* rename = menu_->entry(QStringLiteral("Rename table"))) rename->trigger();
  });
}

void TTreeInteraction::menuAtCurrent() {
  // As a right-click on the current item.
  dismissPopup();
  const QModelIndex current = tree_->currentIndex();
  const QRect rect = tree_->visualRect(current);
  // Uses viewport coordinates: 16 px right of the item's left edge at its vertical middle. For
  // example, a rect left of 20 and centre y of 50 gives (36, 50). With no current item the point
  // is (4, 4).
  emit tree_->customContextMenuRequested(current.isValid() ? QPoint(rect.left() + 16, rect.center().y()) : QPoint(4, 4));
}

void TTreeInteraction::dismissPopup() {
  if (!popup_->isVisible()) return;
  // The popup's title is the shown table's path, which mouseMovedTo compares against to keep the
  // popup from reopening.
  dismissedTable_ = popup_->windowTitle();
  popup_->hide();
}

bool TTreeInteraction::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl and Alt combinations pass through untouched, so sequences such as Ctrl+Alt+K are not
    // taken here.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // The keys arrive here when they were not taken as shortcuts of the actions below.
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
      menuAtCurrent();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      openCurrent();
      return true;
    }
    if (key->key() == Qt::Key_F2) {
      renameCurrent();
      return true;
    }
    return false;
  }
  if (watched == tree_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left press on an item can start a drag. The position is kept for the distance
        // check on later moves.
        pressed_ = mouse->button() == Qt::LeftButton && itemAt(mouse->position().toPoint());
        pressPos_ = mouse->position().toPoint();
        dismissPopup();
        break;
      }
      case QEvent::MouseButtonRelease:
        pressed_ = false;
        // Both modes are checked on their own, so each one set reports its click.
        if (state_.PickMode) {
          tree_->viewport()->unsetCursor();
          emit pickClicked();
        }
        if (state_.AssignMode) {
          tree_->viewport()->unsetCursor();
          emit assignClicked(itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        }
        break;
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        // The view starts a drag once the pressed mouse has moved this far.
        if (pressed_ && tree_->dragEnabled() && (mouse->buttons() & Qt::LeftButton) &&
            (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
          // Cleared so the drag is flagged once per press. With a start distance of 10, a move of
          // (6, 4) gives 6 + 4 = 10 and starts it.
          pressed_ = false;
          state_.TreeDragActive = true;
        }
        mouseMovedTo(pos, mouse->globalPosition().toPoint());
        break;
      }
      case QEvent::Leave:
        tree_->viewport()->unsetCursor();
        break;
      case QEvent::ToolTip:
        // Returning true consumes the tooltip event so that no tooltip appears over the popup.
        if (popupReplacesTooltip(static_cast<QHelpEvent*>(event)->pos())) return true;
        break;
      default:
        break;
    }
    return false;
  }
  // This only hides the popup; it is not remembered as dismissed, so hovering the table again
  // shows it.
  if (watched == window_ && event->type() == QEvent::WindowDeactivate) popup_->hide();
  return false;
}
