/*
 * Drives the table structure window end to end against a live test server. The fixture creates a
 * table whose names need quoting (`order`, `select`, `my col`), with a primary key, a plain key
 * and a two-column unique key. It then hangs server, database, folder and table items in the main
 * window's tree. Each test opens the window through the tree's "Show structure" context entry and
 * checks its menus, model and print job against the model and the server's information_schema.
 */
#include "app/Settings.h"
#include "mainwindow/frmMain.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/PasswordStore.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"
#include "windows/structure/ui/frmTableStruct.h"

#include <QAction>
#include <QPrinter>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QPushButton>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

const QString kDb = QStringLiteral("tdb_struct_ui");

class StructureWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // A process-wide switch, so it is turned back on in TearDown for later tests.
    TPasswordStore::setKeyringEnabled(false);
    TestServer::get().freshDatabase(kDb);
    // Rows come out as id (0), select (1), my col (2); the tests index the grid by these
    // positions.
    TestServer::get().exec(QStringList{"create table `order` (id int primary key, `select` varchar(10) default 'active', "
                            "`my col` int, key k (`my col`), unique key u (`select`, `my col`))"},
                           kDb);
    main = std::make_unique<TfrmMain>();
    main->resize(1200, 800);
    const TestServer& ts = TestServer::get();
    auto s = std::make_unique<TServerNode>();
    s->HostName = "S";
    TTreeItem* server = main->tree().addChild(main->tree().root(), "S", std::move(s), ImgServer);
    auto db = std::make_unique<TDatabaseNode>();
    db->Name = kDb;
    TMyConnection* c = db->Connection();
    c->setServer(ts.host);
    c->setPort(ts.port);
    c->setUsername(ts.user);
    c->setPassword(ts.password);
    c->setDatabase(kDb);
    dbItem = main->tree().addChild(server, kDb, std::move(db), ImgDatabase);
    TTreeItem* tables = main->tree().addChild(dbItem, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    auto t = std::make_unique<TTableNode>();
    t->Name = "order";
    // The window title is built from this path, not from the tree caption "order  (0)".
    t->TreePath = ObjectPath(tables, "TTableNode", "order");
    table = main->tree().addChild(tables, "order  (0)", std::move(t), ImgTable);
  }
  void TearDown() override {
    // The window, and with it the tree that owns the database connection, goes before the database
    // is dropped.
    main.reset();
    TestServer::get().exec("drop database if exists " + kDb);
    TPasswordStore::setKeyringEnabled(true);
  }

  TfrmTableStruct* showStructure() {
    main->state().CurrentNode = table;
    // The context menu is prepared for the current node, so the entry's visibility reflects the
    // table node set just above.
    main->PreparePopupMenu(false);
    QAction* entry = main->treeInteraction()->contextMenu()->entry("Show structure");
    EXPECT_TRUE(entry && entry->isVisible());
    if (!entry) return nullptr;
    entry->trigger();
    QMdiSubWindow* sub = main->mdiArea->activeSubWindow();
    // Yields null when no subwindow is active or its widget is another window type; callers ASSERT
    // on it.
    auto* w = sub ? qobject_cast<TfrmTableStruct*>(sub->widget()) : nullptr;
    if (w) w->popupOnScreen = false;
    return w;
  }
  // Linear search over header captions; -1 lets a test confirm that a key column has disappeared.
  int column(TfrmTableStruct* w, const QString& caption) {
    for (int c = 0; c < w->model().columnCount(); ++c)
      if (w->model().headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
  }

  // Declared before main, so both exist for the window's whole life and are destroyed after it.
  TempSettings settings;
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmMain> main;
  TTreeItem* dbItem = nullptr;
  TTreeItem* table = nullptr;
};

