#include "commands/GeneratedSql.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/WindowHost.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <functional>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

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
  for (qsizetype i = 1; i < columns.size(); ++i) lines << columns.at(i) + QStringLiteral(" = :") + columns.at(i);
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

QString DeleteSqlText(const QString& table, const QStringList& columns) {
  QString text = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + kCrLf;
  if (!columns.isEmpty()) text += columns.first() + QStringLiteral(" = :") + columns.first();
  return text;
}

QString InsertSqlText(const QString& table, const QStringList& columns) {
  return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" SET ") + kCrLf + ColumnLines(columns);
}

QString ModifySqlText(const QString& table, const QStringList& columns) {
  QString text = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + kCrLf + ColumnLines(columns);
  const QString first = columns.value(0);
  return text + kCrLf + QStringLiteral("WHERE ") + first + QStringLiteral(" = :") + first;
}

QString FieldNamesText(const QStringList& columns) { return u'(' + columns.join(QStringLiteral(", ")) + u')'; }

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
  for (const QString& name : FirstColumn(database, QStringLiteral("show tables;"))) {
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
