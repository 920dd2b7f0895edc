/*
 * Edits a report template in place. Band heights are bounded so that all bands together fit the
 * printable height, positions are snapped to the kSnapMm grid, and keepInside pins rectangles into
 * their band. Objects are addressed by (band, index) refs, so removals run from the highest ref
 * down, which keeps the indices still pending correct. TUndoList holds whole template copies, at
 * most 200, and merges consecutive pushes that share a key.
 */
#include "windows/reports/ReportDesign.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Reports {

namespace {

constexpr double kEps = 1e-6;
// Beyond this many states, the oldest is dropped.
constexpr int kUndoDepth = 200;
constexpr double kFieldHeight = 6;

// Adds up the heights of every band; an empty band list gives 0.
double firstPageSum(const TReportTemplate& t) {
  double sum = 0;
  for (const TReportBand& b : t.bands) sum += b.height;
  return sum;
}

// Keeps a rectangle inside its band's width and height where it fits.
QRectF keepInside(const TReportTemplate& t, TBandKind kind, QRectF r) {
  const double w = t.page.printableWidth(), h = t.band(kind).height;
  r.moveLeft(std::clamp(r.left(), 0.0, std::max(0.0, w - r.width())));
  r.moveTop(std::clamp(r.top(), 0.0, std::max(0.0, h - r.height())));
  return r;
}

// Each edge snaps on its own, so the size can change: left 0.4 and right 2.6 become 0 and 3.
QRectF snapRect(const QRectF& r) {
  return QRectF(QPointF(Snap(r.left()), Snap(r.top())), QPointF(Snap(r.right()), Snap(r.bottom())));
}

}  // namespace

// Rounds to the nearest multiple of kSnapMm, with halves going away from zero, so 2.5 becomes 3.
double Snap(double mm) { return std::round(mm / kSnapMm) * kSnapMm; }

// Only the data band has a 1 mm minimum; every other band may shrink to 0.
double MinBandHeight(TBandKind kind) { return kind == TBandKind::MasterData ? 1.0 : 0.0; }

// For example, with a printable height of 277 and the other bands summing to 40, the maximum is
// 237; it never drops below the band's minimum.
double MaxBandHeight(const TReportTemplate& t, TBandKind kind) {
  const double others = firstPageSum(t) - t.band(kind).height;
  return std::max(MinBandHeight(kind), t.page.printableHeight() - others);
}

// The request is snapped first and then clamped, so 12.4 becomes 12, and 300 becomes 237 in the
// example above.
double SetBandHeight(TReportTemplate& t, TBandKind kind, double height) {
  double h = std::clamp(Snap(height), MinBandHeight(kind), MaxBandHeight(t, kind));
  // The most may lie between two millimetres: stay below it.
  if (h > MaxBandHeight(t, kind) + kEps) h = std::floor(MaxBandHeight(t, kind));
  t.band(kind).height = h;
  return h;
}

// The new page is tried on a copy, so a refused page leaves t exactly as it was.
bool SetPage(TReportTemplate& t, const TReportPage& page) {
  TReportTemplate probe = t;
  probe.page = page;
  if (!probe.layoutProblem().isEmpty()) return false;
  t.page = page;
  return true;
}

// A text always gets at least 1 mm in width and height, and its height is capped at the band
// height, though never below 1 mm even in a 0 mm band. A line keeps its snapped size. The new
// object is appended, so its index is the last one.
TObjectRef AddObject(TReportTemplate& t, TBandKind kind, const TReportObject& object) {
  TReportObject o = object;
  o.rect = snapRect(o.rect);
  if (!o.isLine()) {
    o.rect.setWidth(std::max(kSnapMm, o.rect.width()));
    o.rect.setHeight(std::max(kSnapMm, std::min(o.rect.height(), std::max(kSnapMm, t.band(kind).height))));
  }
  o.rect = keepInside(t, kind, o.rect);
  TReportBand& band = t.band(kind);
  band.objects << o;
  return {static_cast<int>(kind), static_cast<int>(band.objects.size()) - 1};
}

