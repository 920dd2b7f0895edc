// The designer's canvas: links, the link under the mouse, link drags, drops from the tree,
// zoom and panning.
#include "app/Prompt.h"
#include "designer/LinkGeometry.h"
#include "designer/ui/DesignScene.h"
#include "designer/ui/DesignTableItem.h"
#include "designer/ui/frmDBDesigner.h"

#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

// ---- scene

TDesignScene::TDesignScene(TfrmDBDesigner* designer) : QGraphicsScene(designer), designer_(designer) {
  // The BSP index lets position queries such as items at a point look only at nearby items instead
  // of every item.
  setItemIndexMethod(QGraphicsScene::BspTreeIndex);
}

void TDesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  QGraphicsScene::mouseMoveEvent(event);
  // The base class runs first so that items still get their move events, then the status bar shows
  // the link under the mouse.
  designer_->mouseOverCanvas(event->scenePos());
}

void TDesignScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event) {
  QGraphicsScene::contextMenuEvent(event);
  // An item that accepted the event has already shown its own menu, so the canvas menu opens only
  // over empty canvas.
  if (event->isAccepted()) return;
  designer_->prepareCanvasMenu(event->scenePos());
  // The menu opens only with a link under the pointer, and the remove action is hidden again
  // afterwards so that it is visible only while this menu is open.
  if (designer_->markedLink() >= 0) designer_->canvasMenu()->exec(event->screenPos());
  designer_->acRemoveLink->setVisible(false);
}

void TDesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event) {
  // Entry and move both answer by mime type, so the drop cursor shows only for tree nodes.
  event->setAccepted(designer_->acceptsDrop(event->mimeData()));
}

void TDesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event) {
  event->setAccepted(designer_->acceptsDrop(event->mimeData()));
}

void TDesignScene::dropEvent(QGraphicsSceneDragDropEvent* event) {
  if (!designer_->acceptsDrop(event->mimeData())) return;
  event->acceptProposedAction();
  designer_->dropMime(event->mimeData(), event->scenePos());
}

// ---- view

void TDesignView::setZoom(int percent) {
  // With the 10 to 400 clamp, setZoom(5) gives 10% and setZoom(500) gives 400%.
  zoom_ = std::clamp(percent, 10, 400);
  setTransform(QTransform::fromScale(zoom_ / 100.0, zoom_ / 100.0));
}

// Steps are 10 below 100% and 25 from 100% up, so zoomIn goes 90, 100, 125 and zoomOut goes back
// 125, 100, 90.
void TDesignView::zoomIn() { setZoom(zoom_ < 100 ? zoom_ + 10 : zoom_ + 25); }
void TDesignView::zoomOut() { setZoom(zoom_ <= 100 ? zoom_ - 10 : zoom_ - 25); }

void TDesignView::fitAll() {
  // A scene not parented by the designer falls back to all items' bounds, which can include the
  // link drag line.
  auto* designer = qobject_cast<TfrmDBDesigner*>(scene()->parent());
  const QRectF r = designer ? designer->designRect() : scene()->itemsBoundingRect();
  if (r.isEmpty()) return setZoom(100);
  const QSize area = viewport()->size();
  // For example, an 800x600 viewport and a 1600x900 design give min(0.5, 0.667), so 50%; floor
  // keeps the design inside the viewport.
  const double scale = std::min(area.width() / r.width(), area.height() / r.height());
  setZoom(int(std::floor(scale * 100)));
  centerOn(r.center());
}

void TDesignView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // The scene point under the cursor is taken before and after the zoom, and the scroll bars
    // absorb the difference, so that point stays under the cursor.
    const QPointF before = mapToScene(event->position().toPoint());
    event->angleDelta().y() > 0 ? zoomIn() : zoomOut();
    const QPointF after = mapToScene(event->position().toPoint());
    // A difference in scene units times the zoom factor gives viewport pixels for the scroll bars.
    const QPointF shift = (after - before) * (zoom_ / 100.0);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(shift.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(shift.y()));
    event->accept();
    return;
  }
  QGraphicsView::wheelEvent(event);
}

void TDesignView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    panning_ = true;
    // Middle-button panning starts here and keeps the press point in viewport coordinates.
    panFrom_ = event->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  QGraphicsView::mousePressEvent(event);
}

