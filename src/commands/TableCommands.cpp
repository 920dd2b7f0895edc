/*
 * Table context-menu commands act on CurrentNode: CurrentTable finds the item, its table node and
 * the database above it, and each command stops when either node is missing. Statements that name
 * the table bare run only after UseDatabase succeeds. IsViewOnServer brings the view mark up to
 * date before a drop or a refusal. Drop and Rename read the tables folder again, Empty reloads the
 * table, and Change table type refreshes nothing.
 */
#include "commands/TableCommands.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "commands/DatabaseCommands.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

#include <QPointer>

namespace {

// False unless both the table node and its database were found; item may be set without them.
struct TTableTarget {
  TTreeItem* item = nullptr;
  TTableNode* table = nullptr;
  TDatabaseNode* database = nullptr;
  explicit operator bool() const { return table && database; }
};

TTableTarget CurrentTable(const TMainState& state) {
  TTableTarget t;
  t.item = state.CurrentNode;
  t.table = t.item ? t.item->as<TTableNode>() : nullptr;
  t.database = DatabaseNodeOf(t.item);
  return t;
}

// "use" the table's database; false when the server refused it.
bool UseDatabase(TDatabaseNode& database) {
  // The result of ExecSilent is compared with 0; any other value counts as a refusal.
  return database.ExecSilent(QStringLiteral("use ") + QuoteName(database.Name)) == 0;
}

// The tables folder that holds a table item, read again.
void RefreshFolderOf(TMainState& state, TTreeItem* tableItem) {
  // A table item outside any tables folder leaves nothing refreshed.
  if (TTreeItem* folder = FindAncestorOfKind(tableItem, QStringLiteral("TTablesNode"))) RefreshTables(state, folder);
}

}  // namespace

bool IsViewOnServer(TDatabaseNode& database, TTableNode& table) {
  try {
    TMyConnection* conn = database.Connection();
    TMyQuery q(conn);
    // The names go in as quoted string values, not identifiers, because they are compared with
    // column contents.
    q.Open(QStringLiteral("select TABLE_TYPE from information_schema.TABLES where TABLE_SCHEMA = ") +
           QuoteValue(database.Name, conn) + QStringLiteral(" and TABLE_NAME = ") + QuoteValue(table.Name, conn));
    // No row keeps the previous mark; a TABLE_TYPE containing VIEW in any case sets it, any other
    // type clears it.
    if (q.rowCount() > 0) table.IsView = q.cellText(0, 0).contains(QLatin1String("VIEW"), Qt::CaseInsensitive);
  } catch (const EMyError&) {
    // A server without information_schema (before version 5) has no views either.
  }
  return table.IsView;
}

bool RefusedOnView(TDatabaseNode& database, TTableNode& table, const QString& command) {
  if (!IsViewOnServer(database, table)) return false;
  ShowMessage(u'[' + table.Name + QStringLiteral("] is a view, not a table! ") + command +
              QStringLiteral(" does not apply to views."));
  return true;
}

void acDropTableExecute(TMainState& state) {
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  if (!Confirm(QStringLiteral("You are going to drop the table! Are you sure?"))) return;
  // A view is dropped by its full name, so no use is needed; a table waits for UseDatabase, and
  // when that fails nothing is dropped but the folder is still read.
  if (IsViewOnServer(*t.database, *t.table))
    t.database->ExecSilent(QStringLiteral("drop view if exists ") + QuoteName(t.database->Name) + u'.' +
                           QuoteName(t.table->Name));
  else if (UseDatabase(*t.database))
    t.database->ExecSilent(QStringLiteral("drop table if exists ") + QuoteName(t.table->Name));
  RefreshFolderOf(state, t.item);
}

void acEmptyTableExecute(TMainState& state) {
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  if (RefusedOnView(*t.database, *t.table, QStringLiteral("Empty table"))) return;
  if (!Confirm(QStringLiteral("You are going to empty the table! Are you sure?"))) return;
  if (UseDatabase(*t.database)) t.database->ExecSilent(QStringLiteral("delete from ") + QuoteName(t.table->Name));
  // Reloaded even when use failed and no delete was sent.
  ReloadTable(state, t.item);
}

void acRenameTableExecute(TMainState& state) {
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  try {
    // The use is tried before the prompt; when it fails the dialog still appears but no rename is
    // sent.
    const bool used = UseDatabase(*t.database);
    TTextInputRequest request;
    request.caption = QStringLiteral("Input new name");
    request.value = t.table->Name;
    const TTextInputResult answer = prompter().inputText(request);
    if (!answer.accepted) return;
    if (IsIllegalRenameName(answer.value)) {
      ShowMessage(QStringLiteral("Empty name or illegal character in the name!!"));
      return;
    }
    if (used)
      t.database->ExecSilent(QStringLiteral("rename table ") + QuoteName(t.table->Name) + QStringLiteral(" to ") +
                             QuoteName(answer.value));
    RefreshFolderOf(state, t.item);
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't rename table!"));
  }
}

const QStringList& TableEngines() {
  static const QStringList engines{QStringLiteral("InnoDB"), QStringLiteral("MyISAM"), QStringLiteral("Memory"),
                                   QStringLiteral("MERGE"),  QStringLiteral("ISAM"),   QStringLiteral("BDB")};
  return engines;
}

void acChangeTableTypeExecute(TMainState& state, const QString& engine) {
  // The list check keeps any other text out of the ENGINE clause, which is sent unquoted.
  if (engine.isEmpty() || !TableEngines().contains(engine)) return;
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  if (RefusedOnView(*t.database, *t.table, QStringLiteral("Change table type"))) return;
  try {
    if (UseDatabase(*t.database))
      t.database->ExecSilent(QStringLiteral("alter table ") + QuoteName(t.table->Name) + QStringLiteral(" ENGINE = ") + engine);
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't change table type!"));
  }
}
