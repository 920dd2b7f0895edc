// Places where later parts of the program plug into the main window.
#include "mainwindow/frmMain.h"

#include "app/Prompt.h"
#include "commands/ui/DatabaseCommandBindings.h"
#include "commands/ui/frmCreateAllDatabases.h"
#include "compare/ui/frmCompare.h"
#include "routines/RoutineCommands.h"
#include "routines/ui/RoutineWindows.h"
#include "tree/HideTable.h"
#include "tree/TreeDispatch.h"
#include "tree/TreeFill.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"
#include "transfer/ui/TransferBindings.h"
#include "users/ui/frmUsers.h"
#include "windows/data/ui/AdminCommands.h"
#include "windows/sql/ui/SqlWindows.h"
#include "windows/structure/ui/StructureWindows.h"

#include <QAction>
#include <QLabel>
#include <QTreeView>

// Connecting a server and listing its databases (the tree filling).
void TfrmMain::ConnectServer(TTreeItem* serverItem) {
  RunGuarded([&] { ::ConnectServer(state_, serverItem); });
}

// What a double-click or Enter does on a tree item (the dispatch by kind).
void TfrmMain::TreeDblClick(TTreeItem* item) { ::TreeDblClick(state_, item); }

// The inactivity table "Hide.bin": loaded before the settings at start, saved at shut-down.
void TfrmMain::LoadHideTable() { ::LoadHideTable(state_.mdTableShow); }
void TfrmMain::SaveHideTable() {
  QString error;
  if (!::SaveHideTable(state_.mdTableShow, &error)) ShowError(error);
}

// The hidden structure popup shown over table items, together with the rest of the tree's
// interaction: the shared context menu with its entries, Enter and F2, the hidden-mode keys,
// the start of drags and the cursors of the pick and assign modes.
void TfrmMain::CreateStructurePopup() {
  if (treeUi_) return;
  treeUi_ = new TTreeInteraction(this, tvMain, pmMain, state_,
                                 {{QStringLiteral("Clear"), acClearHistory},
                                  {QStringLiteral("Add server"), miAddServer},
                                  {QStringLiteral("Remove server"), acRemoveServer},
                                  {QStringLiteral("Properties"), acEditServer}});
}

// The commands of the context menu's entries. The hidden create-all-databases dialog is made
// here too: one of the database commands shows it.
void TfrmMain::BindContextCommands() {
  if (!treeUi_ || !windows_) return;
  BindDataCommands(*treeUi_->contextMenu(), state_, *windows_);
  BindSqlCommands(*treeUi_->contextMenu(), state_, *windows_, this);
  TTreeContextMenu& menu = *treeUi_->contextMenu();
  menu.setHandler(QStringLiteral("Show structure"), [this] { acShowStructureExecute(state_, *windows_); });
  const struct {
    const char* newCaption;
    const char* dropCaption;
    TRoutineKind kind;
  } routines[] = {{"New trigger", "Drop trigger", TRoutineKind::Trigger},
                  {"New procedure", "Drop procedure", TRoutineKind::Procedure},
                  {"New function", "Drop function", TRoutineKind::Function}};
  for (const auto& r : routines) {
    const TRoutineKind kind = r.kind;
    menu.setHandler(QString::fromLatin1(r.newCaption), [this, kind] { NewRoutineWindow(state_, *windows_, kind); });
    menu.setHandler(QString::fromLatin1(r.dropCaption), [this, kind] { acDropRoutineExecute(state_, kind); });
  }
  if (!frmCreateAllDatabases_) frmCreateAllDatabases_ = new TfrmCreateAllDatabases(this);
  BindDatabaseCommands(*treeUi_->contextMenu(), state_, frmCreateAllDatabases_);
  BindCompareCommands();
  BindReportCommands();
  // "User accounts" on a server: the accounts window on a connection of its own.
  treeUi_->contextMenu()->setHandler(QStringLiteral("User accounts"),
                                     [this] { TfrmUsers::Open(windows_.get(), currentServerItem()); });
  if (QAction* entry = treeUi_->contextMenu()->entry(QStringLiteral("User accounts")))
    entry->setObjectName(QStringLiteral("acManageUsers"));
  BindTransferCommands(*treeUi_->contextMenu(), state_, this);
}

// "Compare table" on a table and "Compare tables" on a tables folder start the pick mode; the
// next click on the tree ends it and compares with the item it selected. The click is handled
// after the view has seen the whole click, so the dialog never opens in the middle of it.
void TfrmMain::BindCompareCommands() {
  TTreeContextMenu& menu = *treeUi_->contextMenu();
  // While the second node is awaited the status line says so.
  const auto startPick = [this] {
    acCompareTableExecute(state_);
    if (state_.PickMode) stbInfo->setText(ComparePickHint(state_.PickNode));
  };
  menu.setHandler(QStringLiteral("Compare table"), startPick);
  menu.setHandler(QStringLiteral("Compare tables"), startPick);
  for (const char* caption : {"Compare table", "Compare tables"})
    if (QAction* entry = menu.entry(QString::fromLatin1(caption))) entry->setObjectName(QStringLiteral("acCompareTable"));
  connect(treeUi_, &TTreeInteraction::pickClicked, this,
          [this] {
            updateConnectHint();
            ComparePickClick(this, state_, tree().itemAt(tvMain->currentIndex()));
          },
          Qt::QueuedConnection);
}
