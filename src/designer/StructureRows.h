#pragma once
// Rules on a design table's column rows (TDesignTable::mdStruct): the order they are shown in,
// moving a column up or down, the rows of a new table, a column added by the field dialog.
#include "app/MemTable.h"

#include <QList>
#include <QString>

// Row indexes in the order shown: by Order ascending (NULL as 0), ties in row order.
QList<int> RowsByOrder(const TMemTable& rows);

// Move up / Move down of the row shown at that row index: its Order is exchanged with the
// row shown just above (below) it. Nothing happens for the first (last) row shown. Returns
// whether anything changed. Only Order numbers change, never the rows' places.
bool MoveRowUp(TMemTable& rows, int row);
bool MoveRowDown(TMemTable& rows, int row);

// NewStructure: one row without any values, then the Extra field (when it is missing).
void NewStructure(TMemTable& rows);

// The field dialog's values: Order is the row count + 1, or, when the extra text holds
// "after " + a column of the table, that column's Order + 1 (the others keep theirs); an extra
// text without "after " goes into Extra.
// NULL is "Yes" when nullable is "Yes", else empty. Returns the new row.
int AddColumnRow(TMemTable& rows, const QString& name, const QString& type, const QString& nullable,
                 const QString& defaultValue, const QString& extra);
