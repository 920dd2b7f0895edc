/*
 * Checks that object windows opened from tree nodes are tracked in step in three places: the
 * Window menu entries, sorted by caption without regard to case; the bottom strip of buttons, kept
 * in opening order; and the MDI area's subwindows. It also checks the node's shown flag and image.
 * The fixture builds and shows the main window, and its helpers find a subwindow by caption, close
 * a window and then run pending deletions, and read the Window menu as text. The last test drives
 * TmyBottomPanelManager on its own: geometry, colours, ampersand escaping, removal and the
 * activation signal.
 */
#include "MainWindowFixture.h"

#include "app/ui/BottomPanel.h"
#include "tree/ui/ObjectWindows.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

namespace {

class ObjectWindowsTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    build();
    main->show();
  }

  QMdiSubWindow* sub(const QString& caption) { return main->windows().findWindow(caption); }
  void closeAndSettle(const QString& caption) {
    main->closeWindow(caption);
    // Runs the pending deleteLater deletions so the closed window is really gone before the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Separators read as "-"; window entries, marked by the objectWindowCaption property, keep their
  // text as is, and fixed commands lose their '&' mnemonic markers.
  QStringList windowMenuTexts() {
    QStringList out;
    for (QAction* a : main->mnuWindow->actions())
      out << (a->isSeparator() ? QString("-") : a->property("objectWindowCaption").isValid() ? a->text()
                                                                                               : QString(a->text()).remove('&'));
    return out;
  }
};

}  // namespace

TEST_F(ObjectWindowsTest, WindowMenuIsSortedWhileButtonsKeepOpeningOrder) {
  TTreeItem* b = addTable("Beta", "t");
  TTreeItem* a = addTable("alpha", "t");
  TTreeItem* c = addTable("Charlie", "t");
  ASSERT_TRUE(open(b, TWindowKind::Table));
  ASSERT_TRUE(open(a, TWindowKind::Table));
  ASSERT_TRUE(open(c, TWindowKind::Table));

  // Case-insensitive: "alpha" sorts before "Beta".
  EXPECT_EQ(main->windows().menuEntries(), (QStringList{"alpha.db.t", "Beta.db.t", "Charlie.db.t"}));
  // Window entries come first, followed by the fixed command groups between separators.
  EXPECT_EQ(windowMenuTexts(), (QStringList{"alpha.db.t", "Beta.db.t", "Charlie.db.t", "-", "Close window", "Next window",
                                            "Previous window", "-", "Close all", "Cascade", "-", "Load layout",
                                            "Save layout"}));
  // The strip and the subwindow list keep opening order (Beta, alpha, Charlie), unlike the sorted
  // menu.
  EXPECT_EQ(main->bottomPanel().captions(), (QStringList{"Beta.db.t", "alpha.db.t", "Charlie.db.t"}));
  EXPECT_EQ(main->windowCaptions(), (QStringList{"Beta.db.t", "alpha.db.t", "Charlie.db.t"}));
  // Every opened table node is flagged TableShown and switched to the shown image.
  for (TTreeItem* item : {a, b, c}) {
    EXPECT_TRUE(item->as<TTableNode>()->TableShown);
    EXPECT_EQ(item->imageIndex(), ImgTableShown);
  }
}

TEST_F(ObjectWindowsTest, ClosingTheSecondWindowMovesTheThirdButton) {
  TTreeItem* b = addTable("Beta", "t");
  TTreeItem* a = addTable("alpha", "t");
  TTreeItem* c = addTable("Charlie", "t");
  open(b, TWindowKind::Table);
  open(a, TWindowKind::Table);
  open(c, TWindowKind::Table);
  TmyBottomPanelManager& strip = main->bottomPanel();
  // Buttons are laid out at index * 141 + 2, that is width 140 plus a gap of 1, starting at 2; the
  // third button sits at 284.
  EXPECT_EQ(strip.button(2)->x(), 2 * 141 + 2);

  // Closing the middle window lays the strip out again, so Charlie moves to index 1 at x 143.
  closeAndSettle("alpha.db.t");
  EXPECT_EQ(strip.captions(), (QStringList{"Beta.db.t", "Charlie.db.t"}));
  EXPECT_EQ(strip.button(1)->x(), 1 * 141 + 2);
  EXPECT_EQ(main->windows().menuEntries(), (QStringList{"Beta.db.t", "Charlie.db.t"}));
  // The closed table's flag is cleared and its image goes back to ImgTable.
  EXPECT_FALSE(a->as<TTableNode>()->TableShown);
  EXPECT_EQ(a->imageIndex(), ImgTable);
  EXPECT_EQ(main->windowCaptions(), (QStringList{"Beta.db.t", "Charlie.db.t"}));
}

