#pragma once
// The tree's side of the main window beyond the view itself: the shared context menu with its
// commands (also from the keyboard: Shift+F10 and the Menu key), Enter and F2 on the tree, the
// hidden-mode keys (acKeySeq1..3), the start of a drag
// (TreeDragActive), the structure popup over table items, and the hand cursor of the pick and
// assign modes. The main window creates one at start-up; the rules live in the core files
// (TreeDispatch, ContextMenuRules, StructurePopup).
#include <QHash>
#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QTreeView;
class QWidget;
class TfrmPopupTableStruct;
class TMainState;
class TTreeContextMenu;
class TTreeItem;

class TTreeInteraction : public QObject {
  Q_OBJECT
public:
  // window: the main window (owner of the popup and of the hidden-mode actions); pmMain: the
  // shared context menu (filled here); shared: actions the main window already has for some
  // entries ("Clear", "Add server", "Remove server", "Properties").
  TTreeInteraction(QWidget* window, QTreeView* tree, QMenu* pmMain, TMainState& state,
                   const QHash<QString, QAction*>& shared);

  TTreeContextMenu* contextMenu() const { return menu_; }
  TfrmPopupTableStruct* popup() const { return popup_; }
  QAction* acKeySeq1 = nullptr;  // Ctrl+Alt+K
  QAction* acKeySeq2 = nullptr;  // Ctrl+Alt+W
  QAction* acKeySeq3 = nullptr;  // Ctrl+Alt+J
  // The tree's keys: Enter opens the current item as a double-click does, F2 renames a table,
  // Shift+F10 and the Menu key open the context menu at the current item.
  QAction* acTreeOpen = nullptr;
  QAction* acTreeRename = nullptr;
  QAction* acTreeMenu = nullptr;
  void openCurrent();
  void renameCurrent();
  void menuAtCurrent();

  // What a mouse move over the tree at a viewport position does (cursor, popup).
  void mouseMovedTo(const QPoint& viewportPos, const QPoint& globalPos);
  // A click or Enter on the tree: the popup goes and stays away until the mouse reaches another
  // item.
  void dismissPopup();
  // Whether the structure popup stands for the item's tooltip there (a table item while the
  // popup is switched on and neither the pick nor the assign mode is on): the tooltip would
  // only cover it.
  bool popupReplacesTooltip(const QPoint& viewportPos) const;

signals:
  // A mouse button went up on the tree while the pick mode of the table comparison is on (the
  // tree's selection already follows the click; the default cursor is back).
  void pickClicked();
  // A mouse button went up on the tree while the assign mode of reports is on: the item under
  // the mouse (null off the items).
  void assignClicked(TTreeItem* item);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TTreeItem* itemAt(const QPoint& viewportPos) const;
  TTreeItem* selectedItem() const;

  QWidget* window_;
  QTreeView* tree_;
  TMainState& state_;
  TTreeContextMenu* menu_ = nullptr;
  TfrmPopupTableStruct* popup_ = nullptr;
  QPoint pressPos_;
  bool pressed_ = false;
  // The table whose popup a click or Enter put away: it stays away while the mouse rests on
  // that table, so it does not cover the window the click opened.
  QString dismissedTable_;
};
