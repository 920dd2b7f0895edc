/*
 * Drives the main window against a live test database from start to finish. The fixture recreates
 * one database holding a two-row table and registers the test server, with the keyring off and a
 * zero splash period. The tests fill the tree by double-click, by expanding and by the keyboard.
 * They check which context-menu entries show for the current node and that bound entries open real
 * windows. They also check the status-bar link label, and that the inactivity table is written
 * when the window is destroyed and read back by the next window before any tree fill.
 */
#include "app/Paths.h"
#include "app/Settings.h"
#include "mainwindow/frmMain.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestRegistration.h"
#include "support/TestServer.h"
#include "tree/ContextMenuRules.h"
#include "tree/HideTable.h"
#include "tree/PasswordStore.h"
#include "tree/ServerRegistry.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"

#include <QAction>
#include <QFile>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class MainWindowTree : public ::testing::Test {
protected:
  void SetUp() override {
    // The keyring stays off for the whole test and the fallback notice is reset, so every test
    // starts from the same password-store state; TearDown turns the keyring back on.
    TPasswordStore::setKeyringEnabled(false);
    TPasswordStore::resetFallbackNotice();
    Settings().SplashPeriod = 0;
    const TestServer& ts = TestServer::get();
    // The database is recreated for each test, so the two inserted rows are why the tables folder
    // later shows "orders  (2)".
    ts.freshDatabase("tdb_tree_main");
    ts.exec({"create table orders (id int)", "insert into orders values (1), (2)"}, "tdb_tree_main");
    // The server is registered after its database exists; every test then takes the root's first
    // child as this server.
    RegisterTestServer();
  }
  void TearDown() override { TPasswordStore::setKeyringEnabled(true); }

  // Returns the first child whose caption starts with the given text, or nullptr; a prefix match
  // is needed because captions carry extras such as the row count in "orders  (2)".
  static TTreeItem* child(TTreeItem* parent, const QString& caption) {
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->child(i)->text().startsWith(caption)) return parent->child(i);
    return nullptr;
  }
  // Emits the view's doubleClicked signal directly with the model index, so no mouse event or
  // shown window is needed to fill an item.
  static void doubleClick(TfrmMain& m, TTreeItem* item) { emit m.tvMain->doubleClicked(m.tree().indexOf(item)); }
  // Collects the texts of visible actions in menu order, so comparing against a list checks both
  // which entries show and their order.
  static QStringList visible(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
      if (a->isVisible()) out << a->text();
    return out;
  }

  TempSettings settings;
  ScriptedPrompter prompter;
};

}  // namespace

TEST_F(MainWindowTree, DoubleClicksFillTheTreeAndTheMenuFollowsTheItem) {
  auto m = std::make_unique<TfrmMain>();
  ASSERT_TRUE(m->treeInteraction());
  TTreeItem* server = m->tree().root()->child(0);
  doubleClick(*m, server);
  TTreeItem* db = child(server, "tdb_tree_main");
  ASSERT_TRUE(db);
  doubleClick(*m, db);
  // An opened database gets six folders, and the tables folder is the first of them.
  ASSERT_EQ(db->childCount(), 6);
  TTreeItem* tables = db->child(0);
  doubleClick(*m, tables);
  ASSERT_EQ(tables->childCount(), 1);
  EXPECT_EQ(tables->child(0)->text(), "orders  (2)");

  // PreparePopupMenu decides visibility from CurrentNode, so the node must be set before the call;
  // with the argument true the same menu shows only Clear.
  m->state().CurrentNode = tables->child(0);
  m->PreparePopupMenu(false);
  EXPECT_EQ(visible(m->pmMain),
            (QStringList{"Reload table", "Show structure", "Extract structure", "InsertSQL", "ModifySQL", "DeleteSQL",
                         "Extract field names", "Import from Tab separated file", "Rename table", "Empty table",
                         "Drop table", "Change table type", "Check table", "Compare table", "Copy", "Expand all",
                         "Collapse all"}));
  m->PreparePopupMenu(true);
  EXPECT_EQ(visible(m->pmMain), QStringList{"Clear"});
  // The main window's own actions sit in the shared menu.
  EXPECT_EQ(m->treeInteraction()->contextMenu()->entry("Properties"), m->acEditServer);

  // Entries carried out by the data and SQL windows are bound to them.
  m->state().CurrentNode = server;
  // Show status needs the server as current node and Extract structure needs the table; each must
  // open a window, so two captions result and no "not available yet" message appears.
  m->treeInteraction()->contextMenu()->entry("Show status")->trigger();
  m->state().CurrentNode = tables->child(0);
  m->treeInteraction()->contextMenu()->entry("Extract structure")->trigger();
  for (const QString& text : prompter.messages()) EXPECT_FALSE(text.contains("not available yet")) << text.toStdString();
  EXPECT_EQ(m->windowCaptions().size(), 2);

  // The status bar tells how the selected item's server is reached (the registration is new,
  // so TLS is tried: the test server offers it).
  auto* link = m->findChild<QLabel*>("stbLink");
  ASSERT_TRUE(link);
  // Changing the current index updates the link label: a table or server under a connection gives
  // text, and the root gives an empty label.
  m->tvMain->setCurrentIndex(m->tree().indexOf(tables));
  EXPECT_TRUE(link->text().startsWith("Encrypted (") || link->text() == "Not encrypted") << link->text().toStdString();
  m->tvMain->setCurrentIndex(m->tree().indexOf(server));
  EXPECT_FALSE(link->text().isEmpty());
  m->tvMain->setCurrentIndex(m->tree().indexOf(m->tree().root()));
  EXPECT_TRUE(link->text().isEmpty());

  // Disconnect from the context menu closes the database's connection.
  m->state().CurrentNode = db;
  m->treeInteraction()->contextMenu()->entry("Disconnect")->trigger();
  // Disconnect acts on CurrentNode, here the database, and leaves its node not connected.
  EXPECT_FALSE(db->as<TDatabaseNode>()->connected());
}

