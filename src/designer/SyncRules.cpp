/*
 * Text rules that decide whether a design column matches the server's column and how design values
 * are written as SQL. All of them work on strings with regular expressions held in function
 * statics. The type and default comparisons treat both sides the same way, so swapping the
 * arguments gives the same result.
 */
#include "designer/SyncRules.h"

#include "db/SqlQuote.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& IntegerWidth() {
  // Captures the integer type name so that the width can be replaced by the name alone: "int(11)"
  // becomes "int" and "tinyint(1)" becomes "tinyint".
  static const QRegularExpression re(QStringLiteral("\\b(tinyint|smallint|mediumint|int|integer|bigint)\\s*\\(\\s*\\d+\\s*\\)"));
  return re;
}

bool IsNumber(const QString& v) {
  // Accepts forms such as "5", "-3.", ".5" and "1e3". Blanks are not allowed, so " 5" is not a
  // number here.
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
  return re.match(v).hasMatch();
}

// current_timestamp, CURRENT_TIMESTAMP() and now() are one default; a precision counts.
QString TimestampKey(const QString& v) {
  QString k = v.trimmed().toLower();
  k.remove(u' ');
  k.remove(QStringLiteral("()"));
  // localtimestamp is tried before its prefix localtime. Example: "now(3)" becomes
  // "current_timestamp(3)", while "now()" has already lost its "()" above and becomes
  // "current_timestamp".
  for (const char* alias : {"now", "localtimestamp", "localtime"})
    if (k.startsWith(QLatin1String(alias))) k = QStringLiteral("current_timestamp") + k.mid(int(strlen(alias)));
  return k;
}

}  // namespace

bool IsNumericType(const QString& type) {
  // The \b after the name lets "int(11)" and "int unsigned" match, but not "interval".
  static const QRegularExpression re(
      QStringLiteral("^\\s*(tinyint|smallint|mediumint|int|integer|bigint|decimal|dec|numeric|fixed|float|double|real|bit|"
                     "bool|boolean|serial)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return re.match(type).hasMatch();
}

bool IsTextType(const QString& type) {
  static const QRegularExpression re(QStringLiteral("^\\s*(char|varchar|tinytext|text|mediumtext|longtext|enum|set)\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(type).hasMatch();
}

bool IsTimestampForm(const QString& v) {
  static const QRegularExpression re(
      QStringLiteral("^(current_timestamp|now|localtime|localtimestamp)\\s*(\\(\\s*\\d*\\s*\\))?$"),
      QRegularExpression::CaseInsensitiveOption);
  // Parentheses with an optional precision may follow the name, as in "now()" or
  // "current_timestamp(6)"; any other text after the name fails the match.
  return re.match(v.trimmed()).hasMatch();
}

bool IsPlainWord(const QString& w) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
  return re.match(w).hasMatch();
}

bool SameDefault(const QString& design, const QString& server, const QString& type) {
  if (design == server) return true;
  if (IsTimestampForm(design) && IsTimestampForm(server)) return TimestampKey(design) == TimestampKey(server);
  // Numbers compare by value only for numeric types: "1.0" and "1" are equal for a decimal column
  // but not for a varchar column.
  if (IsNumericType(type) && IsNumber(design) && IsNumber(server)) return design.toDouble() == server.toDouble();
  return false;
}

bool IsGeneratedExtra(const QString& extra) {
  static const QRegularExpression re(QStringLiteral("\\b(VIRTUAL|STORED|PERSISTENT)\\s+GENERATED\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(extra).hasMatch();
}

bool SameColumnType(const QString& a, const QString& b) {
  auto norm = [](const QString& t) {
    QString out;
    out.reserve(t.size());
    QChar quote;
    // Outside quotes, letters are lowered and runs of blanks become one blank. Inside single or
    // double quotes every character is kept, so enum values keep their case and spacing.
    for (const QChar c : t) {
      if (!quote.isNull()) {
        out += c;
        if (c == quote) quote = QChar();
      } else if (c == u'\'' || c == u'"') {
        quote = c;
        out += c;
      } else if (c.isSpace()) {
        if (!out.isEmpty() && !out.endsWith(u' ')) out += u' ';
      } else {
        out += c.toLower();
      }
    }
    out = out.trimmed();
    static const QRegularExpression integer(QStringLiteral("\\binteger\\b"));
    // Widths are dropped before "integer" is renamed, so "INTEGER(11)" becomes "integer" and then
    // "int".
    if (out.contains(u'(')) out.replace(IntegerWidth(), QStringLiteral("\\1"));
    if (out.contains(QLatin1String("integer"))) out.replace(integer, QStringLiteral("int"));
    return out;
  };
  return norm(a) == norm(b);
}

bool NullableText(const QString& nullText) {
  const QString t = nullText.trimmed();
  return !t.isEmpty() && t.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

QString DefaultSql(const QString& value, const QString& type, TMyConnection* conn) {
  static const QRegularExpression bit(QStringLiteral("^[bB]'[01]*'$"));
  if (IsTimestampForm(value)) return value.trimmed();
  if (IsNumericType(type) && IsNumber(value)) return value;
  if (type.trimmed().startsWith(QLatin1String("bit"), Qt::CaseInsensitive) && bit.match(value).hasMatch()) return value;
  return QuoteValue(value, conn);
}

QString ExtraSql(const QString& extra) {
  static const QRegularExpression words(
      QStringLiteral("\\b(VIRTUAL\\s+GENERATED|STORED\\s+GENERATED|PERSISTENT\\s+GENERATED|DEFAULT_GENERATED)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  QString out = extra;
  // Removing the words can leave double blanks, which simplified collapses.
  out.remove(words);
  return out.simplified();
}

QString EngineOfCreateTable(const QString& createTable) {
  // The table options follow the ")" that closes the column list: the last line starting with
  // ")" (a column comment holding "engine=" does not count).
  const QStringList lines = createTable.split(u'\n');
  QString options = createTable;
  // When no line starts with ")", the whole text is searched for "engine=".
  for (qsizetype i = lines.size() - 1; i >= 0; --i)
    if (lines[i].trimmed().startsWith(u')')) {
      options = lines[i];
      break;
    }
  options = options.toLower();
  const qsizetype at = options.indexOf(QLatin1String("engine="));
  if (at < 0) return {};
  const qsizetype from = at + 7;
  const qsizetype blank = options.indexOf(u' ', from);
  // The engine runs to the next blank or to the end. Example: ") ENGINE=InnoDB DEFAULT
  // CHARSET=utf8" gives "innodb".
  return options.mid(from, blank < 0 ? -1 : blank - from).trimmed();
}
