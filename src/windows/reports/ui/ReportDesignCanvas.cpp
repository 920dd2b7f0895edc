/*
 * An editing surface that draws a template's page with its four bands stacked under caption
 * strips. It edits the template in place by mouse, keyboard and dropped fields. Points move
 * between widget pixels and band millimetres through bandRect, toPx and toMm, all scaled by
 * pxPerMm. A mouse drag keeps the template as it was at the press in before_ and rebuilds every
 * move from it, applying the whole offset since the press. aboutToChange goes out before an edit
 * and changed after it. The selection holds band and index pairs, pruned whenever the template
 * changes.
 */
#include "windows/reports/ui/ReportDesignCanvas.h"

#include "windows/reports/ReportRenderer.h"
#include "windows/reports/ReportText.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace Reports {

const char* const TReportDesignCanvas::kFieldMime = "application/x-trellisa-report-field";

namespace {

constexpr int kSide = 24;      // desk around the sheet, pixels
constexpr int kStrip = 18;     // a band's caption strip
constexpr double kHandle = 7;  // a selection handle's size
// Width in mm of a field dropped from the field list.
constexpr double kNewFieldMm = 30;

// Distance to the segment's nearest point. t is p's projection as a fraction of the length,
// clamped to the ends; a zero-length segment measures to its first end. E.g. p (5,3) and segment
// (0,0)-(10,0): t 0.5, q (5,0), distance 3.
double distanceToSegment(const QPointF& p, const QLineF& l) {
  const QPointF d = l.p2() - l.p1();
  const double len2 = d.x() * d.x() + d.y() * d.y();
  double t = len2 > 0 ? ((p - l.p1()).x() * d.x() + (p - l.p1()).y() * d.y()) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF q = l.p1() + t * d;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace

TReportDesignCanvas::TReportDesignCanvas(TReportTemplate& tpl, const QStringList& columns, QWidget* parent)
    : QWidget(parent), tpl_(tpl), columns_(columns) {
  setAcceptDrops(true);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The canvas sizes itself from sizeHint here and after each template change, since its height
  // follows the bands.
  resize(sizeHint());
}

// One factor for both directions, from the horizontal logical DPI; 96 dpi gives about 3.78 px/mm.
double TReportDesignCanvas::pxPerMm() const { return logicalDpiX() / 25.4; }

// The page width plus the desk on both sides, by the band heights plus a strip per band, the desk
// and 24 px. The 24 are the 8 px above the first strip and the 16 px the sheet runs below the last
// band.
QSize TReportDesignCanvas::sizeHint() const {
  double h = 0;
  for (const TReportBand& b : tpl_.bands) h += b.height;
  return QSize(int(std::ceil(tpl_.page.width * pxPerMm())) + 2 * kSide,
               int(std::ceil(h * pxPerMm())) + kBandCount * kStrip + 2 * kSide + 24);
}

void TReportDesignCanvas::setTool(Tool tool) {
  tool_ = tool;
  setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
  emit toolChanged();
}

// Keeps only refs that still name an object, each once, and signals even when nothing changed.
void TReportDesignCanvas::setSelection(const QList<TObjectRef>& refs) {
  selection_.clear();
  for (const TObjectRef& r : refs)
    if (ObjectAt(tpl_, r) && !selection_.contains(r)) selection_ << r;
  update();
  emit selectionChanged();
}

// Drops refs whose object is gone after an edit; selectionChanged is emitted only when one was
// dropped.
void TReportDesignCanvas::templateChanged() {
  QList<TObjectRef> keep;
  for (const TObjectRef& r : selection_)
    if (ObjectAt(tpl_, r)) keep << r;
  const bool lost = keep.size() != selection_.size();
  selection_ = keep;
  resize(sizeHint());
  update();
  if (lost) emit selectionChanged();
}

// A band's area starts below its own strip, after every earlier strip and band, 8 px under the
// desk, and spans the printable width from the left margin. At 4 px/mm with a 15 mm title, band 1
// starts at 24+8+18+60+18 = 128 px.
QRectF TReportDesignCanvas::bandRect(int band) const {
  const double px = pxPerMm();
  double top = kSide + 8;
  for (int b = 0; b < band; ++b) top += kStrip + tpl_.bands[b].height * px;
  top += kStrip;
  return QRectF(kSide + tpl_.page.left * px, top, tpl_.page.printableWidth() * px, tpl_.bands[band].height * px);
}

QPointF TReportDesignCanvas::toPx(int band, const QPointF& mm) const { return bandRect(band).topLeft() + mm * pxPerMm(); }

QPointF TReportDesignCanvas::toMm(int band, const QPointF& px) const {
  return (px - bandRect(band).topLeft()) / pxPerMm();
}

// A band owns the span from its strip's top to its bottom. A zero-height band gets half a pixel
// there, and the first match from the top wins. With nearest, points above all bands go to the
// title and other misses to the footer.
int TReportDesignCanvas::bandAt(const QPointF& pos, bool nearest) const {
  for (int b = 0; b < kBandCount; ++b) {
    const QRectF r = bandRect(b);
    if (pos.y() >= r.top() - kStrip && pos.y() < r.bottom() + (r.height() > 0 ? 0 : 0.5)) return b;
  }
  if (!nearest) return -1;
  return pos.y() < bandRect(0).top() ? 0 : kBandCount - 1;
}

QRectF TReportDesignCanvas::objectRectPx(const TObjectRef& ref) const {
  const TReportObject* o = ObjectAt(tpl_, ref);
  if (!o) return {};
  return QRectF(toPx(ref.band, o->rect.topLeft()), o->rect.size() * pxPerMm());
}

// Walks bands and objects backwards, so the one painted last is found first. Lines hit within 4 px
// of the segment, texts within their box grown by 2 px.
TObjectRef TReportDesignCanvas::objectAt(const QPointF& pos) const {
  for (int b = kBandCount - 1; b >= 0; --b)
    for (int i = int(tpl_.bands[b].objects.size()) - 1; i >= 0; --i) {
      const TReportObject& o = tpl_.bands[b].objects[i];
      const TObjectRef ref{b, i};
      if (o.isLine()) {
        const QLineF l = o.line();
        if (distanceToSegment(pos, QLineF(toPx(b, l.p1()), toPx(b, l.p2()))) <= 4) return ref;
      } else if (objectRectPx(ref).adjusted(-2, -2, 2, 2).contains(pos)) {
        return ref;
      }
    }
  return {};
}

// Only for a single selection: a line's two ends (0 is p1), or a box's eight handles clockwise
// from the top-left. That makes 1 the top middle, 3 the right middle, 4 the bottom-right, 6 the
// bottom-left and 7 the left middle, the numbers applyResize reads.
QList<QRectF> TReportDesignCanvas::handles() const {
  QList<QRectF> out;
  if (selection_.size() != 1) return out;
  const TReportObject* o = ObjectAt(tpl_, selection_[0]);
  if (!o) return out;
  auto at = [](const QPointF& c) { return QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle); };
  if (o->isLine()) {
    const QLineF l = o->line();
    out << at(toPx(selection_[0].band, l.p1())) << at(toPx(selection_[0].band, l.p2()));
    return out;
  }
  const QRectF r = objectRectPx(selection_[0]);
  const double cx = r.center().x(), cy = r.center().y();
  out << at(r.topLeft()) << at({cx, r.top()}) << at(r.topRight()) << at({r.right(), cy}) << at(r.bottomRight())
      << at({cx, r.bottom()}) << at(r.bottomLeft()) << at({r.left(), cy});
  return out;
}

int TReportDesignCanvas::handleAt(const QPointF& pos) const {
  const QList<QRectF> hs = handles();
  for (int i = 0; i < hs.size(); ++i)
    if (hs[i].adjusted(-2, -2, 2, 2).contains(pos)) return i;
  return -1;
}

// Within 3 px of a band's bottom and across the sheet's width; the first band from the top wins.
int TReportDesignCanvas::bandEdgeAt(const QPointF& pos) const {
  for (int b = 0; b < kBandCount; ++b) {
    const QRectF r = bandRect(b);
    if (std::abs(pos.y() - r.bottom()) <= 3 && pos.x() >= kSide && pos.x() <= kSide + tpl_.page.width * pxPerMm())
      return b;
  }
  return -1;
}

// Texts with a placeholder that names no column and no system value; painted red and named by the
// tooltip.
QList<TObjectRef> TReportDesignCanvas::markedObjects() const {
  QList<TObjectRef> out;
  for (int b = 0; b < kBandCount; ++b)
    for (int i = 0; i < tpl_.bands[b].objects.size(); ++i) {
      const TReportObject& o = tpl_.bands[b].objects[i];
      if (!o.isLine() && !UnknownPlaceholders(o.text, columns_).isEmpty()) out << TObjectRef{b, i};
    }
  return out;
}

// One aboutToChange per drag, at its first real change; the press resets dragChanged_.
void TReportDesignCanvas::beginChange(const QString& key) {
  if (!dragChanged_) emit aboutToChange(key);
  dragChanged_ = true;
}

bool TReportDesignCanvas::dropField(const QString& column, const QPoint& pos) {
  const int band = bandAt(pos);
  if (band < 0) return false;
  emit aboutToChange({});
  const TBandKind kind = static_cast<TBandKind>(band);
  // A band under 6 mm is raised to 7 mm before the object is added to it.
  if (tpl_.bands[band].height < 6) SetBandHeight(tpl_, kind, 7);
  const QPointF mm = toMm(band, pos);
  const TObjectRef ref = AddObject(tpl_, kind, FieldObject(column, kind, mm, kNewFieldMm));
  templateChanged();
  setSelection({ref});
  emit changed();
  return true;
}

// The press picks the drag in order: a drawing tool starts a rubber band, then a selection handle,
// a band's lower edge, an object. A press on empty space clears the selection. before_ is copied
// here for the moves and for Escape.
void TReportDesignCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const QPointF pos = event->position();
  pressPos_ = pos;
  before_ = tpl_;
  dragChanged_ = false;
  if (tool_ != Tool::Select) {
    drag_ = Drag::Create;
    rubber_ = QRectF(pos, pos);
    return;
  }
  dragHandle_ = handleAt(pos);
  if (dragHandle_ >= 0) {
    drag_ = Drag::Resize;
    pressSelection_ = selection_;
    return;
  }
  // A band's lower edge before the objects that reach it: they are moved by their middle.
  dragBand_ = bandEdgeAt(pos);
  if (dragBand_ >= 0) {
    drag_ = Drag::BandHeight;
    return;
  }
  const TObjectRef hit = objectAt(pos);
  if (hit.valid()) {
    // Shift or Ctrl toggles the hit; a plain press on an already selected object keeps the whole
    // selection, so it moves together.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
      QList<TObjectRef> s = selection_;
      if (s.contains(hit)) s.removeAll(hit); else s << hit;
      setSelection(s);
    } else if (!selection_.contains(hit)) {
      setSelection({hit});
    }
    // Toggling the last selected object off leaves nothing to move.
    drag_ = selection_.isEmpty() ? Drag::None : Drag::Move;
    pressSelection_ = selection_;
    return;
  }
  drag_ = Drag::None;
  setSelection({});
}

