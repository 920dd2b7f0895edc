/*
 * Turns the table or database selected in the tree into SQL text and opens it in a new SQL window.
 * The per-table commands go through TableCommand, which takes the current tree node and passes its
 * database and table name to a builder. If the builder throws EMyError, TableCommand shows the
 * server's message instead. The builders read column names (describe, show fields) or CREATE
 * statements (show create table). The INSERT, UPDATE and DELETE templates use the first column as
 * the key and one :marker parameter per column. GatherStructures builds a script for a whole
 * database: tables first, then the stored functions that views may call, then the views, each
 * placed after the views it names.
 */
#include "commands/GeneratedSql.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/WindowHost.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlLexer.h"
#include "db/SqlQuote.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Digits are ASCII only, but a letter is any Unicode letter, so a name like "größe" counts as a
// name character run.
bool IsNameChar(QChar c) {
  return c.isLetter() || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

// The common reserved words of MariaDB: a column or table named like one needs quotes.
const QSet<QString>& ReservedWords() {
  // Built once, on the first call. IsPlainName compares the upper-cased name against it.
  static const QSet<QString> words = [] {
    QSet<QString> w;
    for (const char* word :
         {"ACCESSIBLE", "ADD", "ALL", "ALTER", "ANALYZE", "AND", "AS", "ASC", "ASENSITIVE", "BEFORE", "BETWEEN",
          "BIGINT", "BINARY", "BLOB", "BOTH", "BY", "CALL", "CASCADE", "CASE", "CHANGE", "CHAR", "CHARACTER",
          "CHECK", "COLLATE", "COLUMN", "CONDITION", "CONSTRAINT", "CONTINUE", "CONVERT", "CREATE", "CROSS",
          "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR",
          "DATABASE", "DATABASES", "DAY_HOUR", "DAY_MICROSECOND", "DAY_MINUTE", "DAY_SECOND", "DEC", "DECIMAL",
          "DECLARE", "DEFAULT", "DELAYED", "DELETE", "DESC", "DESCRIBE", "DETERMINISTIC", "DISTINCT",
          "DISTINCTROW", "DIV", "DOUBLE", "DROP", "DUAL", "EACH", "ELSE", "ELSEIF", "ENCLOSED", "ESCAPED",
          "EXCEPT", "EXISTS", "EXIT", "EXPLAIN", "FALSE", "FETCH", "FLOAT", "FOR", "FORCE", "FOREIGN", "FROM",
          "FULLTEXT", "GENERAL", "GRANT", "GROUP", "HAVING", "HIGH_PRIORITY", "HOUR_MICROSECOND", "HOUR_MINUTE",
          "HOUR_SECOND", "IF", "IGNORE", "IN", "INDEX", "INFILE", "INNER", "INOUT", "INSENSITIVE", "INSERT", "INT",
          "INTEGER", "INTERSECT", "INTERVAL", "INTO", "IS", "ITERATE", "JOIN", "KEY", "KEYS", "KILL", "LEADING",
          "LEAVE", "LEFT", "LIKE", "LIMIT", "LINEAR", "LINES", "LOAD", "LOCALTIME", "LOCALTIMESTAMP", "LOCK",
          "LONG", "LONGBLOB", "LONGTEXT", "LOOP", "LOW_PRIORITY", "MATCH", "MAXVALUE", "MEDIUMBLOB", "MEDIUMINT",
          "MEDIUMTEXT", "MINUTE_MICROSECOND", "MINUTE_SECOND", "MOD", "MODIFIES", "NATURAL", "NOT",
          "NO_WRITE_TO_BINLOG", "NULL", "NUMERIC", "OFFSET", "ON", "OPTIMIZE", "OPTION", "OPTIONALLY", "OR",
          "ORDER", "OUT", "OUTER", "OUTFILE", "OVER", "PARTITION", "PRECISION", "PRIMARY", "PROCEDURE", "PURGE",
          "RANGE", "READ", "READS", "READ_WRITE", "REAL", "RECURSIVE", "REFERENCES", "REGEXP", "RELEASE",
          "RENAME", "REPEAT", "REPLACE", "REQUIRE", "RESIGNAL", "RESTRICT", "RETURN", "RETURNING", "REVOKE",
          "RIGHT", "RLIKE", "ROWS", "SCHEMA", "SCHEMAS", "SECOND_MICROSECOND", "SELECT", "SENSITIVE", "SEPARATOR",
          "SET", "SHOW", "SIGNAL", "SMALLINT", "SPATIAL", "SPECIFIC", "SQL", "SQLEXCEPTION", "SQLSTATE",
          "SQLWARNING", "SQL_BIG_RESULT", "SQL_CALC_FOUND_ROWS", "SQL_SMALL_RESULT", "SSL", "STARTING",
          "STRAIGHT_JOIN", "TABLE", "TERMINATED", "THEN", "TINYBLOB", "TINYINT", "TINYTEXT", "TO", "TRAILING",
          "TRIGGER", "TRUE", "UNDO", "UNION", "UNIQUE", "UNLOCK", "UNSIGNED", "UPDATE", "USAGE", "USE", "USING",
          "UTC_DATE", "UTC_TIME", "UTC_TIMESTAMP", "VALUES", "VARBINARY", "VARCHAR", "VARCHARACTER", "VARYING",
          "WHEN", "WHERE", "WHILE", "WINDOW", "WITH", "WRITE", "XOR", "YEAR_MONTH", "ZEROFILL"})
      w.insert(QString::fromLatin1(word));
    return w;
  }();
  return words;
}

// The parameter marker of a column: ":" + the name, its characters that cannot stand in a
// marker written as "_".
QString Marker(const QString& column) {
  // Example: column "unit price" gives ":unit_price", while "a$b" keeps its $ and gives ":a$b".
  QString m = column;
  for (QChar& c : m)
    if (!IsNameChar(c)) c = u'_';
  return u':' + m;
}

// Example: column qty gives "qty = :qty". A reserved or unusual name is quoted through QuoteName
// on the left, but its marker stays bare.
QString Assignment(const QString& column) { return SqlTextName(column) + QStringLiteral(" = ") + Marker(column); }

// Opens sql on the database's connection and returns column 0 of every row as text, in row order.
// An empty result gives an empty list.
QStringList FirstColumn(TDatabaseNode& database, const QString& sql) {
  TMyQuery q(database.Connection());
  q.Open(sql);
  QStringList out;
  for (int r = 0; r < q.rowCount(); ++r) out << q.cellText(r, 0);
  return out;
}

// Column 1 of the first row of "show create table".
QString CreateStatement(TDatabaseNode& database, const QString& table) {
  TMyQuery q(database.Connection());
  q.Open(QStringLiteral("show create table ") + Qualified(database.Name, table));
  // A result with no row, or with fewer than two columns, becomes an EMyError naming the table.
  if (q.rowCount() == 0 || q.FieldCount() < 2) throw EMyError(QStringLiteral("No CREATE statement for ") + table);
  return q.cellText(0, 1);
}

// Quoting of identifiers off for the life of the object; on again however it ends.
class QuotingOff {
public:
  explicit QuotingOff(TDatabaseNode& database) : db_(database) {
    db_.ExecSilent(QStringLiteral("set sql_quote_show_create=0"));
  }
  // Sets 1 rather than the value in force before construction, so a session that already had
  // quoting off ends with it on.
  ~QuotingOff() { db_.ExecSilent(QStringLiteral("set sql_quote_show_create=1")); }

private:
  TDatabaseNode& db_;
};

// Starts at index 1 because the first column is taken as the key and left out of the SET list.
// Example: {id, name, qty} gives "name = :name, " CRLF "qty = :qty". A list of one or no columns
// gives an empty string.
QString ColumnLines(const QStringList& columns) {
  QStringList lines;
  for (qsizetype i = 1; i < columns.size(); ++i) lines << Assignment(columns.at(i));
  return lines.join(QStringLiteral(", ") + kCrLf);
}

struct TableTarget {
  TTreeItem* item = nullptr;
  TTableNode* table = nullptr;
  TDatabaseNode* database = nullptr;
};

TableTarget CurrentTable(TMainState& state) {
  TableTarget t;
  t.item = state.CurrentNode;
  // table stays null when the current node is not a table node. database is looked up from the
  // same node; TableCommand checks both.
  t.table = t.item ? t.item->as<TTableNode>() : nullptr;
  t.database = DatabaseNodeOf(t.item);
  return t;
}

// Builds the text for the current table and opens it; the server's message on failure.
void TableCommand(TMainState& state, const std::function<QString(TDatabaseNode&, const QString&)>& build) {
  const TableTarget t = CurrentTable(state);
  // With nothing selected, or a node that is not a table, the command does nothing and shows no
  // message.
  if (!t.table || !t.database) return;
  QString text;
  try {
    text = build(*t.database, t.table->Name);
  } catch (const EMyError& e) {
    // Only EMyError is caught: its message is shown and no window opens.
    ShowError(e.message());
    return;
  }
  // The window is opened under the table's tree path. Without a host, the built text is dropped.
  if (state.host()) state.host()->NewSqlWindow(text, t.table->TreePath);
}

}  // namespace