void TDesignView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPoint d = event->position().toPoint() - panFrom_;
    // panFrom_ moves with each event, so d is only the step since the last move.
    panFrom_ = event->position().toPoint();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
    event->accept();
    return;
  }
  QGraphicsView::mouseMoveEvent(event);
}

void TDesignView::mouseReleaseEvent(QMouseEvent* event) {
  // Other buttons released during a pan still go to the base class.
  if (panning_ && event->button() == Qt::MiddleButton) {
    panning_ = false;
    viewport()->unsetCursor();
    event->accept();
    return;
  }
  QGraphicsView::mouseReleaseEvent(event);
}

// ---- links

void TfrmDBDesigner::addLinkItem(int index) {
  auto* item = new QGraphicsPathItem;
  item->setPen(QPen(Qt::black, 1));
  item->setZValue(0);
  // The path takes no clicks, so presses reach the scene; link hits are found geometrically by
  // LinkAt instead.
  item->setAcceptedMouseButtons(Qt::NoButton);
  scene->addItem(item);
  // linkItems_ mirrors design_.Links index for index; each insert, remove and append keeps both
  // lists aligned.
  linkItems_.insert(index, item);
  updateLink(index);
}

void TfrmDBDesigner::updateLink(int index) {
  const TTableLink& l = design_.Links[index];
  QGraphicsPathItem* item = linkItems_[index];
  TDesignTableItem* a = FindTableWindow(l.TableIdentifier1);
  TDesignTableItem* b = FindTableWindow(l.TableIdentifier2);
  // A link with either table missing gets an empty, hidden path, and LinkAt skips it.
  if (!a || !b) {
    item->setPath(QPainterPath());
    item->setVisible(false);
    return;
  }
  // LinkPoints gives four corner points, which are joined as a polyline; linkPath later reads
  // these four elements back.
  const TLinkPoints p = LinkPoints(a->tableRect(), a->rowY(l.TableField1), b->tableRect(), b->rowY(l.TableField2));
  QPainterPath path(p[0]);
  for (int i = 1; i < 4; ++i) path.lineTo(p[i]);
  item->setPath(path);
  item->setVisible(true);
}

void TfrmDBDesigner::updateLinksOf(int identifier) {
  for (int i = 0; i < design_.Links.size(); ++i)
    if (design_.Links[i].TableIdentifier1 == identifier || design_.Links[i].TableIdentifier2 == identifier) updateLink(i);
}

void TfrmDBDesigner::DrawLinks() {
  for (int i = 0; i < design_.Links.size(); ++i) updateLink(i);
}

QPolygonF TfrmDBDesigner::linkPath(int index) const {
  QPolygonF poly;
  if (index < 0 || index >= linkItems_.size()) return poly;
  const QPainterPath path = linkItems_[index]->path();
  // An empty or hidden link's path has no elements, so the polygon stays empty and LinkAt passes
  // over it.
  for (int i = 0; i < path.elementCount(); ++i) poly << QPointF(path.elementAt(i));
  return poly;
}

int TfrmDBDesigner::LinkAt(const QPointF& scenePos) const {
  for (int i = 0; i < linkItems_.size(); ++i) {
    const QPolygonF poly = linkPath(i);
    // Links are tried in index order, and the first one hit wins.
    if (poly.size() < 4 || !linkItems_[i]->isVisible()) continue;
    if (LinkHit({poly[0], poly[1], poly[2], poly[3]}, scenePos)) return i;
  }
  return -1;
}

void TfrmDBDesigner::mouseOverCanvas(const QPointF& scenePos) {
  // While a new link is being dragged, no link name is shown.
  const int i = dragLine_ ? -1 : LinkAt(scenePos);
  stbLink->setText(i < 0 ? QString()
                         : QStringLiteral("Link: ") + design_.Links[i].TableField1 + QStringLiteral(" - ") +
                               design_.Links[i].TableField2);
}

void TfrmDBDesigner::prepareCanvasMenu(const QPointF& scenePos) {
  markedLink_ = LinkAt(scenePos);
  acRemoveLink->setVisible(markedLink_ >= 0);
}

