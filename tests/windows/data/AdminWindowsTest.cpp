// The server administration views against the real server: status, variables and process
// list windows, kill, flush, the checks with their red rows, and repair.
#include "DataWindowFixture.h"
#include "db/MySQLMonitor.h"
#include "tree/ui/ObjectWindows.h"
#include "windows/data/ui/AdminCommands.h"
#include "windows/data/AutoRefresh.h"
#include "windows/data/ui/DataGrid.h"
#include "windows/data/ui/DataToolbars.h"

#include <QAction>
#include <QBrush>
#include <QMenu>
#include <QRegularExpression>
#include <QThread>

#include <thread>

namespace {

// The fixture's SetUp drops and recreates this database before each test.
const QString kDb = QStringLiteral("tdb_data_admin");

class AdminWindowsTest : public DataWindowFixture {
protected:
  // The tables are chosen for the check results. The InnoDB table reports "OK", and the MEMORY
  // table cannot be checked and gives a problem row. The two MyISAM tables with one row each are
  // what the repair tests select.
  void SetUp() override {
    DataWindowFixture::SetUp();
    server().freshDatabase(kDb);
    server().exec({"create table good (id int primary key) engine=InnoDB",
                   "create table mem (id int) engine=MEMORY",
                   "create table a (id int) engine=MyISAM", "create table b (id int) engine=MyISAM",
                   "insert into a values (1)", "insert into b values (2)"},
                  kDb);
    serverItem = addServer("S");
    dbItem = addDatabase(serverItem, kDb);
    // Commands that act on the tree's selection, such as the flush actions, then target server
    // "S".
    state().CurrentNode = serverItem;
  }

  // Statements sent while fn runs.
  template <class Fn>
  QStringList statementsDuring(Fn fn) {
    QStringList seen;
    // Only statement events are kept. The connection is removed before returning, because the
    // lambda holds a reference to the local list that goes out of scope then.
    auto c = QObject::connect(&TMySQLMonitor::instance(), &TMySQLMonitor::event,
                              [&](TMySQLMonitor::Kind kind, const QString& text) {
                                if (kind == TMySQLMonitor::Kind::Statement) seen << text;
                              });
    fn();
    QObject::disconnect(c);
    return seen;
  }

  // Searches the model's cell text row by row and gives -1 when nothing matches, so callers assert
  // on the result before using it.
  int rowWith(TfrmTable* w, int column, const QString& text) {
    for (int r = 0; r < w->model().rowCount(); ++r)
      if (w->model().cellText(r, column) == text) return r;
    return -1;
  }
  bool red(TfrmTable* w, int row) {
    // Only column 0 is looked at. A row without a foreground brush gives an invalid variant and
    // counts as not red.
    const QVariant v = w->model().data(w->model().index(row, 0), Qt::ForegroundRole);
    return v.isValid() && v.value<QBrush>().color() == QColor(Qt::red);
  }

  TTreeItem* serverItem = nullptr;
  TTreeItem* dbItem = nullptr;
};

}  // namespace