TEST_F(ObjectWindowsTest, SecondOpenActivatesTheFirstWindow) {
  TTreeItem* t = addTable("S", "orders");
  TTreeItem* u = addTable("S", "items");
  int created = 0;
  // The created counter is raised once for each new window built for the open call.
  TObjectWindow* first = open(t, TWindowKind::Table, &created);
  open(u, TWindowKind::Table, &created);
  ASSERT_EQ(main->mdiArea->activeSubWindow(), sub("S.db.items"));

  // A second open of an already shown node returns the same window and activates it, builds
  // nothing new, and adds no entry, caption or button.
  EXPECT_EQ(open(t, TWindowKind::Table, &created), first);
  EXPECT_EQ(created, 2);
  EXPECT_EQ(main->mdiArea->activeSubWindow(), sub("S.db.orders"));
  EXPECT_EQ(main->windowCaptions().size(), 2);
  EXPECT_EQ(main->windows().menuEntries().size(), 2);
  EXPECT_EQ(main->bottomPanel().Count(), 2);
}

TEST_F(ObjectWindowsTest, MinimisedWindowIsRestored) {
  TTreeItem* t = addTable("S", "orders");
  open(t, TWindowKind::Table);
  // A minimised window comes back to normal by opening its node again, by its Window menu entry
  // and by its strip button.
  sub("S.db.orders")->showMinimized();
  ASSERT_TRUE(sub("S.db.orders")->isMinimized());
  open(t, TWindowKind::Table);
  EXPECT_FALSE(sub("S.db.orders")->isMinimized());

  // The same from the Window menu and from the bottom strip.
  sub("S.db.orders")->showMinimized();
  for (QAction* a : main->mnuWindow->actions())
    if (a->text() == "S.db.orders") a->trigger();
  EXPECT_FALSE(sub("S.db.orders")->isMinimized());
  sub("S.db.orders")->showMinimized();
  main->bottomPanel().button(0)->click();
  EXPECT_FALSE(sub("S.db.orders")->isMinimized());

  // ActivateWindow reports false for a caption that has no window.
  EXPECT_FALSE(main->ActivateWindow("no such window"));
}

// Only the SQL kind gets a strip button, coloured by kSqlKind; report and procedure windows get
// menu entries and shown flags but no button.
TEST_F(ObjectWindowsTest, KindsDecideImageAndButton) {
  TTreeItem* sql = addObject<TSQLNode>("S.db.daily", ImgSqlObject);
  TTreeItem* report = addObject<TReportNode>("S.db.sales", ImgReport);
  TTreeItem* proc = addObject<TProcedureNode>("S.db.procedures.p1", ImgProcedure);
  open(sql, TWindowKind::Sql);
  open(report, TWindowKind::Report);
  open(proc, TWindowKind::Procedure);
  TmyBottomPanelManager& strip = main->bottomPanel();
  ASSERT_EQ(strip.Count(), 1);
  EXPECT_EQ(strip.captions(), QStringList{"S.db.daily"});
  EXPECT_EQ(strip.kind(0), TmyBottomPanelManager::kSqlKind);
  EXPECT_TRUE(sql->as<TSQLNode>()->SQLShown);
  EXPECT_TRUE(report->as<TReportNode>()->ReportShown);
  EXPECT_TRUE(proc->as<TProcedureNode>()->Shown);
  EXPECT_EQ(main->windows().menuEntries(), (QStringList{"S.db.daily", "S.db.procedures.p1", "S.db.sales"}));

  // Closing each window clears its own kind's flag, and leaves the menu and strip empty with no
  // message.
  closeAndSettle("S.db.sales");
  closeAndSettle("S.db.procedures.p1");
  closeAndSettle("S.db.daily");
  EXPECT_FALSE(report->as<TReportNode>()->ReportShown);
  EXPECT_FALSE(proc->as<TProcedureNode>()->Shown);
  EXPECT_FALSE(sql->as<TSQLNode>()->SQLShown);
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
  EXPECT_EQ(strip.Count(), 0);
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ObjectWindowsTest, FailedFactoryRegistersNothing) {
  TTreeItem* t = addTable("S", "orders");
  // A factory that returns null or throws yields nullptr from OpenObjectWindow, and the exception
  // does not escape; no flag, entry or button is left behind.
  EXPECT_EQ(main->OpenObjectWindow(t, [] { return nullptr; }), nullptr);
  EXPECT_EQ(main->OpenObjectWindow(t, []() -> TObjectWindow* { throw std::runtime_error("no"); }), nullptr);
  EXPECT_FALSE(t->as<TTableNode>()->TableShown);
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
  EXPECT_EQ(main->bottomPanel().Count(), 0);
}

