/*
 * Builds the completion list for the caret in an SQL editor. The caret's line is tokenised up to
 * the caret to find the word being typed and up to two dotted qualifiers before it. Separately,
 * TStatementLocator finds the statement under the caret, and TablesNamedIn lists the tables and
 * aliases that statement names. Names are then taken from names_ in a fixed order: columns, then
 * tables, then databases, then keywords. Each is filtered by the typed prefix, deduplicated
 * through a shared seen set, and given an insertion text that is backquoted when needed.
 */
#include "windows/sql/SqlCompletion.h"

#include "db/MyError.h"
#include "db/SqlLexer.h"
#include "db/SqlQuote.h"
#include "windows/sql/StatementLocator.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Used for offering keywords, for deciding when a name must be quoted on insertion, and for ending
// a table reference in TablesNamedIn.
const char* const kKeywords[] = {
    "ADD", "AFTER", "ALL", "ALTER", "ANALYZE", "AND", "AS", "ASC", "AUTO_INCREMENT", "BEGIN", "BETWEEN",
    "BIGINT", "BINARY", "BLOB", "BY", "CALL", "CASCADE", "CASE", "CHANGE", "CHAR", "CHARACTER", "CHECK",
    "COLLATE", "COLUMN", "COLUMNS", "COMMIT", "CONCAT", "CONSTRAINT", "COUNT", "CREATE", "CROSS", "CURRENT_DATE",
    "CURRENT_TIMESTAMP", "DATABASE", "DATABASES", "DATE", "DATETIME", "DECIMAL", "DEFAULT", "DELETE", "DESC",
    "DESCRIBE", "DISTINCT", "DOUBLE", "DROP", "DUPLICATE", "ELSE", "END", "ENGINE", "ENUM", "EXISTS", "EXPLAIN",
    "FIELDS", "FLOAT", "FLUSH", "FOREIGN", "FROM", "FULL", "FUNCTION", "GRANT", "GROUP", "HAVING", "IF", "IGNORE",
    "IN", "INDEX", "INNER", "INSERT", "INT", "INTEGER", "INTERVAL", "INTO", "IS", "JOIN", "KEY", "KEYS", "KILL",
    "LEFT", "LIKE", "LIMIT", "LOCK", "LONGBLOB", "LONGTEXT", "MAX", "MEDIUMINT", "MEDIUMTEXT", "MIN", "MODIFY",
    "NATURAL", "NOT", "NOW", "NULL", "OFFSET", "ON", "OPTIMIZE", "OR", "ORDER", "OUTER", "PRIMARY", "PROCEDURE",
    "PROCESSLIST", "REFERENCES", "RENAME", "REPAIR", "REPLACE", "REVOKE", "RIGHT", "ROLLBACK", "SELECT", "SET",
    "SHOW", "SMALLINT", "START", "STATUS", "SUM", "TABLE", "TABLES", "TEXT", "THEN", "TIME", "TIMESTAMP",
    "TINYINT", "TRANSACTION", "TRIGGER", "TRUNCATE", "UNION", "UNIQUE", "UNLOCK", "UNSIGNED", "UPDATE", "USE",
    "USING", "VALUES", "VARCHAR", "VARIABLES", "VIEW", "WHEN", "WHERE", "WITH"};

// Words that end a table reference rather than name its alias (besides the keywords above).
const char* const kNotAliases[] = {"FORCE", "PARTITION", "STRAIGHT_JOIN", "WINDOW", "FOR", "READ", "WRITE",
                                   "LOW_PRIORITY", "RETURNING", "INTERSECT", "EXCEPT"};

// One lexical token. String literals become Other tokens with empty text, so they separate names
// without being taken as names.
struct TToken {
  enum Kind { Name, Dot, Comma, Other } kind = Other;
  QString text;        // the name (backticks removed)
  bool quoted = false; // written in backticks
  bool closed = true;  // a backticked name that ends before the end of the text
  // start and end are offsets into the tokenised text, with end one past the last character. The
  // caret column is compared against them.
  qsizetype start = 0;
  qsizetype end = 0;
};

