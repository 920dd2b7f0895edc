// The table data window against the real server: opening through the main window's
// protocol, shrinking, reload, the filter across a reload, editing, exports, printing and the
// BLOB viewer.
#include "DataWindowFixture.h"
#include "grid/FilterConditions.h"
#include "support/XlsReader.h"
#include "app/AtomicFile.h"
#include "app/Paths.h"
#include "db/MyConnection.h"
#include "support/ConnectionKiller.h"
#include "tree/ui/ObjectWindows.h"
#include "windows/data/ui/DataGrid.h"
#include "grid/ui/GridPrint.h"
#include "windows/data/ui/DataNavigator.h"
#include "windows/data/ui/DataToolbars.h"
#include "windows/data/ui/FilterLine.h"
#include "windows/data/ui/FilterPopup.h"
#include "tree/TreeDispatch.h"
#include "windows/data/ui/TableWindows.h"
#include "windows/data/ui/frmBlob.h"
#include "windows/data/ui/frmFilterCondition.h"
#include "windows/data/ui/AdminCommands.h"

#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>

namespace {

const QString kDb = QStringLiteral("tdb_data_window");

class TableWindowTest : public DataWindowFixture {
protected:
  void SetUp() override {
    DataWindowFixture::SetUp();
    server().freshDatabase(kDb);
    server().exec({"create table customers (id int primary key, name varchar(40) not null)",
                   "insert into customers values (1, 'Ann'), (2, 'Bob'), (3, 'Cid')"},
                  kDb);
    serverItem = addServer("S");
    dbItem = addDatabase(serverItem, kDb);
    tableItem = addTable(dbItem, "customers", 3);
  }

  // The frame leaves room for every row and column of the grid.
  void expectAllCellsInView(TfrmTable* w) {
    QApplication::processEvents();
    TDataGrid* g = w->grid();
    int cells = 0;
    for (int c = 0; c < w->model().columnCount(); ++c) cells += g->columnWidth(c);
    EXPECT_GE(g->viewport()->width(), cells);
    EXPECT_GE(g->viewport()->height(), w->model().rowCount() * g->verticalHeader()->defaultSectionSize());
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(g->verticalScrollBar()->isVisible());
  }

  TfrmTable* open(TTreeItem* item = nullptr) { return OpenTableWindow(state(), windows(), item ? item : tableItem); }
  TTableNode* node() { return tableItem->as<TTableNode>(); }
  QString db(const QString& sql) { return server().value(sql, kDb); }

  TTreeItem* serverItem = nullptr;
  TTreeItem* dbItem = nullptr;
  TTreeItem* tableItem = nullptr;
};

QString readText(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(f.readAll());
}

}  // namespace

TEST_F(TableWindowTest, OpensThroughTheProtocolWithBestFitAndShrink) {
  main->show();
  TfrmTable* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "S." + kDb + ".customers");
  EXPECT_EQ(w->toolTip(), w->windowTitle());
  EXPECT_EQ(w->TreeNode(), tableItem);
  EXPECT_EQ(w->sql(), "select * from `" + kDb + "`.`customers`");
  EXPECT_EQ(w->statusText(), "3");
  EXPECT_EQ(w->keyField(), "id");
  EXPECT_TRUE(node()->TableShown);
  EXPECT_EQ(node()->RecNum, 3);
  EXPECT_EQ(windows().menuEntries(), QStringList({w->windowTitle()}));
  EXPECT_TRUE(state().mdTableShow.contains("Ostrel.S." + kDb + ".tables.customers"));
  EXPECT_FALSE(w->editing());
  EXPECT_FALSE(w->btnEditEnable->isChecked());
  // Best fit: 7 × 2 + 25 and 7 × 4 + 25; the window shrinks to its content, keeping room for its
  // toolbars, headers and scroll bar: every row and column stays in view.
  EXPECT_EQ(w->grid()->columnWidth(0), 39);
  EXPECT_EQ(w->grid()->columnWidth(1), 53);
  ASSERT_NE(frameOf(w), nullptr);
  expectAllCellsInView(w);
  EXPECT_LT(frameOf(w)->width(), 400);
  EXPECT_LT(frameOf(w)->height(), 400);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
}

TEST_F(TableWindowTest, OpensOnTheTreesDoubleClick) {
  TreeDblClick(state(), tableItem);
  ASSERT_EQ(main->mdiArea->subWindowList().size(), 1);
  auto* w = qobject_cast<TfrmTable*>(main->mdiArea->subWindowList().first()->widget());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->TreeNode(), tableItem);
  EXPECT_EQ(w->statusText(), "3");
  TreeDblClick(state(), tableItem);
  EXPECT_EQ(main->mdiArea->subWindowList().size(), 1);
}

TEST_F(TableWindowTest, SecondOpenActivatesAndAMinimisedWindowIsRestored) {
  TfrmTable* w = open();
  TTreeItem* other = addTable(dbItem, "customers2");
  server().exec("create table customers2 like customers", kDb);
  TfrmTable* w2 = open(other);
  ASSERT_NE(w2, w);
  EXPECT_EQ(main->mdiArea->activeSubWindow(), frameOf(w2));
  EXPECT_EQ(open(), w);
  EXPECT_EQ(main->mdiArea->activeSubWindow(), frameOf(w));
  EXPECT_EQ(main->mdiArea->subWindowList().size(), 2);
  EXPECT_EQ(windows().menuEntries().size(), 2);

  frameOf(w)->showMinimized();
  ASSERT_TRUE(frameOf(w)->isMinimized());
  EXPECT_EQ(open(), w);
  EXPECT_FALSE(frameOf(w)->isMinimized());

  // Closing clears the flag; the next open makes a new window and runs the query again.
  frameOf(w)->close();
  QApplication::processEvents();
  EXPECT_FALSE(node()->TableShown);
  server().exec("insert into customers values (4, 'Dag')", kDb);
  TfrmTable* again = open();
  EXPECT_EQ(again->statusText(), "4");
}

