#pragma once
// The base of every object window shown inside the main window (table data, SQL editor,
// reports, routine editors, designs, and the result windows of the administration views).
// A window is identified by its caption (windowTitle), keeps the tree item it was opened for,
// and tells the main window when it closes so that the item's "shown" flag, its Window-menu
// entry and its bottom-strip button go away.
#include "tree/TreeModel.h"

#include <QPointer>
#include <QWidget>

enum class TWindowKind { Table, Sql, Report, Trigger, Procedure, Function, Design, Other };

class TObjectWindow : public QWidget {
  Q_OBJECT
public:
  explicit TObjectWindow(TWindowKind kind, QWidget* parent = nullptr);

  TWindowKind windowKind() const { return kind_; }
  // The tree item the window was opened for; null for windows without one, and once the item
  // has been deleted.
  TTreeItem* TreeNode() const { return treeNode_; }
  void setTreeNode(TTreeItem* item) { treeNode_ = item; }
  TNode* node() const { return treeNode_ ? treeNode_->node() : nullptr; }

  // Whether the window has a Window-menu entry (and, for tables and SQL objects, a button):
  // set by the opening protocol. Windows opened without it (administration views, new SQL
  // windows, a table window whose query failed) are not listed.
  bool listed() const { return listed_; }
  void setListed(bool listed) { listed_ = listed; }

  // At shut-down windows are destroyed without their close notifications.
  void suppressCloseNotification() { notifyOnClose_ = false; }

  // A close the user asks for (the frame's close box or menu, "Close all", Exit) first lets
  // the window ask about work it would lose; false keeps it open. Windows without such work
  // say true.
  virtual bool CloseQuery() { return true; }
  // The next close goes without CloseQuery: the program closes the window itself (its tree
  // item went away, Delete SQL), or the question has been asked already ("Close all").
  void skipCloseQuery() { askOnClose_ = false; }

signals:
  // Emitted once when the window closes (not at shut-down).
  void windowClosing(TObjectWindow* window);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  TWindowKind kind_;
  QPointer<TTreeItem> treeNode_;
  bool listed_ = false;
  bool notifyOnClose_ = true;
  bool notified_ = false;
  bool askOnClose_ = true;
};
