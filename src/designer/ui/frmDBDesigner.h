#pragma once
// TfrmDBDesigner: the window of one design ("Drafton - " + name). A canvas (Qt Graphics View)
// holds one light item per table and the links between table columns below them; a menu bar
// (File: save, save as, properties, exit; Help), a toolbar (Add table, Synchronize) and a
// status bar telling the link under the mouse.
//
// The design's files are written only by Save and Save as. A design whose files were not read
// whole (a damaged file, missing settings) is never saved over them: Save asks for a new name.
#include "db/MyConnection.h"
#include "tree/ui/ObjectWindow.h"
#include "designer/Design.h"
#include "designer/DesignFiles.h"

#include <QGraphicsView>
#include <functional>
#include <memory>

class QAction;
class QGraphicsLineItem;
class QGraphicsPathItem;
class QGraphicsScene;
class QLabel;
class QMenu;
class QMimeData;
class TDesignTableItem;
class TMainState;

class TDesignView : public QGraphicsView {
  Q_OBJECT
public:
  using QGraphicsView::QGraphicsView;
  // Zoom in percent, 10 to 400.
  void setZoom(int percent);
  int zoom() const { return zoom_; }
  void zoomIn();
  void zoomOut();
  void fitAll();

protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int zoom_ = 100;
  bool panning_ = false;
  QPoint panFrom_;
};

class TfrmDBDesigner : public TObjectWindow {
  Q_OBJECT
public:
  static constexpr const char* kNodeMime = "application/x-trellisa-node";

  explicit TfrmDBDesigner(TMainState& state, QWidget* parent = nullptr);
  ~TfrmDBDesigner() override;

  // The caption of a design window: "Drafton - " + name.
  static QString CaptionFor(const QString& name) { return QStringLiteral("Drafton - ") + name; }

  QSize sizeHint() const override { return QSize(900, 600); }

  TDesign& design() { return design_; }
  // A new design: its values, no tables, not modified.
  void setNewDesign(const TDesign& design);
  // LoadDesign with its messages: "Can't load Draftset file!", or the file and fault that
  // stopped the load. Returns the outcome.
  TDesignLoadResult LoadDesignFile(const QString& path);

  bool modified() const { return modified_; }
  void setModified(bool on = true) { modified_ = on; }
  // Whether Save would write over files that were not read whole.
  bool protectsFiles() const { return !protectedName_.isEmpty() && protectedName_.compare(design_.Name, Qt::CaseInsensitive) == 0; }

  // --- commands
  bool acSaveExecute();
  bool acSaveAsExecute();
  void acPropertiesExecute();
  void acAddTableExecute();
  void acRemoveLinkExecute();
  void acAboutExecute();
  bool CloseQuery() override;

  // --- tables and links
  QList<TDesignTableItem*> tableItems() const;
  // Appends a table to the design and shows it (the modified mark is the caller's).
  TDesignTableItem* AddTable(std::shared_ptr<TDesignTable> table);
  TDesignTableItem* FindTableWindow(int identifier) const;
  void RemoveTable(int identifier);
  // Adds a link from the source table's current row to the target column; a beep when source
  // and target are the same table.
  void CreateLink(int sourceIdentifier, int targetIdentifier, const QString& targetField);
  void DrawLinks();
  // The first link (in list order) under a canvas point, -1 when none.
  int LinkAt(const QPointF& scenePos) const;
  // The link a canvas context menu was opened on (-1: none) and that menu's preparation.
  int markedLink() const { return markedLink_; }
  void prepareCanvasMenu(const QPointF& scenePos);
  QMenu* canvasMenu() const { return pmCanvas_; }
  // The four points of a link as last drawn.
  QPolygonF linkPath(int index) const;

  // A table dropped from the object tree at a canvas point: only a table item counts.
  bool DropTreeItem(TTreeItem* item, const QPointF& scenePos);
  bool acceptsDrop(const QMimeData* mime) const;
  void dropMime(const QMimeData* mime, const QPointF& scenePos);
  // Finds the tree item a drag carries; the main window gives its tree's current item.
  void setDraggedItemResolver(std::function<TTreeItem*(const QMimeData*)> resolver) { resolveDrag_ = std::move(resolver); }

  // --- table window commands
  void MoveUp(TDesignTableItem* item);
  void MoveDown(TDesignTableItem* item);
  void RemoveTableAsked(TDesignTableItem* item);
  void TableProperties(TDesignTableItem* item);
  void EditStructure(TDesignTableItem* item);
  void Synchronize(TDesignTableItem* item);
  QMenu* tableMenu(TDesignTableItem* item);

  // --- from the table items
  void bringToFront(TDesignTableItem* item);
  void toggleTableFlag(TDesignTableItem* item, int flag);
  void tableGeometryEdited(TDesignTableItem* item);
  void showTableMenu(TDesignTableItem* item, const QPoint& screenPos);
  void beginLinkDrag(TDesignTableItem* source, const QPointF& scenePos);
  void updateLinkDrag(const QPointF& scenePos);
  void finishLinkDrag(const QPointF& scenePos);
  void mouseOverCanvas(const QPointF& scenePos);

  // --- pictures
  QRectF designRect() const;
  bool exportPicture(const QString& fileName, QString* error = nullptr);
  void acExportPictureExecute();
  void acPrintExecute();
  void printTo(class QPrinter& printer);

  TDesignView* view;
  QGraphicsScene* scene;
  QLabel* stbLink;
  QAction *acSave, *acSaveAs, *acProperties, *acExit, *acAbout, *acAddTable, *acSynchronize, *acRemoveLink;
  QAction *acExportPicture, *acPrint, *acZoomIn, *acZoomOut, *acZoomReset, *acZoomFit;

private:
  TDesignTableItem* addTableItem(std::shared_ptr<TDesignTable> table);
  void clearCanvas();
  void growCanvas(TDesignTableItem* item);
  void updateLinksOf(int identifier);
  void updateLink(int index);
  void addLinkItem(int index);
  bool saveTo(const QString& name);

  TMainState& state_;
  TDesign design_;
  bool modified_ = false;
  QString protectedName_;  // the name of a design whose files were not read whole
  QList<TDesignTableItem*> items_;  // in the order of the design's table list
  QList<QGraphicsPathItem*> linkItems_;
  QGraphicsLineItem* dragLine_ = nullptr;
  TDesignTableItem* dragSource_ = nullptr;
  int markedLink_ = -1;
  qreal topZ_ = 1;
  QMenu* pmCanvas_ = nullptr;
  std::unique_ptr<TMyConnection> tmpConn_;
  std::function<TTreeItem*(const QMimeData*)> resolveDrag_;
};
