/*
 * Checks the main window's frame and menus, its start-up state, the status bar, the history panel,
 * the tree's context menu and the server registration commands. Each test calls Register before
 * build(), so the new window reads those registrations as it is constructed. The helpers read
 * captions with their access-key marks removed. MenuTexts marks separators and includes hidden
 * entries, while VisibleEntries drops both.
 */
#include "MainWindowFixture.h"

#include "app/Paths.h"
#include "app/SettingsStore.h"
#include "db/MyConnection.h"
#include "db/MySQLMonitor.h"
#include "dialogs/ui/AboutBox.h"
#include "app/ui/BottomPanel.h"
#include "app/ui/HistoryPanel.h"
#include "dialogs/ui/frmSplash.h"
#include "support/TestServer.h"
#include "tree/ServerRegistry.h"
#include "tree/ui/frmAddServer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

namespace {

// A caption as shown, without its access-key mark.
QString Shown(const QAction* a) { return QString(a->text()).remove('&'); }

// A separator appears as "-", so the positions of the separators are compared too.
QStringList MenuTexts(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : Shown(a));
  return out;
}

QStringList VisibleEntries(const QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) out << Shown(a);
  return out;
}

// Writes the registration through a scratch model rather than the window's tree. ASSERT_EQ in a
// void function only returns from it on failure. An empty port, as PropertiesAndRemove passes, is
// later shown as 3306.
void Register(const QString& name, const QString& port = "3306") {
  TServerValues v;
  v.HostName = name;
  v.HostIP = "127.0.0.1";
  v.HostPort = port;
  v.HostUser = "u";
  TTreeModel scratch;
  ASSERT_EQ(AddServerRegistration(scratch, v), TAddServerResult::Added);
}

QStringList ServerCaptions(TfrmMain& main) {
  QStringList out;
  for (int i = 0; i < main.tree().root()->childCount(); ++i) out << main.tree().root()->child(i)->text();
  return out;
}

class MainWindowTest : public MainWindowFixture {};

}  // namespace

TEST_F(MainWindowTest, FrameAndMenus) {
  TfrmMain& m = build();
  EXPECT_EQ(m.windowTitle(), "Trellisa 4.1");
  QStringList bar;
  for (QAction* a : m.menuBar()->actions()) bar << Shown(a);
  EXPECT_EQ(bar, (QStringList{"File", "Designer", "Window", "Help"}));
  EXPECT_EQ(MenuTexts(m.mnuFile), (QStringList{"Options", "Add server", "-", "Exit"}));
  EXPECT_EQ(MenuTexts(m.mnuDesigner), (QStringList{"New DB design", "Open DB design", "Preferences"}));
  EXPECT_EQ(MenuTexts(m.mnuWindow), (QStringList{"-", "Close window", "Next window", "Previous window", "-", "Close all",
                                                 "Cascade", "-", "Load layout", "Save layout"}));
  EXPECT_EQ(MenuTexts(m.mnuHelp), (QStringList{"Keyboard shortcuts", "-", "About..."}));
  EXPECT_EQ(m.cxMemoHistory->objectName(), "cxMemoHistory");
  EXPECT_TRUE(m.cxMemoHistory->isReadOnly());
  EXPECT_EQ(m.pnlBottom->objectName(), "pnlBottom");

  // "Preferences" does nothing (the layouts have tests of their own).
  m.acPreferences->trigger();
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowTest, StartUpState) {
  Register("Prod");
  Register("Test");
  TfrmMain& m = build();
  // Settings loaded (their defaults written), the server list read, the root expanded.
  EXPECT_TRUE(QDir(settings.programFolder() + "Layouts").exists());
  EXPECT_EQ(ServerCaptions(m), (QStringList{"Prod", "Test"}));
  EXPECT_TRUE(m.tree().root()->expanded());
  EXPECT_EQ(m.tree().root()->child(0)->imageIndex(), ImgServer);
  // The state of a new main window.
  TMainState& s = m.state();
  EXPECT_EQ(s.CurrentNode, nullptr);
  EXPECT_FALSE(s.ForceShowAll);
  EXPECT_EQ(s.KeySeqCount, 0);
  EXPECT_FALSE(s.TreeDragActive);
  EXPECT_EQ(s.CopyKind, TCopyKind::Nothing);
  EXPECT_FALSE(s.PickMode);
  EXPECT_FALSE(s.AssignMode);
  // DataFolder ends in a slash, so TempFile is a plain concatenation onto it.
  EXPECT_EQ(s.DataFolder, settings.commonDataFolder() + "Trellisa/");
  EXPECT_TRUE(QDir(s.DataFolder).exists());
  EXPECT_EQ(s.TempFile, s.DataFolder + "Temp.bin");
  EXPECT_EQ(m.bottomPanel().ButtonWidth(), 140);
  EXPECT_EQ(m.state().host(), &m);
  EXPECT_FALSE(m.historyVisible());
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(MainWindowTest, ConnectHintWhileNoServerIsConnected) {
  // With nothing registered there is no hint. The first window is reset before the second is
  // built, so only one exists at a time.
  EXPECT_EQ(build().stbInfo->text(), "");  // nothing registered
  main.reset();
  Register("Prod");
  EXPECT_EQ(build().stbInfo->text(), "Double-click a server to connect.");
}

TEST_F(MainWindowTest, TreeRowsFitTheirIconsFromTheStart) {
  Register("Prod");
  TfrmMain& m = build();
  m.show();
  QCoreApplication::processEvents();
  // The row is measured before any relayout and again after doItemsLayout, and the two heights
  // must match.
  const int server = m.tvMain->visualRect(m.tree().indexOf(m.tree().root()->child(0))).height();
  EXPECT_GE(server, m.tvMain->iconSize().height());
  // The same height the rows get once the tree is laid out again.
  m.tvMain->doItemsLayout();
  EXPECT_EQ(m.tvMain->visualRect(m.tree().indexOf(m.tree().root()->child(0))).height(), server);
}

TEST_F(MainWindowTest, SplashShowsWhileTheListIsRead) {
  {
    // The key is closed when reg leaves scope, before build() reads it. A 60000 period keeps the
    // splash visible after construction, and it is closed here by hand.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Norrwick\\Ostrel\\Options", true));
    reg.WriteInteger("SplashPeriod", 60000);
  }
  build();
  TfrmSplash* splash = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* s = qobject_cast<TfrmSplash*>(w); s && s->isVisible()) splash = s;
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Settings().SplashPeriod, 60000);
  splash->close();
}

