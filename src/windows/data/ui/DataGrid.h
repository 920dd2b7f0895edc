#pragma once
// TDataGrid: the data window's grid, a QTableView over TTableDataModel.
// - rows 20 pixels high, even and odd rows shaded differently, whole rows selected (several
//   with Ctrl/Shift), the focused cell framed;
// - typing searches the focused column incrementally (while the grid is read-only);
// - Enter moves to the next cell (after the last one, to the first cell of the next row);
//   while editing, Enter in a cell editor stores the value and opens the next cell; Esc in a
//   cell editor drops the cell's change, Esc on the grid asks to drop the row's changes;
// - every column header carries a drop-down arrow that asks for the column's filter
//   (filterDropDown), highlighted while the column is filtered;
// - the header's context menu hides and shows columns;
// - Ctrl+C copies the selected rows' visible cells as tab-separated text;
// - header clicks sort, and the cell menu copies and fits columns (TGridActions).
#include "grid/ui/SortHeader.h"

#include <QPointer>
#include <QTableView>
#include <functional>

class TTableDataModel;
class TGridActions;

class TFilterHeader : public TSortHeader {
  Q_OBJECT
public:
  explicit TFilterHeader(QWidget* parent = nullptr);
  // Whether a column has a filter condition (the arrow is drawn highlighted).
  void setFilteredTest(std::function<bool(int column)> test) { filtered_ = std::move(test); }
  QRect arrowRect(int logicalIndex) const;

signals:
  void filterDropDown(int logicalIndex);

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  // The sort arrow is drawn beside the filter arrow rather than by the style (which would put
  // it under the filter arrow).
  void mousePressEvent(QMouseEvent* event) override;
  QSize sectionSizeFromContents(int logicalIndex) const override;

private:
  std::function<bool(int)> filtered_;
};

class TDataGrid : public QTableView {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 20;

  explicit TDataGrid(QWidget* parent = nullptr);
  void setDataModel(TTableDataModel* model);
  TTableDataModel* dataModel() const { return model_; }
  TFilterHeader* filterHeader() const { return header_; }
  TGridActions* gridActions() const { return actions_; }

  // The selected rows, top to bottom (the focused row when none is selected).
  QList<int> selectedRowsInOrder() const;
  // Moves the focus to a cell, keeping the column when column is -1.
  void focusCell(int row, int column = -1);
  // Enter: the next cell, wrapping to the first cell of the next row.
  void moveToNextCell();
  // Rows that fit in the viewport (for the page moves of the navigator).
  int rowsPerPage() const;
  // Columns the user hid.
  void setColumnShown(int column, bool shown);
  QList<int> visibleColumnsInOrder() const;
  // Widths: sets each column's width (hidden columns keep theirs for when they come back).
  void setColumnWidths(const QList<int>& widths);
  QList<int> columnWidths() const;
  // Widens the visible text columns (not numbers) to their contents among the first rows,
  // each at most half of windowWidth (FitTextWidth); the present widths are the least.
  void fitTextColumns(int windowWidth);
  // The copy text of the selection.
  QString selectionText() const;
  // Column widths follow the grid's width (administration views).
  void setFillWidth(bool on);
  bool fillWidth() const { return fillWidth_; }
  // Makes one column's cells open a read-only text editor (value copy) on a read-only grid.
  void setTextViewerColumn(int column);
  // Stores the open cell editor's value and closes it / closes it without storing.
  void commitEdit();
  void cancelEdit();
  void noteEditor(QWidget* editor) { editor_ = editor; }
  bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }

signals:
  // A double-click on a cell.
  void cellDoubleClicked(const QModelIndex& index);
  // Esc outside a cell editor: the changed row goes back to what it was.
  void cancelRowRequested();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

private:
  void headerMenu(const QPoint& pos);
  void fitToWidth();

  TTableDataModel* model_ = nullptr;
  TGridActions* actions_ = nullptr;
  TFilterHeader* header_ = nullptr;
  bool fillWidth_ = false;
  int viewerColumn_ = -1;
  QPointer<QWidget> editor_;
};
