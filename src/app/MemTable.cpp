/*
 * Keeps a list of field descriptions and a list of rows, each row a list of QVariant with one slot
 * per field. Every value stored goes through Typed, so a slot holds only int, bool, QString or
 * NULL, and fieldIndex resolves the names used by the name-based accessors.
 */
#include "app/MemTable.h"

namespace {

int DefaultSize(TMemFieldType type) {
  switch (type) {
    case TMemFieldType::Integer: return 4;
    case TMemFieldType::Boolean: return 2;
    case TMemFieldType::Text: break;
  }
  return 0;
}

// Conversion follows QVariant: "12" stored in an integer field reads 12 and "abc" reads 0; an
// invalid QVariant stays NULL whatever the type.
QVariant Typed(TMemFieldType type, const QVariant& v) {
  if (!v.isValid()) return QVariant();
  switch (type) {
    case TMemFieldType::Integer: return v.toInt();
    case TMemFieldType::Boolean: return v.toBool();
    case TMemFieldType::Text: break;
  }
  return v.toString();
}

}  // namespace

int TMemTable::fieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TMemTable::addField(const QString& name, TMemFieldType type, int size) {
  // A size of 0 or less takes the default, which for text is 0.
  fields_.append(TMemField{name, type, size > 0 ? size : DefaultSize(type)});
  for (QList<QVariant>& row : rows_) row.append(QVariant());
}

void TMemTable::setFields(const QList<TMemField>& fields) {
  fields_ = fields;
  rows_.clear();
}

bool TMemTable::hasRecId() const {
  return !fields_.isEmpty() && fields_[0].type == TMemFieldType::Integer &&
         fields_[0].name.compare(QLatin1String(kRecId), Qt::CaseInsensitive) == 0;
}

int TMemTable::appendRow() { return appendRow({}); }

int TMemTable::appendRow(const QList<QVariant>& values) {
  QList<QVariant> row(fields_.size());
  // Values past the field count are dropped, and missing ones stay NULL.
  for (int i = 0; i < fields_.size() && i < values.size(); ++i) row[i] = Typed(fields_[i].type, values[i]);
  if (hasRecId() && !row[0].isValid()) {
    // The number is one above the largest RecId so far, and at least 1: existing 3 and 7 give 8,
    // an empty table gives 1, and a NULL RecId counts as 0.
    int next = 1;
    for (const QList<QVariant>& r : rows_) next = std::max(next, r[0].toInt() + 1);
    row[0] = next;
  }
  rows_.append(row);
  return int(rows_.size()) - 1;
}

void TMemTable::removeRow(int row) { rows_.removeAt(row); }

void TMemTable::clear() {
  fields_.clear();
  rows_.clear();
}

QVariant TMemTable::value(int row, const QString& field) const {
  const int f = fieldIndex(field);
  // An unknown name reads NULL; the row must exist.
  return f < 0 ? QVariant() : rows_[row][f];
}

void TMemTable::setValue(int row, int field, const QVariant& value) {
  rows_[row][field] = Typed(fields_[field].type, value);
}

void TMemTable::setValue(int row, const QString& field, const QVariant& value) {
  const int f = fieldIndex(field);
  if (f >= 0) setValue(row, f, value);
}

QString TMemTable::text(int row, const QString& field) const { return value(row, field).toString(); }
int TMemTable::integer(int row, const QString& field) const { return value(row, field).toInt(); }
bool TMemTable::boolean(int row, const QString& field) const { return value(row, field).toBool(); }

int TMemTable::locate(const QString& field, const QString& text) const {
  const int f = fieldIndex(field);
  if (f < 0) return -1;
  for (int r = 0; r < rows_.size(); ++r)
    if (rows_[r][f].isValid() && rows_[r][f].toString() == text) return r;
  return -1;
}