TEST_F(MainWindowTest, StatusBarPathPanelFollowsTheTreePanel) {
  Register("Prod");
  TfrmMain& m = build();
  m.show();
  QCoreApplication::processEvents();
  // The status path panel keeps the tree panel's width through a splitter resize and when the
  // history panel is shown.
  EXPECT_EQ(m.statusPathWidth(), m.treePanelWidth());
  m.splMain->setSizes({400, 600, 0});
  QCoreApplication::processEvents();
  EXPECT_EQ(m.treePanelWidth(), 400);
  EXPECT_EQ(m.statusPathWidth(), 400);
  m.setHistoryVisible(true);
  EXPECT_TRUE(m.historyVisible());
  EXPECT_EQ(m.statusPathWidth(), m.treePanelWidth());

  m.tvMain->setCurrentIndex(m.tree().indexOf(m.tree().root()->child(0)));
  EXPECT_EQ(m.stbPath->text(), "Prod");
  // An item deep in a branch that goes (the whole list is read again) leaves no path behind.
  TTreeItem* table = addTable("S", "orders");
  m.tvMain->setCurrentIndex(m.tree().indexOf(table));
  EXPECT_EQ(m.stbPath->text(), "S.db.orders  (3)");
  m.LoadServerList();
  EXPECT_EQ(m.stbPath->text(), "");
}

TEST_F(MainWindowTest, HistoryLogRule) {
  TfrmMain& m = build();
  THistoryLog& log = THistoryLog::instance();
  // The panel shows new lines in batches: what it shows once they are in.
  auto shown = [&m] {
    m.cxMemoHistory->flush();
    return m.cxMemoHistory->toPlainText();
  };
  // A report equal to the previous one is dropped, but a repeat after a different text is kept.
  // Each kept entry is followed by a dashed line.
  log.report("select 1");
  log.report("select 1");
  EXPECT_EQ(shown(), "select 1\n--------------");
  log.report("select 2");
  log.report("select 1");
  EXPECT_EQ(shown(),
            "select 1\n--------------\nselect 2\n--------------\nselect 1\n--------------");

  m.acClearHistory->trigger();
  EXPECT_EQ(shown(), "");
  // Clearing empties the panel but keeps the last reported text, so an equal report is still
  // dropped.
  log.report("select 1");  // equal to the last text: still ignored after the clear
  EXPECT_EQ(shown(), "");
  log.report("select 3");
  EXPECT_EQ(shown(), "select 3\n--------------");
}

