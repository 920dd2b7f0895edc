/*
 * Builds each ALTER TABLE text for the structure commands and reads existing column definitions
 * back out of SHOW CREATE TABLE so a rename or type change can resend them. ColumnDefinition steps
 * through the column list with ItemEnd and QuotedIdentifierAt, SplitDefinition cuts a definition
 * into type, charset clause and rest, and ReplaceType rejoins a new type with the old clause and
 * rest.
 */
#include "windows/structure/StructureSql.h"

#include "db/SqlLexer.h"
#include "db/SqlQuote.h"

#include <QRegularExpression>

namespace StructureSql {

QString AlterTable(const QString& db, const QString& table) {
  return QStringLiteral("alter table ") + QuoteName(db) + QStringLiteral(".") + QuoteName(table) + QStringLiteral(" ");
}

QString AddField(const QString& db, const QString& table, const TFieldSpec& f, TMyConnection* conn) {
  QString sql = AlterTable(db, table) + QStringLiteral("add column ") + QuoteName(f.name) + QStringLiteral(" ") +
                f.type.trimmed() + QStringLiteral(" ");
  if (f.notNull) sql += QStringLiteral("not null ");
  // An empty default text adds no clause, so no empty-string default can be asked for here; the
  // final trim drops the trailing space when Extra is empty.
  if (!f.defaultValue.isEmpty()) sql += QStringLiteral("default ") + QuoteValue(f.defaultValue, conn) + QStringLiteral(" ");
  sql += f.extra.trimmed();
  return sql.trimmed();
}

QString DropField(const QString& db, const QString& table, const QString& field) {
  return AlterTable(db, table) + QStringLiteral("drop column ") + QuoteName(field);
}

QString RenameField(const QString& db, const QString& table, const QString& field, const QString& newName,
                    bool renameColumn, const QString& definition) {
  // CHANGE COLUMN restates the whole column, so the caller must pass its full current definition
  // or attributes left out of it are dropped from the column.
  if (renameColumn)
    return AlterTable(db, table) + QStringLiteral("rename column ") + QuoteName(field) + QStringLiteral(" to ") +
           QuoteName(newName);
  return AlterTable(db, table) + QStringLiteral("change column ") + QuoteName(field) + QStringLiteral(" ") +
         QuoteName(newName) + QStringLiteral(" ") + definition;
}

QString ModifyField(const QString& db, const QString& table, const QString& field, const QString& definition) {
  return AlterTable(db, table) + QStringLiteral("modify column ") + QuoteName(field) + QStringLiteral(" ") + definition;
}

QString SetDefault(const QString& db, const QString& table, const QString& field, const QString& value,
                   TMyConnection* conn) {
  return AlterTable(db, table) + QStringLiteral("alter column ") + QuoteName(field) + QStringLiteral(" set default ") +
         QuoteValue(value, conn);
}

QString AddIndex(const QString& db, const QString& table, const QString& name, const QString& field) {
  return AlterTable(db, table) + QStringLiteral("add index ") + QuoteName(name) + QStringLiteral(" (") +
         QuoteName(field) + QStringLiteral(")");
}

QString DropIndex(const QString& db, const QString& table, const QString& name) {
  return AlterTable(db, table) + QStringLiteral("drop index ") + QuoteName(name);
}

QString AddKey(const QString& db, const QString& table, const QString& kind, const QString& name,
               const QStringList& fields) {
  QStringList quoted;
  for (const QString& f : fields) quoted << QuoteName(f);
  QString sql = AlterTable(db, table) + QStringLiteral("add ") + kind + QStringLiteral(" ");
  // A primary key takes no name: kind "primary key" over a and b gives "add primary key (`a`,
  // `b`)", while kind "unique" gives "add unique `n` (`a`, `b`)".
  if (kind != QLatin1String("primary key")) sql += QuoteName(name) + QStringLiteral(" ");
  return sql + QStringLiteral("(") + quoted.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString DropPrimaryKey(const QString& db, const QString& table) {
  return AlterTable(db, table) + QStringLiteral("drop primary key");
}

QString ShowCreateTable(const QString& db, const QString& table) {
  return QStringLiteral("show create table ") + QuoteName(db) + QStringLiteral(".") + QuoteName(table);
}

bool SupportsRenameColumn(const QString& serverVersion) {
  QString v = serverVersion;
  if (v.startsWith(QLatin1String("5.5.5-"))) v = v.mid(6);  // a MariaDB server behind the old prefix
  static const QRegularExpression numbers(QStringLiteral("^(\\d+)\\.(\\d+)"));
  const QRegularExpressionMatch m = numbers.match(v);
  // A text that does not start with major.minor counts as lacking RENAME COLUMN.
  if (!m.hasMatch()) return false;
  const int major = m.captured(1).toInt(), minor = m.captured(2).toInt();
  // E.g. "10.4.12-MariaDB" gives false and "10.5.8-MariaDB" true; a text without "mariadb" such as
  // "8.0.30" passes on major 8, while "5.7.40" fails.
  if (v.contains(QLatin1String("mariadb"), Qt::CaseInsensitive)) return major > 10 || (major == 10 && minor >= 5);
  return major >= 8;
}

namespace {

// The end of the item that starts at i: the first "," or unmatched ")" outside quotes,
// comments and parentheses.
qsizetype ItemEnd(const QString& s, qsizetype i) {
  // depth counts parentheses opened inside the item, so the comma in decimal(10,2) does not end
  // it; a ")" at depth 0 is the one closing the whole column list.
  int depth = 0;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
      i = SqlLexer::skipQuoted(s, i);
      continue;
    }
    // A non-negative end means a comment starts here; skipping it whole keeps commas and
    // parentheses inside it from ending the item.
    if (const qsizetype end = SqlLexer::commentEnd(s, i); end >= 0) {
      i = end;
      continue;
    }
    if (c == u'(') ++depth;
    else if (c == u')') {
      if (depth == 0) return i;
      --depth;
    } else if (c == u',' && depth == 0) {
      return i;
    }
    ++i;
  }
  return i;
}

// The identifier quoted at i (` or "), unquoted; end set past it. Empty when none is there.
QString QuotedIdentifierAt(const QString& s, qsizetype i, qsizetype* end) {
  if (i >= s.size() || (s[i] != u'`' && s[i] != u'"')) return {};
  const QChar q = s[i];
  bool closed = false;
  const qsizetype e = SqlLexer::skipQuoted(s, i, &closed);
  if (!closed) return {};
  *end = e;
  // e is past the closing quote, so both quotes are cut off; doubled quote characters are then
  // halved, e.g. `a``b` reads a`b.
  QString inner = s.mid(i + 1, e - i - 2);
  return inner.replace(QString(2, q), QString(q));
}

}  // namespace

