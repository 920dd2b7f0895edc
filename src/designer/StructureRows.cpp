/*
 * Keeps the display order of a design table's column rows in their Order field instead of in row
 * positions. RowsByOrder derives the shown order from Order, and Move exchanges Order numbers with
 * the shown neighbour. AddColumnRow computes an Order for a new row from the row count or from a
 * named column.
 */
#include "designer/StructureRows.h"

#include "designer/Design.h"

#include <algorithm>

QList<int> RowsByOrder(const TMemTable& rows) {
  QList<int> order(rows.rowCount());
  for (int r = 0; r < rows.rowCount(); ++r) order[r] = r;
  const int f = rows.fieldIndex(QStringLiteral("Order"));
  if (f < 0) return order;
  // stable_sort keeps row order among equal numbers, and toInt turns a null Order into 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return rows.value(a, f).toInt() < rows.value(b, f).toInt(); });
  return order;
}

namespace {

bool Move(TMemTable& rows, int row, int step) {
  const int f = rows.fieldIndex(QStringLiteral("Order"));
  if (f < 0 || row < 0 || row >= rows.rowCount()) return false;
  const QList<int> shown = RowsByOrder(rows);
  // The range check above ensures the row appears in the shown list, so pos is found.
  const qsizetype pos = shown.indexOf(row);
  const qsizetype other = pos + step;
  if (other < 0 || other >= shown.size()) return false;
  const int n = rows.value(row, f).toInt();
  const int m = rows.value(shown[other], f).toInt();
  // Swapping two equal numbers would change nothing, so only this row's number moves one step.
  // Example: both rows at 3, moving down, gives this row 4.
  if (n == m) {
    rows.setValue(row, f, n + step);  // equal numbers: this row goes past the other
  } else {
    rows.setValue(row, f, m);
    rows.setValue(shown[other], f, n);
  }
  return true;
}

}  // namespace

bool MoveRowUp(TMemTable& rows, int row) { return Move(rows, row, -1); }
bool MoveRowDown(TMemTable& rows, int row) { return Move(rows, row, +1); }

void NewStructure(TMemTable& rows) {
  // Fields are set up only on a table without any, so a table that already has fields keeps them.
  if (rows.fieldCount() == 0) InitStructureFields(rows);
  rows.appendRow();
  if (!rows.hasField(QStringLiteral("Extra"))) AddExtraField(rows);
}

int AddColumnRow(TMemTable& rows, const QString& name, const QString& type, const QString& nullable,
                 const QString& defaultValue, const QString& extra) {
  int order = rows.rowCount() + 1;
  const qsizetype afterAt = extra.indexOf(QStringLiteral("after "));
  if (afterAt >= 0) {
    // Everything after "after ", trimmed, is taken as a column name. Example: "after id" on a
    // column id with Order 4 gives the new row Order 5.
    const QString after = extra.mid(afterAt + 6).trimmed();
    const int r = rows.locate(QStringLiteral("Field"), after);
    if (r >= 0) order = rows.integer(r, QStringLiteral("Order")) + 1;
  }
  const int row = rows.appendRow();
  rows.setValue(row, QStringLiteral("Order"), order);
  rows.setValue(row, QStringLiteral("Field"), name);
  rows.setValue(row, QStringLiteral("Type"), type);
  rows.setValue(row, QStringLiteral("NULL"), nullable == u"Yes" ? QStringLiteral("Yes") : QStringLiteral(""));
  rows.setValue(row, QStringLiteral("Default"), defaultValue);
  // An extra text that does not place the column is the column's Extra attribute.
  if (afterAt < 0 && rows.hasField(QStringLiteral("Extra")))
    rows.setValue(row, QStringLiteral("Extra"), extra);
  return row;
}
