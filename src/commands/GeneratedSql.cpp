#include "commands/GeneratedSql.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/WindowHost.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QSet>

#include <functional>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool IsNameChar(QChar c) {
  return c.isLetter() || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

// The common reserved words of MariaDB: a column or table named like one needs quotes.
const QSet<QString>& ReservedWords() {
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
  QString m = column;
  for (QChar& c : m)
    if (!IsNameChar(c)) c = u'_';
  return u':' + m;
}

QString Assignment(const QString& column) { return SqlTextName(column) + QStringLiteral(" = ") + Marker(column); }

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
  if (q.rowCount() == 0 || q.FieldCount() < 2) throw EMyError(QStringLiteral("No CREATE statement for ") + table);
  return q.cellText(0, 1);
}

// Quoting of identifiers off for the life of the object; on again however it ends.
class QuotingOff {
public:
  explicit QuotingOff(TDatabaseNode& database) : db_(database) {
    db_.ExecSilent(QStringLiteral("set sql_quote_show_create=0"));
  }
  ~QuotingOff() { db_.ExecSilent(QStringLiteral("set sql_quote_show_create=1")); }

private:
  TDatabaseNode& db_;
};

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
  t.table = t.item ? t.item->as<TTableNode>() : nullptr;
  t.database = DatabaseNodeOf(t.item);
  return t;
}

// Builds the text for the current table and opens it; the server's message on failure.
void TableCommand(TMainState& state, const std::function<QString(TDatabaseNode&, const QString&)>& build) {
  const TableTarget t = CurrentTable(state);
  if (!t.table || !t.database) return;
  QString text;
  try {
    text = build(*t.database, t.table->Name);
  } catch (const EMyError& e) {
    ShowError(e.message());
    return;
  }
  if (state.host()) state.host()->NewSqlWindow(text, t.table->TreePath);
}

}  // namespace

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

QString DeleteSqlText(const QString& table, const QStringList& columns) {
  QString text = QStringLiteral("DELETE FROM ") + SqlTextName(table) + QStringLiteral(" WHERE ") + kCrLf;
  if (!columns.isEmpty()) text += Assignment(columns.first());
  return text;
}

QString InsertSqlText(const QString& table, const QStringList& columns) {
  return QStringLiteral("INSERT INTO ") + SqlTextName(table) + QStringLiteral(" SET ") + kCrLf + ColumnLines(columns);
}

QString ModifySqlText(const QString& table, const QStringList& columns) {
  QString text = QStringLiteral("UPDATE ") + SqlTextName(table) + QStringLiteral(" SET ") + kCrLf + ColumnLines(columns);
  return text + kCrLf + QStringLiteral("WHERE ") + Assignment(columns.value(0));
}

QString FieldNamesText(const QStringList& columns) {
  QStringList names;
  for (const QString& c : columns) names << SqlTextName(c);
  return u'(' + names.join(QStringLiteral(", ")) + u')';
}

QStringList DescribeColumns(TDatabaseNode& database, const QString& table) {
  return FirstColumn(database, QStringLiteral("describe ") + Qualified(database.Name, table));
}

QStringList ShowFieldNames(TDatabaseNode& database, const QString& table) {
  return FirstColumn(database, QStringLiteral("show fields from ") + Qualified(database.Name, table));
}

QString ExtractStructure(TDatabaseNode& database, const QString& table) {
  QuotingOff off(database);
  return CreateStatement(database, table);
}

TStructures GatherStructures(TDatabaseNode& database, TStructureQuoting quoting) {
  std::optional<QuotingOff> off;
  if (quoting == TStructureQuoting::Unquoted) off.emplace(database);
  TStructures out;
  for (const QString& name : FirstColumn(database, QStringLiteral("show tables from ") + QuoteName(database.Name))) {
    const QString statement = CreateStatement(database, name);
    out.names << name;
    out.statements << statement;
    out.text += statement + u';' + kCrLf + kCrLf + kCrLf;
  }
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
  TDatabaseNode* database = dbItem ? dbItem->as<TDatabaseNode>() : nullptr;
  if (!database) return;
  TStructures gathered;
  try {
    gathered = GatherStructures(*database, TStructureQuoting::Unquoted);
  } catch (const EMyError& e) {
    ShowError(e.message());
    return;
  }
  // The folder that follows "tables" under the database: the SQL objects folder.
  TTreeItem* folder = nullptr;
  for (int i = 0; i + 1 < dbItem->childCount(); ++i)
    if (dbItem->child(i)->as<TTablesNode>()) folder = dbItem->child(i + 1);
  if (!folder) return;
  state.CurrentNode = folder;
  if (state.host()) state.host()->NewSqlWindow(gathered.text, NodePath(folder));
}
