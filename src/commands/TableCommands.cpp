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
  return database.ExecSilent(QStringLiteral("use ") + QuoteName(database.Name)) == 0;
}

// The tables folder that holds a table item, read again.
void RefreshFolderOf(TMainState& state, TTreeItem* tableItem) {
  if (TTreeItem* folder = FindAncestorOfKind(tableItem, QStringLiteral("TTablesNode"))) RefreshTables(state, folder);
}

}  // namespace

void acDropTableExecute(TMainState& state) {
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  if (!Confirm(QStringLiteral("You are going to drop the table! Are you sure?"))) return;
  if (UseDatabase(*t.database)) t.database->ExecSilent(QStringLiteral("drop table if exists ") + QuoteName(t.table->Name));
  RefreshFolderOf(state, t.item);
}

void acEmptyTableExecute(TMainState& state) {
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  if (!Confirm(QStringLiteral("You are going to empty the table! Are you sure?"))) return;
  if (UseDatabase(*t.database)) t.database->ExecSilent(QStringLiteral("delete from ") + QuoteName(t.table->Name));
  ReloadTable(state, t.item);
}

void acRenameTableExecute(TMainState& state) {
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  try {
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
  if (engine.isEmpty() || !TableEngines().contains(engine)) return;
  const TTableTarget t = CurrentTable(state);
  if (!t) return;
  try {
    if (UseDatabase(*t.database))
      t.database->ExecSilent(QStringLiteral("alter table ") + QuoteName(t.table->Name) + QStringLiteral(" ENGINE = ") + engine);
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't change table type!"));
  }
}
