/*
 * Drives the routine editor window through a real main window that is connected to the test
 * server. Each test starts with a database that holds table t, procedure p and trigger tr, opened
 * in the tree with its triggers folder filled. Tree actions are reached by double clicks or by
 * context menu entries. The scripted prompter records every message and supplies the answers, so
 * the create, replace, close and error paths all run without real dialogs.
 */
#include "app/Settings.h"
#include "mainwindow/frmMain.h"
#include "routines/ui/frmRoutine.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/PasswordStore.h"
#include "tree/TreeModel.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// This database is recreated in SetUp and dropped in TearDown for every test.
const QString kDb = QStringLiteral("tdb_rout_ui");

class RoutineWindow : public ::testing::Test {
protected:
  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    const TestServer& ts = TestServer::get();
    ts.freshDatabase(kDb);
    ts.exec(QStringList{"create table t (x int)", "create procedure p() select 1",
                        "create trigger tr before insert on t for each row set @a = 1"},
            kDb);
    main = std::make_unique<TfrmMain>();
    main->resize(1200, 800);
    auto s = std::make_unique<TServerNode>();
    s->HostName = "S";
    s->HostIP = ts.host;
    s->HostPort = QString::number(ts.port);
    s->HostUser = ts.user;
    s->HostPass = ts.password;
    s->RememberPass = true;
    server = main->tree().addChild(main->tree().root(), "S", std::move(s), ImgServer);
    // The double clicks follow a user's order: the server first, then its database, then the
    // triggers folder. Each child() lookup therefore runs after its parent has been expanded.
    main->TreeDblClick(server);
    dbItem = child(server, kDb);
    ASSERT_TRUE(dbItem);
    main->TreeDblClick(dbItem);
    triggers = child(dbItem, "triggers");
    procedures = child(dbItem, "procedures");
    main->TreeDblClick(triggers);
  }
  void TearDown() override {
    // The main window and its editors are destroyed before the database is dropped, so no tree
    // node or editor from the test outlives it.
    main.reset();
    TestServer::get().exec("drop database if exists " + kDb);
    TPasswordStore::setKeyringEnabled(true);
  }
  // This is a linear search by caption. A null parent or no match returns nullptr, so lookups can
  // be chained and checked once.
  static TTreeItem* child(TTreeItem* parent, const QString& caption) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->child(i)->text() == caption) return parent->child(i);
    return nullptr;
  }
  TfrmRoutine* active() {
    // Returns null when no sub-window is active or when the active one is not a routine editor.
    QMdiSubWindow* sub = main->mdiArea->activeSubWindow();
    return sub ? qobject_cast<TfrmRoutine*>(sub->widget()) : nullptr;
  }
  void runEntry(TTreeItem* item, const QString& caption) {
    main->state().CurrentNode = item;
    // The popup menu is rebuilt for the node just made current, so entry visibility reflects that
    // node. The ASSERT fails the test when the entry is missing or hidden, but it returns only
    // from this helper.
    main->PreparePopupMenu(false);
    QAction* a = main->treeInteraction()->contextMenu()->entry(caption);
    ASSERT_TRUE(a && a->isVisible()) << caption.toStdString();
    a->trigger();
  }

  // These members are declared before main, so they are built before the main window and destroyed
  // after it.
  TempSettings settings;
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmMain> main;
  TTreeItem* server = nullptr;
  TTreeItem* dbItem = nullptr;
  TTreeItem* triggers = nullptr;
  TTreeItem* procedures = nullptr;
};