TEST_F(StructureWindow, OpensANewWindowEachTimeAndClosesWithItsTable) {
  TfrmTableStruct* first = showStructure();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->windowTitle(), "Table structure - " + table->as<TTableNode>()->TreePath);
  // A second request opens another window rather than reusing the first.
  TfrmTableStruct* second = showStructure();
  EXPECT_NE(first, second);
  EXPECT_EQ(main->windowCaptions().size(), 2);
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
  QStringList captions;
  for (int c = 0; c < first->model().columnCount(); ++c) captions << first->model().headerData(c, Qt::Horizontal).toString();
  // Each index gets a column after the fixed ones, captioned with its kind and name; only the
  // unique key u shows here.
  EXPECT_EQ(captions, (QStringList{"", "Field", "Type", "NULL", "Default", "Primary", "Key", "Unique key u", "Extra"}));
  // Row 0 is id, the primary key, shown as a check state rather than text.
  EXPECT_EQ(first->model().data(first->model().index(0, TStructCol::Primary), Qt::CheckStateRole).toInt(), Qt::Checked);
  // Both open windows close once the queued events run, since they belong to the deleted table.
  main->tree().deleteItem(table);
  QCoreApplication::processEvents();
  EXPECT_TRUE(main->windowCaptions().isEmpty());
}

TEST_F(StructureWindow, MenusRunTheirCommands) {
  TfrmTableStruct* w = showStructure();
  ASSERT_TRUE(w);
  // Row 2 is `my col`, the only field in key k, so its Key cell offers only Drop Key.
  w->cellReleased(2, TStructCol::Key, {});
  EXPECT_EQ(w->visibleMenuEntries(), QStringList{"Drop Key"});
  w->acDropKey->trigger();
  EXPECT_TRUE(w->model().structure().rows[2].key.isEmpty());
  w->headerReleased(column(w, "Unique key u"), {});
  EXPECT_EQ(w->visibleMenuEntries(), QStringList{"Drop Unique key"});
  w->acDropUniqueKey->trigger();
  EXPECT_EQ(column(w, "Unique key u"), -1);
  w->headerReleased(TStructCol::Field, {});
  EXPECT_EQ(w->visibleMenuEntries(), QStringList{"Add field"});
  // Replaces the interactive dialog so Add field runs without user input.
  w->editor().fieldDialog = [] { return TFieldSpec{"added", "int", true, "5", ""}; };
  w->acAddField->trigger();
  // Three fixture rows plus the added one.
  EXPECT_EQ(w->model().rowCount(), 4);
  EXPECT_EQ(w->model().data(w->model().index(3, TStructCol::Default)).toString(), "5");
  // The toolbar's Drop field after a click on a Default cell reading "active" drops that row's field.
  w->cellReleased(1, TStructCol::Default, {});
  EXPECT_EQ(w->visibleMenuEntries(), QStringList{"Change default value"});
  w->acDropField->trigger();
  EXPECT_EQ(TestServer::get().column("select column_name from information_schema.columns where table_schema = '" + kDb +
                                     "' order by ordinal_position"),
            (QStringList{"id", "my col", "added"}));
  // The scripted prompter collects any message the window raised; none is expected.
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
  // A NULL default reads NULL; the Ok button closes the window.
  EXPECT_EQ(w->model().data(w->model().index(1, TStructCol::Default)).toString(), "NULL");
  w->btnOk->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(main->windowCaptions().isEmpty());
}

TEST_F(StructureWindow, PrintsTheGridWithMarks) {
  TfrmTableStruct* w = showStructure();
  ASSERT_TRUE(w);
  const TGridPrintJob job = w->printJob();
  EXPECT_EQ(job.caption, w->windowTitle());
  EXPECT_TRUE(job.footer.startsWith(TestServer::get().user + " @ " + TestServer::get().host + ",  "));
  ASSERT_EQ(job.columns.size(), w->model().columnCount());
  // The print model turns the Primary check state into the text mark "X" and blank.
  EXPECT_EQ(job.model->data(job.model->index(0, TStructCol::Primary)).toString(), "X");
  EXPECT_EQ(job.model->data(job.model->index(1, TStructCol::Primary)).toString(), "");
  QTemporaryDir dir;
  QPrinter printer;
  TGridPrintJob::setupPrinter(printer);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("s.pdf"));
  // The three-row grid renders through the configured printer into a temporary PDF, and render is
  // expected to return 1.
  EXPECT_EQ(job.render(printer), 1);
}

}  // namespace
