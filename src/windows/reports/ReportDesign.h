#pragma once
// The edits of the report designer, on the template itself: each keeps the template printable
// (the bands always fit the page, the data band keeps a height), positions snap to whole
// millimetres, and an undo list keeps earlier states.
#include "windows/reports/ReportTemplate.h"

#include <QList>
#include <QPointF>
#include <QStringList>

namespace Reports {

// One object of a template: its band and its place in the band's list.
struct TObjectRef {
  int band = -1;
  int index = -1;
  bool valid() const { return band >= 0 && index >= 0; }
  bool operator==(const TObjectRef&) const = default;
  auto operator<=>(const TObjectRef&) const = default;
};

constexpr double kSnapMm = 1.0;
double Snap(double mm);

// The least and the most height the band may take with the other bands as they are.
double MinBandHeight(TBandKind kind);
double MaxBandHeight(const TReportTemplate& t, TBandKind kind);
// Sets a band's height (snapped, within those limits); returns the height it got.
double SetBandHeight(TReportTemplate& t, TBandKind kind, double height);

// Page size, orientation and margins; refused (false, template unchanged) when the bands would
// no longer fit. Objects keep their places.
bool SetPage(TReportTemplate& t, const TReportPage& page);

// A new text or line in a band (positions snapped, kept inside the band); returns its ref.
TObjectRef AddObject(TReportTemplate& t, TBandKind kind, const TReportObject& object);
// A field of the data: "[column]" in the data band; in the page header its caption (the
// column's name, bold); elsewhere "[column]" too.
TReportObject FieldObject(const QString& column, TBandKind kind, const QPointF& atMm, double width);
// One field per column across the data band and their captions across the page header, each
// an equal share of the page's width (the bands get room for a line of text when lower).
void AddAllFields(TReportTemplate& t, const QStringList& columns);

// Moves objects by a distance in mm (the result snapped); an object whose middle leaves its band
// goes to the band it now stands in, the bands standing one below the other in their order with
// gapMm between them (the designer's band captions). refs are updated to the new places.
void MoveObjects(TReportTemplate& t, QList<TObjectRef>& refs, const QPointF& deltaMm, double gapMm = 0);
// Sets an object's rectangle (snapped; at least 1 mm for a text's width and height).
void SetObjectRect(TReportTemplate& t, const TObjectRef& ref, const QRectF& rectMm);
// Removes objects; the refs become invalid.
void DeleteObjects(TReportTemplate& t, const QList<TObjectRef>& refs);

TReportObject* ObjectAt(TReportTemplate& t, const TObjectRef& ref);
const TReportObject* ObjectAt(const TReportTemplate& t, const TObjectRef& ref);

// Earlier states of a template for Undo. push() before a change; a push with the same
// non-empty key as the one before is merged with it (typing into one text is one step).
class TUndoList {
public:
  void push(const TReportTemplate& before, const QString& key = {});
  bool canUndo() const { return !states_.isEmpty(); }
  // The state before the last change; the template as it was before that change.
  TReportTemplate pop();
  void breakMerge() { lastKey_.clear(); }
  void clear() { states_.clear(); lastKey_.clear(); }

private:
  QList<TReportTemplate> states_;
  QString lastKey_;
};

}  // namespace Reports
