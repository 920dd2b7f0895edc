#pragma once
// The sort arrow of grid headers, drawn by the program itself so that it reads the same in every
// grid whatever the style: pointing up for an ascending sort, down for a descending one.
#include <QHeaderView>

class QPainter;

// Draws the arrow centred in area.
void PaintSortArrow(QPainter* painter, const QRectF& area, Qt::SortOrder order, const QColor& color);

// A horizontal grid header that draws its sort arrow at the right end of the sorted column.
class TSortHeader : public QHeaderView {
public:
  // The width the arrow takes at a section's right end.
  static constexpr int kArrowWidth = 14;

  explicit TSortHeader(QWidget* parent = nullptr);

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;
};