TEST_F(MainWindowTree, InactivityTableLoadedAtStartAndSavedAtShutDown) {
  auto m = std::make_unique<TfrmMain>();
  TTreeItem* server = m->tree().root()->child(0);
  doubleClick(*m, server);
  ASSERT_TRUE(child(server, "tdb_tree_main"));
  // Listing the databases records the database under its dotted key in mdTableShow.
  EXPECT_TRUE(m->state().mdTableShow.contains("Ostrel.local.tdb_tree_main"));
  m->close();
  m.reset();
  // Closing and destroying the window is what writes Hide.bin to the program folder.
  ASSERT_TRUE(QFile::exists(ProgramFolder() + "Hide.bin"));

  // The next run reads the records before anything else.
  THideTable onDisk;
  LoadHideTable(onDisk);
  // The database is recorded as last shown three days back, and HidePeriod is then set to 1, so
  // the next window leaves it out of the server's list and offers a "show all" item instead.
  onDisk.RecordShown("Ostrel.local.tdb_tree_main", QDateTime::currentDateTimeUtc().addDays(-3));
  SaveHideTable(onDisk);
  Settings().HidePeriod = 1;
  auto again = std::make_unique<TfrmMain>();
  // The table is already loaded by the constructor, before any item is filled.
  EXPECT_TRUE(again->state().mdTableShow.contains("Ostrel.local.tdb_tree_main"));
  TTreeItem* server2 = again->tree().root()->child(0);
  doubleClick(*again, server2);
  EXPECT_FALSE(child(server2, "tdb_tree_main"));
  EXPECT_TRUE(child(server2, "show all"));
}

TEST_F(MainWindowTree, EveryEntryIsBound) {
  auto m = std::make_unique<TfrmMain>();
  const TTreeContextMenu* menu = m->treeInteraction()->contextMenu();
  // Both caption lists together must be fully bound, so an entry added to either list without a
  // handler fails here by name.
  for (const QString& caption : PopupMenuEntries() + TableTypeEntries())
    EXPECT_TRUE(menu->isBound(caption)) << caption.toStdString();
}

TEST_F(MainWindowTree, ExpandingAnUnfilledItemFillsItAsADoubleClickDoes) {
  auto m = std::make_unique<TfrmMain>();
  m->show();
  TTreeModel& tree = m->tree();
  TTreeItem* server = tree.root()->child(0);
  // Until a server is filled, the status bar shows the connect hint; filling clears it.
  EXPECT_EQ(m->stbInfo->text(), "Double-click a server to connect.");
  // Not filled yet: an arrow without rows.
  EXPECT_TRUE(tree.hasChildren(tree.indexOf(server)));
  EXPECT_EQ(tree.rowCount(tree.indexOf(server)), 0);

  // The mouse on the arrow.
  m->tvMain->expand(tree.indexOf(server));
  TTreeItem* db = child(server, "tdb_tree_main");
  ASSERT_TRUE(db);
  EXPECT_TRUE(server->expanded());
  EXPECT_EQ(m->stbInfo->text(), "");

  // The Right key on the current item.
  m->tvMain->setCurrentIndex(tree.indexOf(db));
  // The Right key sent to the view expands the current item, which fills the database with its six
  // folders.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(m->tvMain, &right);
  ASSERT_EQ(db->childCount(), 6);
  EXPECT_TRUE(db->expanded());

  TTreeItem* tables = child(db, "tables");
  m->tvMain->expand(tree.indexOf(tables));
  ASSERT_EQ(tables->childCount(), 1);
  EXPECT_EQ(tables->child(0)->text(), "orders  (2)");
  // A table item has no children and therefore no arrow.
  EXPECT_FALSE(tree.hasChildren(tree.indexOf(tables->child(0))));

  // A folder that turns out empty loses its arrow and stays closed.
  TTreeItem* triggers = child(db, "triggers");
  ASSERT_TRUE(tree.hasChildren(tree.indexOf(triggers)));
  m->tvMain->expand(tree.indexOf(triggers));
  EXPECT_TRUE(triggers->as<TTriggersNode>()->InitDone);
  EXPECT_FALSE(tree.hasChildren(tree.indexOf(triggers)));
  EXPECT_FALSE(triggers->expanded());
  EXPECT_FALSE(m->tvMain->isExpanded(tree.indexOf(triggers)));
}

TEST_F(MainWindowTree, KeyboardOpensTheContextMenuAtTheCurrentItem) {
  auto m = std::make_unique<TfrmMain>();
  m->show();
  TTreeItem* server = m->tree().root()->child(0);
  m->tvMain->setCurrentIndex(m->tree().indexOf(server));
  // Two rounds, one with Shift+F10 and one with the tree-menu action; CurrentNode is cleared first
  // so the check proves the menu took it from the current index.
  for (int round = 0; round < 2; ++round) {
    m->state().CurrentNode = nullptr;
    if (round == 0) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
      QCoreApplication::sendEvent(m->tvMain, &key);
    } else {
      m->treeInteraction()->acTreeMenu->trigger();
    }
    EXPECT_EQ(m->state().CurrentNode, server);
    EXPECT_TRUE(m->pmMain->isVisible());
    EXPECT_TRUE(m->treeInteraction()->contextMenu()->entry("Show processlist")->isVisible());
    // The menu is hidden so the next round starts with it closed.
    m->pmMain->hide();
  }
}