TEST_F(TableWindowTest, AFailedQueryLeavesAnEmptyUnregisteredWindow) {
  TTreeItem* missing = addTable(dbItem, "no_such_table");
  TfrmTable* w = open(missing);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(prompter.messages(), QStringList({"Can't open table!"}));
  EXPECT_FALSE(missing->as<TTableNode>()->TableShown);
  EXPECT_TRUE(windows().menuEntries().isEmpty());
  EXPECT_EQ(w->model().rowCount(), 0);
  ASSERT_NE(frameOf(w), nullptr);
  EXPECT_TRUE(main->mdiArea->subWindowList().contains(frameOf(w)));
  // Closing it leaves the entries of the table's real window alone.
  server().exec("create table no_such_table (a int)", kDb);
  TfrmTable* good = open(missing);
  ASSERT_NE(good, w);
  frameOf(w)->close();
  QApplication::processEvents();
  EXPECT_TRUE(missing->as<TTableNode>()->TableShown);
  EXPECT_EQ(windows().menuEntries(), QStringList({good->windowTitle()}));
}

TEST_F(TableWindowTest, AConnectionLostWhileTheRowsArriveIsAnErrorNotAnEmptyTable) {
  server().exec("create view slow as select seq, if(seq = 50000, sleep(30), 0) as s from seq_1_to_100000", kDb);
  TTreeItem* slow = addTable(dbItem, "slow", 100000);
  TMyConnection* conn = dbItem->as<TDatabaseNode>()->Connection();
  conn->setConnected(true);
  TfrmTable* w = nullptr;
  {
    ConnectionKiller killer(conn->connectionId());
    w = open(slow);
  }
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().startsWith("Can't open table!")) << prompter.lastMessage().toStdString();
  EXPECT_FALSE(slow->as<TTableNode>()->TableShown);
  EXPECT_EQ(w->model().rowCount(), 0);
}

TEST_F(TableWindowTest, AReloadWhileTheServerCannotBeReachedKeepsTheRowsShown) {
  TfrmTable* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->model().rowCount(), 3);
  TMyConnection* conn = dbItem->as<TDatabaseNode>()->Connection();
  conn->setConnected(false);
  conn->setPort(1);  // nothing listens there
  w->acReloadExecute();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().contains("Can't connect")) << prompter.lastMessage().toStdString();
  EXPECT_EQ(w->model().rowCount(), 3);  // not shown as an empty table
  EXPECT_EQ(w->statusText(), "3");
  EXPECT_EQ(w->model().cellText(2, 1), "Cid");
  // A statement the server refuses still leaves no rows.
  conn->setPort(server().port);
  server().exec("drop table customers", kDb);
  w->acReloadExecute();
  EXPECT_EQ(prompter.messages().size(), 2);
  EXPECT_EQ(w->model().rowCount(), 0);
}

TEST_F(TableWindowTest, ReloadAfterRowsAddedElsewhere) {
  QStringList rows;
  for (int i = 4; i <= 123; ++i) rows << QStringLiteral("(%1, 'n%1')").arg(i);
  server().exec("insert into customers values " + rows.join(", "), kDb);
  TfrmTable* w = open();
  EXPECT_EQ(w->statusText(), "123");
  EXPECT_EQ(node()->RecNum, 123);
  server().exec("insert into customers values (124, 'new')", kDb);
  w->acReload->trigger();
  EXPECT_EQ(w->statusText(), "124");
  EXPECT_EQ(tableItem->text(), "customers  (124)");
  EXPECT_EQ(node()->RecNum, 124);
  EXPECT_EQ(w->model().rowCount(), 124);
  EXPECT_EQ(w->grid()->columnWidth(1), 53);  // Best fit again
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
}

TEST_F(TableWindowTest, AWindowOfMoreRowsThanItShowsKeepsItsColumnsInView) {
  server().exec({"create table many (id int primary key, customer_id int, ordered datetime, total decimal(8,2))",
                 "insert into many select seq, seq * 7, '2026-03-01 10:00:00', seq * 3.5 from seq_1_to_300"},
                kDb);
  main->show();
  TfrmTable* w = open(addTable(dbItem, "many", 300));
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  TDataGrid* g = w->grid();
  int cells = 0;
  for (int c = 0; c < w->model().columnCount(); ++c) cells += g->columnWidth(c);
  EXPECT_GE(g->viewport()->width(), cells);
  EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(g->verticalScrollBar()->isVisible());
}

TEST_F(TableWindowTest, ReloadShrinksWithTwoExtraRows) {
  main->show();
  TfrmTable* w = open();
  const QSize opened = frameOf(w)->size();
  frameOf(w)->resize(600, 500);
  w->acReloadExecute();
  EXPECT_EQ(frameOf(w)->size(), opened + QSize(0, w->grid()->verticalHeader()->defaultSectionSize()));
  expectAllCellsInView(w);
}

TEST_F(TableWindowTest, ReloadKeepsAMaximisedWindowMaximised) {
  main->show();
  TfrmTable* w = open();
  frameOf(w)->showMaximized();
  const QSize full = frameOf(w)->size();
  w->acReloadExecute();
  EXPECT_TRUE(frameOf(w)->isMaximized());
  EXPECT_EQ(frameOf(w)->size(), full);
}

TEST_F(TableWindowTest, WindowOpenedBesideAMaximisedOneFillsTheArea) {
  main->show();
  server().exec(QStringLiteral("create table other (id int primary key)"), kDb);
  TTreeItem* otherItem = addTable(dbItem, "other");
  frameOf(open())->showMaximized();
  TfrmTable* w = open(otherItem);
  ASSERT_TRUE(frameOf(w)->isMaximized());
  EXPECT_EQ(frameOf(w)->size(), frameOf(w)->mdiArea()->viewport()->size());
}

