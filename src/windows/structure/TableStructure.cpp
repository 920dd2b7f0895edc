/*
 * Turns the describe rows and the server's key list into the grid data: BuildStructure copies one
 * row per column, ticks Primary, names single-column plain keys in Key and adds one check column
 * per other plain or unique key, while cell and caption map a grid column number to those parts,
 * with Extra after the key columns. ReadTableStructure runs both readings and builds the result.
 */
#include "windows/structure/TableStructure.h"

#include "db/MyQuery.h"
#include "db/SqlQuote.h"

#include <algorithm>

QString TKeyColumn::caption() const {
  return (kind == Complex ? QStringLiteral("Complex key ") : QStringLiteral("Unique key ")) + keyName;
}

bool TTableStructure::isCheckColumn(int column) const {
  return column == TStructCol::Primary || keyColumnAt(column) != nullptr;
}

const TKeyColumn* TTableStructure::keyColumnAt(int column) const {
  const int i = column - TStructCol::FirstKey;
  // Grid columns from FirstKey on index keyColumns; e.g. with two key columns, grid 7 and 8 are
  // keys and 9 is Extra, so 9 gives null.
  return i >= 0 && i < keyColumns.size() ? &keyColumns[i] : nullptr;
}

QString TTableStructure::caption(int column) const {
  switch (column) {
    case TStructCol::RowNo: return {};
    case TStructCol::Field: return QStringLiteral("Field");
    case TStructCol::Type: return QStringLiteral("Type");
    case TStructCol::Null: return QStringLiteral("NULL");
    case TStructCol::Default: return QStringLiteral("Default");
    case TStructCol::Primary: return QStringLiteral("Primary");
    case TStructCol::Key: return QStringLiteral("Key");
    default: break;
  }
  if (const TKeyColumn* k = keyColumnAt(column)) return k->caption();
  return column == extraColumn() ? QStringLiteral("Extra") : QString();
}

QVariant TTableStructure::cell(int row, int column) const {
  if (row < 0 || row >= rows.size()) return {};
  const TStructureRow& r = rows[row];
  switch (column) {
    case TStructCol::RowNo: return row + 1;
    case TStructCol::Field: return r.field;
    case TStructCol::Type: return r.type;
    case TStructCol::Null: return r.null;
    case TStructCol::Default: return r.defaultValue;
    case TStructCol::Primary: return r.primary;
    case TStructCol::Key: return r.key;
    default: break;
  }
  // value(row) gives false for a row past the size of checked.
  if (const TKeyColumn* k = keyColumnAt(column)) return k->checked.value(row);
  return column == extraColumn() ? QVariant(r.extra) : QVariant();
}

int TTableStructure::rowOf(const QString& field) const {
  for (int i = 0; i < rows.size(); ++i)
    if (rows[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TTableStructure BuildStructure(const QList<TDescribeRow>& describe, const QList<TTableKey>& keys) {
  TTableStructure s;
  for (const TDescribeRow& d : describe) s.rows.append(TStructureRow{d.field, d.type, d.null, d.defaultValue, false, {}, d.extra});

  QList<TTableKey> plain, unique;
  for (const TTableKey& k : keys) {
    // Primary-key parts tick Primary on their rows; a part naming no described column is skipped.
    if (k.kind == TKeyKind::Primary) {
      for (const TKeyPart& p : k.parts)
        if (const int r = s.rowOf(p.column); r >= 0) s.rows[r].primary = true;
    } else if (k.kind == TKeyKind::Index) {
      plain.append(k);
    } else if (k.kind == TKeyKind::Unique) {
      unique.append(k);
    }
  }
  auto byName = [](const TTableKey& a, const TTableKey& b) {
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    // Names equal but for case fall back to a case-sensitive compare so their order is fixed;
    // stable_sort keeps the server's order for exact ties.
    return c != 0 ? c < 0 : a.name < b.name;
  };
  std::stable_sort(plain.begin(), plain.end(), byName);
  std::stable_sort(unique.begin(), unique.end(), byName);

  auto addColumn = [&s](TKeyColumn::Kind kind, const TTableKey& k) {
    TKeyColumn c{kind, k.name, QVector<bool>(s.rows.size(), false)};
    for (const TKeyPart& p : k.parts)
      if (const int r = s.rowOf(p.column); r >= 0) c.checked[r] = true;
    s.keyColumns.append(c);
  };
  for (const TTableKey& k : plain) {
    if (k.parts.size() == 1) {
      // A single-column plain key takes no grid column of its own; each later key on the same
      // column overwrites this cell.
      if (const int r = s.rowOf(k.parts[0].column); r >= 0) s.rows[r].key = k.name;
    } else {
      addColumn(TKeyColumn::Complex, k);
    }
  }
  for (const TTableKey& k : unique) addColumn(TKeyColumn::Unique, k);
  return s;
}

QString DescribeSql(const QString& database, const QString& table) {
  return QStringLiteral("describe ") + QuoteName(database) + QStringLiteral(".") + QuoteName(table);
}

QList<TDescribeRow> ReadDescribe(TMyConnection* conn, const QString& database, const QString& table) {
  TMyQuery q(conn);
  q.Open(DescribeSql(database, table));
  QList<TDescribeRow> out;
  for (int r = 0; r < q.rowCount(); ++r) {
    TDescribeRow d;
    d.field = q.cellText(r, 0);
    d.type = q.cellText(r, 1);
    d.null = q.cellText(r, 2);
    d.key = q.cellText(r, 3);
    // Only a non-NULL cell sets the default, so NULL stays an invalid variant, apart from an empty
    // string.
    if (!q.cellIsNull(r, 4)) d.defaultValue = q.cellText(r, 4);
    // A describe result with only five fields leaves Extra empty.
    d.extra = q.FieldCount() > 5 ? q.cellText(r, 5) : QString();
    out.append(d);
  }
  return out;
}

TTableStructure ReadTableStructure(TMyConnection* conn, const QString& database, const QString& table) {
  const QList<TDescribeRow> describe = ReadDescribe(conn, database, table);
  return BuildStructure(describe, ReadTableKeys(conn, database, table));
}