TReportObject FieldObject(const QString& column, TBandKind kind, const QPointF& atMm, double width) {
  TReportObject o;
  o.rect = QRectF(atMm, QSizeF(width, kFieldHeight));
  if (kind == TBandKind::PageHeader) {
    o.text = column;
    o.bold = true;
  } else {
    o.text = QLatin1Char('[') + column + QLatin1Char(']');
  }
  return o;
}

// For example, a printable width of 180 with 4 columns gives shares of 45 mm at x = 0, 45, 90 and
// 135. Captions sit 1 mm above the header's bottom and are skipped when the header stays at 0 mm.
// Existing objects are kept.
void AddAllFields(TReportTemplate& t, const QStringList& columns) {
  if (columns.isEmpty()) return;
  if (t.band(TBandKind::PageHeader).height < kFieldHeight + 1)
    SetBandHeight(t, TBandKind::PageHeader, kFieldHeight + 1);
  if (t.band(TBandKind::MasterData).height < kFieldHeight) SetBandHeight(t, TBandKind::MasterData, kFieldHeight);
  const double width = t.page.printableWidth() / columns.size();
  const double headerTop = std::max(0.0, t.band(TBandKind::PageHeader).height - kFieldHeight - 1);
  for (int i = 0; i < columns.size(); ++i) {
    // Shares are not snapped, so that the last one ends at the right margin.
    TReportObject caption = FieldObject(columns[i], TBandKind::PageHeader, QPointF(i * width, headerTop), width);
    caption.rect.setHeight(std::min(kFieldHeight, t.band(TBandKind::PageHeader).height));
    TReportObject field = FieldObject(columns[i], TBandKind::MasterData, QPointF(i * width, 0), width);
    field.rect.setHeight(std::min(kFieldHeight, t.band(TBandKind::MasterData).height));
    if (t.band(TBandKind::PageHeader).height > 0) t.band(TBandKind::PageHeader).objects << caption;
    t.band(TBandKind::MasterData).objects << field;
  }
}

// Refs out of range, including the default {-1, -1}, give null.
TReportObject* ObjectAt(TReportTemplate& t, const TObjectRef& ref) {
  if (ref.band < 0 || ref.band >= kBandCount || ref.index < 0 || ref.index >= t.bands[ref.band].objects.size())
    return nullptr;
  return &t.bands[ref.band].objects[ref.index];
}

const TReportObject* ObjectAt(const TReportTemplate& t, const TObjectRef& ref) {
  return ObjectAt(const_cast<TReportTemplate&>(t), ref);
}

