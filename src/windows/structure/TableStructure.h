#pragma once
// What the table structure window shows of one table: a row per column (from "describe
// `db`.`t`") and a check-box column per multi-column plain key and per unique key (from the
// keys the server reports, commands/TableKeys.h). Grid columns, numbered from 0:
//   0 row number, 1 "Field", 2 "Type", 3 "NULL", 4 "Default" (NULL stays NULL),
//   5 "Primary" (check: the column is part of the key PRIMARY), 6 "Key" (the name of a plain
//   key over this column alone), then "Complex key " + name per plain key over several
//   columns, then "Unique key " + name per unique key, and "Extra" last.
// Plain keys come first, then unique keys, each group ordered by name without regard to case;
// when two plain keys stand on the same single column the Key cell names the one sorted last.
// Full-text and spatial keys are not shown.
#include "commands/TableKeys.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class TMyConnection;

namespace TStructCol {
constexpr int RowNo = 0;
constexpr int Field = 1;
constexpr int Type = 2;
constexpr int Null = 3;
constexpr int Default = 4;
constexpr int Primary = 5;
constexpr int Key = 6;
constexpr int FirstKey = 7;
}  // namespace TStructCol

// One row of "describe".
struct TDescribeRow {
  QString field, type, null, key;
  QVariant defaultValue;  // invalid for NULL
  QString extra;
};

struct TStructureRow {
  QString field, type, null;
  QVariant defaultValue;  // invalid for NULL
  bool primary = false;
  QString key;
  QString extra;
};

struct TKeyColumn {
  enum Kind { Complex, Unique };
  Kind kind = Complex;
  QString keyName;
  QVector<bool> checked;  // per row
  QString caption() const;
};

struct TTableStructure {
  QList<TStructureRow> rows;
  QList<TKeyColumn> keyColumns;

  int rowCount() const { return int(rows.size()); }
  int columnCount() const { return TStructCol::FirstKey + int(keyColumns.size()) + 1; }
  int extraColumn() const { return columnCount() - 1; }
  bool isCheckColumn(int column) const;
  // The key column behind a grid column, or null.
  const TKeyColumn* keyColumnAt(int column) const;
  QString caption(int column) const;
  // Text of a text cell (NULL default: an invalid variant); a check cell gives a bool.
  QVariant cell(int row, int column) const;
  // The row whose Field is the name, or -1.
  int rowOf(const QString& field) const;
};

TTableStructure BuildStructure(const QList<TDescribeRow>& describe, const QList<TTableKey>& keys);
// "describe `db`.`t`"
QString DescribeSql(const QString& database, const QString& table);
QList<TDescribeRow> ReadDescribe(TMyConnection* conn, const QString& database, const QString& table);
// Both readings; throws EMyError.
TTableStructure ReadTableStructure(TMyConnection* conn, const QString& database, const QString& table);
