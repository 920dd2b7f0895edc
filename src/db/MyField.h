#pragma once
// TMyField: the description of one result column, and the conversions between a column's
// stored bytes (the text form the server sends) and the values the program works with.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <mysql.h>

#include <optional>

class TMyConnection;

struct TMyField {
  QString name;       // the column's name in the result (alias if any)
  QString orgName;    // the table column's own name ("" for an expression)
  QString table;      // table name or alias in the statement
  QString orgTable;   // the table's own name ("" for an expression)
  QString db;         // the table's database ("" for an expression)
  enum_field_types type = MYSQL_TYPE_NULL;
  unsigned flags = 0;       // NOT_NULL_FLAG, PRI_KEY_FLAG, AUTO_INCREMENT_FLAG, BLOB_FLAG, ...
  unsigned charsetnr = 0;   // 63: binary
  unsigned decimals = 0;
  unsigned long length = 0; // declared display length

  static TMyField fromMySQL(const MYSQL_FIELD& f);

  bool isPrimaryKey() const { return flags & PRI_KEY_FLAG; }
  bool isAutoIncrement() const { return flags & AUTO_INCREMENT_FLAG; }
  bool isNotNull() const { return flags & NOT_NULL_FLAG; }
  bool isBlob() const { return flags & BLOB_FLAG; }
  bool isUnsigned() const { return flags & UNSIGNED_FLAG; }
  // Bytes rather than text: BINARY, VARBINARY, BLOB, BIT, geometry. (Numbers, dates and
  // JSON also carry the binary character set but are text.)
  bool isBinary() const;
  bool isInteger() const;
  bool isFloat() const { return type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE; }
};

// A stored cell: its bytes, or nullopt for NULL.
using TCellBytes = std::optional<QByteArray>;

// The value of stored bytes as a variant: integers as qlonglong (qulonglong for unsigned
// BIGINT and BIT), FLOAT/DOUBLE as double, DATE as QDate, DATETIME/TIMESTAMP without fraction
// as QDateTime (Qt::UTC, so no local-time shift), binary columns as QByteArray, everything
// else (DECIMAL, TIME, zero dates, texts) as QString. data == nullptr is NULL: QVariant().
QVariant FieldValue(const TMyField& f, const char* data, qsizetype len);

// The text of stored bytes: UTF-8 text; BIT as its number; "" for NULL.
QString FieldText(const TMyField& f, const char* data, qsizetype len);

// The stored form of a value given by the program (the inverse of FieldValue): what the
// server would send back for it. nullopt for a null variant.
TCellBytes FieldBytes(const TMyField& f, const QVariant& value);

// A literal for stored bytes: NULL, X'..' for binary columns, a number for BIT, otherwise a
// quoted text escaped for the connection.
QString FieldLiteral(const TMyField& f, const TCellBytes& bytes, TMyConnection* conn);
