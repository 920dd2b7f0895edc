/*
 * Implements the data window's grid and its column header. TDataGrid is a QTableView over a
 * TTableDataModel: setDataModel swaps the model and rebuilds the TGridActions tied to it, and
 * helpers built on the selection and the header's visual order give focus moves, copy text and
 * column visibility. Each cell editor is made by TCellDelegate, which reports it to the grid
 * through noteEditor so commitEdit and cancelEdit can reach it later. TFilterHeader paints a
 * filter arrow at the right of each section and emits filterDropDown when it is clicked. While
 * fill width is on, resizes and column show/hide re-run fitToWidth.
 */
#include "windows/data/ui/DataGrid.h"

#include "grid/GridFit.h"

#include "grid/TableDataModel.h"
#include "grid/ui/GridActions.h"
#include "grid/ui/SortHeader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>
#include <QHelpEvent>

#include <algorithm>

namespace {


// Cell editors: Enter stores the value and goes on to the next cell.
class TCellDelegate : public QStyledItemDelegate {
public:
  // Parented to the grid, so the grid deletes the delegate with itself.
  explicit TCellDelegate(TDataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // Whichever makeEditor builds the editor, it is recorded in the grid; commitEdit and cancelEdit
  // only act on that recorded editor.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = makeEditor(parent, option, index);
    grid_->noteEditor(editor);
    return editor;
  }
  // Subclasses override this instead of createEditor, so the editor is still reported to the grid.
  virtual QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

  // Returning true for a ShortcutOverride keeps the editor from claiming the key, so the matching
  // enabled action on the grid's parent widget fires instead.
  bool eventFilter(QObject* object, QEvent* event) override {
    // The window's own shortcuts (Ctrl+E for Edit) win over the editor's key bindings, which
    // would otherwise swallow them while a cell is being edited.
    if (event->type() == QEvent::ShortcutOverride && grid_->parentWidget()) {
      // Key plus modifiers, compared with each action's shortcut as a one-key sequence.
      const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
      for (QAction* a : grid_->parentWidget()->actions())
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return true;
    }
    // Enter is caught before the base filter gets it, so it always moves on rather than only
    // closing the editor.
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        auto* editor = qobject_cast<QWidget*>(object);
        // The value is stored before the editor closes; EditNextItem makes the view open the
        // editor of the next editable cell.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

protected:
  // The owning grid, used to report editors and to read its model's editing state.
  TDataGrid* grid_;
};

// A plain single-line text editor that only shows the value (for copying it).
class TTextViewerDelegate : public TCellDelegate {
public:
  using TCellDelegate::TCellDelegate;
  // A frameless line edit, editable only when the grid has a model and that model is in editing
  // mode; otherwise it only shows the value for copying.
  QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    e->setReadOnly(!grid_->dataModel() || !grid_->dataModel()->editing());
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  // A read-only viewer writes nothing back, so closing it leaves the cell unchanged.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (!static_cast<QLineEdit*>(editor)->isReadOnly()) TCellDelegate::setModelData(editor, model, index);
  }
};

}  // namespace

// --- TFilterHeader ---------------------------------------------------------------------------

TFilterHeader::TFilterHeader(QWidget* parent) : TSortHeader(parent) {
  // Sections can be dragged into a new order, so visual and logical indexes differ; the grid walks
  // logicalIndex(v) wherever order matters.
  setSectionsMovable(true);
  setHighlightSections(true);
}

// The hit area matches the box paintSection draws: rect.right() is x + w - 1, so both start at x +
// w - kArrowWidth - 2.
QRect TFilterHeader::arrowRect(int logicalIndex) const {
  const int x = sectionViewportPosition(logicalIndex);
  const int w = sectionSize(logicalIndex);
  return QRect(x + w - kArrowWidth - 2, 0, kArrowWidth, height());
}

