// The report edit window and the report commands of the main window, on the test server. The
// report engine's windows are replaced by a recorder (ReportEngineCalls).
#include "app/AtomicFile.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "grid/TableDataModel.h"
#include "mainwindow/frmMain.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/PasswordStore.h"
#include "tree/TreeModel.h"
#include "tree/ui/TreeContextMenu.h"
#include "tree/ui/TreeInteraction.h"
#include "windows/reports/ReportFiles.h"
#include "windows/reports/ReportParams.h"
#include "windows/reports/ReportParamsModel.h"
#include "windows/reports/ReportTemplateFile.h"
#include "windows/reports/ui/ReportCommands.h"
#include "windows/reports/ui/frmReportEdit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The database each test makes afresh and drops in TearDown.
const QString kDb = QStringLiteral("tdb_redit");

// What the engine would have shown.
struct EngineCall {
  // One recorded engine call: which window, the template file and report name passed, the column
  // names, the first row's cell texts and the row count.
  QString window, templateFile, name;
  QStringList columns;
  QStringList firstRow;
  int rows = 0;
};

// Fixture that builds a main window connected to the test server, with the database opened and its
// reports folder listed. Engine windows are swapped for recorders that append to calls.
class ReportEdit : public ::testing::Test {
protected:
  void SetUp() override {
    // Keyring use is switched off for the test and switched back on in TearDown.
    TPasswordStore::setKeyringEnabled(false);
    const TestServer& ts = TestServer::get();
    ts.freshDatabase(kDb);
    // t holds two rows, the second with a quote written doubled in SQL; log collects what the
    // after-SQL inserts.
    ts.exec(QStringList{"create table t (id int, name varchar(20))", "insert into t values (1, 'a'), (2, 'O''Brien')",
                        "create table log (m varchar(40))"},
            kDb);
    // ReportEngineCalls() is shared state, so the current hooks are kept here and restored in
    // TearDown.
    saved = ReportEngineCalls();
    // record makes a hook for one window name. Instead of opening anything, the hook copies what
    // it is given into an EngineCall; the first row is copied only when there are rows.
    auto record = [this](const QString& window) {
      return [this, window](QWidget*, const QString& file, const QString& name, const TReportData& data, TPrompter&) {
        EngineCall c{window, file, name, {}, {}, data.rowCount()};
        for (int i = 0; i < data.columnCount(); ++i) {
          c.columns << data.columnName(i);
          if (data.rowCount() > 0) c.firstRow << data.cellText(0, i);
        }
        calls.push_back(c);
      };
    };
    // The first hook stands for the designer, the second for preview.
    ReportEngineCalls() = {record("design"), record("preview")};

    // main is created after the hooks are swapped and destroyed before they are restored.
    main = std::make_unique<TfrmMain>();
    main->resize(1200, 800);
    // The reports folder lives under the temporary program folder and is created so report files
    // can be written.
    Settings().ReportsFolder = settings.programFolder() + "Reports/";
    QDir().mkpath(Settings().ReportsFolder);
    auto s = std::make_unique<TServerNode>();
    s->HostName = "S";
    s->HostIP = ts.host;
    s->HostPort = QString::number(ts.port);
    s->HostUser = ts.user;
    s->HostPass = ts.password;
    s->RememberPass = true;
    // A server node holding the test server's credentials. Double-clicking it connects and lists
    // the databases; double-clicking the database opens it and lists its reports folder.
    TTreeItem* server = main->tree().addChild(main->tree().root(), "S", std::move(s), ImgServer);
    main->TreeDblClick(server);
    dbItem = child(server, kDb);
    ASSERT_TRUE(dbItem);
    main->TreeDblClick(dbItem);
    reports = child(dbItem, "reports");
    ASSERT_TRUE(reports);
  }
  void TearDown() override {
    // The main window goes first, so its windows are closed before the hooks are restored and the
    // database is dropped.
    main.reset();
    ReportEngineCalls() = saved;
    TestServer::get().exec("drop database if exists " + kDb);
    TPasswordStore::setKeyringEnabled(true);
  }
  static TTreeItem* child(TTreeItem* parent, const QString& caption) {
    // Returns null for a null parent or when no child has that caption.
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->child(i)->text() == caption) return parent->child(i);
    return nullptr;
  }
  // The base name for report files: folder, server caption, database, "reports", report name and a
  // trailing dot, with the extension appended after. For example, base("r") + "sql" ends in
  // "S.tdb_redit.reports.r.sql".
  QString base(const QString& name) const { return Settings().ReportsFolder + "S." + kDb + ".reports." + name + "."; }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  static QByteArray read(const QString& path) {
    QFile f(path);
    // A file that can't be opened reads as "<missing>", so comparisons show it plainly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // A report made with New report, its SQL and parameters written as Save writes them.
  TTreeItem* newReport(const QString& name, const QStringList& sql, const QList<QStringList>& params = {}) {
    // The scripted input answers the name prompt of New report.
    prompter.input(name);
    runEntry(reports, "New report");
    TTreeItem* item = child(reports, name);
    EXPECT_TRUE(item);
    if (!item) return nullptr;
    // Lines are joined by CRLF, with a trailing CRLF. The node's SqlList is set too, since it
    // holds the saved SQL.
    write(base(name) + "sql", sql.join("\r\n").toUtf8() + "\r\n");
    item->as<TReportNode>()->SqlList = sql;
    if (!params.isEmpty()) {
      TMemTable t = ReportParams::NewTable();
      for (const QStringList& p : params) ReportParams::AddRow(t, p.value(0), p.value(1), p.value(2), p.value(3));
      EXPECT_TRUE(ReportParams::WriteFile(base(name) + "param", t, nullptr));
    }
    return item;
  }
  void runEntry(TTreeItem* item, const QString& caption) {
    // Makes item current, builds the context menu for it and triggers the entry with that caption.
    // The entry must exist and be visible for that node.
    main->state().CurrentNode = item;
    main->PreparePopupMenu(false);
    QAction* a = main->treeInteraction()->contextMenu()->entry(caption);
    ASSERT_TRUE(a && a->isVisible()) << caption.toStdString();
    a->trigger();
  }
  // Text typed over a memo's text, as the user changes it.
  static void type(QPlainTextEdit* memo, const QString& text) {
    // Selecting all and inserting replaces the text as an edit, so the window counts it as a
    // change to the SQL.
    memo->selectAll();
    memo->insertPlainText(text);
  }
  TfrmReportEdit* open(TTreeItem* item) {
    // FireReport 1 makes double-click open this edit window; a later test uses 2 to make it open
    // the designer. Returns the active MDI window's form, or null.
    Settings().FireReport = 1;
    main->TreeDblClick(item);
    QMdiSubWindow* sub = main->mdiArea->activeSubWindow();
    return sub ? qobject_cast<TfrmReportEdit*>(sub->widget()) : nullptr;
  }

  TempSettings settings;
  ScriptedPrompter prompter;
  TReportEngineCalls saved;
  std::vector<EngineCall> calls;
  std::unique_ptr<TfrmMain> main;
  TTreeItem* dbItem = nullptr;
  TTreeItem* reports = nullptr;
};