void TfrmDBDesigner::acRemoveLinkExecute() {
  // markedLink_ comes from prepareCanvasMenu; the range check guards against Links having changed
  // since then.
  if (markedLink_ < 0 || markedLink_ >= design_.Links.size()) return;
  design_.Links.removeAt(markedLink_);
  // takeAt removes the item at the same index as the link, keeping both lists aligned, and
  // deleting it removes it from the scene.
  delete linkItems_.takeAt(markedLink_);
  markedLink_ = -1;
  modified_ = true;
}

void TfrmDBDesigner::CreateLink(int sourceIdentifier, int targetIdentifier, const QString& targetField) {
  TDesignTableItem* source = FindTableWindow(sourceIdentifier);
  if (!source) return;
  // A link from a table to itself is refused with a beep.
  if (sourceIdentifier == targetIdentifier) {
    prompter().beep();
    return;
  }
  const int row = source->currentRow();
  // With no current row, the link is stored with an empty source field.
  const QString sourceField = row < 0 ? QString() : source->table().mdStruct.text(row, QStringLiteral("Field"));
  design_.Links.append({sourceIdentifier, sourceField, targetIdentifier, targetField});
  addLinkItem(int(design_.Links.size()) - 1);
  modified_ = true;
}

void TfrmDBDesigner::beginLinkDrag(TDesignTableItem* source, const QPointF& scenePos) {
  dragSource_ = source;
  const double y = source->rowY(source->table().mdStruct.text(source->currentRow(), QStringLiteral("Field")));
  // The line starts at the table's left edge when the pointer is left of its centre, and otherwise
  // at the right edge, level with the current row.
  const QPointF from(scenePos.x() < source->tableRect().center().x() ? source->x() : source->tableRect().right(), y);
  if (!dragLine_) {
    dragLine_ = new QGraphicsLineItem;
    dragLine_->setPen(QPen(Qt::darkBlue, 1, Qt::DashLine));
    // The very high z value keeps the dashed line above every table.
    dragLine_->setZValue(1e9);
    scene->addItem(dragLine_);
  }
  dragLine_->setLine(QLineF(from, scenePos));
  dragLine_->show();
  view->viewport()->setCursor(Qt::DragLinkCursor);
}

void TfrmDBDesigner::updateLinkDrag(const QPointF& scenePos) {
  if (!dragLine_) return;
  dragLine_->setLine(QLineF(dragLine_->line().p1(), scenePos));
  // The view scrolls to keep the pointer in sight, with a 10-pixel margin.
  view->ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 10, 10);
}

void TfrmDBDesigner::finishLinkDrag(const QPointF& scenePos) {
  // The line and cursor are reset before any early return, so every outcome ends the drag.
  if (dragLine_) dragLine_->hide();
  view->viewport()->unsetCursor();
  TDesignTableItem* source = dragSource_;
  dragSource_ = nullptr;
  if (!source) return;
  TDesignTableItem* target = nullptr;
  // Scene items come topmost first, so the first table found is the one drawn on top at the drop
  // point.
  for (QGraphicsItem* i : scene->items(scenePos))
    if ((target = dynamic_cast<TDesignTableItem*>(i))) break;
  if (!target) return;
  if (target == source) {
    prompter().beep();
    return;
  }
  const TDesignTableItem::TCell cell = target->cellAt(target->mapFromScene(scenePos));
  // A drop outside a row, or on a column other than Field, creates no link.
  if (cell.row < 0 || cell.field != u"Field") {
    ShowMessage(QStringLiteral("Please, drop the source field on the Field name column of the target table!"));
    return;
  }
  CreateLink(source->identifier(), target->identifier(), target->table().mdStruct.text(cell.row, QStringLiteral("Field")));
}

// ---- drops from the tree

bool TfrmDBDesigner::acceptsDrop(const QMimeData* mime) const { return mime && mime->hasFormat(QLatin1String(kNodeMime)); }

void TfrmDBDesigner::dropMime(const QMimeData* mime, const QPointF& scenePos) {
  if (!acceptsDrop(mime)) return;
  // Without a resolver, DropTreeItem receives a null item.
  TTreeItem* item = resolveDrag_ ? resolveDrag_(mime) : nullptr;
  DropTreeItem(item, scenePos);
}
