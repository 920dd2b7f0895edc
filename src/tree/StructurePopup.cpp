/*
 * Implements the structure popup rules declared in the header. A mouse move first goes through
 * PopupStepFor. When that says Show, DescribeTableRows runs the statement built by DescribeSql on
 * the table's own database connection, and PopupGeometry places the filled popup. While the pick
 * or assign mode is on, ModeCursorFor chooses the cursor instead.
 */
#include "tree/StructurePopup.h"

#include "tree/MainState.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "tree/Nodes.h"
#include "tree/TreeOps.h"

#include <algorithm>

TPopupStep PopupStepFor(const TTreeItem* item, bool popupStructOn, bool popupVisible, const QString& popupCaption) {
  if (!popupStructOn || !item) return TPopupStep::Nothing;
  const TTableNode* table = item->as<TTableNode>();
  if (!table) return popupVisible ? TPopupStep::Hide : TPopupStep::Nothing;
  // When the popup is already showing this table, nothing is redone, so moving within one item
  // does not query the server again.
  if (popupVisible && popupCaption == table->TreePath) return TPopupStep::Nothing;
  return TPopupStep::Show;
}

QString DescribeSql(const TTreeItem* tableItem) {
  const TTableNode* table = tableItem ? tableItem->as<TTableNode>() : nullptr;
  const TDatabaseNode* database = DatabaseNodeOf(tableItem);
  if (!table || !database) return {};
  return QStringLiteral("describe ") + QuoteName(database->Name) + QStringLiteral(".") + QuoteName(table->Name);
}

std::vector<TStructRow> DescribeTableRows(const TTreeItem* tableItem) {
  std::vector<TStructRow> rows;
  const QString sql = DescribeSql(tableItem);
  TDatabaseNode* database = DatabaseNodeOf(tableItem);
  // A closed connection gives no rows; nothing here opens it.
  if (sql.isEmpty() || !database || !database->connected()) return rows;
  TMyQuery q(database->Connection());
  q.Open(sql);
  // Row numbers start at 1. The type column is read only when the result has a second field.
  for (int row = 0; row < q.rowCount(); ++row)
    rows.push_back({row + 1, q.cellText(row, 0), q.FieldCount() > 1 ? q.cellText(row, 1) : QString()});
  return rows;
}

QRect PopupGeometry(const QPoint& mouse, const QSize& size, const QRect& screen) {
  QRect r(mouse + QPoint(kPopupOffsetX, kPopupOffsetY), size);
  if (!screen.isValid()) return r;
  r.setSize(size.boundedTo(screen.size()));
  // Example with a screen from 0 to 767 and a 200-high popup: with the mouse at y 700, the top
  // would be 722 and the bottom 921, so the popup moves above to 700-6-200 = 494. With the mouse
  // at y 100 and a height of 700, above would be -606, so the popup sits against the bottom at top
  // 68.
  if (r.bottom() > screen.bottom()) {
    // Above the mouse, clear of the item under it.
    const int above = mouse.y() - 6 - r.height();
    r.moveTop(above >= screen.top() ? above : screen.bottom() + 1 - r.height());
  }
  if (r.right() > screen.right()) r.moveLeft(std::max(screen.left(), screen.right() + 1 - r.width()));
  return r;
}

TTreeCursor ModeCursorFor(const TMainState& state, const TTreeItem* item) {
  // The pick mode is tested first, so it wins when both modes are on.
  if (state.PickMode) {
    const bool target = item && (item->as<TTableNode>() || item->as<TTablesNode>());
    return target ? TTreeCursor::Hand : TTreeCursor::Normal;
  }
  if (state.AssignMode) return item && item->as<TSQLNode>() ? TTreeCursor::Hand : TTreeCursor::Normal;
  return TTreeCursor::None;
}