// Examples: "qty_2" and "12a" are plain. "123" is not, because it is all digits. "Select" is not,
// because the check upper-cases it. An empty name is never plain.
bool IsPlainName(const QString& name) {
  if (name.isEmpty()) return false;
  bool allDigits = true;
  for (QChar c : name) {
    if (!IsNameChar(c)) return false;
    if (c < u'0' || c > u'9') allDigits = false;
  }
  return !allDigits && !ReservedWords().contains(name.toUpper());
}

QString SqlTextName(const QString& name) { return IsPlainName(name) ? name : QuoteName(name); }

// Example for table t with columns {id, name}: "DELETE FROM t WHERE " CRLF "id = :id". With no
// columns, the WHERE clause is left empty.
QString DeleteSqlText(const QString& table, const QStringList& columns) {
  QString text = QStringLiteral("DELETE FROM ") + SqlTextName(table) + QStringLiteral(" WHERE ") + kCrLf;
  if (!columns.isEmpty()) text += Assignment(columns.first());
  return text;
}

QString InsertSqlText(const QString& table, const QStringList& columns) {
  // The first column is not set (see ColumnLines), so {id, name} gives "INSERT INTO t SET " CRLF
  // "name = :name".
  return QStringLiteral("INSERT INTO ") + SqlTextName(table) + QStringLiteral(" SET ") + kCrLf + ColumnLines(columns);
}

