/*
 * Opens the editors for triggers, procedures and functions: OpenRoutineWindow for an existing tree
 * item and NewRoutineWindow for an empty one. Both find the database item and the routine folder
 * item in the tree and build the editor through MakeRoutineEditor. The first hands the editor to
 * the window manager as the item's window; the second adds it as a plain window. GiveRoom then
 * sizes it, and it can only do so once the editor sits in an MDI subwindow.
 */
#include "routines/ui/RoutineWindows.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "tree/ui/ObjectWindows.h"
#include "routines/RoutineCommands.h"
#include "routines/ui/frmRoutine.h"
#include "tree/Nodes.h"
#include "tree/TreeOps.h"

#include <QMdiArea>

#include <algorithm>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

namespace {

// A new editor starts at a readable size, as far as the main window's area allows.
void GiveRoom(QWidget* window) {
  // Without an MDI subwindow parent that belongs to an area, the window is left as it is.
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (!sub || !sub->mdiArea()) return;
  const QSize area = sub->mdiArea()->viewport()->size();
  // The size is the smaller of 720x460 and the area in each direction. An area of 600x400 gives
  // 600x400, and one of 1000x800 gives 720x460.
  const QSize size = QSize(720, 460).boundedTo(area);
  // Moved in where it would stand out of the area.
  sub->move(std::max(0, std::min(sub->x(), area.width() - size.width())),
            std::max(0, std::min(sub->y(), area.height() - size.height())));
  sub->resize(size);
}

}  // namespace

TfrmRoutine* OpenRoutineWindow(TMainState& state, TObjectWindowManager& windows, TTreeItem* routineItem) {
  // This is only a default until RoutineKindOfItem fills it. A null item, a non-routine node or an
  // unknown kind returns nullptr without any message.
  TRoutineKind kind = TRoutineKind::Trigger;
  auto* node = routineItem ? routineItem->as<TRoutineNode>() : nullptr;
  if (!node || !RoutineKindOfItem(routineItem, &kind)) return nullptr;
  const QString cantOpen = QStringLiteral("Can't open ") + RoutineKindWord(kind) + QStringLiteral("!");
  TTreeItem* databaseItem = FindDatabaseNode(routineItem);
  TTreeItem* folderItem = FindAncestorOfKind(routineItem, RoutineFolderKind(kind));
  if (!databaseItem || !folderItem) {
    ShowError(cantOpen);
    return nullptr;
  }
  // This is read before OpenObjectWindow, so the steps below can tell a newly made editor from one
  // already shown. It needs both the node's Shown flag and a window the manager finds for the
  // item.
  const bool wasOpen = node->Shown && windows.findWindowOf(routineItem);
  TObjectWindow* opened = windows.OpenObjectWindow(routineItem, [&]() -> TObjectWindow* {
    return MakeRoutineEditor(state, kind, databaseItem, folderItem, node->Lines.join(QStringLiteral("\n")));
  });
  // The same error covers a null result and a window that is not a routine editor.
  auto* window = qobject_cast<TfrmRoutine*>(opened);
  if (!window) {
    ShowError(cantOpen);
    return nullptr;
  }
  if (!wasOpen) GiveRoom(window);
  // An empty Text is taken to mean the server withheld it. The message appears only for a new
  // editor, so bringing an open one forward does not repeat it.
  if (!wasOpen && node->Text.isEmpty())
    ShowMessage(QStringLiteral("The server did not give the text of the ") + RoutineKindWord(kind) + QStringLiteral(" [") +
                node->Name +
                QStringLiteral("]: it shows it only to its definer and to accounts allowed to read all routines "
                               "(for triggers: with the TRIGGER privilege on its table)."));
  return window;
}

TfrmRoutine* NewRoutineWindow(TMainState& state, TObjectWindowManager& windows, TRoutineKind kind) {
  // With no folder of this kind at or above CurrentNode, nothing opens and no message is shown.
  TTreeItem* folderItem = FindAncestorOfKind(state.CurrentNode, RoutineFolderKind(kind));
  TTreeItem* databaseItem = FindDatabaseNode(folderItem);
  if (!folderItem || !databaseItem) return nullptr;
  TfrmRoutine* window = MakeRoutineEditor(state, kind, databaseItem, folderItem, QString());
  QString where = DatabasePrefix(databaseItem);
  // The trailing '.' is removed, so a prefix of "a.b." gives the caption "New procedure - a.b".
  if (where.endsWith(QLatin1Char('.'))) where.chop(1);
  window->setWindowTitle(QStringLiteral("New ") + RoutineKindWord(kind) + QStringLiteral(" - ") + where);
  // It is added as a plain window, not tied to a tree item. GiveRoom has to come after this,
  // because it needs the subwindow parent.
  windows.AddPlainWindow(window);
  GiveRoom(window);
  window->cxSql->setFocus();
  return window;
}
