/*
 * A design table drawn as one graphics item: a title bar, a grid of its mdStruct rows, a strip of
 * check boxes that choose which columns show, and a resize grip. Position, size and flags live in
 * the shared TDesignTable, so moving, resizing and toggling write straight back to it, and
 * geometryChanged tells the designer so that links can follow. ApplyVisibility rebuilds the shown
 * columns, their widths and the row order that paint, cellAt and rowY all read, so it must run
 * after the structure or the flags change. A left press chooses a drag mode (move, resize, row or
 * link) that the move and release events then carry out.
 */
#include "designer/ui/DesignTableItem.h"

#include "designer/StructureRows.h"
#include "designer/ui/frmDBDesigner.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// Hints are indexed by flag number, matching the order of the boxes in the strip.
const char* const kFlagHints[kFlagCount] = {"Show header", "Show field name", "Show field type", "Show primary key",
                                            "Show keys", "Show complex keys", "Show unique keys", "Show extra"};
constexpr int kBox = 12;
constexpr int kEdge = 4;

// Which flag shows a column; -1 for columns always shown, -2 for columns never shown.
int FlagOfField(const QString& name) {
  if (name.compare(QLatin1String("RecId"), Qt::CaseInsensitive) == 0) return -2;
  // These are substring tests, so every field whose name contains NULL or Default is hidden.
  if (name.contains(QLatin1String("NULL")) || name.contains(QLatin1String("Default"))) return -2;
  if (name == u"Order") return -1;
  if (name == u"Field") return kShowFieldName;
  if (name == u"Type") return kShowFieldType;
  if (name == u"Primary") return kShowPrimary;
  if (name == u"Key") return kShowKeys;
  // Substring matches catch the numbered Complex_key and Unique_key fields.
  if (name.contains(QLatin1String("Complex_"))) return kShowComplexKeys;
  if (name.contains(QLatin1String("Unique_"))) return kShowUniqueKeys;
  if (name == u"Extra") return kShowExtra;
  // Any field not named above is always shown.
  return -1;
}

}  // namespace

TDesignTableItem::TDesignTableItem(TfrmDBDesigner* designer, std::shared_ptr<TDesignTable> table)
    : designer_(designer), table_(std::move(table)) {
  // Without this flag, itemChange would not receive the position changes it rounds and stores.
  setFlag(ItemSendsGeometryChanges);
  setAcceptHoverEvents(true);
  // A moved table is drawn from its cached picture; only a change of its content paints it.
  setCacheMode(DeviceCoordinateCache);
  setPos(table_->TableX, table_->TableY);
  RebuildGrid();
}

void TDesignTableItem::setTableGeometry(const QRect& rect) {
  prepareGeometryChange();
  // Sizes are clamped to the minimums; prepareGeometryChange must come before boundingRect
  // changes.
  table_->TableW = std::max(rect.width(), kMinWidth);
  table_->TableH = std::max(rect.height(), kMinHeight);
  setPos(rect.topLeft());
  update();
  emit geometryChanged(this);
}

void TDesignTableItem::RebuildGrid() {
  // Keeps the current row within range after rows are removed; a table with no rows ends at -1.
  if (currentRow_ >= table_->mdStruct.rowCount()) currentRow_ = table_->mdStruct.rowCount() - 1;
  // With no current row, the first row in Order sequence becomes current.
  if (currentRow_ < 0 && table_->mdStruct.rowCount() > 0) currentRow_ = RowsByOrder(table_->mdStruct).value(0, 0);
  ApplyVisibility();
}