// The tokens of a text; *open tells whether the text ends inside a string or a comment.
QList<TToken> Tokens(const QString& s, bool* open = nullptr) {
  QList<TToken> out;
  if (open) *open = false;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const qsizetype comment = SqlLexer::commentEnd(s, i);
    if (comment >= 0) {
      // The text ends in it, unless it is a block comment closed just at the end.
      const bool closedBlock = s.mid(i, 2) == QLatin1String("/*") && comment - i >= 4 &&
                               s.mid(comment - 2, 2) == QLatin1String("*/");
      if (comment >= n && open && !closedBlock) *open = true;
      i = comment;
      continue;
    }
    TToken t;
    t.start = i;
    if (c == u'`') {
      bool closed = true;
      const qsizetype end = SqlLexer::skipQuoted(s, i, &closed);
      t.kind = TToken::Name;
      t.quoted = true;
      t.closed = closed;
      // The opening backtick is always dropped, and the closing one only when present, so "`a``b`"
      // gives "a`b" and "`ab" gives "ab".
      t.text = s.mid(i + 1, (closed ? end - 1 : end) - i - 1);
      t.text.replace(QLatin1String("``"), QLatin1String("`"));
      i = end;
    } else if (c == u'\'' || c == u'"') {
      bool closed = true;
      i = SqlLexer::skipQuoted(s, i, &closed);
      // Only an unclosed string sets *open; a closed one continues tokenising after its closing
      // quote.
      if (!closed && open) *open = true;
    } else if (SqlLexer::isWordChar(c)) {
      while (i < n && SqlLexer::isWordChar(s[i])) ++i;
      t.kind = TToken::Name;
      t.text = s.mid(t.start, i - t.start);
    } else {
      t.kind = c == u'.' ? TToken::Dot : c == u',' ? TToken::Comma : TToken::Other;
      t.text = c;
      ++i;
    }
    t.end = i;
    out << t;
  }
  return out;
}

bool IsWord(const TToken& t, const char* word) {
  return t.kind == TToken::Name && !t.quoted && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool EndsReference(const TToken& t) {
  if (t.kind != TToken::Name || t.quoted) return false;
  if (TSqlCompletion::isKeyword(t.text)) return true;
  for (const char* w : kNotAliases)
    if (t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
  return false;
}

void AddNames(QList<TCompletionItem>& items, QSet<QString>& seen, const QStringList& names, const QString& typed,
              bool quoted, TNameKind kind) {
  for (const QString& name : names) {
    if (!name.startsWith(typed, Qt::CaseInsensitive) || seen.contains(name)) continue;
    seen.insert(name);
    items << TCompletionItem{name, TSqlCompletion::insertion(name, quoted), kind};
  }
}

}  // namespace

QList<TTableRef> TablesNamedIn(const QString& statement) {
  const QList<TToken> t = Tokens(statement);
  QList<TTableRef> refs;
  // Reading past the end yields a default Other token, so lookahead needs no bounds checks.
  auto at = [&t](qsizetype i) { return i < t.size() ? t[i] : TToken{}; };
  for (qsizetype i = 0; i < t.size(); ++i) {
    // Only FROM and UPDATE take comma-separated lists; the other trigger words take a single
    // reference.
    const bool list = IsWord(t[i], "FROM") || IsWord(t[i], "UPDATE");
    if (!(list || IsWord(t[i], "JOIN") || IsWord(t[i], "INTO") || IsWord(t[i], "TABLE") ||
          IsWord(t[i], "DESCRIBE")))
      continue;
    qsizetype j = i + 1;
    for (;;) {
      // A keyword or a non-alias word ends the list. For example, in "FROM a WHERE", WHERE is not
      // taken as a table.
      if (at(j).kind != TToken::Name || EndsReference(at(j))) break;
      TTableRef ref;
      ref.table = at(j).text;
      ++j;
      if (at(j).kind == TToken::Dot && at(j + 1).kind == TToken::Name) {
        ref.database = ref.table;
        ref.table = at(j + 1).text;
        j += 2;
      }
      if (IsWord(at(j), "AS")) ++j;
      // "FROM db.t AS x, u" yields {db, t, x} and then {"", u, ""}; a keyword after the table is
      // not an alias.
      if (at(j).kind == TToken::Name && !EndsReference(at(j))) ref.alias = at(j++).text;
      if (!refs.contains(ref)) refs << ref;
      if (!list || at(j).kind != TToken::Comma) break;
      ++j;
    }
    // Scanning resumes at the token after the last reference, so a list's names are not tested as
    // trigger words.
    i = j - 1;
  }
  return refs;
}

const QStringList& TSqlCompletion::keywords() {
  static const QStringList words = [] {
    QStringList w;
    for (const char* k : kKeywords) w << QString::fromLatin1(k);
    return w;
  }();
  return words;
}

// Case-insensitive, so "select" counts as a keyword and is quoted on insertion.
bool TSqlCompletion::isKeyword(const QString& word) { return keywords().contains(word, Qt::CaseInsensitive); }

QString TSqlCompletion::insertion(const QString& name, bool quoted) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  // A name typed inside backticks stays quoted. Names that are not plain identifiers, or that are
  // keywords like "order", get QuoteName.
  if (!quoted && plain.match(name).hasMatch() && !isKeyword(name)) return name;
  return QuoteName(name);
}