TEST_F(ObjectWindowsTest, DesignAndPlainWindows) {
  // A design window gets a menu entry but no button, while a plain window gets neither yet is
  // still a subwindow, so two captions result.
  main->OpenDesignWindow("Shop design", [] { return new TTestWindow(TWindowKind::Design); });
  main->AddPlainWindow(new TTestWindow(TWindowKind::Other));
  EXPECT_EQ(main->windows().menuEntries(), QStringList{"Shop design"});
  EXPECT_EQ(main->windowCaptions().size(), 2);
  EXPECT_EQ(main->bottomPanel().Count(), 0);
  closeAndSettle("Shop design");
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
}

TEST_F(ObjectWindowsTest, NotificationWithoutNodeDoesNothing) {
  TTreeItem* t = addTable("S", "orders");
  open(t, TWindowKind::Table);
  // Closing notifications with no node are ignored silently, and the open table's entry stays.
  main->TableWindowClosed(nullptr);
  main->SqlWindowClosed(nullptr);
  EXPECT_EQ(main->windows().menuEntries(), QStringList{"S.db.orders"});
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ObjectWindowsTest, OnlyTheFirstEqualEntryIsRemoved) {
  // Equal entries may coexist, and removal takes out only the first one.
  main->windows().addMenuEntry("X", ImgTable);
  main->windows().addMenuEntry("X", ImgTable);
  main->windows().removeMenuEntry("X");
  EXPECT_EQ(main->windows().menuEntries(), QStringList{"X"});
}

TEST_F(ObjectWindowsTest, DeletingAnItemClosesItsTableWindow) {
  TTreeItem* t = addTable("S", "orders");
  TTreeItem* other = addObject<TReportNode>("S.db.sales", ImgReport);
  open(t, TWindowKind::Table);
  open(other, TWindowKind::Report);
  // Deleting the database item, the table's grandparent, closes its table window; the report
  // window stays and, having no button, leaves the strip empty.
  main->tree().deleteItem(t->parentItem()->parentItem());  // the database with its tables
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->windowCaptions(), QStringList{"S.db.sales"});
  EXPECT_EQ(main->bottomPanel().Count(), 0);
  EXPECT_EQ(main->windows().menuEntries(), QStringList{"S.db.sales"});

  // A report window whose item went away still loses its entry when it closes.
  main->tree().deleteItem(other);
  closeAndSettle("S.db.sales");
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
}

TEST_F(ObjectWindowsTest, CloseAllAndCascade) {
  open(addTable("A", "t1"), TWindowKind::Table);
  open(addTable("A", "t2"), TWindowKind::Table);
  open(addObject<TSQLNode>("A.db.q", ImgSqlObject), TWindowKind::Sql);
  // Cascade keeps all three windows open; Close all then removes subwindows, entries and buttons
  // once the deletions have run.
  main->acCascadeWindows->trigger();
  EXPECT_EQ(main->windowCaptions().size(), 3);
  main->acCloseAllWindows->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main->windowCaptions().isEmpty());
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
  EXPECT_EQ(main->bottomPanel().Count(), 0);
}