// For example, with gapMm 5 and band heights 10 and 20, the tops are 5 and 20. A band-0 object
// whose centre moves to local y 12 has a middle of 17, which lies in band 1's zone [15, 40], so
// its top shifts by 5 - 20 = -15. Where zones touch, the later band wins, and bands of 0 height
// are skipped.
void MoveObjects(TReportTemplate& t, QList<TObjectRef>& refs, const QPointF& deltaMm, double gapMm) {
  // Where each band starts when they stand one below the other.
  std::array<double, kBandCount> tops{};
  double y = 0;
  for (int b = 0; b < kBandCount; ++b) {
    y += gapMm;
    tops[b] = y;
    y += t.bands[b].height;
  }
  struct TMoved {
    TReportObject object;
    int band;
  };
  std::vector<TMoved> moved;
  QList<TObjectRef> valid;
  // Invalid and repeated refs are dropped. From here on, valid[i] and moved[i] describe the same
  // object.
  for (const TObjectRef& ref : refs)
    if (const TReportObject* o = ObjectAt(t, ref)) {
      if (valid.contains(ref)) continue;
      valid << ref;
      TReportObject copy = *o;
      copy.rect.translate(deltaMm);
      copy.rect.moveTopLeft(QPointF(Snap(copy.rect.left()), Snap(copy.rect.top())));
      int band = ref.band;
      const double middle = tops[band] + copy.rect.center().y();
      if (copy.rect.center().y() < 0 || copy.rect.center().y() > t.bands[band].height) {
        for (int b = 0; b < kBandCount; ++b)
          if (t.bands[b].height > 0 && middle >= tops[b] - gapMm && middle <= tops[b] + t.bands[b].height + kEps)
            band = b;
        copy.rect.moveTop(Snap(copy.rect.top() + tops[ref.band] - tops[band]));
      }
      copy.rect = keepInside(t, static_cast<TBandKind>(band), copy.rect);
      moved.push_back({copy, band});
    }
  // Objects that stay in their band keep their place in its list; the others go to the end of
  // their new band's list.
  QList<TObjectRef> result;
  std::vector<TObjectRef> removals;
  for (size_t i = 0; i < moved.size(); ++i) {
    if (moved[i].band == valid[i].band) {
      *ObjectAt(t, valid[i]) = moved[i].object;
    } else {
      removals.push_back(valid[i]);
    }
  }
  // Removals are sorted in descending (band, index) order so that each removeAt leaves the indices
  // still to be removed unchanged.
  std::sort(removals.begin(), removals.end(), [](const TObjectRef& a, const TObjectRef& b) { return b < a; });
  for (const TObjectRef& r : removals) t.bands[r.band].objects.removeAt(r.index);
  for (size_t i = 0; i < moved.size(); ++i) {
    if (moved[i].band == valid[i].band) {
      // Its index shifts down by the removed objects before it in the same band.
      int index = valid[i].index;
      for (const TObjectRef& r : removals)
        if (r.band == valid[i].band && r.index < valid[i].index) --index;
      result << TObjectRef{valid[i].band, index};
    } else {
      t.bands[moved[i].band].objects << moved[i].object;
      result << TObjectRef{moved[i].band, static_cast<int>(t.bands[moved[i].band].objects.size()) - 1};
    }
  }
  // refs now follow the order of the valid refs, without the invalid or repeated ones.
  refs = result;
}

// normalized() accepts rectangles dragged with a negative width or height. Here the rectangle is
// only snapped and given a minimum size; keepInside is not applied.
void SetObjectRect(TReportTemplate& t, const TObjectRef& ref, const QRectF& rectMm) {
  TReportObject* o = ObjectAt(t, ref);
  if (!o) return;
  QRectF r = snapRect(rectMm.normalized());
  if (!o->isLine()) {
    r.setWidth(std::max(kSnapMm, r.width()));
    r.setHeight(std::max(kSnapMm, r.height()));
  }
  o->rect = r;
}

// Sorting in descending order makes equal refs adjacent for std::unique and removes higher indices
// first. Refs that are out of range are skipped.
void DeleteObjects(TReportTemplate& t, const QList<TObjectRef>& refs) {
  QList<TObjectRef> sorted = refs;
  std::sort(sorted.begin(), sorted.end(), [](const TObjectRef& a, const TObjectRef& b) { return b < a; });
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (const TObjectRef& r : sorted)
    if (ObjectAt(t, r)) t.bands[r.band].objects.removeAt(r.index);
}

// When the key repeats, nothing is stored, so the state from before the first change of the run is
// the one that stays.
void TUndoList::push(const TReportTemplate& before, const QString& key) {
  if (!key.isEmpty() && key == lastKey_ && !states_.isEmpty()) return;
  lastKey_ = key;
  states_ << before;
  if (states_.size() > kUndoDepth) states_.removeFirst();
}

// Call only when canUndo() is true. Clearing the key keeps the next push from merging into a step
// that has already been undone.
TReportTemplate TUndoList::pop() {
  lastKey_.clear();
  return states_.takeLast();
}

}  // namespace Reports