QString ColumnDefinition(const QString& createTable, const QString& column) {
  // Each pass reads one item from its first non-space character to the comma or ")" that ends it.
  const qsizetype open = createTable.indexOf(u'(');
  if (open < 0) return {};
  qsizetype i = open + 1;
  while (i < createTable.size()) {
    while (i < createTable.size() && createTable[i].isSpace()) ++i;
    const qsizetype end = ItemEnd(createTable, i);
    qsizetype nameEnd = i;
    const QString name = QuotedIdentifierAt(createTable, i, &nameEnd);
    // Items opening with a bare word such as PRIMARY KEY or KEY give a null name and are passed
    // over; a match returns the text after the name, e.g. "int(11) NOT NULL".
    if (!name.isNull() && name.compare(column, Qt::CaseInsensitive) == 0)
      return createTable.mid(nameEnd, end - nameEnd).trimmed();
    // A ")" end closes the column list, so table options after it are never read as columns.
    if (end >= createTable.size() || createTable[end] == u')') break;
    i = end + 1;
  }
  return {};
}

namespace {

// The word at i (letters, digits, "_", "$"); empty when none starts there.
QString WordAt(const QString& s, qsizetype i) {
  qsizetype e = i;
  while (e < s.size() && SqlLexer::isWordChar(s[e])) ++e;
  return s.mid(i, e - i);
}

qsizetype SkipSpaces(const QString& s, qsizetype i) {
  while (i < s.size() && s[i].isSpace()) ++i;
  return i;
}

// Past a name that may be quoted or bare (a character set or collation name).
qsizetype SkipName(const QString& s, qsizetype i) {
  i = SkipSpaces(s, i);
  if (i < s.size() && (s[i] == u'`' || s[i] == u'\'' || s[i] == u'"')) return SqlLexer::skipQuoted(s, i);
  while (i < s.size() && SqlLexer::isWordChar(s[i])) ++i;
  return i;
}

}  // namespace

