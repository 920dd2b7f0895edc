/*
 * Tree commands for trigger, procedure and function items that need no window.
 * acDropRoutineExecute checks the item, asks for confirmation, runs DropSql of RoutineNameOf on
 * the database's connection and then refills the enclosing folder through RefreshRoutineFolder,
 * which picks the fill by kind.
 */
#include "routines/RoutineCommands.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "routines/RoutineDefinition.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

bool RoutineKindOfItem(const TTreeItem* item, TRoutineKind* kind) {
  if (!item) return false;
  const QString k = item->kind();
  // The node kind and the folder kind both match, so a folder item also yields its kind; *kind is
  // left untouched when nothing matches.
  for (TRoutineKind candidate : {TRoutineKind::Trigger, TRoutineKind::Procedure, TRoutineKind::Function}) {
    if (k == RoutineNodeKind(candidate) || k == RoutineFolderKind(candidate)) {
      *kind = candidate;
      return true;
    }
  }
  return false;
}

TRoutineName RoutineNameOf(const TTreeItem* item) {
  TRoutineName name;
  auto* node = item ? item->as<TRoutineNode>() : nullptr;
  // A folder item passes RoutineKindOfItem but is no TRoutineNode, so it gets the
  // default-constructed name.
  if (!node || !RoutineKindOfItem(item, &name.kind)) return name;
  name.name = node->Name;
  name.database = node->Database;
  // When the node carries no database of its own, the nearest database node above it supplies one.
  if (name.database.isEmpty())
    if (TDatabaseNode* db = DatabaseNodeOf(item)) name.database = db->Name;
  return name;
}

void RefreshRoutineFolder(TMainState& state, TTreeItem* folderItem) {
  TRoutineKind kind;
  auto* folder = folderItem ? folderItem->as<TFolderNode>() : nullptr;
  if (!folder || !RoutineKindOfItem(folderItem, &kind)) return;
  folder->InitDone = false;
  switch (kind) {
    case TRoutineKind::Trigger: FillTriggers(state, folderItem); break;
    case TRoutineKind::Procedure: FillProcedures(state, folderItem); break;
    case TRoutineKind::Function: FillFunctions(state, folderItem); break;
  }
}

void acDropRoutineExecute(TMainState& state, TRoutineKind kind) {
  TTreeItem* item = state.CurrentNode;
  TRoutineKind itemKind;
  // The item's kind must equal the command's, so "Drop trigger" on a procedure node does nothing.
  if (!item || !item->as<TRoutineNode>() || !RoutineKindOfItem(item, &itemKind) || itemKind != kind) return;
  TDatabaseNode* database = DatabaseNodeOf(item);
  if (!database) return;
  if (!Confirm(QStringLiteral("You are going to drop the ") + RoutineKindWord(kind) + QStringLiteral("! Are you sure?")))
    return;
  // The folder is taken before the drop and held in a QPointer, which turns null if that object is
  // destroyed meanwhile; it is refreshed whether the drop failed or not.
  QPointer<TTreeItem> folder = FindAncestorOfKind(item, RoutineFolderKind(kind));
  try {
    database->Connection()->ExecSQL(DropSql(RoutineNameOf(item)));
  } catch (const EMyError& e) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message());
  }
  if (folder) RefreshRoutineFolder(state, folder);
}