// The base section is painted first in a saved state, then both arrows are drawn over its right
// end.
void TFilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, 0), logicalIndex);
  painter->restore();
  // Sections narrower than the arrow plus 8 pixels get neither arrow.
  if (rect.width() < kArrowWidth + 8) return;
  // The sort arrow sits just left of the filter arrow and is drawn only when the section has room
  // for both.
  if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex && rect.width() >= 2 * kArrowWidth + 8) {
    PaintSortArrow(painter, QRectF(rect.right() - 2 * kArrowWidth, rect.top(), kArrowWidth, rect.height()),
                   sortIndicatorOrder(), palette().color(QPalette::WindowText));
  }
  // Without a test set, no column counts as filtered.
  const bool filtered = filtered_ && filtered_(logicalIndex);
  const QRect r(rect.right() - kArrowWidth - 1, rect.top(), kArrowWidth, rect.height());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (filtered) {
    painter->setPen(Qt::NoPen);
    // A translucent rounded box behind the arrow marks a filtered column.
    painter->setBrush(QColor(52, 120, 200, 60));
    painter->drawRoundedRect(r.adjusted(1, 3, -1, -3), 2, 2);
  }
  // A downward triangle 7 pixels wide and 4 high, centred in the arrow box.
  const QPointF c = QRectF(r).center();
  QPainterPath arrow;
  arrow.moveTo(c.x() - 3.5, c.y() - 1.5);
  arrow.lineTo(c.x() + 3.5, c.y() - 1.5);
  arrow.lineTo(c.x(), c.y() + 2.5);
  arrow.closeSubpath();
  painter->setPen(Qt::NoPen);
  painter->setBrush(filtered ? QColor(30, 90, 180) : palette().color(QPalette::Mid).darker(130));
  painter->drawPath(arrow);
  painter->restore();
}

// Auto-sized sections get room for the arrow beside the caption.
QSize TFilterHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
  s.rwidth() += kArrowWidth;
  return s;
}

void TFilterHeader::mousePressEvent(QMouseEvent* event) {
  const int logical = logicalIndexAt(event->position().toPoint());
  // A left click on the arrow is consumed, so it neither sorts nor starts a section drag; every
  // other click goes to QHeaderView.
  if (event->button() == Qt::LeftButton && logical >= 0 && arrowRect(logical).contains(event->position().toPoint())) {
    emit filterDropDown(logical);
    return;
  }
  QHeaderView::mousePressEvent(event);
}

// --- TDataGrid -------------------------------------------------------------------------------

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent) {
  // Kept in header_ so filterHeader() returns it typed.
  header_ = new TFilterHeader(this);
  setHorizontalHeader(header_);
  // The default for every column; setTextViewerColumn replaces it for one column.
  setItemDelegate(new TCellDelegate(this));
  setAlternatingRowColors(true);
  QPalette shades = palette();
  shades.setColor(QPalette::AlternateBase, QColor(238, 243, 250));
  setPalette(shades);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Clicks and keys open no cell editor until setTextViewerColumn turns triggers on.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A fixed row height keeps rowsPerPage's division by kRowHeight true to the rows on screen.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  verticalHeader()->setFixedWidth(18);
  horizontalHeader()->setMinimumSectionSize(20);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  // A right click on the header opens headerMenu.
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &TDataGrid::headerMenu);
}

// The grid does not take ownership of the model; the old TGridActions is deleted and a new one
// built for the new model, none for a null model.
void TDataGrid::setDataModel(TTableDataModel* model) {
  model_ = model;
  setModel(model);
  delete actions_;
  actions_ = model ? new TGridActions(this, model) : nullptr;
}

// selectedRows comes in selection order, so it is sorted: picking row 5, then row 2, gives [2, 5].
QList<int> TDataGrid::selectedRowsInOrder() const {
  QList<int> rows;
  if (selectionModel())
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  if (rows.isEmpty() && currentIndex().isValid()) rows << currentIndex().row();
  return rows;
}

// The row is clamped: -3 becomes 0, and 120 in a 100-row model becomes 99. A hidden column is
// replaced by the first visible one in visual order.
void TDataGrid::focusCell(int row, int column) {
  if (!model() || model()->rowCount() == 0) return;
  row = std::clamp(row, 0, model()->rowCount() - 1);
  if (column < 0) column = currentIndex().isValid() ? currentIndex().column() : 0;
  if (isColumnHidden(column)) {
    const QList<int> cols = visibleColumnsInOrder();
    if (cols.isEmpty()) return;
    column = cols.first();
  }
  const QModelIndex i = model()->index(row, column);
  setCurrentIndex(i);
  scrollTo(i);
}

