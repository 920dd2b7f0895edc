/*
 * Draws the sort arrow of TSortHeader itself. The style is told to draw no indicator. The sorted
 * column's section is widened by kArrowWidth. The arrow is painted over that section's right end
 * after the base section has been painted.
 */
#include "grid/ui/SortHeader.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

void PaintSortArrow(QPainter* painter, const QRectF& area, Qt::SortOrder order, const QColor& color) {
  const QPointF c = area.center();
  // d flips the triangle. Ascending gives d = -1, so the base edge sits 2 px below the centre and
  // the tip 3 px above it, pointing up. Descending mirrors this.
  const double d = order == Qt::AscendingOrder ? -1 : 1;
  QPainterPath arrow;
  arrow.moveTo(c.x() - 4, c.y() - 2 * d);
  arrow.lineTo(c.x() + 4, c.y() - 2 * d);
  arrow.lineTo(c.x(), c.y() + 3 * d);
  arrow.closeSubpath();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(color);
  painter->drawPath(arrow);
  painter->restore();
}

TSortHeader::TSortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TSortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  // The arrow is skipped when the section is narrower than kArrowWidth + 8 (22 px), so a squeezed
  // column shows no arrow over its text.
  if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex && rect.width() >= kArrowWidth + 8)
    PaintSortArrow(painter, QRectF(rect.right() - kArrowWidth, rect.top(), kArrowWidth, rect.height()),
                   sortIndicatorOrder(), palette().color(QPalette::WindowText));
}

void TSortHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  option->sortIndicator = QStyleOptionHeader::None;  // drawn above instead
}

QSize TSortHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
  if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) s.rwidth() += kArrowWidth;
  return s;
}