TEST_F(ReportEdit, OpensOnceListedWithTheReportImageAndClosesItsEntry) {
  // The report has one parameter named x.
  TTreeItem* item = newReport("sales", {"select * from t"}, {{"x"}});
  TfrmReportEdit* w = open(item);
  ASSERT_TRUE(w);
  auto* node = item->as<TReportNode>();
  EXPECT_EQ(w->windowTitle(), "S." + kDb + ".sales");
  EXPECT_TRUE(node->ReportShown);
  EXPECT_EQ(w->memoSql->toPlainText(), "select * from t");
  EXPECT_EQ(w->params().rowCount(), 1);
  // The window opens on the SQL page.
  EXPECT_EQ(w->pages->currentWidget(), w->tsSql);
  EXPECT_EQ(main->windows().menuEntries(), QStringList{w->windowTitle()});
  // Opening again gives back the same window, so only one caption exists.
  EXPECT_EQ(open(item), w);
  EXPECT_EQ(main->windowCaptions().size(), 1);
  main->windows().closeWindow(w->windowTitle());
  // Pending events must run before ReportShown and the window list reflect the close.
  QCoreApplication::processEvents();
  EXPECT_FALSE(node->ReportShown);
  EXPECT_TRUE(main->windows().menuEntries().isEmpty());
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
}