TEST_F(ObjectWindowsTest, CascadeKeepsTheWindowsSizes) {
  open(addTable("A", "t1"), TWindowKind::Table);
  open(addTable("A", "t2"), TWindowKind::Table);
  main->resize(1280, 800);
  // Pending events are processed so the main window's new size reaches the MDI area before the
  // subwindow sizes are set.
  QCoreApplication::processEvents();
  QMdiSubWindow* first = sub("A.db.t1");
  QMdiSubWindow* second = sub("A.db.t2");
  first->resize(520, 360);
  second->resize(480, 300);

  // Cascade only moves windows: both get new positions but keep 520x360 and 480x300.
  main->acCascadeWindows->trigger();
  EXPECT_NE(first->pos(), second->pos());
  EXPECT_EQ(first->size(), QSize(520, 360));
  EXPECT_EQ(second->size(), QSize(480, 300));

  // A maximised window goes back to its normal size.
  second->showMaximized();
  main->acCascadeWindows->trigger();
  EXPECT_FALSE(second->isMaximized());
  EXPECT_EQ(second->size(), QSize(480, 300));

  // A window too large for its new corner is cut to the area.
  const QSize room = main->mdiArea->viewport()->size();
  // A window as large as the viewport cannot fit at its cascade offset, so it is cut down; the
  // checks require every window to end inside the viewport.
  first->resize(room);
  main->acCascadeWindows->trigger();
  EXPECT_LE(first->x() + first->width(), room.width());
  EXPECT_LE(first->y() + first->height(), room.height());
  EXPECT_LE(second->x() + second->width(), room.width());
  EXPECT_LE(second->y() + second->height(), room.height());
}

TEST_F(ObjectWindowsTest, WindowClosingItselfTakesItsFrameAlong) {
  TTreeItem* t = addTable("S", "orders");
  TObjectWindow* w = open(t, TWindowKind::Table);
  w->close();
  // Two flushes, so that a deleteLater posted while the first flush runs is also carried out
  // before the frame list is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
  EXPECT_FALSE(t->as<TTableNode>()->TableShown);
  EXPECT_EQ(main->bottomPanel().Count(), 0);
}

TEST_F(ObjectWindowsTest, RenamedWindowKeepsItsEntryAndButtonUnderTheNewCaption) {
  TTreeItem* q = addObject<TSQLNode>("A.db.q1", ImgSqlObject);
  open(addTable("A", "t"), TWindowKind::Table);
  TObjectWindow* w = open(q, TWindowKind::Sql);
  open(addTable("A", "u"), TWindowKind::Table);

  // Saving an SQL window under a new name gives the window a new caption.
  q->as<TSQLNode>()->TreePath = "A.db.0new";
  w->setWindowTitle("A.db.0new");
  EXPECT_EQ(main->windows().menuEntries(), (QStringList{"A.db.0new", "A.db.t", "A.db.u"}));
  EXPECT_EQ(main->bottomPanel().captions(), (QStringList{"A.db.t", "A.db.0new", "A.db.u"}));
  // Strip button 1 activates the renamed window, so the button is tied to the window and not to
  // its old caption.
  main->bottomPanel().button(1)->click();
  EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), w);

  closeAndSettle("A.db.0new");
  EXPECT_EQ(main->windows().menuEntries(), (QStringList{"A.db.t", "A.db.u"}));
  EXPECT_EQ(main->bottomPanel().captions(), (QStringList{"A.db.t", "A.db.u"}));
  // Closing under the new caption still clears the SQL node's flag.
  EXPECT_FALSE(q->as<TSQLNode>()->SQLShown);
}

TEST_F(ObjectWindowsTest, UnlistedWindowWithTheSameCaptionLeavesTheListedOneAlone) {
  TTreeItem* t = addTable("S", "orders");
  open(t, TWindowKind::Table);
  // A window without an entry (a data window's New SQL carries the table's caption).
  auto* plain = new TTestWindow(TWindowKind::Sql);
  plain->setWindowTitle("S.db.orders");
  plain->setTreeNode(t);
  main->AddPlainWindow(plain);
  plain->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->windows().menuEntries(), QStringList{"S.db.orders"});
  EXPECT_EQ(main->bottomPanel().captions(), QStringList{"S.db.orders"});
  EXPECT_TRUE(t->as<TTableNode>()->TableShown);

  // Alone, an unlisted window that shows a node takes the node's flag along when it closes.
  closeAndSettle("S.db.orders");
  auto* again = new TTestWindow(TWindowKind::Table);
  again->setWindowTitle("S.db.orders");
  again->setTreeNode(t);
  t->as<TTableNode>()->TableShown = true;
  main->AddPlainWindow(again);
  again->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(t->as<TTableNode>()->TableShown);
}

