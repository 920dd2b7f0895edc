#pragma once
// The rules of the structure popup that follows the mouse over the tree: what a mouse move
// over an item does, the statement that describes the table, and the cursor of the pick and
// assign modes.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class TMainState;
class TTreeItem;

enum class TPopupStep {
  Nothing,  // leave the popup as it is
  Hide,     // hide it when visible
  Show      // hide it, caption it with the table's TreePath, place it, fill it and show it
};

// The step for a mouse move over item (null: no item) with the popup in the given state.
TPopupStep PopupStepFor(const TTreeItem* item, bool popupStructOn, bool popupVisible, const QString& popupCaption);

// "describe `db`.`table`" for a table item (empty for other kinds).
QString DescribeSql(const TTreeItem* tableItem);

struct TStructRow {
  int number;  // from 1
  QString field;
  QString type;
};
// Sends the describe statement on the database's connection; throws EMyError on failure.
// Nothing is sent, and no rows come back, while that connection is closed: the popup never
// connects a database (a disconnected one stays so, and an unreachable server would hold the
// tree up to the connect timeout on every mouse move).
std::vector<TStructRow> DescribeTableRows(const TTreeItem* tableItem);

// The popup is 16 pixels high per row and stands 10 pixels right of and 22 pixels below the
// mouse.
constexpr int kPopupRowHeight = 16;
constexpr int kPopupOffsetX = 10;
constexpr int kPopupOffsetY = 22;

// Where a popup of the given size goes on the screen (an invalid screen: no limits): at its
// place beside the mouse while it fits; one that would run past the bottom stands above the
// mouse instead, or against the bottom when it fits neither way; one past the right edge is
// moved left. It is never larger than the screen.
QRect PopupGeometry(const QPoint& mouse, const QSize& size, const QRect& screen);

enum class TTreeCursor { None, Normal, Hand };
// In the pick mode of the table comparison the hand over tables and tables folders, in the
// assign mode of reports over SQL objects, the normal cursor elsewhere; None when neither
// mode is on (the popup rules apply then).
TTreeCursor ModeCursorFor(const TMainState& state, const TTreeItem* item);
