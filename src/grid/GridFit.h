#pragma once
// Column widths and the window size of a data window.
#include <QList>
#include <QSize>
#include <QStringList>

// Fitting columns to their contents measures this many rows at most.
constexpr int kFitSampleRows = 1000;

// A text column fitted to its contents: as wide as its widest value among the measured rows,
// never narrower than its caption's width and never wider than half the window (unless the
// caption alone needs more).
int FitTextWidth(int captionWidth, int contentWidth, int windowWidth);

// Best fit: 7 × (characters of the caption) + 25 pixels per column, cell contents aside.
QList<int> BestFitWidths(const QStringList& captions);

// The data window shrinks to its content but never grows: W = the column widths + 40,
// H = (rows + 1) × 20 + 80 when a table opens, (rows + 2) × 20 + 80 after a reload; each is
// taken only when smaller than the window's current width or height. A window whose frame,
// toolbars, headers and scroll bars take more than those 40 × 80 pixels (chrome), or whose rows
// are taller than 20 pixels, keeps room for them, so the rows and columns stay in view.
QSize ShrinkToContent(const QSize& current, const QList<int>& columnWidths, int rows, bool afterReload,
                      const QSize& chrome = QSize(40, 80), int rowHeight = 20);