TCompletion TSqlCompletion::at(const QStringList& lines, TTextPos caret) const {
  TCompletion out;
  // By default the start is the caret itself, meaning the item is inserted without replacing
  // anything.
  out.start = caret.column;
  if (caret.line < 0 || caret.line >= lines.size()) return out;

  // The word at the caret and the names before its dots, on the caret's line.
  bool open = false;
  const QList<TToken> t = Tokens(lines[caret.line].left(caret.column), &open);
  if (open) return out;  // in a string or a comment
  qsizetype k = t.size() - 1;
  bool quoted = false;
  // The typed word counts only when it ends exactly at the caret; after "FROM " the typed text is
  // empty and every name matches.
  if (k >= 0 && t[k].kind == TToken::Name && t[k].end == caret.column) {
    out.start = int(t[k].start);
    out.typed = t[k].text;
    quoted = t[k].quoted;
    --k;
  }
  QStringList qualifier;
  // The dot must touch the name before it, and at most two qualifiers are taken: "db.tbl.co" gives
  // typed "co" with qualifier [db, tbl].
  while (k >= 1 && t[k].kind == TToken::Dot && t[k].start == t[k - 1].end && t[k - 1].kind == TToken::Name &&
         qualifier.size() < 2) {
    qualifier.prepend(t[k - 1].text);
    k -= 2;
  }

  // The tables the statement under the caret names.
  QString statement;
  try {
    if (const std::optional<TSqlStatement> st = TStatementLocator(lines).at(caret)) statement = st->text;
  } catch (const EMyError&) {
    // If the statement cannot be located, the whole text is scanned for table names instead.
    statement = lines.join(u'\n');
  }
  const QList<TTableRef> refs = TablesNamedIn(statement);
  auto columnsOf = [this](const TTableRef& r) {
    // A reference without a database uses the current database_.
    return names_.columns(r.database.isEmpty() ? database_ : r.database, r.table);
  };

  QSet<QString> seen;
  if (qualifier.size() == 2) {
    AddNames(out.items, seen, names_.columns(qualifier[0], qualifier[1]), out.typed, quoted, TNameKind::Column);
  } else if (qualifier.size() == 1) {
    const QString& x = qualifier[0];
    bool found = false;
    // Aliases match without regard to case. Table names below match exactly, and are tried only
    // when no alias matched.
    for (const TTableRef& r : refs)
      if (!r.alias.isEmpty() && r.alias.compare(x, Qt::CaseInsensitive) == 0) {
        AddNames(out.items, seen, columnsOf(r), out.typed, quoted, TNameKind::Column);
        found = true;
      }
    if (!found)
      for (const TTableRef& r : refs)
        if (r.table == x) {
          AddNames(out.items, seen, columnsOf(r), out.typed, quoted, TNameKind::Column);
          found = true;
        }
    if (!found && names_.tables(database_).contains(x))
      AddNames(out.items, seen, names_.columns(database_, x), out.typed, quoted, TNameKind::Column);
    // A qualifier that names a database offers its tables as well, besides any columns found
    // above.
    if (names_.databases().contains(x)) AddNames(out.items, seen, names_.tables(x), out.typed, quoted, TNameKind::Table);
  } else {
    // Because seen keeps the first occurrence, a name that is both a column and a table is listed
    // once, as a column.
    for (const TTableRef& r : refs) AddNames(out.items, seen, columnsOf(r), out.typed, quoted, TNameKind::Column);
    AddNames(out.items, seen, names_.tables(database_), out.typed, quoted, TNameKind::Table);
    AddNames(out.items, seen, names_.databases(), out.typed, quoted, TNameKind::Database);
    if (!quoted)
      for (const QString& word : keywords())
        if (word.startsWith(out.typed, Qt::CaseInsensitive) && !seen.contains(word)) {
          seen.insert(word);
          out.items << TCompletionItem{word, word, TNameKind::Keyword};
        }
  }
  return out;
}