TEST_F(TableWindowTest, FilterFromTheDropDownSurvivesReloadThroughTheFilterFile) {
  TfrmTable* w = open();
  auto* popup = qobject_cast<TFilterPopup*>(w->showFilterDropDown(1));
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->list()->count(), 3);
  popup->setChecked("Ann", true);
  // A click on a value's text checks it too.
  QListWidgetItem* cid = popup->list()->item(2);
  ASSERT_EQ(cid->text(), "Cid");
  const QPointF at = popup->list()->visualItemRect(cid).center() + QPointF(20, 0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, popup->list()->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(popup->list()->viewport(), &click);
  }
  EXPECT_EQ(popup->checkedValues(), QStringList({"Ann", "Cid"}));
  popup->accept();
  EXPECT_EQ(w->filterText(), "name in (\"Ann\", \"Cid\")");
  EXPECT_TRUE(w->filterLineVisible());
  EXPECT_EQ(w->statusText(), "2");

  server().exec("insert into customers values (4, 'Ann'), (5, 'Eve')", kDb);
  w->acReloadExecute();
  EXPECT_EQ(w->filterText(), "name in (\"Ann\", \"Cid\")");
  EXPECT_EQ(w->statusText(), "3");
  EXPECT_EQ(w->model().rowCount(), 3);
  const QString file = Settings().LayoutsFolder.isEmpty() ? LayoutsFolderPath() : Settings().LayoutsFolder;
  EXPECT_EQ(w->filterFilePath(), file + w->windowTitle() + ".filter");
  EXPECT_TRUE(readText(w->filterFilePath()).contains("\"Cid\""));

  // A custom condition on top (the dialog is replaced by the test), then clearing.
  w->conditionDialog = [](TFilterCondition& c, const QStringList&) {
    c.column = "id";
    c.op = TFilterOp::Greater;
    c.value = "3";
    return true;
  };
  w->acFilterExecute();
  EXPECT_EQ(w->filterText(), "name in (\"Ann\", \"Cid\") and id > 3");
  EXPECT_EQ(w->statusText(), "1");
  // A narrow window keeps the filter text in sight: the buttons lose their captions.
  auto* line = w->findChild<TFilterLine*>();
  ASSERT_NE(line, nullptr);
  main->show();
  for (int width : {200, 700}) {
    frameOf(w)->resize(width, 400);
    QApplication::processEvents();
    EXPECT_EQ(line->captionsShown(), line->width() >= TFilterLine::kCaptionsMinWidth) << width;
    EXPECT_EQ(line->captionsShown(), width == 700);
  }
  w->clearFilter();
  EXPECT_FALSE(w->filterLineVisible());
  EXPECT_EQ(w->statusText(), "5");
}

