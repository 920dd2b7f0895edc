/*
 * Opens SQL editor windows, either for saved SQL items of the tree or for text that is not saved
 * anywhere, and binds the tree's context-menu commands on SQL objects. OpenSqlWindow climbs from a
 * saved item through its "sql" folder to the database, then lets the window manager open or reuse
 * the window for that item. OpenUnlisted builds a window directly on a database item and adds it
 * as a plain window. Both run the editor-height rule for a new window. The menu handlers capture
 * the state and the window manager by pointer, so both must outlive the menu.
 */
#include "windows/sql/ui/SqlWindows.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "tree/ui/ObjectWindows.h"
#include "commands/GeneratedSql.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "tree/ui/TreeContextMenu.h"
#include "windows/sql/SavedSql.h"
#include "windows/sql/ui/SqlEditor.h"
#include "windows/sql/ui/frmSql.h"
#include "windows/sql/ui/frmUndelete.h"

#include <QMdiSubWindow>
#include <QTimer>

namespace {

// The path of the database's "sql" folder: the folder item's own path, or the one it gets
// when the database is opened.
QString SqlFolderPath(TTreeItem* databaseItem) {
  // The first child that is a TSQLsNode gives the path. With no such child, the path is built from
  // the database prefix.
  for (int i = 0; i < databaseItem->childCount(); ++i)
    if (auto* folder = databaseItem->child(i)->as<TSQLsNode>()) return folder->TreePath;
  return DatabasePrefix(databaseItem) + QStringLiteral("sql");
}

// The editor height rule needs the window's final size: after it has been shown.
void AdjustHeightWhenShown(TfrmSql* window) {
  // The QPointer guards the deferred call: if the window is deleted before the zero-delay timer
  // fires, w is null and nothing runs.
  QPointer<TfrmSql> w = window;
  window->AdjustEditorHeight();
  // The first call uses the size the window has now. The zero-delay single shot runs again once
  // pending events are handled, after the frame has given the window its final size.
  QTimer::singleShot(0, window, [w] {
    if (w) w->AdjustEditorHeight();
  });
}

TfrmSql* OpenUnlisted(TMainState& state, TObjectWindowManager& windows, TTreeItem* databaseItem, const QString& text,
                      const QString& caption) {
  // A null item, or one that is not a database, returns null without opening anything.
  auto* database = databaseItem ? databaseItem->as<TDatabaseNode>() : nullptr;
  if (!database) return nullptr;
  // The window carries only the database's folder path and no object item, so it is not tied to
  // any tree node.
  auto* window = new TfrmSql(state, database, SqlFolderPath(databaseItem), nullptr);
  window->setCaption(caption);
  window->editor->setPlainText(text, /*loaded=*/true);
  windows.AddPlainWindow(window);
  AdjustHeightWhenShown(window);
  window->editor->setFocus();
  return window;
}

}  // namespace

TfrmSql* OpenSqlWindow(TMainState& state, TObjectWindowManager& windows, TTreeItem* sqlItem) {
  auto* node = sqlItem ? sqlItem->as<TSQLNode>() : nullptr;
  TTreeItem* folderItem = sqlItem ? sqlItem->parentItem() : nullptr;
  auto* folder = folderItem ? folderItem->as<TSQLsNode>() : nullptr;
  TTreeItem* databaseItem = folderItem ? folderItem->parentItem() : nullptr;
  auto* database = databaseItem ? databaseItem->as<TDatabaseNode>() : nullptr;
  // Each link must be of the expected kind: the item a saved SQL object, its parent an "sql"
  // folder, and that folder's parent a database. Any other shape shows the error.
  if (!node || !folder || !database) {
    ShowError(QStringLiteral("Can't open sql!"));
    return nullptr;
  }
  // An object whose text could not be loaded is refused, with its stored reason appended to the
  // message.
  if (!node->LoadProblem.isEmpty()) {
    ShowError(QStringLiteral("Can't open sql!\r\n\r\n") + node->LoadProblem);
    return nullptr;
  }
  // This is checked before opening, because afterwards a window exists either way. Only a newly
  // opened window gets the height rule, so reactivating an open one keeps its size.
  const bool wasOpen = node->SQLShown && windows.findWindow(node->TreePath);
  // The lambda captures locals by reference, so it must not be kept beyond this call.
  TObjectWindow* opened = windows.OpenObjectWindow(
      sqlItem, [&]() -> TObjectWindow* { return new TfrmSql(state, database, folder->TreePath, sqlItem); });
  // The manager returns a general object window; anything that is not a TfrmSql is treated as a
  // failure.
  auto* window = qobject_cast<TfrmSql*>(opened);
  if (!window) {
    ShowError(QStringLiteral("Can't open sql!"));
    return nullptr;
  }
  if (!wasOpen) AdjustHeightWhenShown(window);
  return window;
}

