/*
 * Tests TTreeInteraction on a real QTreeView inside a shown main window. It covers Enter and F2 on
 * items, the hidden three-key sequence, drag detection, the mouse cursor in pick and assign modes,
 * and the table-structure popup. The popup shows when the mouse rests on a table and sends one
 * describe statement to the test server. PopupGeometry is checked on fixed screen rectangles.
 * Mouse movement reaches the interaction directly through mouseMovedTo, while real press and move
 * events go to the viewport.
 */
#include "tree/TreeFixture.h"

#include "tree/TreeFill.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"
#include "tree/ui/frmPopupTableStruct.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QScreen>
#include <QTreeView>

namespace {

// Swallows the mouse events after the interaction has seen them, so that the view never runs
// a real drag in a test.
class Swallow : public QObject {
protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // True stops the event for press, move and release only; every other event passes on to the
    // view.
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
           e->type() == QEvent::MouseButtonRelease;
  }
};

class TreeInteractionTest : public TreeFixture {
protected:
  void SetUp() override {
    TreeFixture::SetUp();
    window.resize(600, 500);
    view = new QTreeView(&window);
    view->setModel(&tree());
    view->setDragEnabled(true);
    window.setCentralWidget(view);
    // Installed before the interaction is created; Qt calls the most recently installed filter on
    // an object first.
    view->viewport()->installEventFilter(&swallow);
    ui = new TTreeInteraction(&window, view, &menu, state, {});
    // Mirrors the model's expansion into the view, so children get real rectangles for centerOf.
    QObject::connect(&tree(), &TTreeModel::expansionChanged, view,
                     [this](TTreeItem* item, bool expanded) { view->setExpanded(tree().indexOf(item), expanded); });
    // Shown so that visualRect and mapToGlobal give real positions.
    window.show();
  }
  void TearDown() override {
    // The window is hidden before the fixture switches the connection off.
    window.hide();
    TreeFixture::TearDown();
  }

  // The filled tables folder of a new database made by the statements.
  TTreeItem* filledTables(const QString& db, const QStringList& statements) {
    const TestServer& ts = TestServer::get();
    // Needs the live test server: the database is made anew, then the statements run in it before
    // the tree connects.
    ts.freshDatabase(db);
    ts.exec(statements, db);
    TTreeItem* server = addServer();
    EXPECT_TRUE(ConnectServer(state, server));
    TTreeItem* dbItem = child(server, db);
    EXPECT_TRUE(dbItem);
    // EXPECT reports a failure and lets the test go on, so a missing database returns nullptr;
    // callers ASSERT the result.
    if (!dbItem) return nullptr;
    EXPECT_TRUE(OpenDatabase(state, dbItem));
    TTreeItem* tables = child(dbItem, "tables");
    EXPECT_TRUE(FillTables(state, tables));
    // Expands the root so the filled items are laid out in the view.
    tree().expand(tree().root());
    return tables;
  }

  QPoint centerOf(TTreeItem* item) { return view->visualRect(tree().indexOf(item)).center(); }

  void moveTo(TTreeItem* item) {
    const QPoint pos = centerOf(item);
    // Calls the interaction directly with viewport and global positions rather than sending a
    // mouse event.
    ui->mouseMovedTo(pos, view->viewport()->mapToGlobal(pos));
  }

  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Only the key press is sent, to the view.
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(view, &press);
  }

  QMainWindow window;
  QMenu menu;
  QTreeView* view = nullptr;
  Swallow swallow;
  TTreeInteraction* ui = nullptr;
};

}  // namespace

TEST_F(TreeInteractionTest, HiddenModeActionsAndTheirKeys) {
  EXPECT_EQ(ui->acKeySeq1->shortcut(), QKeySequence("Ctrl+Alt+K"));
  EXPECT_EQ(ui->acKeySeq2->shortcut(), QKeySequence("Ctrl+Alt+W"));
  EXPECT_EQ(ui->acKeySeq3->shortcut(), QKeySequence("Ctrl+Alt+J"));
  // Added to the window's actions, so the shortcuts work from anywhere in it.
  EXPECT_TRUE(window.actions().contains(ui->acKeySeq1));

  // The order is K, W, J; a wrong first key, a repeat or a skipped step leaves the count where it
  // is.
  ui->acKeySeq2->trigger();  // wrong first key: nothing
  ui->acKeySeq1->trigger();
  ui->acKeySeq1->trigger();  // repeated: nothing
  EXPECT_EQ(state.KeySeqCount, 1);
  ui->acKeySeq3->trigger();  // out of order: nothing
  ui->acKeySeq2->trigger();
  ui->acKeySeq3->trigger();
  EXPECT_EQ(state.KeySeqCount, 3);

  TTreeItem* server = tree().addChild(tree().root(), "S", std::make_unique<TServerNode>(), ImgServer);
  state.CurrentNode = server;
  ui->contextMenu()->prepare(false);
  // With all three steps done, a server's menu also shows Create all databases.
  EXPECT_TRUE(ui->contextMenu()->visibleCaptions().contains("Create all databases"));
}