TEST_F(TableWindowTest, EditRoundTripThroughTheNavigator) {
  TfrmTable* w = open();
  TDataNavigator* nav = w->navigator();
  EXPECT_FALSE(nav->action(TNavButton::Insert)->isEnabled());
  w->btnEditEnable->trigger();  // Ctrl+E
  ASSERT_TRUE(w->editing());
  EXPECT_TRUE(nav->action(TNavButton::Insert)->isEnabled());

  // Post a change.
  w->grid()->focusCell(1, 1);
  ASSERT_TRUE(w->model().setData(w->model().index(1, 1), "Bobby", Qt::EditRole));
  EXPECT_TRUE(nav->action(TNavButton::Post)->isEnabled());
  nav->click(TNavButton::Post);
  EXPECT_EQ(db("select name from customers where id = 2"), "Bobby");

  // Append: a new row, focused in its first cell; moving off it posts it.
  nav->click(TNavButton::Insert);
  const int row = w->model().rowCount() - 1;
  EXPECT_EQ(w->grid()->currentIndex(), w->model().index(row, 0));
  w->grid()->commitEdit();
  ASSERT_TRUE(w->model().setData(w->model().index(row, 0), "7", Qt::EditRole));
  ASSERT_TRUE(w->model().setData(w->model().index(row, 1), "Gus", Qt::EditRole));
  nav->click(TNavButton::First);
  EXPECT_EQ(db("select name from customers where id = 7"), "Gus");
  EXPECT_FALSE(w->model().hasPending());

  // Delete the focused row (no question while confirmations are off).
  w->grid()->focusCell(0, 0);
  w->grid()->selectRow(0);
  nav->click(TNavButton::Delete);
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_EQ(db("select group_concat(id order by id) from customers"), "2,3,7");

  // With confirmations on, No keeps the row.
  Settings().Idiotic = 1;
  w->grid()->selectRow(0);
  prompter.answer(TAnswer::No);
  nav->click(TNavButton::Delete);
  EXPECT_EQ(prompter.questions().size(), 1);
  EXPECT_EQ(db("select count(*) from customers"), "3");

  // Editing off: the grid is read-only again.
  w->btnEditEnable->trigger();
  EXPECT_FALSE(w->editing());
  EXPECT_FALSE(w->model().flags(w->model().index(0, 1)).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(nav->action(TNavButton::Insert)->isEnabled());
}

TEST_F(TableWindowTest, ARefusedPostShowsTheServersMessageAndKeepsTheEdit) {
  TfrmTable* w = open();
  w->setEditing(true);
  w->grid()->focusCell(2, 0);
  ASSERT_TRUE(w->model().setData(w->model().index(2, 0), "1", Qt::EditRole));  // duplicate key
  ASSERT_TRUE(w->model().setData(w->model().index(2, 1), "Typed", Qt::EditRole));
  EXPECT_FALSE(w->PostRow());
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\nDuplicate entry")) << prompter.lastMessage().toStdString();
  EXPECT_EQ(w->model().cellText(2, 1), "Typed");

  // Moving to another row tries again and goes back to the row when it fails.
  w->grid()->focusCell(0, 0);
  QApplication::processEvents();
  EXPECT_EQ(prompter.messages().size(), 2);
  EXPECT_EQ(w->grid()->currentIndex().row(), 2);
  EXPECT_TRUE(w->model().hasPending());

  // Stopping the edit mode is refused while the row cannot be posted.
  w->btnEditEnable->trigger();
  EXPECT_TRUE(w->editing());
  EXPECT_TRUE(w->btnEditEnable->isChecked());
  EXPECT_EQ(w->model().cellText(2, 1), "Typed");

  // Closing asks before the change is lost; No keeps the window.
  prompter.answer(TAnswer::No);
  EXPECT_FALSE(frameOf(w)->close());
  EXPECT_TRUE(node()->TableShown);

  // Cancel drops the change; the server never saw it.
  w->navigator()->click(TNavButton::Cancel);
  EXPECT_EQ(w->model().cellText(2, 1), "Cid");
  EXPECT_EQ(db("select name from customers where id = 3"), "Cid");
}

TEST_F(TableWindowTest, ResultsOfSeveralTablesCannotBeEdited) {
  // The Edit button reports the access layer's refusal and stays up.
  TfrmTable* w = open();
  w->setSql("select c.id, d.id from customers c join customers d on d.id = c.id");
  w->acReloadExecute();
  w->btnEditEnable->trigger();
  EXPECT_FALSE(w->editing());
  EXPECT_FALSE(w->btnEditEnable->isChecked());
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!")) << prompter.lastMessage().toStdString();
}

TEST_F(TableWindowTest, EachExportReadsBack) {
  TfrmTable* w = open();
  w->grid()->setColumnShown(0, true);
  QTemporaryDir dir;
  struct Case {
    TExportFormat format;
    const char* file;
    const char* title;
  } cases[] = {
      {TExportFormat::Excel, "c.xls", "Export table to MS Excel"},
      {TExportFormat::Html, "c.html", "Export table to HTML"},
      {TExportFormat::Xml, "c.xml", "Export table to XML"},
      {TExportFormat::Text, "c", "Export table to Text file"},  // the extension is added
  };
  for (const Case& c : cases) {
    prompter.file(dir.filePath(c.file));
    w->ExportGrid(c.format);
    ASSERT_FALSE(prompter.fileRequests.empty());
    EXPECT_EQ(prompter.fileRequests.back().title, c.title);
    EXPECT_EQ(prompter.fileRequests.back().proposedName, "customers");
  }
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(readText(dir.filePath("c.txt")), "id\tname\r\n1\tAnn\r\n2\tBob\r\n3\tCid\r\n");
  const QString html = readText(dir.filePath("c.html"));
  EXPECT_EQ(html.count("<tr>"), 4);
  EXPECT_TRUE(html.contains("<td>Bob</td>"));
  const QString xml = readText(dir.filePath("c.xml"));
  EXPECT_TRUE(xml.contains("<table name=\"customers\">"));
  EXPECT_TRUE(xml.contains("<name>Cid</name>"));
  if (XlsReader::available()) {
    const XlsBook book = XlsReader::read(dir.filePath("c.xls"));
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    // The int column's cells are numbers.
    EXPECT_EQ(book.sheets[0].rows,
              std::vector<QStringList>({{"id", "name"}, {"1.0", "Ann"}, {"2.0", "Bob"}, {"3.0", "Cid"}}));
    EXPECT_EQ(book.types, std::vector<int>({1, 2}));
  }

  // Hidden columns and filtered-out rows stay out; a cancelled dialog writes nothing.
  w->grid()->setColumnShown(0, false);
  w->setColumnCondition(cond("name", TFilterOp::BeginsWith, "b"));
  prompter.file(dir.filePath("f.txt"));
  w->ExportGrid(TExportFormat::Text);
  EXPECT_EQ(readText(dir.filePath("f.txt")), "name\r\nBob\r\n");
  prompter.file("");
  w->ExportGrid(TExportFormat::Text);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST_F(TableWindowTest, TheFilterLinesEditOpensTheConditionShownNotTheFocusedColumn) {
  TfrmTable* w = open();
  w->setColumnCondition(cond("name", TFilterOp::BeginsWith, "b"));
  w->grid()->focusCell(0, 0);  // the id column, which has no condition
  TFilterCondition offered;
  w->conditionDialog = [&](TFilterCondition& c, const QStringList&) {
    offered = c;
    return false;
  };
  auto* line = w->findChild<TFilterLine*>();
  ASSERT_NE(line, nullptr);
  emit line->editRequested();
  EXPECT_EQ(offered.column, "name");
  EXPECT_EQ(offered.op, TFilterOp::BeginsWith);
  EXPECT_EQ(offered.value, "b");
  // The navigator's Filter still takes the focused column.
  w->acFilterExecute();
  EXPECT_EQ(offered.column, "id");
}

TEST_F(TableWindowTest, ExportOfATableWithDotsOrSlashesInItsNameGetsAFileWithTheExtension) {
  server().exec(QStringList{"create table `orders.2024` (id int primary key)", "insert into `orders.2024` values (7)",
                            "create table `in/out` (id int primary key)"},
                kDb);
  QTemporaryDir dir;
  TfrmTable* w = open(addTable(dbItem, "orders.2024", 1));
  prompter.file(dir.filePath("orders.2024"));  // the proposed name, accepted
  w->ExportGrid(TExportFormat::Text);
  EXPECT_EQ(prompter.fileRequests.back().proposedName, "orders.2024");
  EXPECT_EQ(readText(dir.filePath("orders.2024.txt")), "id\r\n7\r\n");
  prompter.file(dir.filePath("mine.csv"));  // a name of the user's own stays as typed
  w->ExportGrid(TExportFormat::Text);
  EXPECT_TRUE(QFile::exists(dir.filePath("mine.csv")));

  w = open(addTable(dbItem, "in/out"));
  prompter.file("");
  w->ExportGrid(TExportFormat::Html);
  EXPECT_EQ(prompter.fileRequests.back().proposedName, "in_out");
}

TEST_F(TableWindowTest, PrintPagesWithCaptionFooterAndLogo) {
  TfrmTable* w = open();
  TGridPrintJob job = w->printJob();
  EXPECT_EQ(job.caption, w->windowTitle());
  EXPECT_TRUE(job.footer.startsWith(server().user + " @ " + server().host + ",  ")) << job.footer.toStdString();
  EXPECT_EQ(job.columns, QList<int>({0, 1}));
  EXPECT_EQ(job.logoPath, ProgramFolder() + "LogoPrint.bmp");
  // With the picture beside the program, pages render with it.
  QImage logo(400, 40, QImage::Format_RGB32);
  logo.fill(QColor(200, 220, 255));
  ASSERT_TRUE(logo.save(job.logoPath, "BMP"));
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  TGridPrintJob::setupPrinter(printer);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("p.pdf"));
  EXPECT_EQ(job.render(printer), 1);
  EXPECT_GT(QFile(dir.filePath("p.pdf")).size(), 1000);
  QFile::remove(job.logoPath);
}

TEST(GridPrint, ALongPageCaptionIsWrappedToFitTheHeaderInsteadOfCutOff) {
  QImage page(800, 200, QImage::Format_RGB32);
  QPainter p(&page);
  QFont bold;
  bold.setPointSizeF(12);
  bold.setBold(true);
  const QRectF header(0, 0, 400, 34);
  const QString shortCaption = "local.shop.customers";
  const TTitleFit plain = FitPageTitle(p, header, shortCaption, bold);
  EXPECT_EQ(plain.font, bold);
  EXPECT_FALSE(plain.flags & Qt::TextWrapAnywhere);
  // A server, a 64-character database and a 64-character table name.
  const QString longCaption = "local." + QString(64, u'\u00e9') + '.' + QString("tab ") + QString(60, u'y');
  const TTitleFit fit = FitPageTitle(p, header, longCaption, bold);
  p.setFont(fit.font);
  const QRectF needed = p.boundingRect(header, fit.flags, longCaption);
  EXPECT_LE(needed.width(), header.width() + 0.5);
  EXPECT_LE(needed.height(), header.height() + 0.5);
}

TEST(GridPrint, AGridFarWiderThanThePagePrintsInBandsOfReadableColumns) {
  auto pagesFor = [](int columnCount) {
    QStandardItemModel model(5, columnCount);
    TGridPrintJob job;
    job.model = &model;
    for (int c = 0; c < columnCount; ++c) {
      model.setHeaderData(c, Qt::Horizontal, QStringLiteral("col_%1").arg(c, 2, 10, QChar('0')));
      for (int r = 0; r < 5; ++r) model.setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
      job.columns << c;
      job.widths << 74;
    }
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    TGridPrintJob::setupPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("p.pdf"));
    return job.render(printer);
  };
  EXPECT_EQ(pagesFor(11), 1);  // a little too wide: narrowed onto one page
  // 61 columns squeezed onto one page would leave no room for any text.
  const int pages = pagesFor(61);
  EXPECT_GE(pages, 6);
  EXPECT_LE(pages, 12);
}

