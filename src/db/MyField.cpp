/*
 * Converts one result column between the text bytes the server sends and program values.
 * TMyField::fromMySQL copies a client-library column description, and its type, flags and
 * charsetnr decide every conversion here. FieldValue and FieldText read stored bytes; FieldBytes
 * turns a program value back into those bytes; FieldLiteral turns bytes into an SQL literal.
 * Unparsable input falls back to text rather than failing.
 */
#include "db/MyField.h"

#include "db/SqlQuote.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

QString fromUtf8(const char* p, size_t n) { return QString::fromUtf8(p, static_cast<qsizetype>(n)); }

// Reads the bytes as a big-endian number: the bytes 0x01 0x02 give 258.
quint64 bitValue(const char* data, qsizetype len) {
  quint64 v = 0;
  for (qsizetype i = 0; i < len; ++i) v = (v << 8) | static_cast<unsigned char>(data[i]);
  return v;
}

// Writes v back as big-endian bytes, one byte per 8 declared bits and at least one. For BIT(10)
// the width is (10+7)/8 = 2, so 258 becomes 0x01 0x02.
QByteArray bitBytes(quint64 v, const TMyField& f) {
  const int width = std::max<int>(1, static_cast<int>((f.length + 7) / 8));
  QByteArray out(width, '\0');
  for (int i = width - 1; i >= 0; --i, v >>= 8) out[i] = static_cast<char>(v & 0xff);
  return out;
}

// Milliseconds are written only when nonzero, so whole-second times keep the plain HH:mm:ss form.
QString timeText(const QTime& t) {
  return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

}  // namespace

TMyField TMyField::fromMySQL(const MYSQL_FIELD& f) {
  TMyField r;
  r.name = fromUtf8(f.name, f.name_length);
  r.orgName = fromUtf8(f.org_name, f.org_name_length);
  r.table = fromUtf8(f.table, f.table_length);
  r.orgTable = fromUtf8(f.org_table, f.org_table_length);
  r.db = fromUtf8(f.db, f.db_length);
  r.type = f.type;
  r.flags = f.flags;
  r.charsetnr = f.charsetnr;
  r.decimals = f.decimals;
  r.length = f.length;
  return r;
}

bool TMyField::isInteger() const {
  switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
      return true;
    default:
      return false;
  }
}

// Character set 63 alone is not enough, because numbers, dates and JSON carry it too; only the
// listed types count as bytes.
bool TMyField::isBinary() const {
  if (charsetnr != 63) return false;
  switch (type) {
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_BIT:
      return true;
    default:
      return false;
  }
}

QVariant FieldValue(const TMyField& f, const char* data, qsizetype len) {
  if (!data) return {};
  const QByteArray raw = QByteArray::fromRawData(data, len);
  bool ok = false;
  if (f.isInteger()) {
    // Unsigned BIGINT can exceed qlonglong, so it alone is parsed as qulonglong. Bytes that fail
    // to parse are returned as text.
    if (f.isUnsigned() && f.type == MYSQL_TYPE_LONGLONG) {
      const qulonglong v = raw.toULongLong(&ok);
      if (ok) return v;
    } else {
      const qlonglong v = raw.toLongLong(&ok);
      if (ok) return v;
    }
    return QString::fromUtf8(data, len);
  }
  switch (f.type) {
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: {
      const double v = raw.toDouble(&ok);
      if (ok) return v;
      return QString::fromUtf8(data, len);
    }
    case MYSQL_TYPE_BIT:
      return qulonglong(bitValue(data, len));
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: {
      // A zero date such as 0000-00-00 is not a valid QDate and is returned as text.
      const QDate d = QDate::fromString(QString::fromLatin1(data, len), Qt::ISODate);
      if (d.isValid()) return d;
      return QString::fromUtf8(data, len);
    }
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: {
      // Only whole seconds: a fraction would not survive the round trip through QTime.
      if (f.decimals == 0 && len == 19) {
        const QString text = QString::fromLatin1(data, len);
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        const QTime t = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
        if (d.isValid() && t.isValid()) return QDateTime(d, t, Qt::UTC);
      }
      return QString::fromUtf8(data, len);
    }
    case MYSQL_TYPE_NULL:
      return {};
    default:
      if (f.isBinary()) return QByteArray(data, len);
      return QString::fromUtf8(data, len);
  }
}

QString FieldText(const TMyField& f, const char* data, qsizetype len) {
  if (!data) return QString();
  if (f.type == MYSQL_TYPE_BIT) return QString::number(bitValue(data, len));
  return QString::fromUtf8(data, len);
}

TCellBytes FieldBytes(const TMyField& f, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  // A BIT value given as a number is stored as bytes of the column's width. A QByteArray is taken
  // as already stored.
  if (f.type == MYSQL_TYPE_BIT && value.typeId() != QMetaType::QByteArray) {
    bool ok = false;
    const quint64 v = value.toULongLong(&ok);
    if (ok) return bitBytes(v, f);
  }
  switch (value.typeId()) {
    case QMetaType::QByteArray:
      return value.toByteArray();
    case QMetaType::QString:
      return value.toString().toUtf8();
    case QMetaType::Bool:
      return QByteArray(value.toBool() ? "1" : "0");
    case QMetaType::Double:
    case QMetaType::Float:
      // Uses the shortest form that parses back to the same double.
      return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
      return timeText(value.toTime()).toLatin1();
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      // Joins date and time with a space, the server's own form, rather than the ISO 'T'.
      return (dt.date().toString(Qt::ISODate) + u' ' + timeText(dt.time())).toLatin1();
    }
    default:
      return value.toString().toUtf8();
  }
}

QString FieldLiteral(const TMyField& f, const TCellBytes& bytes, TMyConnection* conn) {
  if (!bytes) return QStringLiteral("NULL");
  // A BIT literal is its number, not quoted bytes.
  if (f.type == MYSQL_TYPE_BIT) return QString::number(bitValue(bytes->constData(), bytes->size()));
  if (f.isBinary()) return QuoteValue(*bytes, conn);
  return QuoteValue(QString::fromUtf8(*bytes), conn);
}
