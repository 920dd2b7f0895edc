#pragma once
// One table of a design on the canvas: a light graphics item that paints the whole table
// window itself (frame, title, the grid of its column rows and the eight visibility check
// boxes along the bottom edge), so that a design of hundreds of tables stays smooth. Its
// position and size are the table's TableX/TableY/TableW/TableH in canvas pixels.
//
// Mouse: the title bar moves the table, the edges and the corner resize it, a click on a row
// makes it current, a drag that starts on a row draws a link (the designer finishes it), a
// click on a check box switches that flag, a right click opens the table's context menu and a
// double click on the grid edits the structure.
#include "designer/Design.h"

#include <QGraphicsObject>
#include <memory>

class TfrmDBDesigner;

class TDesignTableItem : public QGraphicsObject {
  Q_OBJECT
public:
  static constexpr int kTitleHeight = 18;
  static constexpr int kRowHeight = 18;
  static constexpr int kStripHeight = 18;
  static constexpr int kMinWidth = 135;
  static constexpr int kMinHeight = kTitleHeight + kStripHeight + kRowHeight;

  TDesignTableItem(TfrmDBDesigner* designer, std::shared_ptr<TDesignTable> table);

  TDesignTable& table() const { return *table_; }
  const std::shared_ptr<TDesignTable>& tablePtr() const { return table_; }
  int identifier() const { return table_->TableIdentifier; }

  // The canvas rectangle (TableX, TableY, TableW, TableH).
  QRectF tableRect() const { return QRectF(pos(), QSizeF(table_->TableW, table_->TableH)); }
  void setTableGeometry(const QRect& rect);

  // RebuildGrid: the columns again from the fields of the rows, then the flags applied.
  void RebuildGrid();
  // ApplyVisibility: which columns and whether the header show, from the eight flags.
  void ApplyVisibility();
  void setVisibilityFlag(int flag, bool on);

  // The current row (an index into the rows, -1 when the table has none).
  int currentRow() const { return currentRow_; }
  void setCurrentRow(int row);
  // The canvas height at which the row of that column is drawn (within the grid's visible
  // part); the top edge of the table when no row has that Field.
  double rowY(const QString& field) const;
  // The row index and field name of the grid cell at a point in item coordinates; row -1
  // when the point is not on a cell.
  struct TCell {
    int row = -1;
    QString field;
  };
  TCell cellAt(const QPointF& pos) const;
  // The fields shown, in column order.
  QStringList visibleFields() const;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
  void geometryChanged(TDesignTableItem* item);

protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
  enum class TDrag { None, Move, Resize, Row, Link };
  QRectF gridRect() const;
  QRectF checkBoxRect(int flag) const;
  int headerHeight() const { return table_->Flags[kShowHeader] ? kRowHeight : 0; }
  Qt::Edges edgesAt(const QPointF& pos) const;
  QString cellText(int row, int field) const;

  TfrmDBDesigner* designer_;
  std::shared_ptr<TDesignTable> table_;
  QList<int> columns_;  // field indexes shown
  QList<int> widths_;
  QList<int> shownRows_;  // row indexes in the order shown
  int currentRow_ = -1;

  TDrag drag_ = TDrag::None;
  Qt::Edges resizeEdges_;
  QPointF pressScenePos_;
  QRectF pressRect_;
};
