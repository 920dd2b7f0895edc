#pragma once
// The copy forms of grid cells (the grid's cell menu and Ctrl+C):
// - text: the cells of each row separated by tabs, rows by line breaks, NULL as an empty
//   value; optionally a first line of column names;
// - INSERT statements: one per row, "INSERT INTO `db`.`table` (`a`, `b`) VALUES (1, 'x');",
//   the names through QuoteName and the values as literals through QuoteValue (binary values
//   as X'..', NULL as NULL, numbers bare). The table is the one the columns come from.
#include "grid/TableDataModel.h"

class TMyConnection;

QString CopyText(const TTableDataModel& model, const QList<int>& rows, const QList<int>& columns,
                 bool withNames);
QString CopyAsInserts(const TTableDataModel& model, const QList<int>& rows, const QList<int>& columns,
                      TMyConnection* conn = nullptr);
// The table the INSERT statements name: `db`.`table` of the first column read from a table,
// "`table`" when no column is.
QString InsertTarget(const TTableDataModel& model, const QList<int>& columns);