TDefinitionParts SplitDefinition(const QString& definition) {
  const QString d = definition.trimmed();
  TDefinitionParts parts;
  qsizetype i = WordAt(d, 0).size();
  // Arguments: (10), (10,2), ('a','b,c')
  qsizetype j = SkipSpaces(d, i);
  // Quoted strings are stepped over so a ")" or "," inside an enum value does not end the
  // arguments; i then points past the closing ")".
  if (j < d.size() && d[j] == u'(') {
    int depth = 0;
    while (j < d.size()) {
      if (d[j] == u'\'' || d[j] == u'"') {
        j = SqlLexer::skipQuoted(d, j);
        continue;
      }
      if (d[j] == u'(') ++depth;
      else if (d[j] == u')' && --depth == 0) {
        ++j;
        break;
      }
      ++j;
    }
    i = j;
  }
  for (;;) {
    j = SkipSpaces(d, i);
    const QString w = WordAt(d, j).toLower();
    if (w == QLatin1String("unsigned") || w == QLatin1String("signed") || w == QLatin1String("zerofill")) i = j + w.size();
    else break;
  }
  parts.type = d.left(i).trimmed();
  const qsizetype charsetStart = i;
  for (;;) {
    j = SkipSpaces(d, i);
    const QString w = WordAt(d, j).toLower();
    if (w == QLatin1String("character")) {
      const qsizetype k = SkipSpaces(d, j + w.size());
      if (WordAt(d, k).toLower() != QLatin1String("set")) break;
      // k + 3 steps past "set"; CHARACTER not followed by SET stops the loop and stays in the
      // rest.
      i = SkipName(d, k + 3);
    } else if (w == QLatin1String("charset") || w == QLatin1String("collate")) {
      i = SkipName(d, j + w.size());
    } else {
      break;
    }
  }
  // E.g. "varchar(40) character set utf8mb4 collate utf8mb4_bin not null" gives type
  // "varchar(40)", charset "character set utf8mb4 collate utf8mb4_bin" and rest "not null".
  parts.charset = d.mid(charsetStart, i - charsetStart).trimmed();
  parts.rest = d.mid(i).trimmed();
  return parts;
}

bool IsTextType(const QString& type) {
  // Only the first word is checked, so "national char(5)" counts as text through "national".
  const QString w = WordAt(type.trimmed(), 0).toLower();
  static const QStringList text{"char", "varchar", "tinytext", "text", "mediumtext", "longtext", "enum", "set",
                                "national", "nchar", "nvarchar", "long"};
  return text.contains(w);
}

QString ReplaceType(const QString& definition, const QString& newType) {
  const TDefinitionParts p = SplitDefinition(definition);
  const QString type = newType.trimmed();
  static const QRegularExpression ownCharset(QStringLiteral("\\b(character\\s+set|charset|collate)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
  QStringList pieces{type};
  // Changing varchar(40) to text keeps the old charset clause, changing it to int drops it, and a
  // new type "text collate x" keeps only its own collate.
  if (IsTextType(type) && !p.charset.isEmpty() && !ownCharset.match(type).hasMatch()) pieces << p.charset;
  if (!p.rest.isEmpty()) pieces << p.rest;
  return pieces.join(QLatin1Char(' '));
}

}  // namespace StructureSql