TEST_F(TreeInteractionTest, EnterActsLikeADoubleClickAndF2RenamesTables) {
  TTreeItem* server = tree().addChild(tree().root(), "S", std::make_unique<TServerNode>(), ImgServer);
  auto d = std::make_unique<TDatabaseNode>();
  d->Name = "D";
  TTreeItem* db = tree().addChild(server, "D", std::move(d), ImgDatabase);
  TTreeItem* tables = tree().addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
  auto t = std::make_unique<TTableNode>();
  t->Name = "T";
  // The host is given the node's TreePath, not its caption, which carries the count.
  t->TreePath = "S.D.T";
  TTreeItem* table = tree().addChild(tables, "T  (1)", std::move(t), ImgTable);

  view->setCurrentIndex(tree().indexOf(table));
  key(Qt::Key_Return);
  EXPECT_EQ(host.calls, QStringList{"table:S.D.T"});
  EXPECT_EQ(state.CurrentNode, table);

  view->setCurrentIndex(tree().indexOf(tree().root()));
  key(Qt::Key_Enter);
  EXPECT_EQ(host.calls.size(), 1);  // the root does nothing

  view->setCurrentIndex(tree().indexOf(db));
  key(Qt::Key_F2);
  // F2 on a database only makes it current; no entry runs and no message is shown.
  EXPECT_EQ(state.CurrentNode, db);
  EXPECT_TRUE(prompter.messages().isEmpty());
  view->setCurrentIndex(tree().indexOf(table));
  key(Qt::Key_F2);
  // F2 on a table triggers Rename table, which reports that it is not available.
  EXPECT_EQ(prompter.lastMessage(), "\"Rename table\" is not available yet.");
}

