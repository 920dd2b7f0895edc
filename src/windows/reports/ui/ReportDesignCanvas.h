#pragma once
// The designer's sheet: the page's width to scale with its bands one below the other, each under
// a caption strip. Objects are selected, moved and resized with the mouse (positions snap to
// whole millimetres), new texts and lines are drawn with the Text and Line tools, a band's
// height follows its lower edge, and fields dropped from the designer's list land where they are
// dropped. Texts whose placeholders name no column of the data are marked in red.
//
// The canvas edits the template it is given; before each change it emits aboutToChange (the
// designer keeps the state for Undo), after it changed().
#include "windows/reports/ReportDesign.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace Reports {

class TReportDesignCanvas : public QWidget {
  Q_OBJECT
public:
  enum class Tool { Select, Text, Line };
  // The drag format of fields: the column's name as UTF-8.
  static const char* const kFieldMime;

  TReportDesignCanvas(TReportTemplate& tpl, const QStringList& columns, QWidget* parent = nullptr);

  Tool tool() const { return tool_; }
  void setTool(Tool tool);
  const QList<TObjectRef>& selection() const { return selection_; }
  void setSelection(const QList<TObjectRef>& refs);
  // After the template changed from outside (undo, the designer's panels).
  void templateChanged();

  double pxPerMm() const;
  // A band's area on the canvas, in pixels.
  QRectF bandRect(int band) const;
  QPointF toPx(int band, const QPointF& mm) const;
  // The objects marked for naming no column.
  QList<TObjectRef> markedObjects() const;
  // Adds a field for a column at a canvas position (what a drop does); false outside the bands.
  bool dropField(const QString& column, const QPoint& pos);
  QSize sizeHint() const override;

signals:
  void aboutToChange(const QString& undoKey);
  void changed();
  void selectionChanged();
  void toolChanged();
  void editTextRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;

private:
  enum class Drag { None, Move, Resize, BandHeight, Create };
  int bandAt(const QPointF& pos, bool nearest = false) const;
  QPointF toMm(int band, const QPointF& px) const;
  TObjectRef objectAt(const QPointF& pos) const;
  QRectF objectRectPx(const TObjectRef& ref) const;
  // Handles of the one selected object: 8 around a text, the 2 ends of a line.
  QList<QRectF> handles() const;
  int handleAt(const QPointF& pos) const;
  int bandEdgeAt(const QPointF& pos) const;
  void applyResize(const QPointF& pos, Qt::KeyboardModifiers mods);
  void beginChange(const QString& key);
  void paintObject(QPainter& p, const TObjectRef& ref, bool marked) const;

  TReportTemplate& tpl_;
  QStringList columns_;
  Tool tool_ = Tool::Select;
  QList<TObjectRef> selection_;
  // The drag under way.
  Drag drag_ = Drag::None;
  QPointF pressPos_;
  TReportTemplate before_;
  QList<TObjectRef> pressSelection_;
  int dragHandle_ = -1;
  int dragBand_ = -1;
  bool dragChanged_ = false;
  std::optional<QRectF> rubber_;  // the text or line being drawn, in pixels
};

}  // namespace Reports
