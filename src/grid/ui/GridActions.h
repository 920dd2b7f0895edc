#pragma once
// TGridActions: what every result grid offers beside its window's own commands, for a
// QTableView over a TTableDataModel:
// - a click on a column header sorts the fetched rows by it (ascending, descending, then the
//   server's order again), with the sort arrow on the header;
// - NULL cells show a grey "NULL";
// - the cell menu: Copy (Ctrl+C), Copy with column names, Copy as INSERT statements, Fit
//   columns to contents and, while the grid is being edited, Set NULL and Delete rows.
// The window adds its own actions to the menu (addWindowActions) and says how rows are
// deleted (setDeleteRows: the window asks first).
#include <QObject>
#include <QPointer>
#include <QTableView>

#include <functional>

class QAction;
class QMenu;
class TTableDataModel;
class TMyConnection;

class TGridActions : public QObject {
  Q_OBJECT
public:
  TGridActions(QTableView* view, TTableDataModel* model);

  // Rows and columns the copy commands take: the selected cells (the current one when none
  // is selected), rows top to bottom, the visible columns in their order on screen.
  QList<int> selectedRows() const;
  QList<int> selectedColumns() const;

  void setDeleteRows(std::function<void()> deleteRows) { deleteRows_ = std::move(deleteRows); }
  void setConnection(std::function<TMyConnection*()> conn) { connection_ = std::move(conn); }
  // Actions shown after the grid's own in the menu (hidden ones are left out).
  void addWindowActions(const QList<QAction*>& actions) { windowActions_ += actions; }
  // Called before the menu shows (the window sets which of its actions are visible).
  void setBeforeMenu(std::function<void()> before) { beforeMenu_ = std::move(before); }

  void copy();
  void copyWithNames();
  void copyAsInserts();
  void fitColumns();
  void setNull();

  // The menu for a point of the viewport.
  void showMenu(const QPoint& pos);
  QAction* copyAction() const { return acCopy_; }

private:
  void syncSortIndicator();

  QTableView* view_;
  QPointer<TTableDataModel> model_;
  QAction* acCopy_;
  QAction* acCopyNames_;
  QAction* acCopyInserts_;
  QAction* acFit_;
  QAction* acSetNull_;
  QAction* acDelete_;
  std::function<void()> deleteRows_;
  std::function<void()> beforeMenu_;
  std::function<TMyConnection*()> connection_;
  QList<QAction*> windowActions_;
};