TfrmSql* NewSqlWindow(TMainState& state, TObjectWindowManager& windows, const QString& text, const QString& caption) {
  // When the current node has no database above it, FindDatabaseNode gives null and OpenUnlisted
  // returns null.
  return OpenUnlisted(state, windows, FindDatabaseNode(state.CurrentNode), text, caption);
}

TfrmSql* NewSqlWindowForDatabase(TMainState& state, TObjectWindowManager& windows, TTreeItem* databaseItem,
                                 const QString& caption, QWidget* owner) {
  TfrmSql* window = OpenUnlisted(state, windows, databaseItem, QString(), caption);
  // Without an owner, the window lives on its own until the user closes it.
  if (window && owner) {
    QPointer<TfrmSql> w = window;
    // The program closes it (also while the owner goes at shut-down): no question.
    QObject::connect(owner, &QObject::destroyed, window, [w] {
      if (!w) return;
      w->skipCloseQuery();
      w->close();
    });
  }
  return window;
}

void acNewSqlExecute(TMainState& state, TObjectWindowManager& windows) {
  NewSqlWindow(state, windows, QString(), QStringLiteral("SQL"));
}

void acDeleteSqlExecute(TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  // Only a saved SQL object item is deleted; on any other node nothing happens.
  if (item && item->as<TSQLNode>()) DeleteSqlObject(state, item);
}

void acUndeleteSQLExecute(TMainState& state, QWidget* dialogParent) {
  TTreeItem* item = state.CurrentNode;
  // Only an "sql" folder item takes the command.
  if (!item || !item->as<TSQLsNode>()) return;
  UndeleteSql(state, item, [dialogParent](const QStringList& candidates) {
    return TfrmUndelete::Choose(candidates, dialogParent);
  });
}

void BindSqlCommands(TTreeContextMenu& menu, TMainState& state, TObjectWindowManager& windows, QWidget* dialogParent) {
  // The lambdas copy these pointers, so they need no references to the caller's arguments.
  TMainState* s = &state;
  TObjectWindowManager* w = &windows;
  menu.setHandler(QStringLiteral("New SQL"), [s, w] { acNewSqlExecute(*s, *w); });
  menu.setHandler(QStringLiteral("Delete SQL"), [s] { acDeleteSqlExecute(*s); });
  menu.setHandler(QStringLiteral("Undelete SQL"), [s, dialogParent] { acUndeleteSQLExecute(*s, dialogParent); });
  menu.setHandler(QStringLiteral("Extract structure"), [s] { acExtractStructureExecute(*s); });
  menu.setHandler(QStringLiteral("InsertSQL"), [s] { acMakeInsertExecute(*s); });
  menu.setHandler(QStringLiteral("ModifySQL"), [s] { acMakeModifyExecute(*s); });
  menu.setHandler(QStringLiteral("DeleteSQL"), [s] { acMakeDeleteExecute(*s); });
  menu.setHandler(QStringLiteral("Extract field names"), [s] { acExtractFieldNamesExecute(*s); });
  menu.setHandler(QStringLiteral("Extract structures"), [s] { acExtractStructuresExecute(*s); });
}
