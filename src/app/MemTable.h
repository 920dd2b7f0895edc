#pragma once
// An in-memory table: typed fields with sizes and rows of values, any value may be NULL.
// Fields may be added while the table holds rows (the new field is NULL on every row).
//
// A first field named "RecId" (integer) is the record number the table keeps itself:
// appendRow gives a new row the highest number so far + 1. Tables without it work the same.
#include <QList>
#include <QString>
#include <QVariant>

// The type codes are those of the stream format (MemTableStream.h).
enum class TMemFieldType : quint16 { Text = 1, Integer = 3, Boolean = 5 };

struct TMemField {
  QString name;
  TMemFieldType type = TMemFieldType::Text;
  int size = 0;  // characters of a text field; bytes of the others (4 integer, 2 boolean)

  bool operator==(const TMemField&) const = default;
};

class TMemTable {
public:
  static constexpr const char* kRecId = "RecId";

  // Fields; names are found without regard to case.
  int fieldCount() const { return int(fields_.size()); }
  const TMemField& field(int index) const { return fields_[index]; }
  const QList<TMemField>& fields() const { return fields_; }
  int fieldIndex(const QString& name) const;
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  // Appends a field; existing rows keep their values and get NULL in it. The size defaults
  // to the type's byte size for integers (4) and booleans (2).
  void addField(const QString& name, TMemFieldType type, int size = 0);
  // Replaces the fields and drops all rows.
  void setFields(const QList<TMemField>& fields);
  bool hasRecId() const;

  int rowCount() const { return int(rows_.size()); }
  // Appends a row with every value NULL (RecId numbered); returns its index.
  int appendRow();
  // Appends a row with the given values (one per field, NULL where missing).
  int appendRow(const QList<QVariant>& values);
  void removeRow(int row);
  void clearRows() { rows_.clear(); }
  void clear();

  // A NULL value is an invalid QVariant. Text values are QString, integers int, booleans bool.
  QVariant value(int row, int field) const { return rows_[row][field]; }
  QVariant value(int row, const QString& field) const;
  bool isNull(int row, int field) const { return !rows_[row][field].isValid(); }
  void setValue(int row, int field, const QVariant& value);
  void setValue(int row, const QString& field, const QVariant& value);
  void setNull(int row, int field) { rows_[row][field] = QVariant(); }

  // Typed readers: NULL reads as "", 0 and false; a missing field too.
  QString text(int row, const QString& field) const;
  int integer(int row, const QString& field) const;
  bool boolean(int row, const QString& field) const;

  // The first row whose field equals the text exactly; -1 when none.
  int locate(const QString& field, const QString& text) const;

  bool operator==(const TMemTable&) const = default;

private:
  QList<TMemField> fields_;
  QList<QList<QVariant>> rows_;
};
