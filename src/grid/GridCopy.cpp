/*
 * Builds the clipboard forms of selected grid cells. CopyText joins each row's displayed texts
 * with tabs and the rows with line breaks. CopyAsInserts writes one INSERT per row: it names the
 * table through InsertTarget and turns each cell into a literal through the local literal helper.
 * Rows and columns are model indexes, read in the order given.
 */
#include "grid/GridCopy.h"

#include "db/MyField.h"
#include "db/SqlQuote.h"
#include "grid/GridSort.h"

#include <QRegularExpression>

namespace {

// A number as the server writes it goes into the statement as it is; anything else (a value
// typed into the grid and not yet posted) is quoted.
QString literal(const TMyField& f, const TCellBytes& bytes, TMyConnection* conn) {
  // Matches "-12", "3.5" or "1.5e-3"; a leading "+" or a bare ".5" does not match, so such a value
  // goes through FieldLiteral.
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
  // BIT is left out because its bytes are not a decimal text. A NULL cell has no bytes and also
  // goes to FieldLiteral.
  if (bytes && f.type != MYSQL_TYPE_BIT && SortKindOf(f) == TSortKind::Number &&
      number.match(QString::fromLatin1(*bytes)).hasMatch())
    return QString::fromLatin1(*bytes);
  return FieldLiteral(f, bytes, conn);
}

}  // namespace

QString CopyText(const TTableDataModel& model, const QList<int>& rows, const QList<int>& columns,
                 bool withNames) {
  QStringList lines;
  if (withNames) {
    QStringList names;
    for (int c : columns) names << model.caption(c);
    lines << names.join(u'\t');
  }
  for (int row : rows) {
    QStringList cells;
    for (int c : columns) cells << model.cellText(row, c);
    lines << cells.join(u'\t');
  }
  // No line break follows the last row. With no rows and no names the result is empty.
  return lines.join(u'\n');
}

QString InsertTarget(const TTableDataModel& model, const QList<int>& columns) {
  const TMyQuery* q = model.query();
  if (q)
    for (int c : columns) {
      const TMyField& f = q->field(c);
      if (f.orgTable.isEmpty()) continue;
      // The first column that has an originating table decides, e.g. `shop`.`orders`.
      return f.db.isEmpty() ? QuoteName(f.orgTable) : QuoteName(f.db) + u'.' + QuoteName(f.orgTable);
    }
  return QuoteName(QStringLiteral("table"));
}

QString CopyAsInserts(const TTableDataModel& model, const QList<int>& rows, const QList<int>& columns,
                      TMyConnection* conn) {
  const TMyQuery* q = model.query();
  if (!q || columns.isEmpty()) return {};
  QStringList names;
  for (int c : columns) {
    const TMyField& f = q->field(c);
    // The column's name in its table wins over the result's alias.
    names << QuoteName(f.orgName.isEmpty() ? f.name : f.orgName);
  }
  const QString head = QStringLiteral("INSERT INTO ") + InsertTarget(model, columns) + QStringLiteral(" (") +
                       names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
  QString out;
  for (int row : rows) {
    QStringList values;
    for (int c : columns) {
      const QByteArray bytes = model.cellBytes(row, c);
      // A NULL cell is passed as an empty TCellBytes, so it never takes the bare-number path.
      values << literal(q->field(c), model.isNullCell(row, c) ? TCellBytes() : TCellBytes(bytes), conn);
    }
    out += head + values.join(QStringLiteral(", ")) + QStringLiteral(");\n");
  }
  return out;
}