TEST_F(MainWindowTest, SqlMonitorFeedsTheHistory) {
  TfrmMain& m = build();
  TMySQLMonitor::instance().statement("show databases;");
  m.cxMemoHistory->flush();
  EXPECT_TRUE(m.cxMemoHistory->toPlainText().startsWith("show databases;"));
}

TEST_F(MainWindowTest, ContextMenuEntries) {
  Register("Prod");
  TfrmMain& m = build();
  // With true, only Clear shows, while CurrentNode is still null. The root offers only Add server,
  // and a server item offers the fourteen server entries.
  m.PreparePopupMenu(true);
  EXPECT_EQ(VisibleEntries(m.pmMain), QStringList{"Clear"});
  m.state().CurrentNode = m.tree().root();
  m.PreparePopupMenu(false);
  EXPECT_EQ(VisibleEntries(m.pmMain), QStringList{"Add server"});
  m.state().CurrentNode = m.tree().root()->child(0);
  m.PreparePopupMenu(false);
  EXPECT_EQ(VisibleEntries(m.pmMain),
            (QStringList{"Refresh databases", "Create database", "Disconnect", "Remove server", "Flush privileges",
                         "Show status", "Show variables", "Flush hosts", "Show processlist", "Check ALL tables",
                         "User accounts", "Properties", "Expand all", "Collapse all"}));
  // The File menu keeps its "Add server" whatever the context menu shows.
  EXPECT_EQ(VisibleEntries(m.mnuFile), (QStringList{"Options", "Add server", "Exit"}));
}

TEST_F(MainWindowTest, ContextMenuAddServerRunsTheCommand) {
  TfrmMain& m = build();
  int asked = 0;
  // The callback replaces the server dialog. An empty optional counts as Cancel, so nothing is
  // added.
  m.setServerDialog([&](const QString&, const TServerValues&) {
    ++asked;
    return std::optional<TServerValues>();
  });
  m.state().CurrentNode = m.tree().root();
  m.PreparePopupMenu(false);
  for (QAction* a : m.pmMain->actions())
    if (a->isVisible() && a->text() == "Add server") a->trigger();
  EXPECT_EQ(asked, 1);
}

TEST_F(MainWindowTest, AddServerThroughTheDialog) {
  Register("Prod");
  TfrmMain& m = build();
  QStringList captions;
  std::optional<TServerValues> answer;
  m.setServerDialog([&](const QString& caption, const TServerValues& initial) {
    captions << caption;
    // The port offered to the dialog starts at 3306 on every call.
    EXPECT_EQ(initial.HostPort, "3306");
    return answer;
  });

  m.acAddServer->trigger();  // cancelled
  EXPECT_EQ(ServerCaptions(m), QStringList{"Prod"});

  TServerValues v;
  v.HostName = "Prod";
  v.HostIP = "h";
  v.HostUser = "u";
  answer = v;
  // A name that is already registered is refused with a message, and the tree is unchanged.
  m.acAddServer->trigger();
  EXPECT_EQ(prompter.lastMessage(),
            "Server name is not unique [Prod]! This may cause serious troubles(tm)! You are NOT allowed to do this!!");
  EXPECT_EQ(ServerCaptions(m), QStringList{"Prod"});

  // An empty port is stored as 3306. As the second registration, its registry key ends in 00002.
  answer->HostName = "Stage";
  answer->HostPort = "";
  m.acAddServer->trigger();
  EXPECT_EQ(captions, (QStringList{"Add server", "Add server", "Add server"}));
  EXPECT_EQ(ServerCaptions(m), (QStringList{"Prod", "Stage"}));
  // The empty port is shown and used as 3306.
  auto* stage = m.tree().root()->child(1)->as<TServerNode>();
  EXPECT_EQ(stage->HostPort, "3306");
  EXPECT_EQ(stage->HostRegNumber, "\\Software\\Norrwick\\Ostrel\\Servers\\00002");
}