TEST_F(RoutineWindow, OpenOnceWithTheObjectsText) {
  TTreeItem* p = child(procedures, "p");
  ASSERT_TRUE(p);
  main->TreeDblClick(p);
  TfrmRoutine* w = active();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), p->as<TProcedureNode>()->TreePath);
  EXPECT_EQ(w->btnCreate->text(), "Create procedure!");
  EXPECT_TRUE(w->text().contains("PROCEDURE `p`()"));
  EXPECT_EQ(w->cxSql->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(p->as<TProcedureNode>()->Shown);
  EXPECT_EQ(main->windows().menuEntries(), QStringList{w->windowTitle()});
  // A second double click must bring back the same editor instead of opening another window.
  main->TreeDblClick(p);
  EXPECT_EQ(main->windowCaptions().size(), 1);
  // Create on the unchanged text: the server's message, then the Replace question (No).
  prompter.answer(TAnswer::No);
  w->btnCreate->click();
  // The message begins with a fixed header and two CRLF line breaks, followed by the server's
  // error text.
  EXPECT_TRUE(prompter.messages().value(0).startsWith("ERROR while creating procedure!\r\n\r\n"));
  EXPECT_EQ(prompter.questions(), QStringList{"Replace the existing procedure [p] with this text?"});
  // Closing unchanged asks nothing; the node's flag and menu entry go.
  main->windows().closeWindow(w->windowTitle());
  // Processing events lets the deferred close run before the node flag and menu are checked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(p->as<TProcedureNode>()->Shown);
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
}

TEST_F(RoutineWindow, ReplaceReadsTheNodesTextAgain) {
  TTreeItem* p = child(procedures, "p");
  main->TreeDblClick(p);
  TfrmRoutine* w = active();
  ASSERT_TRUE(w);
  w->setText(w->text().replace("select 1", "select 42"));
  // Yes answers the Replace question. Afterwards the node's Text must hold the new body read back
  // from the server, and the editor must no longer count as modified.
  prompter.answer(TAnswer::Yes);
  EXPECT_TRUE(w->acCreateExecute());
  EXPECT_TRUE(p->as<TProcedureNode>()->Text.contains("select 42"));
  EXPECT_FALSE(w->modified());
}

TEST_F(RoutineWindow, NewTriggerCreatedRefreshesItsOwnFolder) {
  runEntry(triggers, "New trigger");
  TfrmRoutine* w = active();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), "New trigger - S." + kDb);
  EXPECT_EQ(w->btnCreate->text(), "Create trigger!");
  // A new, unsaved editor gets no Windows menu entry.
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
  w->setText("create trigger tr2 after insert on t for each row\nbegin\n  set @b = 1;\n  set @c = 2;\nend");
  // Because the current node points elsewhere, the editor has to refresh the triggers folder of
  // its own database for tr2 to show up.
  main->state().CurrentNode = server;  // moved elsewhere meanwhile
  EXPECT_TRUE(w->acCreateExecute());
  // On failure, the unexpected messages are printed.
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
  EXPECT_TRUE(child(triggers, "tr2"));
  // Dropping it from the tree.
  runEntry(child(triggers, "tr2"), "Drop trigger");
  EXPECT_FALSE(child(triggers, "tr2"));
}

TEST_F(RoutineWindow, CloseQuestionWhenTheTextChanged) {
  runEntry(procedures, "New procedure");
  TfrmRoutine* w = active();
  ASSERT_TRUE(w);
  const QString caption = w->windowTitle();
  w->setText("create procedure q() select 2");
  // The first close is answered Cancel, so the window must stay open. The second close is answered
  // Yes, so q is created and the window closes.
  prompter.answer(TAnswer::Cancel);
  main->windows().closeAll();
  QCoreApplication::processEvents();
  EXPECT_EQ(prompter.questions(), QStringList{"Create the procedure before closing?"});
  EXPECT_EQ(prompter.questionButtons.back(), TQuestionButtons::YesNoCancel);
  EXPECT_TRUE(main->hasWindow(caption));
  prompter.answer(TAnswer::Yes);
  main->windows().closeAll();
  QCoreApplication::processEvents();
  EXPECT_FALSE(main->hasWindow(caption));
  EXPECT_TRUE(child(procedures, "q"));
}

TEST_F(RoutineWindow, EditorWhoseDatabaseWentSaysSo) {
  runEntry(procedures, "New procedure");
  TfrmRoutine* w = active();
  ASSERT_TRUE(w);
  w->setText("create procedure z() select 1");
  // Removing the database item while the editor is still open makes the create fail with its own
  // message instead of a server error.
  main->tree().deleteItem(dbItem);
  EXPECT_FALSE(w->acCreateExecute());
  EXPECT_EQ(prompter.lastMessage(), "ERROR while creating procedure!\r\n\r\nThe database of this editor is no longer in the tree.");
}

}  // namespace