TEST_F(AdminWindowsTest, StatusVariablesAndProcesslistWindows) {
  struct Case {
    TServerView view;
    const char* caption;
  } cases[] = {{TServerView::Status, "S status"},
               {TServerView::Variables, "S variables"},
               {TServerView::Processlist, "S processlist"}};
  for (const Case& c : cases) {
    // Each view opens a window of its own. The caption is the tree item's name "S" followed by the
    // view's word.
    TfrmTable* w = ShowServerView(state(), &windows(), serverItem, c.view);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), c.caption);
    // The window is tied to no tree node. It holds its own server parameters instead.
    EXPECT_EQ(w->TreeNode(), nullptr);
    EXPECT_EQ(w->SystemStatus, c.view == TServerView::Status);
    EXPECT_EQ(w->SystemVariables, c.view == TServerView::Variables);
    EXPECT_EQ(w->SystemProcesslist, c.view == TServerView::Processlist);
    EXPECT_FALSE(w->SystemCheck);
    EXPECT_GT(w->model().rowCount(), 0);
    // The status bar shows only the record count.
    EXPECT_EQ(w->statusText(), QString::number(w->model().recordCount()));
    EXPECT_TRUE(w->grid()->fillWidth());
    // Status and variables rows can be edited in the value column so it can be selected and
    // copied. The process list is read-only throughout.
    const bool viewer = c.view != TServerView::Processlist;
    EXPECT_EQ(w->model().flags(w->model().index(0, 1)).testFlag(Qt::ItemIsEditable), viewer);
    EXPECT_FALSE(w->model().flags(w->model().index(0, 0)).testFlag(Qt::ItemIsEditable));
    // Only the process list has no key field, and only it builds a grid menu and shows the kill
    // action.
    EXPECT_EQ(w->keyField().isEmpty(), c.view == TServerView::Processlist);
    EXPECT_EQ(w->PrepareGridMenu(), c.view == TServerView::Processlist);
    EXPECT_EQ(w->acKillProcess->isVisible(), c.view == TServerView::Processlist);
    EXPECT_FALSE(w->acRepairTable->isVisible());
    // Its own connection; not in the Window menu.
    EXPECT_NE(w->connection(), nullptr);
    EXPECT_TRUE(w->connection()->connected());
    // Reload keeps the shape of status and variables; the process list gets Best fit.
    w->acReloadExecute();
    EXPECT_EQ(w->grid()->fillWidth(), viewer);
    if (!viewer) {
      EXPECT_EQ(w->grid()->columnWidth(0), 7 * 2 + 25);  // "Id"
    }
    EXPECT_EQ(w->model().flags(w->model().index(0, 1)).testFlag(Qt::ItemIsEditable), viewer);
  }
  // None of the three windows is listed in the Window menu, yet all three stay open side by side
  // in the MDI area.
  EXPECT_TRUE(windows().menuEntries().isEmpty());
  EXPECT_EQ(main->mdiArea->subWindowList().size(), 3);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
}

TEST_F(AdminWindowsTest, AnUnreachableServerGivesNoWindow) {
  // A port that is not a number makes the connection fail before any statement is sent.
  TTreeItem* bad = addServer("B");
  bad->as<TServerNode>()->HostPort = "not a port";
  EXPECT_EQ(ShowServerView(state(), &windows(), bad, TServerView::Status), nullptr);
  EXPECT_EQ(prompter.messages(), QStringList({"Can't connect to server!"}));
  FlushPrivileges(state(), bad);
  FlushHosts(state(), bad);
  // The flush commands report only their own failure, without a further connect message.
  EXPECT_EQ(prompter.messages(),
            QStringList({"Can't connect to server!", "Can't flush privileges!", "Can't flush hosts!"}));
  EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
}

TEST_F(AdminWindowsTest, FlushPrivilegesAndHosts) {
  // Both flush commands act on the tree's current node, which SetUp points at server "S".
  const QStringList sent = statementsDuring([&] {
    acFlushPrivilegesExecute(state());
    acFlushHostsExecute(state());
  });
  // The flush statements are sent with a trailing semicolon.
  EXPECT_TRUE(sent.contains("flush privileges;"));
  EXPECT_TRUE(sent.contains("flush hosts;"));
  EXPECT_EQ(prompter.messages(), QStringList({"Privileges have been flushed!", "Hosts have been flushed!"}));
  EXPECT_TRUE(prompter.questions().isEmpty());
}