// Rebuilt from the object at press time plus the whole mouse offset in mm. For a line the grabbed
// end moves, and Shift makes it level or plumb with the other end, whichever is nearer.
void TReportDesignCanvas::applyResize(const QPointF& pos, Qt::KeyboardModifiers mods) {
  if (pressSelection_.size() != 1) return;
  const TObjectRef ref = pressSelection_[0];
  const TReportObject* start = ObjectAt(before_, ref);
  if (!start) return;
  const QPointF d = (pos - pressPos_) / pxPerMm();
  tpl_ = before_;
  TReportObject* o = ObjectAt(tpl_, ref);
  if (o->isLine()) {
    QLineF l = start->line();
    QPointF moved = (dragHandle_ == 0 ? l.p1() : l.p2()) + d;
    const QPointF fixed = dragHandle_ == 0 ? l.p2() : l.p1();
    if (mods & Qt::ShiftModifier) {  // straight across or straight down
      if (std::abs(moved.x() - fixed.x()) >= std::abs(moved.y() - fixed.y())) moved.setY(fixed.y());
      else moved.setX(fixed.x());
    }
    o->setLine(dragHandle_ == 0 ? QLineF(moved, fixed) : QLineF(fixed, moved));
    SetObjectRect(tpl_, ref, o->rect);
    return;
  }
  QRectF r = start->rect;
  const int h = dragHandle_;
  // Each edge moves only for handles on it (handle 6 moves left and bottom) and stops kSnapMm
  // short of the opposite edge, so a box cannot turn inside out.
  if (h == 0 || h == 6 || h == 7) r.setLeft(std::min(r.left() + d.x(), r.right() - kSnapMm));
  if (h == 2 || h == 3 || h == 4) r.setRight(std::max(r.right() + d.x(), r.left() + kSnapMm));
  if (h == 0 || h == 1 || h == 2) r.setTop(std::min(r.top() + d.y(), r.bottom() - kSnapMm));
  if (h == 4 || h == 5 || h == 6) r.setBottom(std::max(r.bottom() + d.y(), r.top() + kSnapMm));
  SetObjectRect(tpl_, ref, r);
}

void TReportDesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (drag_ == Drag::None) {
    if (tool_ == Tool::Select)
      setCursor(handleAt(pos) >= 0 ? Qt::SizeAllCursor : bandEdgeAt(pos) >= 0 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  const bool farEnough = (pos - pressPos_).manhattanLength() >= 3;
  switch (drag_) {
    case Drag::Move: {
      // A move starts after 3 px of travel, so a click does not nudge an object; once started it
      // follows the mouse back under 3 px.
      if (!farEnough && !dragChanged_) return;
      beginChange({});
      tpl_ = before_;
      QList<TObjectRef> refs = pressSelection_;
      // MoveObjects takes the refs by reference and may rewrite them, so the selection is taken
      // from them afterwards.
      MoveObjects(tpl_, refs, (pos - pressPos_) / pxPerMm(), kStrip / pxPerMm());
      selection_ = refs;
      break;
    }
    case Drag::Resize:
      beginChange({});
      applyResize(pos, event->modifiers());
      break;
    case Drag::BandHeight: {
      beginChange({});
      tpl_ = before_;
      const TBandKind kind = static_cast<TBandKind>(dragBand_);
      // Press-time height plus the vertical offset in mm; the widget is resized at once as the
      // sheet grows or shrinks.
      SetBandHeight(tpl_, kind, before_.band(kind).height + (pos.y() - pressPos_.y()) / pxPerMm());
      resize(sizeHint());
      break;
    }
    case Drag::Create:
      rubber_ = QRectF(pressPos_, pos);
      break;
    default: break;
  }
  update();
}

void TReportDesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Drag drag = drag_;
  drag_ = Drag::None;
  if (drag == Drag::Create) {
    rubber_.reset();
    // The object belongs to the band under the press point, or the nearest one, and both corners
    // are measured in that band's millimetres even when released over another band.
    const int band = bandAt(pressPos_, true);
    const TBandKind kind = static_cast<TBandKind>(band);
    QPointF a = toMm(band, pressPos_), b = toMm(band, event->position());
    // Under 2 mm both ways counts as a click: a line then runs 40 mm across, a text gets a 40 by 6
    // mm box.
    const bool tiny = std::abs(b.x() - a.x()) < 2 && std::abs(b.y() - a.y()) < 2;
    TReportObject o;
    if (tool_ == Tool::Line) {
      o.kind = TReportObject::Kind::Line;
      if (tiny) b = a + QPointF(40, 0);
      if (event->modifiers() & Qt::ShiftModifier) {
        if (std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y())) b.setY(a.y());
        else b.setX(a.x());
      }
      o.setLine(QLineF(a, b));
    } else {
      o.text = QStringLiteral("Text");
      o.rect = tiny ? QRectF(a, QSizeF(40, 6)) : QRectF(a, b).normalized();
    }
    emit aboutToChange({});
    if (tpl_.bands[band].height < 6) SetBandHeight(tpl_, kind, 7);
    const TObjectRef ref = AddObject(tpl_, kind, o);
    templateChanged();
    setSelection({ref});
    // After one object the tool goes back to Select; only a new text asks for its editor.
    setTool(Tool::Select);
    emit changed();
    if (!o.isLine()) emit editTextRequested();
    return;
  }
  // Only a move, resize or band drag that changed something reports; a click without travel leaves
  // the template untouched.
  if (dragChanged_) {
    templateChanged();
    emit changed();
    emit selectionChanged();
  }
  dragChanged_ = false;
  update();
}

void TReportDesignCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  const TObjectRef hit = objectAt(event->position());
  const TReportObject* o = ObjectAt(tpl_, hit);
  if (o && !o->isLine()) {
    setSelection({hit});
    emit editTextRequested();
  }
}

void TReportDesignCanvas::keyPressEvent(QKeyEvent* event) {
  // Escape during a drag restores the press-time template only if the drag changed it; a rubber
  // band is simply dropped with nothing added.
  if (event->key() == Qt::Key_Escape && drag_ != Drag::None) {
    if (dragChanged_) tpl_ = before_;
    drag_ = Drag::None;
    rubber_.reset();
    templateChanged();
    return;
  }
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !selection_.isEmpty()) {
    emit aboutToChange({});
    DeleteObjects(tpl_, selection_);
    setSelection({});
    templateChanged();
    emit changed();
    return;
  }
  QPointF d;
  switch (event->key()) {
    case Qt::Key_Left: d = {-kSnapMm, 0}; break;
    case Qt::Key_Right: d = {kSnapMm, 0}; break;
    case Qt::Key_Up: d = {0, -kSnapMm}; break;
    case Qt::Key_Down: d = {0, kSnapMm}; break;
    // Other keys go to QWidget; arrows with nothing selected are swallowed.
    default: QWidget::keyPressEvent(event); return;
  }
  if (selection_.isEmpty()) return;
  // Shift+arrow changes width or height by kSnapMm, keeping the top-left. The keys pass "size
  // keys" or "move keys" to aboutToChange, where the mouse edits pass an empty key.
  if (event->modifiers() & Qt::ShiftModifier) {  // Shift+arrows: the size
    emit aboutToChange(QStringLiteral("size keys"));
    for (const TObjectRef& r : selection_)
      if (const TReportObject* o = ObjectAt(tpl_, r)) {
        QRectF rect = o->rect;
        rect.setWidth(rect.width() + d.x());
        rect.setHeight(rect.height() + d.y());
        SetObjectRect(tpl_, r, rect);
      }
  } else {
    emit aboutToChange(QStringLiteral("move keys"));
    QList<TObjectRef> refs = selection_;
    MoveObjects(tpl_, refs, d, kStrip / pxPerMm());
    selection_ = refs;
  }
  templateChanged();
  emit changed();
  emit selectionChanged();
}

void TReportDesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kFieldMime)) event->acceptProposedAction();
}

void TReportDesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
  // A field drop is offered only over a band, the same test dropField uses.
  if (event->mimeData()->hasFormat(kFieldMime) && bandAt(event->position()) >= 0)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TReportDesignCanvas::dropEvent(QDropEvent* event) {
  // The column name travels as UTF-8 bytes under kFieldMime.
  const QString column = QString::fromUtf8(event->mimeData()->data(kFieldMime));
  if (dropField(column, event->position().toPoint())) event->acceptProposedAction();
}

bool TReportDesignCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const TObjectRef hit = objectAt(help->pos());
    const TReportObject* o = ObjectAt(tpl_, hit);
    // Only a text with unknown placeholders gets a tooltip; over anything else an open tooltip is
    // hidden, and the event counts as handled either way.
    const QStringList unknown = o && !o->isLine() ? UnknownPlaceholders(o->text, columns_) : QStringList();
    if (!unknown.isEmpty())
      QToolTip::showText(help->globalPos(),
                         QStringLiteral("No column of the report's data is named: %1").arg(unknown.join(", ")), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

// Drawn with the band's top-left as origin and 1/kUnitsPerMm mm as unit, the units ReportFont and
// the pens are given in. Lines are at least 0.05 mm wide. A text gets its frame, or a dotted grey
// outline when it has none, and marked texts a red dashed one.
void TReportDesignCanvas::paintObject(QPainter& p, const TObjectRef& ref, bool marked) const {
  const TReportObject& o = *ObjectAt(tpl_, ref);
  const double px = pxPerMm();
  p.save();
  p.translate(bandRect(ref.band).topLeft());
  p.scale(px / kUnitsPerMm, px / kUnitsPerMm);
  const QRectF box(o.rect.topLeft() * kUnitsPerMm, o.rect.size() * kUnitsPerMm);
  if (o.isLine()) {
    p.setPen(QPen(Qt::black, std::max(0.05, o.lineWidth) * kUnitsPerMm, Qt::SolidLine, Qt::FlatCap));
    const QLineF l = o.line();
    p.drawLine(QLineF(l.p1() * kUnitsPerMm, l.p2() * kUnitsPerMm));
    p.restore();
    return;
  }
  const QColor ink = marked ? QColor(0xc0, 0x10, 0x10) : Qt::black;
  if (o.frame) {
    p.setPen(QPen(Qt::black, std::max(0.05, o.lineWidth) * kUnitsPerMm));
    p.drawRect(box);
  } else {
    // Width 0 is a cosmetic pen, one device pixel at any scale.
    QPen outline(marked ? ink : QColor(0xb0, 0xb0, 0xb0), 0);
    outline.setStyle(Qt::DotLine);
    p.setPen(outline);
    p.drawRect(box);
  }
  if (marked) {
    QPen redFrame(ink, 0);
    redFrame.setStyle(Qt::DashLine);
    p.setPen(redFrame);
    p.drawRect(box);
  }
  int flags = Qt::TextWordWrap | Qt::AlignVCenter;
  flags |= o.align == THAlign::Center ? Qt::AlignHCenter : o.align == THAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
  p.setFont(ReportFont(o));
  p.setPen(ink);
  // Half a millimetre stays free on each side; the text wraps and is centred vertically.
  p.drawText(box.adjusted(0.5 * kUnitsPerMm, 0, -0.5 * kUnitsPerMm, 0), flags, o.text);
  p.restore();
}

// Painted in layers: desk, shadow, sheet, margin lines, then each band's strip, tint, lower edge
// and objects. The selection outlines, handles and rubber band go on top.
void TReportDesignCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Dark));
  const double px = pxPerMm();
  const QRectF last = bandRect(kBandCount - 1);
  // The sheet ends 16 px below the last band, not at the page's height.
  const QRectF sheet(kSide, kSide, tpl_.page.width * px, last.bottom() + 16 - kSide);
  p.fillRect(sheet.translated(4, 4), QColor(0x50, 0x50, 0x50));
  p.fillRect(sheet, Qt::white);
  // The side margins.
  QPen margin(QColor(0xc8, 0xc8, 0xc8), 0, Qt::DashLine);
  p.setPen(margin);
  const double left = kSide + tpl_.page.left * px, right = left + tpl_.page.printableWidth() * px;
  p.drawLine(QLineF(left, sheet.top(), left, sheet.bottom()));
  p.drawLine(QLineF(right, sheet.top(), right, sheet.bottom()));

  const QList<TObjectRef> marked = markedObjects();
  QFont caption = font();
  caption.setPointSizeF(font().pointSizeF() * 0.9);
  for (int b = 0; b < kBandCount; ++b) {
    const QRectF area = bandRect(b);
    const QRectF strip(sheet.left(), area.top() - kStrip, sheet.width(), kStrip);
    p.fillRect(strip, QColor(0xe4, 0xe8, 0xee));
    p.setPen(QColor(0x40, 0x48, 0x58));
    p.setFont(caption);
    // The caption starts at the left margin: the band's name and its height in mm.
    p.drawText(strip.adjusted(left - sheet.left(), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("%1   %2 mm")
                   .arg(QString::fromLatin1(BandName(static_cast<TBandKind>(b))))
                   .arg(tpl_.bands[b].height));
    if (b == static_cast<int>(TBandKind::MasterData)) p.fillRect(area, QColor(0xf6, 0xf9, 0xff));
    p.setPen(QPen(QColor(0x9a, 0xa4, 0xb4), 0, Qt::DotLine));
    p.drawLine(QLineF(sheet.left(), area.bottom(), sheet.right(), area.bottom()));
    for (int i = 0; i < tpl_.bands[b].objects.size(); ++i) {
      const TObjectRef ref{b, i};
      paintObject(p, ref, marked.contains(ref));
    }
  }
  // The selection.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor blue(0x20, 0x60, 0xd0);
  for (const TObjectRef& ref : selection_) {
    const TReportObject* o = ObjectAt(tpl_, ref);
    if (!o) continue;
    p.setPen(QPen(blue, 1));
    p.setBrush(Qt::NoBrush);
    if (o->isLine()) {
      const QLineF l = o->line();
      p.drawLine(QLineF(toPx(ref.band, l.p1()), toPx(ref.band, l.p2())));
    } else {
      p.drawRect(objectRectPx(ref));
    }
  }
  for (const QRectF& h : handles()) {
    p.setPen(QPen(blue, 1));
    p.setBrush(Qt::white);
    p.drawRect(h);
  }
  // rubber_ is kept unnormalized, so for the line tool topLeft is the press point and bottomRight
  // the mouse.
  if (rubber_) {
    p.setPen(QPen(blue, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    if (tool_ == Tool::Line)
      p.drawLine(QLineF(rubber_->topLeft(), rubber_->bottomRight()));
    else
      p.drawRect(rubber_->normalized());
  }
}

}  // namespace Reports