QString ModifySqlText(const QString& table, const QStringList& columns) {
  QString text = QStringLiteral("UPDATE ") + SqlTextName(table) + QStringLiteral(" SET ") + kCrLf + ColumnLines(columns);
  // columns.value(0) gives an empty name on an empty list instead of reading out of range. With
  // {id, name, qty}, the text ends with "WHERE id = :id".
  return text + kCrLf + QStringLiteral("WHERE ") + Assignment(columns.value(0));
}

QString FieldNamesText(const QStringList& columns) {
  QStringList names;
  for (const QString& c : columns) names << SqlTextName(c);
  // Example: {id, order} gives "(id, " followed by order quoted through QuoteName, then ")".
  return u'(' + names.join(QStringLiteral(", ")) + u')';
}

QStringList DescribeColumns(TDatabaseNode& database, const QString& table) {
  return FirstColumn(database, QStringLiteral("describe ") + Qualified(database.Name, table));
}

QStringList ShowFieldNames(TDatabaseNode& database, const QString& table) {
  return FirstColumn(database, QStringLiteral("show fields from ") + Qualified(database.Name, table));
}

QString ExtractStructure(TDatabaseNode& database, const QString& table) {
  // Quoting is off only while the CREATE statement is read, so names come out bare. The destructor
  // turns it back on, also when CreateStatement throws.
  QuotingOff off(database);
  return CreateStatement(database, table);
}