TEST_F(ObjectWindowsTest, WindowsSharingACaptionAreFoundAsTheirOwn) {
  TTreeItem* t = addTable("S", "q1");
  TTreeItem* q = addObject<TSQLNode>("S.db.q1", ImgSqlObject);
  // A generated-SQL window opened first, with the table's caption and no entry.
  auto* generated = new TTestWindow(TWindowKind::Sql);
  generated->setWindowTitle("S.db.q1");
  main->AddPlainWindow(generated);
  TObjectWindow* table = open(t, TWindowKind::Table);
  TObjectWindow* sql = open(q, TWindowKind::Sql);
  EXPECT_NE(table, sql);

  // Opening the table and the SQL node again returns each one's own listed window, and none is
  // built.
  int created = 0;
  EXPECT_EQ(open(t, TWindowKind::Table, &created), table);
  EXPECT_EQ(open(q, TWindowKind::Sql, &created), sql);
  EXPECT_EQ(created, 0);
  // The Window menu and the strip reach a listed window, never the unlisted one.
  main->bottomPanel().button(0)->click();
  EXPECT_NE(main->mdiArea->activeSubWindow()->widget(), generated);
}

// The strip is 600x26 and buttons are 140 wide, so each button is the strip height less 2 and
// steps by 141.
TEST(BottomPanel, LayoutColoursAndFont) {
  QWidget strip;
  strip.resize(600, 26);
  strip.show();
  TmyBottomPanelManager m(&strip, 140);
  m.AddButton("one", 1);
  m.AddButton("two & more", 2);
  m.AddButton("three", 1);
  for (int i = 0; i < 3; ++i) {
    QPushButton* b = m.button(i);
    // Button i sits at x = i * 141 + 2, y 1, size 140x24; for i = 2 that gives x 284.
    EXPECT_EQ(b->geometry(), QRect(i * 141 + 2, 1, 140, 24)) << i;
    EXPECT_EQ(b->font().pointSize(), 7);
  }
  // The '&' is doubled on the button so Qt shows it literally instead of as a mnemonic, while
  // captions() keeps the single '&'.
  EXPECT_EQ(m.button(1)->text(), "two && more");
  // Each kind maps to a fixed colour, which appears in the stylesheet as hex together with pressed
  // and default states.
  EXPECT_EQ(TmyBottomPanelManager::KindColor(1), QColor(0, 255, 64));
  EXPECT_EQ(TmyBottomPanelManager::KindColor(2), QColor(128, 0, 255));
  EXPECT_TRUE(m.button(0)->styleSheet().contains("#00ff40"));
  EXPECT_TRUE(m.button(1)->styleSheet().contains("#8000ff"));
  EXPECT_TRUE(m.button(1)->styleSheet().contains(":pressed"));
  EXPECT_TRUE(m.button(1)->styleSheet().contains(":default"));

  // The strip grows taller: the buttons follow.
  strip.resize(600, 40);
  // The buttons follow the strip's height: 40 less 2 gives 38.
  EXPECT_EQ(m.button(0)->height(), 38);

  // Removing a caption that is not there still lays the strip out; only the first match goes.
  m.AddButton("one", 2);
  m.RemoveButton("missing");
  m.RemoveButton("one");
  EXPECT_EQ(m.captions(), (QStringList{"two & more", "three", "one"}));
  EXPECT_EQ(m.kind(2), 2);
  EXPECT_EQ(m.button(2)->x(), 2 * 141 + 2);

  QString clicked;
  // A click emits activateRequested with the button's current caption: after the removal, index 1
  // is "three".
  QObject::connect(&m, &TmyBottomPanelManager::activateRequested, [&](const QString& c) { clicked = c; });
  m.button(1)->click();
  EXPECT_EQ(clicked, "three");
}