TEST_F(ReportEdit, SaveByPageAndTheCloseQuestion) {
  TTreeItem* item = newReport("r", {"select 1"});
  TfrmReportEdit* w = open(item);
  ASSERT_TRUE(w);
  auto* node = item->as<TReportNode>();
  type(w->memoSql, "select * from t where id = <P>id<\\P>");
  type(w->memoSqlAfter, "delete from log");
  // Data page: nothing is written.
  w->pages->setCurrentWidget(w->tsData);
  // On the data page, Save writes nothing and still returns true, so the SQL file keeps select 1.
  EXPECT_TRUE(w->acSaveExecute());
  EXPECT_EQ(read(base("r") + "sql"), "select 1\r\n");
  // Params page: the tag scan added id; Save writes the parameter file only.
  w->pages->setCurrentWidget(w->tsParams);
  // Scanning the tag in the new SQL added the id row. Save on the params page writes only the
  // parameter file.
  ASSERT_EQ(w->params().rowCount(), 1);
  EXPECT_TRUE(w->paramsModified());
  w->acSave->trigger();
  TMemTable stored;
  ASSERT_TRUE(ReportParams::ReadFile(node->ParamFile, stored, nullptr));
  EXPECT_EQ(stored.text(0, "Name"), "id");
  EXPECT_EQ(read(base("r") + "sql"), "select 1\r\n");
  // A failing write says so and keeps the changes.
  w->pages->setCurrentWidget(w->tsSql);
  // With writes forced to fail, Save returns false, shows its message and leaves the SQL marked as
  // changed.
  SetAtomicWriteFailureForTests("No space left on device");
  EXPECT_FALSE(w->acSaveExecute());
  SetAtomicWriteFailureForTests("");
  EXPECT_TRUE(prompter.lastMessage().startsWith("Can't save report!"));
  EXPECT_TRUE(w->sqlModified());

  // Closing: Cancel keeps the window, Yes saves the SQL page and closes it.
  prompter.answer(TAnswer::Cancel);
  // Closing the MDI sub-window asks the question. Deferred deletes are flushed so a window that
  // did close is really gone before ReportShown is checked.
  w->parentWidget()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(prompter.questions(), QStringList{"Save changes to S." + kDb + ".r?"});
  EXPECT_EQ(prompter.questionButtons.back(), TQuestionButtons::YesNoCancel);
  ASSERT_TRUE(node->ReportShown);
  // Yes saves the SQL page: the SQL file, the after-SQL file and the node's after list.
  prompter.answer(TAnswer::Yes);
  w->parentWidget()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(node->ReportShown);
  EXPECT_EQ(read(base("r") + "sql"), "select * from t where id = <P>id<\\P>\r\n");
  EXPECT_EQ(read(base("r") + "sqlafter"), "delete from log\r\n");
  EXPECT_EQ(node->SqlListAfter, QStringList{"delete from log"});
}

TEST_F(ReportEdit, RunSqlUsesTheSavedSqlAndRunsTheAfterSql) {
  // The fourth value of the parameter row is the caption the input prompt shows.
  TTreeItem* item = newReport("r", {"select * from t where name = '<P>who<\\P>'"}, {{"who", "Text", "a", "Who?"}});
  item->as<TReportNode>()->SqlListAfter = {"insert into log values ('<P>who<\\P>')"};
  TfrmReportEdit* w = open(item);
  ASSERT_TRUE(w);
  // Only the memo changes; the saved SQL stays.
  type(w->memoSql, "select 42");  // not saved
  w->pages->setCurrentWidget(w->tsData);
  // No keeps the edits unsaved. The saved query runs with O'Brien for who, matching row 2, and the
  // after-SQL logs the name with its quote intact.
  prompter.answer(TAnswer::No);  // keep the changes unsaved: the saved SQL runs
  prompter.input("O'Brien");
  w->btnRunSql->click();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(prompter.questions(),
            QStringList{"The SQL of S." + kDb + ".r has changes that are not saved, and the report runs its saved "
                        "SQL. Save the changes first?"});
  EXPECT_EQ(prompter.inputRequests.back().caption, "Who?");
  ASSERT_EQ(w->result().rowCount(), 1);
  EXPECT_EQ(w->result().cellText(0, 0), "2");
  EXPECT_EQ(w->result().captions(), QStringList({"id", "name"}));
  EXPECT_EQ(TestServer::get().column("select m from log", kDb), QStringList{"O'Brien"});
  // Saving first runs what the window shows.
  prompter.answer(TAnswer::Yes);
  prompter.input("Zoë");
  w->btnRunSql->click();
  EXPECT_EQ(prompter.questions().size(), 2);
  EXPECT_FALSE(w->sqlModified());
  EXPECT_EQ(item->as<TReportNode>()->SqlList.first(), "select 42");
  ASSERT_EQ(w->result().rowCount(), 1);
  EXPECT_EQ(w->result().cellText(0, 0), "42");
}