TEST_F(AdminWindowsTest, KillASleepingConnectionOfTheWindowsServer) {
  // A connection opened outside the program, so its id shows in the process list and it can be
  // killed without touching the window's own connection.
  TMyConnection victim;
  victim.setServer(server().host);
  victim.setPort(server().port);
  victim.setUsername(server().user);
  victim.setPassword(server().password);
  victim.setConnected(true);
  const QString id = QString::number(victim.connectionId());

  TfrmTable* w = ShowServerView(state(), &windows(), serverItem, TServerView::Processlist);
  ASSERT_NE(w, nullptr);
  const int row = rowWith(w, 0, id);
  ASSERT_GE(row, 0);
  w->grid()->focusCell(row, 0);
  // The tree's selection moves to another server meanwhile: the window keeps its own.
  TTreeItem* other = addServer("Other");
  other->as<TServerNode>()->HostPort = "1";
  state().CurrentNode = other;

  // With Idiotic at 1 the user is asked first. Answering No leaves the process alive, as the
  // processlist count of 1 confirms.
  Settings().Idiotic = 1;
  prompter.answer(TAnswer::No);
  w->acKillProcess->trigger();
  EXPECT_EQ(prompter.questions(), QStringList({"You are going to kill process with ID = " + id + "!!\r\n\r\nAre you sure?"}));
  EXPECT_EQ(server().value("select count(*) from information_schema.processlist where id = " + id), "1");

  Settings().Idiotic = 0;
  // The row is looked up again by id before focusing it, so the kill targets the victim and not
  // whatever row now sits at the old index.
  w->grid()->focusCell(rowWith(w, 0, id), 0);
  const QStringList sent = statementsDuring([&] { w->acKillProcess->trigger(); });
  // The prompter is not cleared, so a count of 1 means this second trigger asked nothing.
  EXPECT_EQ(prompter.questions().size(), 1);  // not asked again
  EXPECT_EQ(prompter.lastMessage(), "Process with ID = " + id + " terminated!");
  // The kill, then the window's reload.
  EXPECT_EQ(sent.filter(QRegularExpression("^(kill|show processlist)")),
            QStringList({"kill " + id, "show processlist;"}));
  // The server ends the connection shortly after the kill.
  QString left;
  // Polls up to 100 times at 20 ms, about two seconds, for the server to drop the killed
  // connection.
  for (int i = 0; i < 100 && left != "0"; ++i) {
    left = server().value("select count(*) from information_schema.processlist where id = " + id);
    if (left != "0") QThread::msleep(20);
  }
  EXPECT_EQ(left, "0");

  // A process that ended after the list was read: the server's reason comes with the message.
  TMyConnection gone;
  gone.setServer(server().host);
  gone.setPort(server().port);
  gone.setUsername(server().user);
  gone.setPassword(server().password);
  gone.setConnected(true);
  const QString goneId = QString::number(gone.connectionId());
  w->acReloadExecute();
  const int goneRow = rowWith(w, 0, goneId);
  ASSERT_GE(goneRow, 0);
  gone.setConnected(false);
  for (int i = 0; i < 100 && server().value("select count(*) from information_schema.processlist where id = " + goneId) != "0"; ++i)
    QThread::msleep(20);
  w->grid()->focusCell(goneRow, 0);
  w->acKillProcessExecute();
  EXPECT_TRUE(prompter.lastMessage().startsWith("Can't terminate process!\r\n\r\n")) << prompter.lastMessage().toStdString();
  // The server's own error text follows the failure line after two CRLF pairs.
  EXPECT_TRUE(prompter.lastMessage().contains("Unknown thread id: " + goneId)) << prompter.lastMessage().toStdString();

  // A failure is reported and the window reloaded anyway.
  TServerParams broken = w->server();
  broken.HostPort = "x";
  w->setServer(broken);
  w->grid()->focusCell(0, 0);
  w->acKillProcessExecute();
  EXPECT_TRUE(prompter.lastMessage().startsWith("Can't terminate process!\r\n\r\n")) << prompter.lastMessage().toStdString();
}

