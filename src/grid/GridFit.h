#pragma once
// Column widths and the window size of a data window.
#include <QList>
#include <QSize>
#include <QStringList>

// Best fit: 7 × (characters of the caption) + 25 pixels per column, cell contents aside.
QList<int> BestFitWidths(const QStringList& captions);

// The data window shrinks to its content but never grows: W = the column widths + 40,
// H = (rows + 1) × 20 + 80 when a table opens, (rows + 2) × 20 + 80 after a reload; each is
// taken only when smaller than the window's current width or height.
QSize ShrinkToContent(const QSize& current, const QList<int>& columnWidths, int rows, bool afterReload);
