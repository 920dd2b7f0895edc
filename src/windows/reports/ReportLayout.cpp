/*
 * Splits a report's rows over pages using the band heights alone. The constructor works out the
 * rows per page and the page count, and the other methods answer from those numbers.
 */
#include "windows/reports/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace Reports {

namespace {
constexpr double kEps = 1e-6;

// At least one row per page, also when a row is taller than the room or has no height, which also
// avoids dividing by zero. kEps keeps room 100 and row 25 from rounding down to 3.
int fits(double room, double row) {
  if (row <= kEps) return 1;
  return std::max(1, static_cast<int>(std::floor((room + kEps) / row)));
}
}  // namespace

TReportLayout::TReportLayout(const TReportTemplate& tpl, int rowCount) : tpl_(tpl), rows_(std::max(0, rowCount)) {
  const double room = tpl.page.printableHeight() - tpl.band(TBandKind::PageHeader).height -
                      tpl.band(TBandKind::PageFooter).height;
  const double row = tpl.band(TBandKind::MasterData).height;
  first_ = fits(room - tpl.band(TBandKind::Title).height, row);
  other_ = fits(room, row);
  if (rows_ <= first_)
    pages_ = 1;
  else
    pages_ = 1 + static_cast<int>((static_cast<qint64>(rows_ - first_) + other_ - 1) / other_);
}

int TReportLayout::firstRow(int page) const {
  if (page <= 0) return 0;
  return static_cast<int>(std::min<qint64>(rows_, first_ + static_cast<qint64>(page - 1) * other_));
}

int TReportLayout::rowCount(int page) const {
  if (page < 0 || page >= pages_) return 0;
  const int start = firstRow(page);
  return std::min(page == 0 ? first_ : other_, rows_ - start);
}

double TReportLayout::titleTop() const { return tpl_.page.top; }

double TReportLayout::headerTop(int page) const {
  return tpl_.page.top + (page == 0 ? tpl_.band(TBandKind::Title).height : 0);
}

double TReportLayout::dataTop(int page) const { return headerTop(page) + tpl_.band(TBandKind::PageHeader).height; }

double TReportLayout::footerTop() const {
  return tpl_.page.height - tpl_.page.bottom - tpl_.band(TBandKind::PageFooter).height;
}

}  // namespace Reports