QStringList OrderViews(const QStringList& views, const QHash<QString, QString>& definitions) {
  QHash<QString, QString> byKey;  // lower-case name -> name
  for (const QString& v : views) byKey.insert(v.toLower(), v);
  // The other views each definition names.
  QHash<QString, QSet<QString>> uses;
  // Scans each definition token by token. Quoted strings and comments are skipped, so a view name
  // inside a literal or comment is not a dependency. Backtick names and bare words are looked up
  // without regard to case.
  for (const QString& v : views) {
    const QString text = definitions.value(v);
    QSet<QString>& used = uses[v];
    for (qsizetype i = 0; i < text.size();) {
      const QChar c = text[i];
      if (c == u'\'' || c == u'"') {
        i = SqlLexer::skipQuoted(text, i);
      } else if (const qsizetype end = SqlLexer::commentEnd(text, i); end > i) {
        i = end;
      } else if (c == u'`') {
        const qsizetype end = SqlLexer::skipQuoted(text, i);
        // Takes the text between the backticks and makes doubled backticks single. std::max keeps
        // the length from going negative on a short or unclosed name.
        const QString name = text.mid(i + 1, std::max<qsizetype>(0, end - i - 2)).replace(QStringLiteral("``"), QStringLiteral("`"));
        // A view that names itself is not counted as its own dependency.
        if (const QString other = byKey.value(name.toLower()); !other.isEmpty() && other != v) used.insert(other);
        i = end;
      } else if (SqlLexer::isWordChar(c)) {
        qsizetype end = i;
        while (end < text.size() && SqlLexer::isWordChar(text[end])) ++end;
        if (const QString other = byKey.value(text.mid(i, end - i).toLower()); !other.isEmpty() && other != v)
          used.insert(other);
        i = end;
      } else {
        ++i;
      }
    }
  }
  QStringList left = views;
  // Sorting first makes the order deterministic: among views whose dependencies are all placed,
  // the alphabetically first is taken.
  std::sort(left.begin(), left.end());
  QStringList order;
  QSet<QString> placed;
  while (!left.isEmpty()) {
    qsizetype pick = 0;  // a cycle: the first by name
    for (qsizetype i = 0; i < left.size(); ++i) {
      const QSet<QString>& used = uses.value(left.at(i));
      // Example: for views {a, b} where a selects from b, a still waits on b, and b needs nothing,
      // so b is placed first, then a. The result is {b, a}.
      if (std::all_of(used.begin(), used.end(), [&](const QString& u) { return placed.contains(u); })) {
        pick = i;
        break;
      }
    }
    placed.insert(left.at(pick));
    order << left.takeAt(pick);
  }
  return order;
}

namespace {

// The views of the database with their definitions; none on a server without information_schema.
QHash<QString, QString> ViewDefinitions(TDatabaseNode& database) {
  QHash<QString, QString> out;
  // Any EMyError is swallowed. A failed query then returns no definitions, and GatherStructures
  // treats every name as a table.
  try {
    TMyQuery q(database.Connection());
    q.Open(QStringLiteral("select TABLE_NAME, VIEW_DEFINITION from information_schema.VIEWS where TABLE_SCHEMA = ") +
           QuoteValue(database.Name, database.Connection()));
    for (int r = 0; r < q.rowCount(); ++r) out.insert(q.cellText(r, 0), q.cellText(r, 1));
  } catch (const EMyError&) {
  }
  return out;
}

// The CREATE statements of the database's stored functions (column 2 of "show create function"),
// which views may call; those that cannot be read are left out.
QStringList FunctionStatements(TDatabaseNode& database) {
  QStringList out;
  QStringList names;
  try {
    names = FirstColumn(database, QStringLiteral("select ROUTINE_NAME from information_schema.ROUTINES where ROUTINE_SCHEMA = ") +
                                      QuoteValue(database.Name, database.Connection()) +
                                      QStringLiteral(" and ROUTINE_TYPE = 'FUNCTION' order by ROUTINE_NAME"));
  } catch (const EMyError&) {
    // If the listing fails, no functions are returned. Otherwise functions come in name order.
    return out;
  }
  for (const QString& name : names) {
    try {
      TMyQuery q(database.Connection());
      q.Open(QStringLiteral("show create function ") + Qualified(database.Name, name));
      // Column index 2 holds the CREATE statement. A NULL there, or a query that throws, skips
      // just that function.
      if (q.rowCount() && q.FieldCount() > 2 && !q.cellIsNull(0, 2)) out << q.cellText(0, 2);
    } catch (const EMyError&) {
    }
  }
  return out;
}

}  // namespace