TEST_F(TableWindowTest, BlobViewerShowsTextAndAStoredImage) {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "JPEG"));
  server().exec("create table pics (id int primary key, note text, pic mediumblob)", kDb);
  server().exec("insert into pics values (1, 'line one\nline two', X'" + QString::fromLatin1(jpeg.toHex()) + "')", kDb);
  TfrmTable* w = open(addTable(dbItem, "pics", 1));
  ASSERT_EQ(w->model().rowCount(), 1);
  EXPECT_EQ(w->model().cellText(0, 2), "(BLOB)");

  // A double-click on a text cell remembers the column; the viewer shows the value as text.
  w->grid()->focusCell(0, 1);
  w->BlobColumn = "note";
  std::unique_ptr<TfrmBlob> text(w->CreateBlobViewer());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->windowTitle(), "BLOB");
  EXPECT_EQ(text->pcBlob->tabText(0), "Memo");
  EXPECT_EQ(text->pcBlob->currentIndex(), 0);
  EXPECT_EQ(text->memo->toPlainText(), "line one\nline two");
  EXPECT_TRUE(text->memo->isReadOnly());  // not editing
  EXPECT_FALSE(text->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(text->windowFlags().testFlag(Qt::WindowCloseButtonHint));

  w->BlobColumn = "pic";
  std::unique_ptr<TfrmBlob> pic(w->CreateBlobViewer());
  QStringList pages;
  for (int i = 0; i < pic->pcImage->count(); ++i) pages << pic->pcImage->tabText(i);
  EXPECT_EQ(pages, QStringList({"JPEG", "Bitmap", "Icon", "Metafile"}));
  ASSERT_FALSE(pic->jpegImage->pixmap().isNull());
  EXPECT_EQ(pic->jpegImage->pixmap().size(), QSize(24, 16));
  EXPECT_TRUE(pic->bitmapImage->pixmap().isNull());

  // While editing, a changed memo is posted when the viewer closes.
  w->setEditing(true);
  w->BlobColumn = "note";
  std::unique_ptr<TfrmBlob> edit(w->CreateBlobViewer());
  ASSERT_FALSE(edit->memo->isReadOnly());
  edit->memo->selectAll();
  edit->memo->insertPlainText("changed");  // as typed
  edit->done(0);
  EXPECT_EQ(db("select note from pics"), "changed");
  EXPECT_EQ(db("select hex(pic) = '" + QString::fromLatin1(jpeg.toHex().toUpper()) + "' from pics"), "1");

  // "Save as" replaces a file whole: on a full disk the old file stays and the user hears why.
  QTemporaryDir dir;
  const QString target = dir.filePath("picture.jpg");
  prompter.file(target);
  pic->savePicture();
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), jpeg);
  saved.close();
  ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
  saved.write("the user's old picture");
  saved.close();
  prompter.file(target);
  SetAtomicWriteFailureForTests("No space left on device");
  pic->savePicture();
  SetAtomicWriteFailureForTests({});
  EXPECT_EQ(prompter.lastMessage(),
            "ERROR!\r\n\r\nCan't write the file \"" + target + "\": No space left on device");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "the user's old picture");
}

