/*
 * Sizing rules of the data window: column widths from captions or contents, and a window size that
 * only shrinks to fit its columns and rows.
 */
#include "grid/GridFit.h"

#include "app/Format.h"

#include <algorithm>

QList<int> BestFitWidths(const QStringList& captions) {
  QList<int> widths;
  for (const QString& c : captions) widths << BestFitWidth(c);
  return widths;
}

int FitTextWidth(int captionWidth, int contentWidth, int windowWidth) {
  // Example: caption 60, content 700, window 1000 gives min(700, 500) = 500, then max(60, 500) =
  // 500.
  return std::max(captionWidth, std::min(contentWidth, windowWidth / 2));
}

QSize ShrinkToContent(const QSize& current, const QList<int>& columnWidths, int rows, bool afterReload,
                      const QSize& chrome, int rowHeight) {
  qint64 w = std::max(40, chrome.width());
  for (int cw : columnWidths) w += cw;
  // Summed in 64 bits so that many wide columns cannot overflow int. Example: 10 rows on open give
  // 11 × 20 + 80 = 300.
  const qint64 h = qint64(rows + (afterReload ? 2 : 1)) * std::max(20, rowHeight) + std::max(80, chrome.height());
  QSize s = current;
  if (w < s.width()) s.setWidth(int(w));
  if (h < s.height()) s.setHeight(int(h));
  return s;
}