void TDesignTableItem::ApplyVisibility() {
  const TMemTable& rows = table_->mdStruct;
  columns_.clear();
  widths_.clear();
  const QFontMetrics fm(QApplication::font());
  for (int f = 0; f < rows.fieldCount(); ++f) {
    const int flag = FlagOfField(rows.field(f).name);
    if (flag == -2 || (flag >= 0 && !table_->Flags[flag])) continue;
    columns_ << f;
    // A column's width is the widest of its header (when headers show) and its cells, plus 8
    // pixels: 4 before the text and 4 after.
    int w = table_->Flags[kShowHeader] ? fm.horizontalAdvance(rows.field(f).name) : 0;
    for (int r = 0; r < rows.rowCount(); ++r) w = std::max(w, fm.horizontalAdvance(cellText(r, f)));
    widths_ << w + 8;
  }
  // Rows are shown in Order sequence, and index i here is the i-th line of the grid.
  shownRows_ = RowsByOrder(rows);
  update();
  emit geometryChanged(this);  // the rows the links end at may have moved
}

void TDesignTableItem::setVisibilityFlag(int flag, bool on) {
  // An unchanged flag causes no new layout.
  if (table_->Flags[flag] == on) return;
  table_->Flags[flag] = on;
  ApplyVisibility();
}

void TDesignTableItem::setCurrentRow(int row) {
  if (row == currentRow_) return;
  currentRow_ = row;
  update();
}

QStringList TDesignTableItem::visibleFields() const {
  QStringList out;
  for (int f : columns_) out << table_->mdStruct.field(f).name;
  return out;
}

QString TDesignTableItem::cellText(int row, int field) const {
  const TMemTable& rows = table_->mdStruct;
  if (rows.isNull(row, field)) return {};
  // Boolean cells show a tick when true and nothing when false.
  if (rows.field(field).type == TMemFieldType::Boolean) return rows.value(row, field).toBool() ? QStringLiteral("\u2714") : QString();
  return rows.value(row, field).toString();
}

QRectF TDesignTableItem::boundingRect() const { return QRectF(0, 0, table_->TableW, table_->TableH); }

QRectF TDesignTableItem::gridRect() const {
  // The grid lies between the title bar and the check-box strip, inset by one pixel on each side.
  return QRectF(1, kTitleHeight, table_->TableW - 2, table_->TableH - kTitleHeight - kStripHeight);
}

QRectF TDesignTableItem::checkBoxRect(int flag) const {
  // Boxes run left to right with 4-pixel gaps, so flag 2 starts at x = 4 + 2*16 = 36, centred
  // vertically in the strip.
  return QRectF(4 + flag * (kBox + 4), table_->TableH - kStripHeight + (kStripHeight - kBox) / 2.0, kBox, kBox);
}

double TDesignTableItem::rowY(const QString& field) const {
  // The field name leads to its row and then to its line; an unknown field or unlisted row makes
  // the link end at the item's top.
  const int row = table_->mdStruct.locate(QStringLiteral("Field"), field);
  const qsizetype shown = row < 0 ? -1 : shownRows_.indexOf(row);
  if (shown < 0) return y();
  const QRectF grid = gridRect();
  const double top = grid.top() + headerHeight();
  const double mid = top + shown * kRowHeight + kRowHeight / 2.0;
  // The row middle is clamped into the grid, so a row cut off below the grid bottom has its links
  // end at the bottom edge.
  return y() + std::clamp(mid, top, std::max(top, grid.bottom()));
}

TDesignTableItem::TCell TDesignTableItem::cellAt(const QPointF& pos) const {
  const QRectF grid = gridRect();
  const double top = grid.top() + headerHeight();
  // Points outside the grid or in the header line give the empty cell, which callers treat as row
  // < 0.
  if (!grid.contains(pos) || pos.y() < top) return {};
  const int shown = int((pos.y() - top) / kRowHeight);
  if (shown < 0 || shown >= shownRows_.size()) return {};
  double x = grid.left();
  for (int c = 0; c < columns_.size(); ++c) {
    if (pos.x() >= x && pos.x() < x + widths_[c]) return {shownRows_[shown], table_->mdStruct.field(columns_[c]).name};
    x += widths_[c];
  }
  // A point in a row but right of the last column gives that row with an empty field name.
  return {shownRows_[shown], QString()};
}

void TDesignTableItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF r = boundingRect();
  const QPalette pal = QApplication::palette();
  p->fillRect(r, pal.color(QPalette::Window));
  // Title bar.
  const QRectF title(0, 0, r.width(), kTitleHeight);
  // The title uses the palette highlight when the item is selected.
  p->fillRect(title, isSelected() ? pal.color(QPalette::Highlight) : QColor(0x4a, 0x6e, 0x9a));
  QFont bold = QApplication::font();
  bold.setBold(true);
  p->setFont(bold);
  p->setPen(Qt::white);
  p->drawText(title.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
              QFontMetrics(bold).elidedText(table_->TableName, Qt::ElideRight, int(title.width()) - 8));
  p->setFont(QApplication::font());

  // Grid.
  const QRectF grid = gridRect();
  p->fillRect(grid, Qt::white);
  p->save();
  // Clipping keeps text and lines inside the grid and out of the check-box strip.
  p->setClipRect(grid);
  double y = grid.top();
  const QColor lines(0xd8, 0xd8, 0xd8);
  if (table_->Flags[kShowHeader]) {
    p->fillRect(QRectF(grid.left(), y, grid.width(), kRowHeight), QColor(0xee, 0xee, 0xee));
    double x = grid.left();
    p->setPen(Qt::black);
    for (int c = 0; c < columns_.size(); ++c) {
      p->drawText(QRectF(x + 4, y, widths_[c] - 4, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                  table_->mdStruct.field(columns_[c]).name);
      x += widths_[c];
      p->setPen(lines);
      p->drawLine(QPointF(x, y), QPointF(x, grid.bottom()));
      p->setPen(Qt::black);
    }
    y += kRowHeight;
  }
  for (int row : shownRows_) {
    // Rows below the grid are not drawn, as the grid does not scroll.
    if (y > grid.bottom()) break;
    const QRectF line(grid.left(), y, grid.width(), kRowHeight);
    if (row == currentRow_) p->fillRect(line, QColor(0xcc, 0xe0, 0xff));
    double x = grid.left();
    for (int c = 0; c < columns_.size(); ++c) {
      p->setPen(Qt::black);
      p->drawText(QRectF(x + 4, y, widths_[c] - 4, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, cellText(row, columns_[c]));
      x += widths_[c];
    }
    y += kRowHeight;
    p->setPen(lines);
    p->drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
  }
  p->restore();

  // Check boxes.
  for (int k = 0; k < kFlagCount; ++k) {
    const QRectF box = checkBoxRect(k);
    p->setPen(QColor(0x70, 0x70, 0x70));
    p->setBrush(Qt::white);
    p->drawRect(box);
    if (table_->Flags[k]) {
      p->setPen(QPen(Qt::black, 1.6));
      p->drawPolyline(QPolygonF({box.topLeft() + QPointF(2.5, 6), box.topLeft() + QPointF(5, 9.5), box.topLeft() + QPointF(9.5, 2.5)}));
    }
  }
  // Frame and resize grip.
  p->setBrush(Qt::NoBrush);
  p->setPen(QColor(0x50, 0x50, 0x50));
  p->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
  p->setPen(QColor(0x90, 0x90, 0x90));
  // The grip is three diagonal lines in the bottom-right corner, 3, 6 and 9 pixels from it.
  for (int i = 3; i <= 9; i += 3) p->drawLine(QPointF(r.right() - i, r.bottom() - 1), QPointF(r.right() - 1, r.bottom() - i));
}

QVariant TDesignTableItem::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (change == ItemPositionChange) {
    const QPointF p = value.toPointF();
    // Positions are rounded to whole pixels so that the int TableX and TableY stored below match
    // the item exactly.
    return QPointF(std::round(p.x()), std::round(p.y()));
  }
  if (change == ItemPositionHasChanged) {
    table_->TableX = int(x());
    table_->TableY = int(y());
    emit geometryChanged(this);
  }
  return QGraphicsObject::itemChange(change, value);
}