TEST_F(MainWindowTest, PropertiesAndRemove) {
  Register("Prod", "");
  TfrmMain& m = build();
  TTreeItem* prod = m.tree().root()->child(0);
  TServerValues shown;
  // Properties shows the stored values, with the empty port as 3306. The node's HostName takes the
  // new name, while the caption stays "Prod".
  m.setServerDialog([&](const QString& caption, const TServerValues& initial) {
    EXPECT_EQ(caption, "Server Properties");
    shown = initial;
    TServerValues changed = initial;
    changed.HostName = "Production";
    return std::optional<TServerValues>(changed);
  });
  m.state().CurrentNode = prod;
  m.acEditServer->trigger();
  EXPECT_EQ(shown.HostName, "Prod");
  EXPECT_EQ(shown.HostPort, "3306");
  EXPECT_EQ(prod->text(), "Prod");
  EXPECT_EQ(prod->as<TServerNode>()->HostName, "Production");

  m.state().CurrentNode = prod;
  // Removing the current server also resets CurrentNode to nullptr, so no pointer to the deleted
  // item is left.
  m.acRemoveServer->trigger();  // confirmations off: no question
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_TRUE(ServerCaptions(m).isEmpty());
  EXPECT_EQ(m.state().CurrentNode, nullptr);
}

TEST_F(MainWindowTest, RegistrationDialog) {
  TfrmAddServer dlg;
  EXPECT_EQ(dlg.windowTitle(), "Add server");
  EXPECT_EQ(dlg.edPort->text(), "3306");
  EXPECT_EQ(dlg.edPass->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(dlg.cbRemember->isChecked());
  EXPECT_FALSE(dlg.cbCompresion->isChecked());
  EXPECT_EQ(dlg.cbRemember->text(), "Remember password");
  EXPECT_EQ(dlg.cbCompresion->text(), "Compression");
  TServerValues v;
  v.HostName = "n";
  v.HostIP = "i";
  v.HostPort = "3307";
  v.HostUser = "u";
  v.HostPass = "p";
  v.RememberPass = true;
  v.Compress = true;
  // setValues followed by values() returns every field unchanged.
  dlg.setValues(v);
  EXPECT_EQ(dlg.values(), v);
  // The password shows as "*", also in a dialog over the main window with its style sheet.
  TfrmMain& m = build();
  TfrmAddServer over(&m);
  over.setValues(v);
  over.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(over.edPass->displayText(), "*");
}

TEST_F(MainWindowTest, AboutBox) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About Trellisa");
  EXPECT_EQ(box.btnOk->text(), "Ok");
  auto* product = box.findChild<QLabel*>("lblProduct");
  ASSERT_NE(product, nullptr);
  EXPECT_TRUE(product->text().contains("Trellisa"));
  EXPECT_TRUE(product->text().contains("4.1"));
}

TEST_F(MainWindowTest, ShutDownClosesConnectionsAndSkipsNotifications) {
  // The database node of the added table gets a real connection to the test server, and a table
  // window is opened on it.
  const TestServer& db = TestServer::get();
  TfrmMain& m = build();
  TTreeItem* table = addTable("S", "orders");
  TTreeItem* dbItem = table->parentItem()->parentItem();
  TMyConnection* conn = dbItem->as<TDatabaseNode>()->Connection();
  conn->setServer(db.host);
  conn->setPort(db.port);
  conn->setUsername(db.user);
  conn->setPassword(db.password);
  conn->setConnected(true);
  open(table, TWindowKind::Table);

  // Closing disconnects the connection and shows a "Closing application..." progress window, which
  // is closed again. It advances one step for each item of the tree's item count less one.
  m.close();
  EXPECT_FALSE(conn->connected());
  bool progressShown = false;
  for (const auto& s : prompter.shown)
    if (s.kind == "progress" && s.text == "Closing application...") progressShown = true;
  EXPECT_TRUE(progressShown);
  EXPECT_EQ(prompter.openProgressWindows, 0);
  EXPECT_EQ(prompter.progressSteps, m.tree().itemCount() - 1);
  // The windows went without their notifications.
  EXPECT_TRUE(m.mdiArea->subWindowList().isEmpty());
  // TableShown stays true because the windows closed without their notifications.
  EXPECT_TRUE(table->as<TTableNode>()->TableShown);
}