TEST_F(AdminWindowsTest, CheckTableMarksProblemRowsRed) {
  TTreeItem* mem = addTable(dbItem, "mem");
  TTreeItem* good = addTable(dbItem, "good");
  // Check table reads the table from the tree's current node.
  state().CurrentNode = mem;
  acCheckTableExecute(state(), &windows());
  // The command returns nothing, so the new window is taken from the active MDI subwindow.
  auto* w = qobject_cast<TfrmTable*>(main->mdiArea->activeSubWindow()->widget());
  ASSERT_NE(w, nullptr);
  // The caption joins server item name, database and table with dots.
  EXPECT_EQ(w->windowTitle(), "Check table - S." + kDb + ".mem");
  EXPECT_EQ(w->sql(), "check table `" + kDb + "`.`mem`");
  EXPECT_TRUE(w->SystemCheck);
  // Check results cannot be edited and have no key field. The grid menu offers repair but not
  // kill.
  EXPECT_FALSE(w->btnEditEnable->isEnabled());
  EXPECT_TRUE(w->keyField().isEmpty());
  EXPECT_TRUE(w->PrepareGridMenu());
  EXPECT_TRUE(w->acRepairTable->isVisible());
  EXPECT_FALSE(w->acKillProcess->isVisible());
  ASSERT_GE(w->model().rowCount(), 1);
  // MEMORY tables cannot be checked: the server says so in a note, a problem row.
  EXPECT_TRUE(w->model().cellText(0, 3).contains("doesn't support check")) << w->model().cellText(0, 3).toStdString();
  EXPECT_TRUE(red(w, 0));
  // Best fit on "Table" at least, widened so the table's name shows whole; the long message
  // gets at most half the window.
  const QFontMetrics fm(w->grid()->font());
  // The "Table" header alone asks for 5·7+25 = 60. The column must also be at least as wide as the
  // first row's "db.table" text in the grid's font.
  EXPECT_GE(w->grid()->columnWidth(0), 7 * 5 + 25);
  EXPECT_GE(w->grid()->columnWidth(0), fm.horizontalAdvance(w->model().cellText(0, 0)));
  EXPECT_GT(w->grid()->columnWidth(3), 7 * 8 + 25);
  // The message column is best fitted past its header's 8·7+25 = 81, but capped at half of the
  // wider of window and viewport.
  EXPECT_LE(w->grid()->columnWidth(3), std::max(w->width(), w->grid()->viewport()->width()) / 2);

  // CheckTable returns its window directly, unlike the action above.
  TfrmTable* ok = CheckTable(state(), &windows(), good);
  ASSERT_EQ(ok->model().rowCount(), 1);
  EXPECT_EQ(ok->model().cellText(0, 3), "OK");
  EXPECT_FALSE(red(ok, 0));
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(AdminWindowsTest, CheckTablesOfADatabaseAndItsQuestion) {
  // With Idiotic at 1 and the answer No, no window is made and the question is recorded.
  Settings().Idiotic = 1;
  prompter.answer(TAnswer::No);
  EXPECT_EQ(CheckTables(state(), &windows(), dbItem), nullptr);
  EXPECT_EQ(prompter.questions(), QStringList({"You are going to check all tables in database!\r\n\r\nAre you sure?"}));

  prompter.answer(TAnswer::Yes);
  // Passing the "tables" folder below the database checks the same database's tables.
  TfrmTable* w = CheckTables(state(), &windows(), dbItem->child(0));  // a node below the database
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Check tables - S." + kDb);
  // All four tables go into one statement, in name order rather than in the order they were
  // created.
  EXPECT_EQ(w->sql(), "check table `" + kDb + "`.`a`, `" + kDb + "`.`b`, `" + kDb + "`.`good`, `" + kDb + "`.`mem`");
  // The rows name each table as "db.table" in column 0.
  const int memRow = rowWith(w, 0, kDb + ".mem");
  const int goodRow = rowWith(w, 0, kDb + ".good");
  ASSERT_GE(memRow, 0);
  ASSERT_GE(goodRow, 0);
  EXPECT_TRUE(red(w, memRow));
  EXPECT_FALSE(red(w, goodRow));

  // Confirmations off: no question.
  Settings().Idiotic = 0;
  // Clearing the prompter makes the empty question list below refer only to this call.
  prompter.clear();
  EXPECT_NE(CheckTables(state(), &windows(), dbItem), nullptr);
  EXPECT_TRUE(prompter.questions().isEmpty());

  // An SQL window pointed the shared connection at another database: still this one's tables.
  const QString sql = w->sql();
  // The table list must come from the database item's own name, not from whatever database the
  // shared connection currently uses.
  dbItem->as<TDatabaseNode>()->Connection()->ExecSQL("use mysql");
  TfrmTable* again = CheckTables(state(), &windows(), dbItem);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->sql(), sql);
}

TEST_F(AdminWindowsTest, CheckTablesOfAnEmptyDatabaseFailsInAnEmptyWindow) {
  server().freshDatabase("tdb_data_admin_empty");
  TTreeItem* empty = addDatabase(serverItem, "tdb_data_admin_empty");
  // A database with no tables still gets a window. Its statement is the bare prefix, which fails
  // with one message and leaves the window empty and not editable.
  TfrmTable* w = CheckTables(state(), &windows(), empty);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->sql(), "check table ");
  EXPECT_EQ(prompter.messages(), QStringList({"Can't check tables!"}));
  EXPECT_EQ(w->model().rowCount(), 0);
  EXPECT_FALSE(w->btnEditEnable->isEnabled());
}

