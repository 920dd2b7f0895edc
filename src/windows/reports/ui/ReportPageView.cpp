/*
 * Paints one rendered page as a white sheet with a shadow on a dark desk, scaled by a zoom.
 * dotsPerMm ties it together: sizeHint, the two fit zooms and paintEvent all measure the page with
 * it. setZoom resizes the widget to its new sizeHint, so a scroll area around it follows the zoom,
 * while setPage only repaints.
 */
#include "windows/reports/ui/ReportPageView.h"

#include "windows/reports/ReportRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace Reports {

namespace {
constexpr int kDesk = 16;   // grey border around the sheet, pixels
constexpr int kShadow = 4;
}  // namespace

TReportPageView::TReportPageView(const TReportRenderer& renderer, QWidget* parent)
    : QWidget(parent), renderer_(renderer) {
  // paintEvent fills every exposed pixel itself, so Qt can skip erasing the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  resize(sizeHint());
}

// Pixels per inch over 25.4 mm per inch, times the zoom: at 96 dpi and zoom 1 that is about 3.78,
// so a 210 mm width takes about 794 px.
double TReportPageView::dotsPerMm() const { return logicalDpiX() / 25.4 * zoom_; }

QSize TReportPageView::sizeHint() const {
  const TReportPage& pg = renderer_.reportTemplate().page;
  // Rounded up so the last partial pixel of the sheet isn't cut off; the desk is added on both
  // sides.
  return QSize(int(std::ceil(pg.width * dotsPerMm())) + 2 * kDesk, int(std::ceil(pg.height * dotsPerMm())) + 2 * kDesk);
}

void TReportPageView::setPage(int page) {
  page = std::clamp(page, 0, renderer_.pageCount() - 1);
  if (page == page_) return;
  page_ = page;
  update();
}

void TReportPageView::setZoom(double zoom) {
  zoom = std::clamp(zoom, 0.1, 8.0);
  // Zooms this close count as equal, which spares a resize and repaint.
  if (std::abs(zoom - zoom_) < 1e-9) return;
  zoom_ = zoom;
  resize(sizeHint());
  update();
}

double TReportPageView::pageFitZoom(const QSize& viewport) const {
  const TReportPage& pg = renderer_.reportTemplate().page;
  const double perMm = logicalDpiX() / 25.4;
  // The smaller ratio makes both sides fit; with 3.78 px per mm a 210 mm wide page fits a viewport
  // 826 px wide at (826 - 32) / 794 = 1.0.
  return std::max(0.1, std::min((viewport.width() - 2 * kDesk) / (pg.width * perMm),
                                (viewport.height() - 2 * kDesk) / (pg.height * perMm)));
}

double TReportPageView::widthFitZoom(const QSize& viewport) const {
  const TReportPage& pg = renderer_.reportTemplate().page;
  // Leave room for the vertical scroll bar the taller page will need.
  const double perMm = logicalDpiX() / 25.4;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return std::max(0.1, (viewport.width() - 2 * kDesk - bar) / (pg.width * perMm));
}

void TReportPageView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setClipRegion(event->region());
  p.fillRect(event->rect(), palette().color(QPalette::Dark));
  const TReportPage& pg = renderer_.reportTemplate().page;
  const QRectF sheet(kDesk, kDesk, pg.width * dotsPerMm(), pg.height * dotsPerMm());
  p.fillRect(sheet.translated(kShadow, kShadow), QColor(0x50, 0x50, 0x50));
  p.fillRect(sheet, Qt::white);
  // The renderer draws from the sheet's top-left corner as its origin.
  p.translate(sheet.topLeft());
  renderer_.paintPage(p, page_, dotsPerMm());
  ++paints_;
}

}  // namespace Reports