TEST_F(TreeInteractionTest, StartingADragSetsTreeDragActive) {
  TTreeItem* server = tree().addChild(tree().root(), "S", std::make_unique<TServerNode>(), ImgServer);
  tree().expand(tree().root());
  const QPoint start = centerOf(server);
  QMouseEvent press(QEvent::MouseButtonPress, start, view->viewport()->mapToGlobal(start), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  const QPoint nearBy = start + QPoint(1, 0);
  QMouseEvent small(QEvent::MouseMove, nearBy, view->viewport()->mapToGlobal(nearBy), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
  // One pixel is within the start drag distance, so no drag starts.
  QApplication::sendEvent(view->viewport(), &small);
  EXPECT_FALSE(state.TreeDragActive);
  // Five pixels past the start drag distance; the swallow filter keeps the view from running a
  // real drag.
  const QPoint far = start + QPoint(QApplication::startDragDistance() + 5, 0);
  QMouseEvent move(QEvent::MouseMove, far, view->viewport()->mapToGlobal(far), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  EXPECT_TRUE(state.TreeDragActive);
}

TEST_F(TreeInteractionTest, StructurePopupFollowsTheMouse) {
  const QString db = "tdb_tree_popup";
  Settings().PopupStruct = true;
  TTreeItem* tables = filledTables(db, {"create table wide (id int primary key, name varchar(40), price decimal(9,2))",
                                        "create table narrow (code char(3))"});
  ASSERT_TRUE(tables);
  TTreeItem* narrow = tables->child(0);
  // Child 0 is narrow and child 1 is wide, as the fill ordered them.
  TTreeItem* wide = tables->child(1);
  TfrmPopupTableStruct* popup = ui->popup();
  EXPECT_FALSE(popup->isVisible());

  StatementLog log;
  moveTo(wide);
  ASSERT_TRUE(popup->isVisible());
  // Exactly one describe, with the database and table names backquoted.
  EXPECT_EQ(log.statements, QStringList{"describe `tdb_tree_popup`.`wide`"});
  EXPECT_EQ(popup->windowTitle(), "local.tdb_tree_popup.wide");
  // One row per column, numbered from 1, showing name and type; the popup is 16 pixels per row, so
  // 48 here.
  ASSERT_EQ(popup->grid()->rowCount(), 3);
  EXPECT_EQ(popup->grid()->item(0, 0)->text(), "1");
  EXPECT_EQ(popup->grid()->item(1, 1)->text(), "name");
  EXPECT_EQ(popup->grid()->item(2, 2)->text(), "decimal(9,2)");
  EXPECT_EQ(popup->height(), 3 * 16);
  EXPECT_TRUE(popup->grid()->horizontalHeader()->isHidden());
  const QPoint mouse = view->viewport()->mapToGlobal(centerOf(wide));
  // Placed 10 right of and 22 below the mouse's global position.
  EXPECT_EQ(popup->pos(), mouse + QPoint(10, 22));

  // The same table again: nothing is sent.
  moveTo(wide);
  // The same table as last time is not described again.
  EXPECT_EQ(log.statements.size(), 1);
  // Another table replaces the contents.
  moveTo(narrow);
  EXPECT_EQ(popup->windowTitle(), "local.tdb_tree_popup.narrow");
  EXPECT_EQ(popup->grid()->rowCount(), 1);
  EXPECT_EQ(popup->height(), 16);
  // A folder hides it.
  moveTo(tables);
  EXPECT_FALSE(popup->isVisible());

  // Errors are swallowed: a table dropped meanwhile shows nothing and says nothing.
  TestServer::get().exec("drop table wide", db);
  moveTo(wide);
  // The describe now fails; the popup stays hidden and no message reaches the prompter.
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(prompter.messages().isEmpty());

  // A disconnected database is not connected again for the popup.
  TDatabaseNode* database = tables->parentItem()->as<TDatabaseNode>();
  // After this the mouse move sends nothing, and the database stays disconnected.
  database->Disconnect();
  log.statements.clear();
  moveTo(narrow);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(log.statements.isEmpty());
  EXPECT_FALSE(database->connected());

  // Switched off in the options: nothing happens.
  Settings().PopupStruct = false;
  // With the option off, even a connected table gives no popup.
  moveTo(narrow);
  EXPECT_FALSE(popup->isVisible());
}

TEST(StructurePopupPlace, StaysOnTheScreen) {
  // Cases use a 1400 by 900 screen.
  const QRect screen(0, 0, 1400, 900);
  struct Case {
    QPoint mouse;
    QSize size;
    QRect expected;
  } cases[] = {
      {{100, 100}, {200, 160}, {110, 122, 200, 160}},   // beside the mouse
      {{100, 700}, {200, 300}, {110, 394, 200, 300}},   // past the bottom: above the mouse
      {{100, 600}, {200, 752}, {110, 148, 200, 752}},   // fits neither way: against the bottom
      {{100, 600}, {200, 1000}, {110, 0, 200, 900}},    // taller than the screen
      {{1350, 100}, {200, 100}, {1200, 122, 200, 100}}, // past the right edge
  };
  // Below fits: 100+22=122. Too low: 722+300 passes 900, so it goes above with bottom 694. Height
  // 752 fits neither way, so y is 900-752=148. Height 1000 is clipped to 0..900. The right edge
  // gives x=1400-200=1200.
  for (const Case& c : cases) EXPECT_EQ(PopupGeometry(c.mouse, c.size, screen), c.expected) << c.mouse.y();
  // A second screen to the right, and no screen at all.
  EXPECT_EQ(PopupGeometry({2350, 790}, {100, 200}, QRect(1400, 0, 1000, 800)), QRect(2300, 584, 100, 200));
  EXPECT_EQ(PopupGeometry({5, 5}, {100, 5000}, QRect()), QRect(15, 27, 100, 5000));
}

TEST_F(TreeInteractionTest, LongStructureNearTheScreenBottomIsShownWhole) {
  TfrmPopupTableStruct* popup = ui->popup();
  std::vector<TStructRow> rows;
  for (int i = 1; i <= 20; ++i) rows.push_back({i, QString("f%1").arg(i), "int(11)"});
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Twenty rows make the popup 320 pixels tall, and it starts 40 above the available bottom.
  popup->showAt("local.db.wide", rows, QPoint(screen.left() + 50, screen.bottom() - 40));
  EXPECT_EQ(popup->height(), 20 * 16);
  // The whole popup must still lie within the available area.
  EXPECT_TRUE(screen.contains(popup->geometry())) << popup->y();
  popup->hide();
}

TEST_F(TreeInteractionTest, PickAndAssignModesShowTheHand) {
  TTreeItem* server = tree().addChild(tree().root(), "S", std::make_unique<TServerNode>(), ImgServer);
  TTreeItem* db = tree().addChild(server, "D", std::make_unique<TDatabaseNode>(), ImgDatabase);
  TTreeItem* tables = tree().addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
  TTreeItem* table = tree().addChild(tables, "T  (1)", std::make_unique<TTableNode>(), ImgTable);
  TTreeItem* sql = tree().addChild(db, "sql", std::make_unique<TSQLsNode>(), ImgFolder);
  TTreeItem* object = tree().addChild(sql, "q", std::make_unique<TSQLNode>(), ImgSqlObject);
  tree().expandAll(tree().root());

  struct Case {
    bool pick;
    bool assign;
    TTreeItem* item;
    Qt::CursorShape expected;
  };
  // Pick mode shows the hand over table and tables items, and assign mode over SQL objects;
  // anything else gets the arrow.
  const Case cases[] = {
      {true, false, table, Qt::PointingHandCursor}, {true, false, tables, Qt::PointingHandCursor},
      {true, false, db, Qt::ArrowCursor},           {true, false, object, Qt::ArrowCursor},
      {false, true, object, Qt::PointingHandCursor}, {false, true, table, Qt::ArrowCursor},
  };
  for (const Case& c : cases) {
    state.PickMode = c.pick;
    state.AssignMode = c.assign;
    moveTo(c.item);
    EXPECT_EQ(view->viewport()->cursor().shape(), c.expected) << c.item->text().toStdString();
    // No popup in these moves, whichever mode is on.
    EXPECT_FALSE(ui->popup()->isVisible());
  }
  QEvent leave(QEvent::Leave);
  // Leaving the viewport puts the arrow back.
  QApplication::sendEvent(view->viewport(), &leave);
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TreeInteractionTest, AClickPutsThePopupAwayAndItsTableGivesNoTooltip) {
  Settings().PopupStruct = true;
  TTreeItem* tables = filledTables("tdb_tree_popclick", {"create table one (id int)", "create table two (id int)"});
  ASSERT_TRUE(tables);
  TTreeItem* one = tables->child(0);
  TTreeItem* two = tables->child(1);
  TfrmPopupTableStruct* popup = ui->popup();

  auto press = [&](TTreeItem* item) {
    const QPoint pos = centerOf(item);
    QMouseEvent e(QEvent::MouseButtonPress, pos, view->viewport()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &e);
  };

  // A click on the table (as for opening its window) puts the popup away; it stays away while
  // the mouse rests on that table and comes back for another one.
  moveTo(one);
  ASSERT_TRUE(popup->isVisible());
  // A press on the table hides the popup.
  press(one);
  EXPECT_FALSE(popup->isVisible());
  // Resting on the same table does not bring it back; a different table does.
  moveTo(one);
  EXPECT_FALSE(popup->isVisible());
  moveTo(two);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->windowTitle(), "local.tdb_tree_popclick.two");
  moveTo(one);
  // Back on the first table it shows again, since the last one shown was another.
  EXPECT_EQ(popup->windowTitle(), "local.tdb_tree_popclick.one");
  // So does Enter.
  view->setCurrentIndex(tree().indexOf(tables));
  // Enter on any item puts the popup away as well.
  key(Qt::Key_Return);
  EXPECT_FALSE(popup->isVisible());

  // The table item's tooltip would cover the popup: it is not shown while the popup is on.
  auto tooltipTaken = [&](TTreeItem* item) { return ui->popupReplacesTooltip(centerOf(item)); };
  // Over a table, while the popup option is on, the tooltip gives way to the popup; over a folder,
  // or with the option off, it does not.
  EXPECT_TRUE(tooltipTaken(two));
  EXPECT_FALSE(tooltipTaken(tables));
  Settings().PopupStruct = false;
  EXPECT_FALSE(tooltipTaken(two));
}