TEST_F(AdminWindowsTest, CheckAllTablesOfAServer) {
  // A user who sees only one database keeps the check small and away from other tests.
  const QString db = "tdb_data_admin_all";
  server().freshDatabase(db);
  server().exec({"create table x (id int) engine=InnoDB", "create table y (id int) engine=MEMORY"}, db);
  // Dropping the user first clears one left behind by an earlier run that stopped before the final
  // drop.
  server().exec({"drop user if exists 'tdb_data_chk'@'%'", "create user 'tdb_data_chk'@'%' identified by 'pw'",
                 "grant all on `" + db + "`.* to 'tdb_data_chk'@'%'"});
  TTreeItem* limited = addServer("L", "tdb_data_chk", "pw");
  // Check all tables works on the server under the tree's current node, here the limited user's
  // server "L".
  state().CurrentNode = limited;
  Settings().Idiotic = 1;
  prompter.answer(TAnswer::Yes);
  acCheckTablesAllExecute(state(), &windows());
  EXPECT_EQ(prompter.questions(), QStringList({"You are going to check ALL tables on server [L]!\r\n\r\nAre you sure?"}));
  auto* w = qobject_cast<TfrmTable*>(main->mdiArea->activeSubWindow()->widget());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Check tables - L");
  EXPECT_TRUE(w->SystemCheck);
  EXPECT_TRUE(w->sql().startsWith("check table ")) << w->sql().toStdString();
  // No trailing separator is left after the last table.
  EXPECT_FALSE(w->sql().endsWith(", "));
  // Tables of one database appear next to each other.
  EXPECT_TRUE(w->sql().contains("`" + db + "`.`x`, `" + db + "`.`y`")) << w->sql().toStdString();
  EXPECT_GE(rowWith(w, 0, db + ".x"), 0);
  // The MEMORY table of this database is again a red problem row.
  EXPECT_TRUE(red(w, rowWith(w, 0, db + ".y")));
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  server().exec("drop user 'tdb_data_chk'@'%'");
}

