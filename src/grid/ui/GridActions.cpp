/*
 * Wires a QTableView over a TTableDataModel with copy commands, header-click sorting and a cell
 * menu. The constructor creates the actions as children of the view. It routes header clicks to
 * the model's cycleSort and keeps the header's sort arrow in step with the model after every reset
 * or layout change. selectedRows and selectedColumns turn the selection into the row and column
 * lists that CopyText and CopyAsInserts take. showMenu rebuilds the menu on each request, and the
 * window's optional callbacks are checked before they are called.
 */
#include "grid/ui/GridActions.h"

#include "grid/GridCopy.h"
#include "grid/GridFit.h"
#include "grid/TableDataModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

#include <algorithm>
#include <set>

TGridActions::TGridActions(QTableView* view, TTableDataModel* model)
    : QObject(view), view_(view), model_(model) {
  model->setShowNullMark(true);
  auto make = [this](const QString& text, void (TGridActions::*slot)()) {
    auto* a = new QAction(text, view_);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  acCopy_ = make(QStringLiteral("&Copy"), &TGridActions::copy);
  acCopy_->setShortcut(QKeySequence::Copy);
  // WidgetShortcut makes Ctrl+C fire only while the view has focus; the action must also be added
  // to the view for the shortcut to take effect at all.
  acCopy_->setShortcutContext(Qt::WidgetShortcut);
  view_->addAction(acCopy_);
  acCopyNames_ = make(QStringLiteral("Copy with column &names"), &TGridActions::copyWithNames);
  acCopyInserts_ = make(QStringLiteral("Copy as &INSERT statements"), &TGridActions::copyAsInserts);
  acFit_ = make(QStringLiteral("&Fit columns to contents"), &TGridActions::fitColumns);
  acSetNull_ = make(QStringLiteral("Set N&ULL"), &TGridActions::setNull);
  acDelete_ = new QAction(QStringLiteral("&Delete rows"), view_);
  // Built without make because the delete callback may be unset, so the lambda checks it on each
  // trigger.
  connect(acDelete_, &QAction::triggered, this, [this] {
    if (deleteRows_) deleteRows_();
  });

  QHeaderView* header = view_->horizontalHeader();
  header->setSectionsClickable(true);
  // The arrow stays hidden until a sort column exists; syncSortIndicator shows it.
  header->setSortIndicatorShown(false);
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
    if (!model_ || model_->columnCount() == 0) return;
    model_->cycleSort(section);
    syncSortIndicator();
  });
  // A reset or layout change can drop or change the sort, so the arrow is read back from the model
  // each time.
  connect(model, &QAbstractItemModel::modelReset, this, &TGridActions::syncSortIndicator);
  connect(model, &QAbstractItemModel::layoutChanged, this, &TGridActions::syncSortIndicator);

  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, &TGridActions::showMenu);
}

void TGridActions::syncSortIndicator() {
  QHeaderView* header = view_->horizontalHeader();
  // model_ is a QPointer and reads null once the model is destroyed; -1 then hides the arrow.
  const int column = model_ ? model_->sortColumn() : -1;
  header->setSortIndicatorShown(column >= 0);
  if (column >= 0) header->setSortIndicator(column, model_->sortOrder());
  header->viewport()->update();
}

QList<int> TGridActions::selectedRows() const {
  std::set<int> rows;
  if (view_->selectionModel())
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes()) rows.insert(i.row());
  // With nothing selected, the current cell alone counts.
  if (rows.empty() && view_->currentIndex().isValid()) rows.insert(view_->currentIndex().row());
  return QList<int>(rows.begin(), rows.end());
}