TEST_F(TableWindowTest, BlobViewerOpensOnThePageOfItsBytesAndRoundTripsFiles) {
  QImage image(5, 4, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  server().exec("create table files (id int primary key, data blob)", kDb);
  server().exec("insert into files values (1, X''), (2, NULL), (3, X'" + QString::fromLatin1(png.toHex()) +
                    "'), (4, X'00010203')",
                kDb);
  TfrmTable* w = open(addTable(dbItem, "files", 4));
  ASSERT_EQ(w->model().rowCount(), 4);
  w->BlobColumn = "data";
  auto viewerOn = [&](int id) {
    for (int r = 0; r < w->model().rowCount(); ++r)
      if (w->model().cellText(r, 0) == QString::number(id)) w->grid()->focusCell(r, 0);
    return std::unique_ptr<TfrmBlob>(w->CreateBlobViewer());
  };

  auto picture = viewerOn(3);
  EXPECT_EQ(picture->pcBlob->currentIndex(), 1);  // Image
  EXPECT_EQ(picture->bitmapImage->pixmap().size(), QSize(5, 4));
  auto binary = viewerOn(4);
  EXPECT_EQ(binary->pcBlob->tabText(binary->pcBlob->currentIndex()), "Hex");
  EXPECT_TRUE(binary->hex->toPlainText().startsWith("00000000  00 01 02 03"));
  EXPECT_FALSE(binary->btnLoad->isEnabled());  // not editing

  // Zero bytes saved give an empty file; loaded back into a NULL cell they stay zero bytes.
  QTemporaryDir dir;
  const QString empty = dir.filePath("empty.bin");
  auto zero = viewerOn(1);
  ASSERT_TRUE(zero->btnSave->isEnabled());
  prompter.file(empty);
  zero->btnSave->click();
  ASSERT_TRUE(QFile::exists(empty));
  EXPECT_EQ(QFileInfo(empty).size(), 0);

  ASSERT_TRUE(w->setEditing(true));
  auto null = viewerOn(2);
  EXPECT_FALSE(null->btnSave->isEnabled());
  ASSERT_TRUE(null->btnLoad->isEnabled());
  prompter.file(empty);
  null->btnLoad->click();
  EXPECT_EQ(db("select concat(data is null, ':', length(data)) from files where id = 2"), "0:0");

  // A picture loaded over binary data arrives byte for byte and shows at once.
  const QString pngPath = dir.filePath("small.png");
  {
    QFile f(pngPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png);
  }
  auto load = viewerOn(4);
  prompter.file(pngPath);
  load->loadFromFile();
  EXPECT_EQ(db("select hex(data) from files where id = 4"), QString::fromLatin1(png.toHex().toUpper()));
  EXPECT_EQ(load->pcBlob->currentIndex(), 1);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("\n").toStdString();
}

TEST_F(TableWindowTest, GridKeysColumnsAndNavigatorHints) {
  TfrmTable* w = open();
  QStringList hints;
  for (int b = 0; b < TDataNavigator::kButtons; ++b) hints << w->navigator()->action(TNavButton(b))->toolTip();
  EXPECT_EQ(hints, QStringList({"First", "Prior page", "Prior", "Next", "Next page", "Last", "Insert", "Delete",
                                "Edit", "Post", "Cancel", "Refresh", "Save bookmark", "Goto bookmark", "Filter"}));
  EXPECT_EQ(w->btnEditEnable->toolTip(), "Start/Stop Edit");
  EXPECT_EQ(w->btnEditEnable->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_EQ(w->acBestFit->toolTip(), "Apply best fit");

  // Enter moves to the next cell, then to the next row's first cell.
  w->grid()->focusCell(0, 0);
  w->grid()->moveToNextCell();
  EXPECT_EQ(w->grid()->currentIndex(), w->model().index(0, 1));
  w->grid()->moveToNextCell();
  EXPECT_EQ(w->grid()->currentIndex(), w->model().index(1, 0));

  // Typing searches the focused column.
  w->grid()->focusCell(0, 1);
  w->grid()->keyboardSearch("ci");
  EXPECT_EQ(w->grid()->currentIndex().row(), 2);

  // Bookmarks find their row by key.
  w->navigator()->click(TNavButton::SaveBookmark);
  w->navigator()->click(TNavButton::First);
  EXPECT_EQ(w->grid()->currentIndex().row(), 0);
  w->navigator()->click(TNavButton::GotoBookmark);
  EXPECT_EQ(w->grid()->currentIndex().row(), 2);
  w->navigator()->click(TNavButton::Prior);
  EXPECT_EQ(w->grid()->currentIndex().row(), 1);
  w->navigator()->click(TNavButton::Last);
  EXPECT_EQ(w->grid()->currentIndex().row(), 2);
  EXPECT_FALSE(w->navigator()->action(TNavButton::Next)->isEnabled());

  // Hidden columns come back.
  w->grid()->setColumnShown(0, false);
  EXPECT_EQ(w->grid()->visibleColumnsInOrder(), QList<int>({1}));
  w->grid()->setColumnShown(0, true);
  EXPECT_EQ(w->grid()->visibleColumnsInOrder(), QList<int>({0, 1}));

  // Copy: the selected rows as tab-separated text.
  w->grid()->clearSelection();
  w->grid()->selectRow(0);
  EXPECT_EQ(w->grid()->selectionText(), "1\tAnn");

  // A table window's grid menu has nothing to offer.
  EXPECT_FALSE(w->PrepareGridMenu());
}

TEST_F(TableWindowTest, NewSqlOpensAnSqlWindowForTheTablesDatabase) {
  TfrmTable* w = open();
  const int before = int(main->mdiArea->subWindowList().size());
  w->acNewSQL->trigger();
  ASSERT_EQ(main->mdiArea->subWindowList().size(), before + 1);
  QWidget* sql = main->mdiArea->activeSubWindow()->widget();
  EXPECT_NE(sql, w);
  EXPECT_EQ(sql->windowTitle(), w->windowTitle());
  EXPECT_EQ(windows().menuEntries(), QStringList({w->windowTitle()}));  // not listed
  // It closes with the data window.
  frameOf(w)->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_EQ(main->mdiArea->subWindowList().size(), before - 1);

  // A result window has no database: the command is off, and says so if run anyway.
  TfrmTable* status = ShowServerView(state(), &windows(), serverItem, TServerView::Status);
  ASSERT_NE(status, nullptr);
  EXPECT_FALSE(status->acNewSQL->isEnabled());
  status->acNewSQLExecute();
  EXPECT_TRUE(prompter.lastMessage().startsWith("New SQL needs a table")) << prompter.lastMessage().toStdString();
  // Its export proposes the caption.
  prompter.file("");
  status->ExportGrid(TExportFormat::Text);
  EXPECT_EQ(prompter.fileRequests.back().proposedName, "S status");
  // A caption with dots would pass for a name with an extension and the export's own would
  // not be added: the dots go too.
  TfrmTable* check = CheckTable(state(), &windows(), tableItem);
  ASSERT_NE(check, nullptr);
  prompter.file("");
  check->ExportGrid(TExportFormat::Excel);
  EXPECT_EQ(prompter.fileRequests.back().proposedName, "Check table - S_" + kDb + "_customers");
}

TEST_F(TableWindowTest, BlobViewerLeavesAnUntouchedValueAloneAndReportsARefusalOnce) {
  server().exec("create table notes (id int primary key, note text, code varchar(20) check (code <> 'refused'))", kDb);
  server().exec("insert into notes values (1, concat('a', char(13), char(10), 'b', X'C2A0', 'c'), 'abc')", kDb);
  const QString before = db("select hex(note) from notes");
  TfrmTable* w = open(addTable(dbItem, "notes", 1));
  w->setEditing(true);
  w->grid()->focusCell(0, 1);
  w->BlobColumn = "note";
  {
    std::unique_ptr<TfrmBlob> viewer(w->CreateBlobViewer());
    viewer->done(0);
  }
  EXPECT_FALSE(w->model().hasPending());
  EXPECT_EQ(db("select hex(note) from notes"), before);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();

  // A value the server refuses: one message, the change kept in the row.
  w->BlobColumn = "code";
  std::unique_ptr<TfrmBlob> viewer(w->CreateBlobViewer());
  viewer->memo->selectAll();
  viewer->memo->insertPlainText("refused");
  viewer->done(0);
  EXPECT_EQ(prompter.messages().size(), 1) << prompter.messages().join(" | ").toStdString();
  EXPECT_TRUE(w->model().hasPending());
  EXPECT_EQ(w->model().cellText(0, 2), "refused");
}

TEST_F(TableWindowTest, ReloadOfADroppedTableShowsTheServersMessageAndAnEmptyGrid) {
  TfrmTable* w = open();
  w->setEditing(true);
  server().exec("rename table customers to customers_gone", kDb);
  w->acReloadExecute();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().contains("doesn't exist")) << prompter.lastMessage().toStdString();
  EXPECT_EQ(w->model().rowCount(), 0);
  EXPECT_EQ(w->statusText(), "0");
  EXPECT_EQ(w->btnEditEnable->isChecked(), w->editing());

  server().exec("rename table customers_gone to customers", kDb);
  w->acReloadExecute();
  EXPECT_EQ(w->model().rowCount(), 3);
  EXPECT_EQ(w->btnEditEnable->isChecked(), w->editing());
  EXPECT_EQ(w->navigator()->action(TNavButton::Insert)->isEnabled(), w->editing());
  EXPECT_EQ(prompter.messages().size(), 1) << prompter.lastMessage().toStdString();
}

TEST_F(TableWindowTest, ToolbarsFitTheWindowAndKeepEveryCommandReachable) {
  TfrmTable* w = open();
  TDataToolbars* bars = w->toolbars();
  QList<QAction*> commands = {w->acBestFit, w->acReload, w->btnEditEnable, w->acPrint, w->acExport, w->acNewSQL};
  for (int b = 0; b < TDataNavigator::kButtons; ++b) commands << w->navigator()->action(TNavButton(b));
  EXPECT_EQ(w->acExport->toolTip(), "Export data");
  ASSERT_NE(w->acExport->menu(), nullptr);
  EXPECT_EQ(w->acExport->menu()->actions(),
            QList<QAction*>({w->acExportExcel, w->acExportHTML, w->acExportXML, w->acExportText, w->acExportCsv}));

  struct Case {
    QSize size;
    TDataToolbars::TMode mode;
  } cases[] = {
      {QSize(132, 160), TDataToolbars::TMode::Small},      // the id/name example: one row, a chevron
      {QSize(420, 600), TDataToolbars::TMode::TwoRows},    // tall: the navigator on a row of its own
      {QSize(420, 200), TDataToolbars::TMode::Small},      // too low for a second row
      {QSize(1300, 600), TDataToolbars::TMode::OneRowText},
  };
  for (const Case& c : cases) {
    bars->arrange(c.size);
    EXPECT_EQ(bars->mode(), c.mode) << c.size.width() << "x" << c.size.height();
    // Every command is an action of a toolbar: shown as a button, or listed in the chevron's
    // menu when the row is full.
    const QList<QAction*> reachable = bars->reachableActions();
    for (QAction* a : commands) EXPECT_TRUE(reachable.contains(a)) << a->text().toStdString();
    EXPECT_EQ(reachable.size(), commands.size());
    EXPECT_EQ(bars->navigatorBar()->isHidden(), c.mode != TDataToolbars::TMode::TwoRows);
  }
  // The shrunk window of the example arranges itself when it is shown.
  main->show();
  QApplication::processEvents();
  EXPECT_EQ(frameOf(w)->size(), QSize(132, 160));
  EXPECT_EQ(bars->mode(), TDataToolbars::TMode::Small);
  frameOf(w)->resize(1300, 700);
  QApplication::processEvents();
  EXPECT_EQ(bars->mode(), TDataToolbars::TMode::OneRowText);
}

TEST_F(TableWindowTest, NewWindowsOpenInsideTheMainWindowsArea) {
  main->show();
  QApplication::processEvents();
  const QRect area = main->mdiArea->viewport()->rect();
  for (int i = 0; i < 5; ++i) {
    TfrmTable* w = ShowServerView(state(), &windows(), serverItem, TServerView::Status);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(frameOf(w)->geometry())) << i;
  }
}

