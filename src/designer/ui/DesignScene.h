#pragma once
// The designer's canvas scene: tells the designer where the mouse is (the link under it), opens
// the canvas menu on links, and takes drops of tables from the object tree.
#include <QGraphicsScene>

class TfrmDBDesigner;

class TDesignScene : public QGraphicsScene {
  Q_OBJECT
public:
  explicit TDesignScene(TfrmDBDesigner* designer);

protected:
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
  void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
  void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
  void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
  TfrmDBDesigner* designer_;
};