TEST_F(ReportEdit, DesignAndExecuteHandTheRowsToTheEngine) {
  TTreeItem* item = newReport("r.v2", {"select id, name from t order by id"});
  auto* node = item->as<TReportNode>();
  // Execute from the tree refuses a report without a template, before anything is sent.
  runEntry(item, "Execute report");
  EXPECT_EQ(prompter.lastMessage(), "ERROR!\r\n\r\nCan't find report file!");
  EXPECT_TRUE(calls.empty());
  // No blank template can be made: Design says so.
  SetProgramFolderForTests(settings.path("no-such-folder/file/"));
  write(settings.path("no-such-folder"), "a file where the folder should be");
  runEntry(item, "Design report");
  EXPECT_EQ(prompter.lastMessage(), "ERROR!\r\n\r\nCan't find report template!");
  EXPECT_TRUE(calls.empty());
  SetProgramFolderForTests(settings.programFolder());
  // Design copies the blank template to the report's and shows the designer on it.
  write(settings.programFolder() + "myEmptyReport.fr3", "blank");
  QFile::remove(node->FrfFile);
  const QByteArray blank = read(Reports::EnsureBlankTemplate(ProgramFolder()));
  // FireReport 2 makes double-click design the report. The blank is copied to the report's fr3
  // file, and the design hook gets the query's two rows, id 1 first because of the ORDER BY.
  Settings().FireReport = 2;
  main->TreeDblClick(item);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].window, "design");
  EXPECT_EQ(calls[0].templateFile, base("r.v2") + "fr3");
  EXPECT_EQ(calls[0].name, "r.v2");
  EXPECT_EQ(calls[0].columns, QStringList({"id", "name"}));
  EXPECT_EQ(calls[0].rows, 2);
  EXPECT_EQ(calls[0].firstRow, QStringList({"1", "a"}));
  EXPECT_EQ(read(node->FrfFile), blank);
  // Execute now previews it, from the tree and from the window.
  runEntry(item, "Execute report");
  TfrmReportEdit* w = open(item);
  ASSERT_TRUE(w);
  w->btnExecute->click();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].window, "preview");
  EXPECT_EQ(calls[2].window, "preview");
  EXPECT_EQ(calls[2].rows, 2);
}

TEST_F(ReportEdit, AssignByClickAndDeleteClosesTheWindowWithoutAsking) {
  TTreeItem* item = newReport("r", {"select 1"});
  QDir().mkpath(Settings().SQLFolder);
  // An SQL file named in the same pattern as the report files, listed as q once the sql folder is
  // filled again.
  write(Settings().SQLFolder + "S." + kDb + ".sql.q.sql", "select name from t\r\n");
  TTreeItem* sqlFolder = child(dbItem, "sql");
  // Clearing InitDone makes the double-click fill the folder again.
  sqlFolder->as<TSQLsNode>()->InitDone = false;
  main->TreeDblClick(sqlFolder);
  TTreeItem* q = child(sqlFolder, "q");
  ASSERT_TRUE(q);
  // Assign query enters assign mode; clicking q copies its SQL into the report and leaves the
  // mode.
  runEntry(item, "Assign query");
  EXPECT_TRUE(main->state().AssignMode);
  emit main->treeInteraction()->assignClicked(q);
  QCoreApplication::processEvents();
  EXPECT_FALSE(main->state().AssignMode);
  EXPECT_EQ(item->as<TReportNode>()->SqlList, QStringList{"select name from t"});

  TfrmReportEdit* w = open(item);
  ASSERT_TRUE(w);
  type(w->memoSql, "changed");
  // Delete closes the edit window without asking, even with unsaved SQL, and renames the SQL file
  // with ".deleted" instead of removing it.
  runEntry(item, "Delete report");
  QCoreApplication::processEvents();
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_TRUE(main->windowCaptions().isEmpty());
  EXPECT_FALSE(child(reports, "r"));
  EXPECT_TRUE(QFile::exists(base("r") + "sql.deleted"));
}

}  // namespace