Qt::Edges TDesignTableItem::edgesAt(const QPointF& pos) const {
  Qt::Edges edges;
  const QRectF r = boundingRect();
  if (pos.x() >= r.right() - kEdge) edges |= Qt::RightEdge;
  if (pos.y() >= r.bottom() - kEdge) edges |= Qt::BottomEdge;
  // The 10-pixel corner takes both edges even outside the 4-pixel bands.
  if (pos.x() >= r.right() - 10 && pos.y() >= r.bottom() - 10) edges = Qt::RightEdge | Qt::BottomEdge;
  return edges;
}

void TDesignTableItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
  const Qt::Edges edges = edgesAt(event->pos());
  if (edges == (Qt::RightEdge | Qt::BottomEdge)) setCursor(Qt::SizeFDiagCursor);
  else if (edges & Qt::RightEdge) setCursor(Qt::SizeHorCursor);
  else if (edges & Qt::BottomEdge) setCursor(Qt::SizeVerCursor);
  else if (event->pos().y() < kTitleHeight) setCursor(Qt::SizeAllCursor);
  else unsetCursor();
  QString tip;
  for (int k = 0; k < kFlagCount; ++k)
    if (checkBoxRect(k).contains(event->pos())) tip = QLatin1String(kFlagHints[k]);
  setToolTip(tip);
}

void TDesignTableItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  // Any button press raises the table, before the left-button check.
  designer_->bringToFront(this);
  drag_ = TDrag::None;
  // Other buttons are accepted with no drag, so a later move does nothing.
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  pressScenePos_ = event->scenePos();
  pressRect_ = tableRect();
  const QPointF pos = event->pos();
  resizeEdges_ = edgesAt(pos);
  // Edges are tested first, so the resize grip wins over the check-box strip beneath it.
  if (resizeEdges_) {
    drag_ = TDrag::Resize;
  } else if (pos.y() < kTitleHeight) {
    drag_ = TDrag::Move;
  } else if (pos.y() >= table_->TableH - kStripHeight) {
    for (int k = 0; k < kFlagCount; ++k)
      if (checkBoxRect(k).adjusted(-2, -2, 2, 2).contains(pos)) designer_->toggleTableFlag(this, k);
  } else {
    const TCell cell = cellAt(pos);
    if (cell.row >= 0) {
      setCurrentRow(cell.row);
      drag_ = TDrag::Row;
    }
  }
  event->accept();
}

void TDesignTableItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  const QPointF delta = event->scenePos() - pressScenePos_;
  switch (drag_) {
    // Movement is measured from the press point rather than added up step by step; itemChange
    // rounds the result.
    case TDrag::Move: setPos(pressRect_.topLeft() + delta); break;
    case TDrag::Resize: {
      QRectF r = pressRect_;
      if (resizeEdges_ & Qt::RightEdge) r.setWidth(pressRect_.width() + delta.x());
      if (resizeEdges_ & Qt::BottomEdge) r.setHeight(pressRect_.height() + delta.y());
      setTableGeometry(r.toRect());
      break;
    }
    case TDrag::Row:
      // A row press becomes a link drag once the pointer has moved the platform's drag distance.
      if (delta.manhattanLength() >= QApplication::startDragDistance()) {
        drag_ = TDrag::Link;
        designer_->beginLinkDrag(this, event->scenePos());
      }
      break;
    case TDrag::Link: designer_->updateLinkDrag(event->scenePos()); break;
    case TDrag::None: break;
  }
}

void TDesignTableItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  const TDrag was = drag_;
  drag_ = TDrag::None;
  if (was == TDrag::Link) designer_->finishLinkDrag(event->scenePos());
  // The designer is told only when the rectangle really changed, so a plain click on the title
  // records no edit.
  if ((was == TDrag::Move || was == TDrag::Resize) && tableRect() != pressRect_) designer_->tableGeometryEdited(this);
}

void TDesignTableItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  // A left double-click in the grid opens the structure editor.
  if (event->button() == Qt::LeftButton && gridRect().contains(event->pos())) designer_->EditStructure(this);
}

void TDesignTableItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  designer_->showTableMenu(this, event->screenPos());
  event->accept();
}