// Walks the visual order: with visible columns [2, 0, 3] and focus on row 4, column 0, the next
// cell is row 4, column 3; from column 3 it is row 5, column 2. After the last row's last cell
// nothing moves.
void TDataGrid::moveToNextCell() {
  const QList<int> cols = visibleColumnsInOrder();
  if (cols.isEmpty() || !model() || model()->rowCount() == 0) return;
  const QModelIndex cur = currentIndex();
  if (!cur.isValid()) {
    focusCell(0, cols.first());
    return;
  }
  const int at = int(cols.indexOf(cur.column()));
  if (at >= 0 && at + 1 < cols.size()) focusCell(cur.row(), cols[at + 1]);
  else if (cur.row() + 1 < model()->rowCount()) focusCell(cur.row() + 1, cols.first());
}

// At least 1, so a page move always moves: a 130-pixel viewport gives 6 rows.
int TDataGrid::rowsPerPage() const { return std::max(1, viewport()->height() / kRowHeight); }

void TDataGrid::setColumnShown(int column, bool shown) {
  setColumnHidden(column, !shown);
  if (fillWidth_) fitToWidth();
}

// Logical indexes in visual order, hidden columns skipped.
QList<int> TDataGrid::visibleColumnsInOrder() const {
  QList<int> cols;
  if (!model()) return cols;
  for (int v = 0; v < horizontalHeader()->count(); ++v) {
    const int logical = horizontalHeader()->logicalIndex(v);
    if (!isColumnHidden(logical)) cols << logical;
  }
  return cols;
}

// Index c is the logical column; widths beyond the column count are ignored, and hidden columns
// are set too.
void TDataGrid::setColumnWidths(const QList<int>& widths) {
  for (int c = 0; c < widths.size() && c < horizontalHeader()->count(); ++c) setColumnWidth(c, widths[c]);
}

void TDataGrid::fitTextColumns(int windowWidth) {
  if (!model_) return;
  // kFitSampleRows bounds how many rows sizeHintForColumn measures.
  horizontalHeader()->setResizeContentsPrecision(kFitSampleRows);
  for (int c = 0; c < horizontalHeader()->count(); ++c) {
    if (isColumnHidden(c) || model_->isNumberColumn(c)) continue;
    setColumnWidth(c, FitTextWidth(columnWidth(c), sizeHintForColumn(c), windowWidth));
  }
}

// Hidden columns included, so the list feeds setColumnWidths back one for one.
QList<int> TDataGrid::columnWidths() const {
  QList<int> widths;
  for (int c = 0; c < horizontalHeader()->count(); ++c) widths << columnWidth(c);
  return widths;
}

// One line per selected row, top to bottom, each holding the visible cells in visual order joined
// by tabs; no newline after the last line.
QString TDataGrid::selectionText() const {
  if (!model_) return {};
  const QList<int> cols = visibleColumnsInOrder();
  QStringList lines;
  for (int row : selectedRowsInOrder()) {
    QStringList cells;
    for (int c : cols) cells << model_->cellText(row, c);
    lines << cells.join('\t');
  }
  return lines.join('\n');
}

void TDataGrid::setFillWidth(bool on) {
  fillWidth_ = on;
  // fitToWidth gives the last column the remaining width itself, so stretching stays off.
  horizontalHeader()->setStretchLastSection(false);
  if (on) fitToWidth();
}

void TDataGrid::setTextViewerColumn(int column) {
  // The previous viewer column goes back to the default delegate.
  if (viewerColumn_ >= 0) setItemDelegateForColumn(viewerColumn_, nullptr);
  viewerColumn_ = column;
  if (column >= 0) {
    setItemDelegateForColumn(column, new TTextViewerDelegate(this));
    // Clicking a selected cell or pressing the edit key then opens the editor.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  }
}

void TDataGrid::commitEdit() {
  // Does nothing unless an editor is recorded and the view is editing; NoHint leaves the focus on
  // the cell.
  if (!editor_ || state() != QAbstractItemView::EditingState) return;
  QWidget* editor = editor_;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TDataGrid::cancelEdit() {
  if (!editor_ || state() != QAbstractItemView::EditingState) return;
  // RevertModelCache drops the editor's change.
  closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
}

// Shares the viewport among visible columns by content: clamped bases 100, 200 and 100 (total 400)
// in a 1000-pixel viewport give 250 and 500, and the last column gets 1000 - 750 = 250, so integer
// rounding never leaves a gap.
void TDataGrid::fitToWidth() {
  const QList<int> cols = visibleColumnsInOrder();
  if (cols.isEmpty() || !model_) return;
  // Each column's share follows its content (a sample of rows) and its caption.
  horizontalHeader()->setResizeContentsPrecision(200);
  QList<int> base;
  int total = 0;
  for (int c : cols) {
    // Each base is the larger of the content and caption hints, kept between 40 and 600.
    const int w = std::clamp(std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c)), 40, 600);
    base << w;
    total += w;
  }
  const int available = viewport()->width();
  if (available <= 0 || total <= 0) return;
  int used = 0;
  for (int i = 0; i < cols.size(); ++i) {
    const int w = i + 1 == cols.size() ? available - used : base[i] * available / total;
    // Each width is at least 20 pixels, so narrow viewports can overflow.
    setColumnWidth(cols[i], std::max(20, w));
    used += w;
  }
}

void TDataGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // Refit after the base class has applied the new size.
  if (fillWidth_) fitToWidth();
}

bool TDataGrid::viewportEvent(QEvent* event) {
  // Cells show their own tips (a refused row's message), or the whole text of a value cut
  // short by a narrow column; the window's hint is not repeated over every cell.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex i = indexAt(help->pos());
    // A tip from the model wins over the cut-text tip.
    if (i.isValid() && i.data(Qt::ToolTipRole).isValid()) return QTableView::viewportEvent(event);
    const QString text = i.isValid() ? i.data(Qt::DisplayRole).toString() : QString();
    const int room = visualRect(i).width() - 8;  // the cell's text margins
    // A tip appears only when the text has line breaks or is wider than the cell less its 8 pixels
    // of margin.
    if (!text.isEmpty() && (text.contains('\n') || fontMetrics().horizontalAdvance(text) > room)) {
      constexpr int kMaxTipChars = 500;
      // Cut to 500 characters plus an ellipsis.
      const QString shown = text.size() > kMaxTipChars ? text.left(kMaxTipChars) + QChar(0x2026) : text;
      // A short value on one line, a long one wrapped; markup in a value is shown as typed.
      const bool oneLine = shown.size() <= 100 && !shown.contains('\n');
      QString tip = shown;
      // Long or multi-line text is escaped and wrapped; a short one-line text Qt would read as
      // markup is escaped and kept on one line.
      if (!oneLine) tip = Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal);
      else if (Qt::mightBeRichText(shown)) tip = QStringLiteral("<p style=\"white-space:pre\">") + shown.toHtmlEscaped() + QStringLiteral("</p>");
      // Passing the cell's rect hides the tip when the pointer leaves the cell.
      QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(i));
    } else {
      QToolTip::hideText();
    }
    // Tooltip events are always consumed, so no other tip shows over cells.
    return true;
  }
  return QTableView::viewportEvent(event);
}

void TDataGrid::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
    moveToNextCell();
    return;
  }
  if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState) {
    emit cancelRowRequested();
    return;
  }
  // Replaces the view's own copy with the whole selected rows' text.
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(selectionText());
    return;
  }
  QTableView::keyPressEvent(event);
}

void TDataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex i = indexAt(event->position().toPoint());
  // A double-click on a cell focuses it and is reported, never passed to the base class; only
  // empty space reaches it.
  if (i.isValid()) {
    setCurrentIndex(i);
    emit cellDoubleClicked(i);
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void TDataGrid::headerMenu(const QPoint& pos) {
  if (!model()) return;
  QMenu menu(this);
  // Lists every column in visual order, checked when shown.
  for (int v = 0; v < horizontalHeader()->count(); ++v) {
    const int c = horizontalHeader()->logicalIndex(v);
    QAction* a = menu.addAction(model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    a->setCheckable(true);
    a->setChecked(!isColumnHidden(c));
    // The last visible column stays.
    a->setEnabled(isColumnHidden(c) || visibleColumnsInOrder().size() > 1);
    connect(a, &QAction::toggled, this, [this, c](bool on) { setColumnShown(c, on); });
  }
  menu.addSeparator();
  QAction* all = menu.addAction(QStringLiteral("Show all columns"));
  connect(all, &QAction::triggered, this, [this] {
    // Shows every column one by one, each refitting when fill width is on.
    for (int c = 0; c < horizontalHeader()->count(); ++c) setColumnShown(c, true);
  });
  menu.exec(horizontalHeader()->mapToGlobal(pos));
}