QList<int> TGridActions::selectedColumns() const {
  std::set<int> chosen;
  if (view_->selectionModel())
    for (const QModelIndex& i : view_->selectionModel()->selectedIndexes()) chosen.insert(i.column());
  if (chosen.empty() && view_->currentIndex().isValid()) chosen.insert(view_->currentIndex().column());
  QList<int> columns;
  const QHeaderView* header = view_->horizontalHeader();
  // Walking visual positions yields columns in screen order and drops hidden ones even when
  // selected; e.g. logical column 2 dragged to the front with all three selected gives [2, 0, 1].
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    if (!view_->isColumnHidden(logical) && chosen.count(logical)) columns << logical;
  }
  return columns;
}

void TGridActions::copy() {
  if (model_) QApplication::clipboard()->setText(CopyText(*model_, selectedRows(), selectedColumns(), false));
}

void TGridActions::copyWithNames() {
  if (model_) QApplication::clipboard()->setText(CopyText(*model_, selectedRows(), selectedColumns(), true));
}

void TGridActions::copyAsInserts() {
  if (!model_) return;
  // The connection is optional; without a callback, nullptr is passed on.
  TMyConnection* conn = connection_ ? connection_() : nullptr;
  QApplication::clipboard()->setText(CopyAsInserts(*model_, selectedRows(), selectedColumns(), conn));
}

void TGridActions::fitColumns() {
  // Each visible column as wide as its caption and its widest value among the first rows, but
  // never wider than half the grid.
  QHeaderView* header = view_->horizontalHeader();
  // Only the first kFitSampleRows rows are measured.
  header->setResizeContentsPrecision(kFitSampleRows);
  // The cap is half the viewport but at least 60 px: a 100 px viewport gives 60, an 800 px one
  // gives 400.
  const int most = std::max(60, view_->viewport()->width() / 2);
  for (int c = 0; c < header->count(); ++c) {
    if (view_->isColumnHidden(c)) continue;
    view_->resizeColumnToContents(c);
    if (view_->columnWidth(c) > most) view_->setColumnWidth(c, most);
  }
}

void TGridActions::setNull() {
  if (!model_ || !model_->editing()) return;
  const QModelIndex i = view_->currentIndex();
  if (!i.isValid()) return;
  // An empty QByteArray is what this command writes to set the cell to NULL.
  model_->setCellBytes(i.row(), i.column(), QByteArray());
}

void TGridActions::showMenu(const QPoint& pos) {
  if (!model_) return;
  // Runs first so the window can set which of its actions are visible before the loop below skips
  // the hidden ones.
  if (beforeMenu_) beforeMenu_();
  const QModelIndex at = view_->indexAt(pos);
  // A right-click on a cell outside the selection selects it first, as list views do.
  if (at.isValid() && view_->selectionModel() && !view_->selectionModel()->isSelected(at))
    view_->setCurrentIndex(at);
  // The copy commands are disabled on a grid without rows or columns.
  const bool any = model_->rowCount() > 0 && model_->columnCount() > 0;
  QMenu menu(view_);
  menu.addActions({acCopy_, acCopyNames_, acCopyInserts_});
  menu.addSeparator();
  menu.addAction(acFit_);
  for (QAction* a : {acCopy_, acCopyNames_, acCopyInserts_}) a->setEnabled(any);
  if (model_->editing()) {
    menu.addSeparator();
    // Set NULL is disabled when there is no current cell or the current cell is already NULL.
    acSetNull_->setEnabled(view_->currentIndex().isValid() && !model_->isNullCell(view_->currentIndex().row(), view_->currentIndex().column()));
    menu.addAction(acSetNull_);
    acDelete_->setEnabled(any && deleteRows_ != nullptr);
    if (deleteRows_) menu.addAction(acDelete_);
  }
  // A single separator precedes the window's actions, and only when at least one of them is
  // visible.
  bool separated = false;
  for (QAction* a : windowActions_) {
    if (!a->isVisible()) continue;
    if (!separated) menu.addSeparator();
    separated = true;
    menu.addAction(a);
  }
  // pos is in viewport coordinates, so it is mapped from the viewport to the screen.
  menu.exec(view_->viewport()->mapToGlobal(pos));
}
