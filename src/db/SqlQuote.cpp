/*
 * Writes names and values as SQL text: names in backticks, texts escaped by the connection or by
 * EscapeStandard, bytes as hexadecimal, and QVariant values dispatched by type to one of these.
 * QuoteLikePattern adds LIKE escapes and then passes the result through QuoteValue, so its
 * backslashes are escaped a second time for the literal.
 */
#include "db/SqlQuote.h"

#include "db/MyConnection.h"
#include "db/MyError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

QString QuoteName(const QString& name) {
  QString inner = name;
  // Example: a`b becomes `a``b`.
  inner.replace(u'`', QLatin1String("``"));
  return u'`' + inner + u'`';
}

QString Qualified(const QString& database, const QString& name) {
  return QuoteName(database) + QLatin1Char('.') + QuoteName(name);
}

QByteArray EscapeStandard(const QByteArray& raw) {
  QByteArray out;
  // Reserves an eighth more plus two for the escapes and quotes; this only affects allocation.
  out.reserve(raw.size() + raw.size() / 8 + 2);
  for (const char c : raw) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\x1a': out += "\\Z"; break;
      default: out += c;
    }
  }
  return out;
}

QString QuoteValue(const QString& value, TMyConnection* conn) {
  const QByteArray raw = value.toUtf8();
  // The text is escaped as UTF-8 bytes, and the escaped bytes are decoded back as UTF-8.
  const QByteArray escaped = conn ? conn->escape(raw) : EscapeStandard(raw);
  return u'\'' + QString::fromUtf8(escaped) + u'\'';
}

QString QuoteValue(const char* value, TMyConnection* conn) {
  return QuoteValue(QString::fromUtf8(value), conn);
}

QString QuoteValue(const QByteArray& value, TMyConnection*) {
  // An empty array gives X''; conn is not used for bytes.
  return QStringLiteral("X'") + QString::fromLatin1(value.toHex().toUpper()) + u'\'';
}

namespace {

QString timeText(const QTime& t) {
  // Milliseconds appear only when nonzero, so 10:05:00 is not written as 10:05:00.000.
  return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

}  // namespace

QString QuoteValue(const QVariant& value, TMyConnection* conn) {
  // An invalid or null variant gives the bare word NULL, unquoted.
  if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
      // Signed kinds widen to long long and unsigned ones to unsigned long long, so large 64-bit
      // values keep every digit.
      return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
      return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // SQL has no literal for NaN or infinity, so these are refused rather than written as text.
      if (!std::isfinite(d))
        throw EMyError(QStringLiteral("The number %1 cannot be written to the server").arg(d));
      // The shortest text that reads back as the same double, e.g. 0.1 gives "0.1".
      return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QByteArray:
      return QuoteValue(value.toByteArray(), conn);
    case QMetaType::QDate:
      return QuoteValue(value.toDate().toString(Qt::ISODate), conn);
    case QMetaType::QTime:
      return QuoteValue(timeText(value.toTime()), conn);
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      // Date and time are joined by one space in a single quoted literal, the time with
      // milliseconds only when nonzero.
      return QuoteValue(dt.date().toString(Qt::ISODate) + u' ' + timeText(dt.time()), conn);
    }
    default:
      return QuoteValue(value.toString(), conn);
  }
}

QString QuoteLikePattern(const QString& name, TMyConnection* conn) {
  QString pattern;
  pattern.reserve(name.size() + 4);
  for (const QChar c : name) {
    // "my_table" becomes my\_table here; QuoteValue with backslash escapes then doubles the
    // backslash, giving 'my\\_table'.
    if (c == u'\\' || c == u'_' || c == u'%') pattern += u'\\';
    pattern += c;
  }
  return QuoteValue(pattern, conn);
}