TEST_F(TableWindowTest, EscOnTheGridDropsTheChangedRow) {
  TfrmTable* w = open();
  w->setEditing(true);
  w->grid()->focusCell(1, 1);
  ASSERT_TRUE(w->model().setData(w->model().index(1, 1), "Typed", Qt::EditRole));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w->grid(), &esc);
  EXPECT_FALSE(w->model().hasPending());
  EXPECT_EQ(w->model().cellText(1, 1), "Bob");
  EXPECT_EQ(db("select name from customers where id = 2"), "Bob");
}

TEST_F(TableWindowTest, CancellingAnAppendedRowWritesNothing) {
  // Insert, type a value into the new row, then Cancel (the navigator's, or Esc twice: the
  // first closes the cell editor, the second drops the row): no row reaches the server.
  for (const bool byKeys : {false, true}) {
    TfrmTable* w = open();
    ASSERT_TRUE(w->setEditing(true));
    w->navigator()->click(TNavButton::Insert);
    const int row = w->model().rowCount() - 1;
    ASSERT_EQ(w->grid()->currentIndex().row(), row);
    auto* editor = qobject_cast<QLineEdit*>(w->grid()->indexWidget(w->grid()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText("9");
    w->grid()->commitEdit();
    ASSERT_TRUE(w->model().setData(w->model().index(row, 1), "Never", Qt::EditRole));
    ASSERT_TRUE(w->model().hasPending());
    if (byKeys) {
      w->grid()->edit(w->model().index(row, 1));
      auto* nameEditor = qobject_cast<QLineEdit*>(w->grid()->indexWidget(w->model().index(row, 1)));
      ASSERT_NE(nameEditor, nullptr);
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(nameEditor, &esc);  // closes the cell editor
      QApplication::processEvents();
      ASSERT_TRUE(w->model().hasPending());
      QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(w->grid(), &again);  // drops the row
      QApplication::processEvents();
    } else {
      w->navigator()->click(TNavButton::Cancel);
      QApplication::processEvents();
    }
    EXPECT_FALSE(w->model().hasPending()) << byKeys;
    EXPECT_EQ(w->model().rowCount(), 3) << byKeys;
    EXPECT_EQ(db("select count(*) from customers"), "3") << byKeys;
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
    ASSERT_TRUE(frameOf(w)->close());
  }
}

TEST_F(TableWindowTest, ATableWindowNamesItsDatabaseWhateverTheSharedConnectionUses) {
  // An SQL window of the database ran "use" of another database that has a table of the same
  // name: the table window still reads, reloads, checks and edits its own table.
  const QString other = kDb + "_other";
  server().freshDatabase(other);
  server().exec({"create table customers (id int primary key, name varchar(40) not null)",
                 "insert into customers values (1, 'Other')"},
                other);
  TMyConnection* shared = dbItem->as<TDatabaseNode>()->Connection();
  shared->ExecSQL("use `" + other + "`");
  TfrmTable* w = open();
  ASSERT_EQ(w->model().rowCount(), 3);
  EXPECT_EQ(w->model().cellText(0, 1), "Ann");

  ASSERT_TRUE(w->setEditing(true));
  w->grid()->focusCell(0, 1);
  ASSERT_TRUE(w->model().setData(w->model().index(0, 1), "Annie", Qt::EditRole));
  ASSERT_TRUE(w->PostRow());
  w->navigator()->click(TNavButton::Insert);
  const int row = w->model().rowCount() - 1;
  w->grid()->commitEdit();
  ASSERT_TRUE(w->model().setData(w->model().index(row, 0), "4", Qt::EditRole));
  ASSERT_TRUE(w->model().setData(w->model().index(row, 1), "Dee", Qt::EditRole));
  ASSERT_TRUE(w->PostRow());
  w->grid()->focusCell(2, 0);
  w->grid()->selectRow(2);
  w->navigator()->click(TNavButton::Delete);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(db("select group_concat(name order by id) from customers"), "Annie,Bob,Dee");
  EXPECT_EQ(server().value("select group_concat(name order by id) from customers", other), "Other");

  shared->ExecSQL("use `" + other + "`");
  w->acReload->trigger();
  EXPECT_EQ(w->model().rowCount(), 3);
  EXPECT_EQ(w->model().cellText(0, 1), "Annie");

  shared->ExecSQL("use `" + other + "`");
  TfrmTable* check = CheckTable(state(), &windows(), tableItem);
  ASSERT_NE(check, nullptr);
  ASSERT_GT(check->model().rowCount(), 0);
  EXPECT_EQ(check->model().cellText(0, 0), kDb + ".customers");
  server().exec("drop database `" + other + "`");
}

TEST_F(TableWindowTest, TheCustomConditionDialogTakesTheTypedValue) {
  TfrmFilterCondition dialog({"id", "name"}, [](const QString&) { return QStringList({"Ann", "Bob"}); });
  dialog.setCondition(cond("name", TFilterOp::Contains));
  dialog.show();
  QApplication::processEvents();
  // What the user types right away goes into the value box.
  for (const QChar c : QStringLiteral("holm")) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(dialog.focusWidget(), &key);
  }
  EXPECT_EQ(dialog.condition(), cond("name", TFilterOp::Contains, "holm"));
}

TEST_F(TableWindowTest, CtrlEReachesTheEditButtonFromAnOpenCellEditor) {
  TfrmTable* w = open();
  ASSERT_TRUE(w->setEditing(true));
  w->grid()->focusCell(1, 1);
  w->grid()->edit(w->grid()->currentIndex());
  auto* editor = qobject_cast<QLineEdit*>(w->grid()->indexWidget(w->grid()->currentIndex()));
  ASSERT_NE(editor, nullptr);
  // The editor does not claim the window's shortcut, so the Edit button gets it. A line editor
  // takes Ctrl+E as "end of line" under X11's key bindings only; the button is given a key
  // every line editor claims (select all) to show the same on any platform.
  w->btnEditEnable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
  over.ignore();
  QApplication::sendEvent(editor, &over);
  EXPECT_FALSE(over.isAccepted());
  // Plain keys stay the editor's.
  QKeyEvent plain(QEvent::ShortcutOverride, Qt::Key_Home, Qt::NoModifier);
  plain.ignore();
  QApplication::sendEvent(editor, &plain);
  EXPECT_TRUE(plain.isAccepted());
}

// A reload of a big table shows the rows read so far with a Stop button; Stop ends the read on
// the server and the grid keeps the rows it showed before.
TEST_F(TableWindowTest, StoppingABigReloadKeepsTheRowsShownBefore) {
  // A view that gives the three customers, and once the switch is on a million more rows with
  // a long pause on the server after the first 200,000: the Stop lands while rows come in.
  server().exec({"create table switch_on (flag int)", "insert into switch_on values (0)",
                 "create view big as select id, name from customers union all "
                 "select seq + 3, 'n' from seq_1_to_1000000 "
                 "where (select flag from switch_on) = 1 and if(seq = 200000, sleep(60), 0) = 0"},
                kDb);
  main->show();
  TTreeItem* big = addTable(dbItem, "big", 3);
  TfrmTable* w = open(big);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->model().rowCount(), 3);
  server().exec("update switch_on set flag = 1", kDb);
  QString seen;
  bool stopVisible = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, w, [&] {
    auto* stop = w->findChild<QToolButton*>("btnStopFetch");
    if (stopVisible || !w->fetching() || !stop || !stop->isVisible()) return;
    seen = w->statusText();
    stopVisible = true;
    stop->click();
  });
  poll.start(20);
  QElapsedTimer clock;
  clock.start();
  w->acReloadExecute();
  poll.stop();
  EXPECT_LT(clock.elapsed(), 30000);  // stopped, not waited out
  EXPECT_TRUE(stopVisible);
  EXPECT_TRUE(seen.startsWith("Reading rows")) << seen.toStdString();
  EXPECT_TRUE(seen.contains(" of 3")) << seen.toStdString();  // the count the tree showed
  EXPECT_FALSE(w->fetching());
  EXPECT_EQ(w->model().rowCount(), 3);
  EXPECT_EQ(w->statusText(), "3");
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  // The connection goes on.
  server().exec("update switch_on set flag = 0", kDb);
  w->acReloadExecute();
  EXPECT_EQ(w->model().rowCount(), 3);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
}
