#pragma once
// The one painter of report pages: screen, printer and PDF all go through paintPage(). Only the
// rows of the painted page are read from the data, in place; nothing is copied or recorded.
//
//   TReportRenderer r(tpl, data, "sales");
//   for (int p = 0; p < r.pageCount(); ++p) { ...; r.paintPage(painter, p, dotsPerMm); }
//
// paintPage() paints with the page's top-left corner at the painter's origin, dotsPerMm device
// pixels to the millimetre (the painter's own transform is kept and added to).
#include "windows/reports/ReportLayout.h"
#include "windows/reports/ReportTemplate.h"
#include "windows/reports/ReportText.h"

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class TReportData;

namespace Reports {

class TReportRenderer {
public:
  TReportRenderer(const TReportTemplate& tpl, const TReportData& data, const QString& reportName,
                  const QDateTime& when = QDateTime::currentDateTime());
  TReportRenderer(const TReportRenderer&) = delete;
  TReportRenderer& operator=(const TReportRenderer&) = delete;

  int pageCount() const { return layout_.pageCount(); }
  const TReportLayout& layout() const { return layout_; }
  const TReportTemplate& reportTemplate() const { return tpl_; }

  // page from 0. The paper is not filled (the caller paints the sheet's background).
  void paintPage(QPainter& p, int page, double dotsPerMm) const;

  // Paints pages from..to (from 0, inclusive) onto a printer or PDF writer whose page layout was
  // set up for the report (setupDevice), one page each. step, when given, is called after each
  // page with the pages done and returns false to stop. False when stopped or painting failed.
  bool printPages(QPagedPaintDevice& device, int from, int to,
                  const std::function<bool(int done)>& step = {}) const;
  // The device's paper: the report's page size and orientation, no margins (the report keeps
  // its own).
  void setupDevice(QPagedPaintDevice& device) const;

private:
  struct TPrepared {
    const TReportObject* object;
    TCompiledText text;
    QFont font;
  };
  void paintBand(QPainter& p, TBandKind kind, double top, TTextContext& c) const;

  TReportTemplate tpl_;
  const TReportData& data_;
  TReportLayout layout_;
  QString reportName_, date_, time_;
  std::array<std::vector<TPrepared>, kBandCount> prepared_;
};

// The font a text object prints with, sized for a painter in kUnitsPerMm units.
QFont ReportFont(const TReportObject& object);

// Units of the painter's world while a page is painted: a tenth of a millimetre, so that fonts
// get whole pixel sizes on every device.
constexpr double kUnitsPerMm = 10;

}  // namespace Reports