TStructures GatherStructures(TDatabaseNode& database, TStructureQuoting quoting) {
  std::optional<QuotingOff> off;
  // The optional holds the QuotingOff until return, so for Unquoted, quoting stays off for the
  // whole gather, including when it throws.
  if (quoting == TStructureQuoting::Unquoted) off.emplace(database);
  const QStringList all =
      FirstColumn(database, QStringLiteral("show tables from ") + QuoteName(database.Name));
  const QHash<QString, QString> definitions = ViewDefinitions(database);
  QStringList tables, views;
  for (const QString& name : all) (definitions.contains(name) ? views : tables) << name;
  TStructures out;
  QString tableText, viewText;
  // Tables come first, then views in OrderViews order. A CreateStatement failure on any of them
  // propagates and ends the gather.
  for (const QString& name : tables + OrderViews(views, definitions)) {
    const QString statement = CreateStatement(database, name);
    out.names << name;
    out.statements << statement;
    (definitions.contains(name) ? viewText : tableText) += statement + u';' + kCrLf + kCrLf + kCrLf;
  }
  // An empty database gives empty names, statements and text, without the FOREIGN_KEY_CHECKS
  // lines.
  if (out.names.isEmpty()) return out;
  QString functionText;
  // Functions are included only when there are views, since they are there for views that call
  // them.
  if (!views.isEmpty()) {
    const QStringList functions = FunctionStatements(database);
    // DELIMITER ;; lets a function body contain ; without ending the statement, for clients that
    // honour DELIMITER.
    if (!functions.isEmpty())
      functionText = QStringLiteral("DELIMITER ;;") + kCrLf + functions.join(QStringLiteral(";;") + kCrLf) +
                     QStringLiteral(";;") + kCrLf + QStringLiteral("DELIMITER ;") + kCrLf + kCrLf + kCrLf;
  }
  // Foreign key checks are off around the script, so tables can be created in listing order even
  // when one references a table created later. Functions come before views so that views calling
  // them can be created.
  out.text = QStringLiteral("SET FOREIGN_KEY_CHECKS=0;") + kCrLf + kCrLf + kCrLf + tableText + functionText + viewText +
             QStringLiteral("SET FOREIGN_KEY_CHECKS=1;") + kCrLf;
  return out;
}

void acExtractStructureExecute(TMainState& state) {
  TableCommand(state, [](TDatabaseNode& db, const QString& table) { return ExtractStructure(db, table); });
}

void acMakeInsertExecute(TMainState& state) {
  TableCommand(state, [](TDatabaseNode& db, const QString& table) {
    return InsertSqlText(table, DescribeColumns(db, table));
  });
}

void acMakeModifyExecute(TMainState& state) {
  TableCommand(state, [](TDatabaseNode& db, const QString& table) {
    return ModifySqlText(table, DescribeColumns(db, table));
  });
}

void acMakeDeleteExecute(TMainState& state) {
  TableCommand(state, [](TDatabaseNode& db, const QString& table) {
    return DeleteSqlText(table, DescribeColumns(db, table));
  });
}

void acExtractFieldNamesExecute(TMainState& state) {
  TableCommand(state, [](TDatabaseNode& db, const QString& table) {
    return FieldNamesText(ShowFieldNames(db, table));
  });
}

void acExtractStructuresExecute(TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  TTreeItem* dbItem = FindDatabaseNode(item);
  // Nothing happens when no database node is found from the current node.
  TDatabaseNode* database = dbItem ? dbItem->as<TDatabaseNode>() : nullptr;
  if (!database) return;
  TStructures gathered;
  try {
    // Quoted leaves sql_quote_show_create as the session has it, unlike ExtractStructure, which
    // turns it off.
    gathered = GatherStructures(*database, TStructureQuoting::Quoted);
  } catch (const EMyError& e) {
    ShowError(e.message());
    return;
  }
  // The folder that follows "tables" under the database: the SQL objects folder.
  TTreeItem* folder = nullptr;
  // i + 1 < childCount makes sure child(i + 1) exists, and the last TTablesNode child wins.
  // Without such a folder, no window opens even though the script was built.
  for (int i = 0; i + 1 < dbItem->childCount(); ++i)
    if (dbItem->child(i)->as<TTablesNode>()) folder = dbItem->child(i + 1);
  if (!folder) return;
  // The selection moves to that folder before the window opens, and the window is tied to the
  // folder's path.
  state.CurrentNode = folder;
  if (state.host()) state.host()->NewSqlWindow(gathered.text, NodePath(folder));
}
