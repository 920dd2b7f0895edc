// The database, table and copy commands as the main window binds them: its hidden
// create-all-databases dialog, the entries of its context menu and F2 on its tree.
#include "app/Settings.h"
#include "mainwindow/frmMain.h"
#include "commands/ui/frmCreateAllDatabases.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestRegistration.h"
#include "support/TestServer.h"
#include "tree/Nodes.h"
#include "tree/PasswordStore.h"
#include "tree/ServerRegistry.h"
#include "tree/TreeModel.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// kDb is recreated for every test with a table t of two rows. kCreated is made only by the
// create-all dialog, and it is dropped in SetUp and TearDown so that a leftover database cannot be
// reported as existing.
const QString kDb = QStringLiteral("tdb_cmd_main");
const QString kCreated = QStringLiteral("tdb_cmd_main_all");

class MainWindowCommands : public ::testing::Test {
protected:
  // The keyring is switched off and the databases and registration are written before TfrmMain is
  // built, because the window reads the server list while it is constructed. The test server is
  // then the root's first child.
  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    TPasswordStore::resetFallbackNotice();
    // A zero period, unlike the 60000 that MainWindowTest uses to catch the splash while it shows.
    Settings().SplashPeriod = 0;
    const TestServer& ts = TestServer::get();
    ts.exec({"DROP DATABASE IF EXISTS " + kCreated});
    ts.freshDatabase(kDb);
    ts.exec({"create table t (id int)", "insert into t values (1), (2)"}, kDb);
    RegisterTestServer();
    main = std::make_unique<TfrmMain>();
    server = main->tree().root()->child(0);
    prompter.clear();  // the notice about the keyring being switched off
  }
  // The window goes first, then its databases, and the keyring is switched back on for the tests
  // that follow.
  void TearDown() override {
    main.reset();
    for (const QString& db : {kDb, kCreated}) TestServer::get().exec("DROP DATABASE IF EXISTS " + db);
    TPasswordStore::setKeyringEnabled(true);
  }

  // Returns the first child whose caption begins with caption, so that suffixes such as the row
  // count in "t  (2)" are ignored. kDb is also a prefix of kCreated's caption, so whichever of the
  // two comes first matches. A null parent gives nullptr.
  static TTreeItem* child(TTreeItem* parent, const QString& caption) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->child(i)->text().startsWith(caption)) return parent->child(i);
    return nullptr;
  }
  // Emits the view's signal directly with the item's index, so the handler runs at once. On a
  // server, database or folder it lists the next level, which the child() lookups rely on.
  void doubleClick(TTreeItem* item) { emit main->tvMain->doubleClicked(main->tree().indexOf(item)); }
  QAction* entry(const QString& caption) const { return main->treeInteraction()->contextMenu()->entry(caption); }
  // Leaves CurrentNode at item, which entry()->trigger() then acts on. PreparePopupMenu(false)
  // sets which pmMain actions are visible.
  QStringList visibleEntries(TTreeItem* item) {
    main->state().CurrentNode = item;
    main->PreparePopupMenu(false);
    QStringList out;
    for (QAction* a : main->pmMain->actions())
      if (a->isVisible()) out << a->text();
    return out;
  }
  // The tables folder of the test database, listed.
  TTreeItem* tables() {
    doubleClick(server);
    TTreeItem* db = child(server, kDb);
    doubleClick(db);
    TTreeItem* folder = child(db, "tables");
    doubleClick(folder);
    return folder;
  }

  TempSettings settings;
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmMain> main;
  TTreeItem* server = nullptr;
};

// Create all databases stays hidden until acKeySeq1, acKeySeq2 and acKeySeq3 are triggered in this
// order. After that both the create and drop entries show.
TEST_F(MainWindowCommands, HiddenModeCreateAllThroughTheMainWindowsDialog) {
  // The dialog is made hidden with the main window, once.
  const QList<TfrmCreateAllDatabases*> dialogs = main->findChildren<TfrmCreateAllDatabases*>();
  ASSERT_EQ(dialogs.size(), 1);
  TfrmCreateAllDatabases* dialog = dialogs.first();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Create databases");

  doubleClick(server);
  EXPECT_FALSE(visibleEntries(server).contains("Create all databases"));
  for (QAction* key : {main->treeInteraction()->acKeySeq1, main->treeInteraction()->acKeySeq2,
                       main->treeInteraction()->acKeySeq3})
    key->trigger();
  const QStringList shown = visibleEntries(server);
  EXPECT_TRUE(shown.contains("Create all databases"));
  EXPECT_TRUE(shown.contains("Drop all databases"));

  // The trigger below spins an event loop while the dialog is shown, and this queued call runs
  // inside it: it fills the list and presses OK.
  QTimer::singleShot(0, dialog, [dialog] {
    dialog->memoTables->setPlainText(kCreated + "\n" + kDb);
    dialog->btnOk->click();
  });
  entry("Create all databases")->trigger();
  EXPECT_FALSE(dialog->isVisible());
  // kDb already exists, so it is reported as "[name:exist]", while kCreated is created and appears
  // in the tree without a refresh.
  EXPECT_EQ(prompter.messages(), QStringList{"Some databases could not be created!\r\n\r\n[" + kDb + ":exist] "});
  EXPECT_EQ(TestServer::get().column("show databases like '" + kCreated + "'"), QStringList{kCreated});
  EXPECT_TRUE(child(server, kCreated));

  // Drop all databases answered No drops nothing (its two questions are always asked).
  prompter.clear();
  prompter.answer(TAnswer::No);
  entry("Drop all databases")->trigger();
  EXPECT_EQ(prompter.questions(), QStringList{"Drop all databases! You are the King! Are You sure?"});
  EXPECT_EQ(TestServer::get().column("show databases like '" + kCreated + "'"), QStringList{kCreated});
}

// F2 on the current table asks for a new name through the prompter and renames the table on the
// server.
TEST_F(MainWindowCommands, F2RenamesTheSelectedTableAndCopyPasteRunFromTheMenu) {
  TTreeItem* folder = tables();
  ASSERT_TRUE(folder);
  TTreeItem* table = child(folder, "t  (2)");
  ASSERT_TRUE(table);
  main->tvMain->setCurrentIndex(main->tree().indexOf(table));
  prompter.input("t renamed");
  QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(main->tvMain, &f2);
  ASSERT_EQ(prompter.inputRequests.size(), 1u);
  EXPECT_EQ(prompter.inputRequests[0].caption, "Input new name");
  EXPECT_EQ(TestServer::get().column("show tables", kDb), QStringList{"t renamed"});

  // Copy, then Paste on the folder of the same database: No pastes a copy next to it.
  TTreeItem* renamed = child(folder, "t renamed");
  ASSERT_TRUE(renamed);
  // Paste shows only once Copy has stored something, since CopyKind starts at Nothing.
  EXPECT_FALSE(visibleEntries(folder).contains("Paste"));
  main->state().CurrentNode = renamed;
  entry("Copy")->trigger();
  EXPECT_TRUE(visibleEntries(folder).contains("Paste"));
  // The renamed copy gets the suffix "_1", and its row count of 2 shows that the rows came along.
  prompter.answer(TAnswer::No);
  entry("Paste")->trigger();
  QStringList names = TestServer::get().column("show tables", kDb);
  names.sort();
  EXPECT_EQ(names, (QStringList{"t renamed", "t renamed_1"}));
  EXPECT_TRUE(child(folder, "t renamed_1  (2)"));
}

}  // namespace
