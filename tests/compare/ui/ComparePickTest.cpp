// "Compare table(s)" in the main window: the pick mode, the click that ends it, and the dialog.
#include "app/Settings.h"
#include "mainwindow/frmMain.h"
#include "compare/ui/frmCompare.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestRegistration.h"
#include "support/TestServer.h"
#include "tree/PasswordStore.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives compare picking in a real main window. SetUp creates two databases with tables t and u,
// where only t.name differs in width. It then registers the test server, opens it and expands both
// tables folders. showHook records what the compare dialog holds when it is shown.
class ComparePick : public ::testing::Test {
protected:
  void SetUp() override {
    // The keyring stays off for the test and is turned back on in TearDown.
    TPasswordStore::setKeyringEnabled(false);
    Settings().SplashPeriod = 0;
    const TestServer& ts = TestServer::get();
    for (const QString db : {"tdb_pick_a", "tdb_pick_b"}) {
      ts.freshDatabase(db);
      ts.exec({"create table t (id int primary key, name varchar(10))", "create table u (x int)"}, db);
    }
    ts.exec("alter table t modify name varchar(11)", "tdb_pick_b");
    RegisterTestServer();
    m = std::make_unique<TfrmMain>();
    TTreeItem* server = m->tree().root()->child(0);
    open(server);
    tablesA = tablesOf("tdb_pick_a");
    tablesB = tablesOf("tdb_pick_b");
    // Records the labels, the left root caption and the number of right tables. Then it turns on
    // auto-select and selects the first left table, so followed holds what the right tree selected
    // in answer.
    TfrmCompare::showHook = [this](TfrmCompare& d) {
      ++shown;
      left = d.leftLabel();
      right = d.rightLabel();
      leftRoot = d.leftTree()->topLevelItem(0)->text(0);
      rightTables = d.rightTree()->topLevelItem(0)->childCount();
      d.setAutoSelect(true);
      QTreeWidgetItem* lt = d.leftTree()->topLevelItem(0)->child(0);
      d.leftTree()->setCurrentItem(lt);
      followed = d.rightTree()->currentItem() ? d.rightTree()->currentItem()->text(0) : QString();
    };
  }
  void TearDown() override {
    // Cleared before the window goes, since the hook captures this fixture.
    TfrmCompare::showHook = nullptr;
    m.reset();
    for (const QString db : {"tdb_pick_a", "tdb_pick_b"}) TestServer::get().exec("drop database if exists " + db);
    TPasswordStore::setKeyringEnabled(true);
  }

  // Opens an item the way a double click would, by emitting the view's doubleClicked with the
  // item's index.
  void open(TTreeItem* item) { emit m->tvMain->doubleClicked(m->tree().indexOf(item)); }
  static TTreeItem* child(TTreeItem* parent, const QString& prefix) {
    // Returns the first child whose caption starts with prefix. Captions can carry more than the
    // name, such as a row count.
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->child(i)->text().startsWith(prefix)) return parent->child(i);
    return nullptr;
  }
  TTreeItem* tablesOf(const QString& db) {
    TTreeItem* d = child(m->tree().root()->child(0), db);
    open(d);
    TTreeItem* tables = child(d, "tables");
    open(tables);
    return tables;
  }
  // Chooses a context-menu entry on an item.
  void choose(TTreeItem* item, const QString& caption) {
    m->state().CurrentNode = item;
    m->treeInteraction()->contextMenu()->entry(caption)->trigger();
  }
  // A click on an item: it becomes selected, then the button goes up on the tree.
  void click(TTreeItem* item) {
    m->tvMain->setCurrentIndex(m->tree().indexOf(item));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Only a release is sent, after the current index is set. That release is what the pick mode
    // waits for.
    QApplication::sendEvent(m->tvMain->viewport(), &release);
    // Lets posted events run before the test checks the result.
    QApplication::processEvents();
  }

  TempSettings settings;
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmMain> m;
  TTreeItem* tablesA = nullptr;
  TTreeItem* tablesB = nullptr;
  int shown = 0;
  QString left, right, leftRoot, followed;
  int rightTables = 0;
};

}  // namespace

TEST_F(ComparePick, TwoTablesFoldersAreComparedAfterTheClick) {
  ASSERT_TRUE(tablesA && tablesB);
  choose(tablesA, "Compare tables");
  EXPECT_TRUE(m->state().PickMode);
  // The status line says that a click on the tree is awaited, and no longer once it came.
  EXPECT_EQ(m->stbInfo->text(),
            "Compare the tables of \"tdb_pick_a\": click the tables folder to compare them with.");
  click(tablesB);
  EXPECT_FALSE(m->state().PickMode);
  EXPECT_FALSE(m->stbInfo->text().startsWith("Compare"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(left, "Ostrel.local.tdb_pick_a");
  EXPECT_EQ(right, "Ostrel.local.tdb_pick_b");
  EXPECT_EQ(leftRoot, "TABLES");
  // The right tree lists t and u.
  EXPECT_EQ(rightTables, 2);
  // With auto-select on, picking t on the left selected t on the right.
  EXPECT_EQ(followed, "t");  // auto select
}

TEST_F(ComparePick, ATableAgainstAFolderOrAnotherKindOfNode) {
  choose(child(tablesA, "t"), "Compare table");
  click(tablesB);
  // A table against a folder is refused through the prompter, and no dialog opens.
  EXPECT_EQ(prompter.lastMessage(), "Can't compare apples and krushkas!!");
  EXPECT_EQ(shown, 0);

  choose(child(tablesA, "t"), "Compare table");
  // Clicking a database ends pick mode, so the table clicked next compares nothing.
  click(tablesB->parentItem());  // a database ends the pick mode without comparing
  EXPECT_FALSE(m->state().PickMode);
  click(child(tablesB, "t"));
  EXPECT_EQ(shown, 0);

  choose(child(tablesA, "t"), "Compare table");
  // The status line for a single table names the table.
  EXPECT_EQ(m->stbInfo->text(), "Compare table \"t\": click the table to compare it with.");
  click(child(tablesB, "t"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(left, "Ostrel.local.tdb_pick_a");
}