TEST_F(AdminWindowsTest, RepairOfTwoSelectedTablesSendsOneStatement) {
  TfrmTable* check = CheckTables(state(), &windows(), dbItem);
  ASSERT_NE(check, nullptr);
  const int ra = rowWith(check, 0, kDb + ".a");
  const int rb = rowWith(check, 0, kDb + ".b");
  ASSERT_GE(ra, 0);
  ASSERT_GE(rb, 0);
  // Row b is selected before row a. The statement below still names a first, so it does not follow
  // the order of selection.
  check->grid()->clearSelection();
  check->grid()->selectionModel()->select(check->model().index(rb, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  check->grid()->selectionModel()->select(check->model().index(ra, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The tree's selection elsewhere does not matter.
  TTreeItem* other = addServer("Other");
  other->as<TServerNode>()->HostPort = "1";
  state().CurrentNode = other;

  Settings().Idiotic = 1;
  // No: nothing is sent, no window.
  const int windowsBefore = int(main->mdiArea->subWindowList().size());
  prompter.answer(TAnswer::No);
  // Answering No sends no repair statement at all.
  EXPECT_TRUE(statementsDuring([&] { check->acRepairTable->trigger(); }).filter("repair").isEmpty());
  EXPECT_EQ(main->mdiArea->subWindowList().size(), windowsBefore);
  prompter.clear();

  prompter.answer(TAnswer::Yes);
  const QStringList sent = statementsDuring([&] { check->acRepairTable->trigger(); });
  EXPECT_EQ(prompter.questions(), QStringList({"You are going to repair selected tables!\r\n\r\nAre you sure?"}));
  const QString expected = "repair table `" + kDb + "`.`a`, `" + kDb + "`.`b`";
  // Both tables go into a single repair statement.
  EXPECT_EQ(sent.filter("repair table"), QStringList({expected}));
  auto* repair = qobject_cast<TfrmTable*>(main->mdiArea->activeSubWindow()->widget());
  // The results open in a new window, not in the check window.
  ASSERT_NE(repair, check);
  // The caption is the check caption with "Check" replaced by "Repair".
  EXPECT_EQ(repair->windowTitle(), "Repair tables - S." + kDb);
  EXPECT_FALSE(repair->SystemCheck);
  EXPECT_FALSE(repair->btnEditEnable->isEnabled());
  // One result row per table, and column 1 names the operation.
  EXPECT_EQ(repair->model().rowCount(), 2);
  EXPECT_EQ(repair->model().cellText(0, 1), "repair");
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();

  // The repair window goes with its check window.
  const int before = int(main->mdiArea->subWindowList().size());
  // The check window's frame is closed. Posted deferred deletes are flushed, so windows removed
  // with deleteLater are really gone before counting.
  frameOf(check)->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  // Two fewer windows means the repair window closed along with its check window.
  EXPECT_EQ(main->mdiArea->subWindowList().size(), before - 2);
}

TEST_F(AdminWindowsTest, ConfirmationsAreSkippedWhenIdioticIsNotOne) {
  // Any value other than 1 turns confirmations off, not only 0.
  Settings().Idiotic = 2;
  TfrmTable* check = CheckTables(state(), &windows(), dbItem);
  ASSERT_NE(check, nullptr);
  // One row is selected, since repair works from the selected rows.
  check->grid()->selectRow(rowWith(check, 0, kDb + ".a"));
  EXPECT_NE(RepairTables(state(), &windows(), *check), nullptr);
  const QString db = "tdb_data_admin_quiet";
  server().freshDatabase(db);
  server().exec({"drop user if exists 'tdb_data_quiet'@'%'", "create user 'tdb_data_quiet'@'%' identified by 'pw'",
                 "grant all on `" + db + "`.* to 'tdb_data_quiet'@'%'"});
  TTreeItem* limited = addServer("Q", "tdb_data_quiet", "pw");
  // The limited user keeps check all small, as in the check all test.
  EXPECT_NE(CheckAllTables(state(), &windows(), limited), nullptr);
  TfrmTable* list = ShowServerView(state(), &windows(), serverItem, TServerView::Processlist);
  list->grid()->focusCell(0, 0);
  // Empty server parameters make the kill fail right after the skipped question.
  list->setServer(TServerParams());  // no server: the kill fails after the (skipped) question
  list->acKillProcessExecute();
  // Neither repair, check all nor kill asked anything.
  EXPECT_TRUE(prompter.questions().isEmpty()) << prompter.questions().join(" | ").toStdString();
  EXPECT_TRUE(prompter.lastMessage().startsWith("Can't terminate process!")) << prompter.lastMessage().toStdString();
  server().exec("drop user 'tdb_data_quiet'@'%'");
}

TEST_F(AdminWindowsTest, AWindowOutlivingItsDatabaseItemReportsInsteadOfCrashing) {
  // A check window works on the database item's connection; the item goes (the server is
  // refreshed or disconnected) while the window stays open.
  TfrmTable* check = CheckTables(state(), &windows(), dbItem);
  ASSERT_NE(check, nullptr);
  // Deleting the database item takes its connection away. The window then reports no connection
  // rather than keeping one that is gone.
  main->tree().deleteItem(dbItem);
  dbItem = nullptr;
  EXPECT_EQ(check->connection(), nullptr);
  // The reload reports one message, clears the rows and leaves the print footer empty.
  check->acReloadExecute();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_EQ(check->model().rowCount(), 0);
  EXPECT_TRUE(check->printJob().footer.isEmpty());
}

namespace {

// A view is no table to check or repair: Check table on it is refused, and the tables of a
// database that Check tables lists (and Repair can reach) leave the views out.
TEST_F(AdminWindowsTest, ViewsAreNeitherCheckedNorRepaired) {
  server().exec("create view v_good as select * from good", kDb);
  TTreeItem* view = addTable(dbItem, "v_good");
  // A view is refused with a message and gets no window. The node is flagged as a view afterwards.
  EXPECT_EQ(CheckTable(state(), &windows(), view), nullptr);
  EXPECT_EQ(prompter.messages(), QStringList{"[v_good] is a view, not a table! Check table does not apply to views."});
  EXPECT_TRUE(view->as<TTableNode>()->IsView);

  Settings().Idiotic = 0;
  TfrmTable* w = CheckTables(state(), &windows(), dbItem);
  ASSERT_NE(w, nullptr);
  // Views are left out of the statement Check tables builds.
  EXPECT_FALSE(w->sql().contains("v_good")) << w->sql().toStdString();
}

}  // namespace

TEST_F(AdminWindowsTest, KillQueryStopsTheStatementAndTheConnectionStays) {
  TMyConnection victim;
  victim.setServer(server().host);
  victim.setPort(server().port);
  victim.setUsername(server().user);
  victim.setPassword(server().password);
  victim.setConnected(true);
  const QString id = QString::number(victim.connectionId());
  // The victim waits in a statement of its own while the window stops it.
  QString slept;
  // The sleep runs on its own thread because it blocks that connection until it is stopped.
  std::thread waiting([&] {
    TMyQuery q(&victim);
    try {
      q.Open(QStringLiteral("select sleep(60)"));
      slept = q.cellText(0, 0);  // SLEEP() says 1 when it was interrupted
    } catch (const EMyError& e) {
      slept = e.message();       // or the statement fails as interrupted
    }
  });
  QString running;
  // Polls up to 200 times at 20 ms, about four seconds, until the process list shows the sleep
  // running.
  for (int i = 0; i < 200 && running != "1"; ++i) {
    running = server().value("select count(*) from information_schema.processlist where id = " + id +
                           " and info like 'select sleep%'");
    if (running != "1") QThread::msleep(20);
  }
  ASSERT_EQ(running, "1");

  TfrmTable* w = ShowServerView(state(), &windows(), serverItem, TServerView::Processlist);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->PrepareGridMenu());
  EXPECT_TRUE(w->acKillQuery->isVisible());
  // The victim's row is focused by id so the kill query targets it.
  w->grid()->focusCell(rowWith(w, 0, id), 0);
  Settings().Idiotic = 0;
  const QStringList sent = statementsDuring([&] { w->acKillQuery->trigger(); });
  // Only the statement is stopped. The message words it that way, not as a terminated process.
  EXPECT_TRUE(sent.contains("kill query " + id));
  EXPECT_EQ(prompter.lastMessage(), "The statement of process with ID = " + id + " was stopped.");
  // The thread is joined before the connection is used again, so it is never used from two threads
  // at once.
  waiting.join();
  EXPECT_TRUE(slept == "1" || slept.contains("interrupted")) << slept.toStdString();
  // The connection is still there and answers.
  TMyQuery again(&victim);
  again.Open(QStringLiteral("select connection_id()"));
  // The same id answers, so the connection itself was not killed.
  EXPECT_EQ(again.cellText(0, 0), id);
}

TEST_F(AdminWindowsTest, ProcesslistAutoRefresh) {
  TfrmTable* w = ShowServerView(state(), &windows(), serverItem, TServerView::Processlist);
  ASSERT_NE(w, nullptr);
  // Only process list windows get the auto refresh action.
  ASSERT_TRUE(w->acAutoRefresh && w->autoRefresh());
  EXPECT_TRUE(w->toolbars()->reachableActions().contains(w->acAutoRefresh));
  QStringList choices;
  QList<QAction*> entries;
  // Separators are skipped so that entries[i] lines up with the choices listed below.
  for (QAction* a : w->acAutoRefresh->menu()->actions())
    if (!a->isSeparator()) entries << a;
  for (QAction* a : entries) choices << a->text();
  EXPECT_EQ(choices, (QStringList{"Off", "2 s", "5 s", "10 s"}));
  EXPECT_FALSE(w->autoRefresh()->active());
  // Choosing "2 s" starts the timer at 2000 ms and checks the action.
  entries[1]->trigger();
  EXPECT_TRUE(w->autoRefresh()->active());
  EXPECT_EQ(w->autoRefresh()->interval(), 2000);
  EXPECT_TRUE(w->acAutoRefresh->isChecked());
  const QSize size = w->size();

  // A tick reloads the list: a connection made since shows up, and the focused process stays
  // focused.
  const int ownRow = w->grid()->currentIndex().row();
  const QString focusedId = w->model().cellText(std::max(0, ownRow), 0);
  TMyConnection newcomer;
  newcomer.setServer(server().host);
  newcomer.setPort(server().port);
  newcomer.setUsername(server().user);
  newcomer.setPassword(server().password);
  newcomer.setConnected(true);
  const QString id = QString::number(newcomer.connectionId());
  EXPECT_LT(rowWith(w, 0, id), 0);
  // tick() is called directly instead of waiting for the timer. It returns true when it ran a
  // refresh, and exactly one process list statement is sent.
  const QStringList sent = statementsDuring([&] { EXPECT_TRUE(w->autoRefresh()->tick()); });
  EXPECT_EQ(sent.filter("show processlist").size(), 1);
  EXPECT_GE(rowWith(w, 0, id), 0);
  if (ownRow >= 0) {
    EXPECT_EQ(w->model().cellText(w->grid()->currentIndex().row(), 0), focusedId);
  }
  EXPECT_TRUE(prompter.messages().isEmpty());

  EXPECT_EQ(w->size(), size);  // the window keeps the size the user gave it
  // Choosing "Off" unchecks the action and stops the timer.
  entries[0]->trigger();
  EXPECT_FALSE(w->acAutoRefresh->isChecked());
  EXPECT_FALSE(w->autoRefresh()->active());
}
