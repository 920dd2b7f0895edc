/*
 * Tests the SQL window and the undelete dialog. The window tests cover the toolbar layout and
 * shortcuts; breakpoints set with F5 and the gutter; a run that pauses at a breakpoint and resumes
 * with F9, then saves to the SQL folder and the tree; and a connection lost while rows arrive.
 * They also cover refusing files that hold a zero byte or are not UTF-8, opening a saved object
 * from the tree only once, and windows bound to an owner widget. Further tests check find with
 * wrap-around and character columns, Quote, UnQuote and Fix with undo, text export, and how the
 * editor height grows. The last test builds the undelete dialog directly to check its list moves
 * and resize layout.
 */
#include "../QtPrinters.h"
#include "../SqlTestTree.h"

#include "app/HistoryLog.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "app/ui/BottomPanel.h"
#include "SqlWindowFixture.h"
#include "tree/ui/ObjectWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/ConnectionKiller.h"
#include "support/TestServer.h"
#include "grid/TableDataModel.h"
#include "tree/TreeFill.h"
#include "windows/sql/SavedSql.h"
#include "windows/sql/ui/SqlEditor.h"
#include "windows/sql/ui/SqlWindows.h"
#include "windows/sql/ui/frmSql.h"
#include "windows/sql/ui/frmUndelete.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QFontComboBox>
#include <QSpinBox>
#include <Qsci/qsciabstractapis.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {


TEST_F(SqlWindowTest, LayoutAndToolbarOrder) {
  TfrmSql* w = newWindow();
  ASSERT_NE(w, nullptr);
  QStringList order;
  // Separators count as "|", tool buttons by their default action's text, and other widgets (the
  // font box and the size box) by their tooltip.
  for (QAction* a : w->toolBar->actions()) {
    QWidget* widget = w->toolBar->widgetForAction(a);
    auto* button = qobject_cast<QToolButton*>(widget);
    if (a->isSeparator()) order << "|";
    else if (button && button->defaultAction()) order << button->defaultAction()->text();
    else order << widget->toolTip();
  }
  EXPECT_EQ(order.join(","), "Execute SQL,Execute current statement,Save SQL,Open,|,Print,|,Quote,UnQuote,Fix,|,Font,Font size,|,Run,Stop Sql,|,"
                             "Find,Find,|,Undo,Redo");
  EXPECT_EQ(w->acExecuteSql->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
  EXPECT_EQ(w->acRunSql->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(w->acStopSql->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
  EXPECT_EQ(w->acFindUp->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));
  // Undo has two key sequences.
  EXPECT_EQ(w->acUndo->shortcuts().size(), 2);
  EXPECT_FALSE(w->btnRun->isEnabled());
  EXPECT_FALSE(w->btnStop->isEnabled());
  EXPECT_GE(w->grid->parentWidget()->minimumHeight(), 100);
  EXPECT_EQ(w->editor->tabWidth(), 4);
  EXPECT_EQ(w->editor->wrapMode(), QsciScintilla::WrapNone);
  // With highlighting off there is no lexer, so no autocompletion either.
  EXPECT_FALSE(w->editor->highlighting());  // SyntaxHighlight is 0
  EXPECT_EQ(w->editor->editorFont().pointSize(), 9);
  EXPECT_TRUE(windows->menuEntries().isEmpty());  // a new window is not listed
  EXPECT_EQ(strip->Count(), 0);

  EXPECT_EQ(w->editor->autoCompletionSource(), QsciScintilla::AcsNone);
  // Ctrl+Insert belongs to Execute, not to the editor's copy.
  EXPECT_EQ(w->editor->standardCommands()->boundTo((Qt::CTRL | Qt::Key_Insert).toCombined()), nullptr);

  // The size box and the font box change the editor font at once.
  w->edFontSize->setValue(12);
  EXPECT_EQ(w->editor->editorFont().pointSize(), 12);
  w->cbFont->setCurrentFont(QFont("DejaVu Sans Mono"));
  EXPECT_EQ(w->editor->editorFont().family(), w->cbFont->currentFont().family());

  // The setting is read when a window is created, so a second window is made to see it. Its
  // lexer's API list completes "sel" to "SELECT" only.
  Settings().SyntaxHighlight = 1;
  TfrmSql* highlighted = newWindow();
  EXPECT_TRUE(highlighted->editor->highlighting());
  EXPECT_EQ(highlighted->editor->autoCompletionSource(), QsciScintilla::AcsAPIs);
  ASSERT_NE(highlighted->editor->lexer(), nullptr);
  ASSERT_NE(highlighted->editor->lexer()->apis(), nullptr);
  QStringList offered;
  highlighted->editor->lexer()->apis()->updateAutoCompletionList({"sel"}, offered);
  EXPECT_EQ(offered, QStringList{"SELECT"});
}

TEST_F(SqlWindowTest, F5AndTheGutterToggleBreakpoints) {
  TfrmSql* w = newWindow("select 1;\nselect 2");
  w->editor->setCursorPosition(1, 3);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
  QCoreApplication::sendEvent(w->editor, &release);
  EXPECT_EQ(w->editor->breakpoints(), QSet<int>{1});
  emit w->editor->marginClicked(TSqlEditor::kMarginBreakpoints, 0, Qt::NoModifier);
  EXPECT_EQ(w->editor->breakpoints(), (QSet<int>{0, 1}));
  emit w->editor->marginClicked(TSqlEditor::kMarginNumbers, 1, Qt::NoModifier);
  EXPECT_EQ(w->editor->breakpoints(), QSet<int>{0});
}

TEST_F(SqlWindowTest, RunPauseResumeAndSave) {
  TfrmSql* w = newWindow("create table t (id int);\ninsert into t values (1),(2);\nselect * from t");
  w->ToggleBreakpoint(1);
  w->ToggleBreakpoint(2);
  w->ToggleBreakpoint(2);  // toggled off again
  EXPECT_EQ(w->editor->breakpoints(), QSet<int>{1});

  w->acExecuteSqlExecute();
  EXPECT_TRUE(w->run().active());
  EXPECT_TRUE(w->btnRun->isEnabled());
  EXPECT_TRUE(w->btnStop->isEnabled());
  EXPECT_EQ(w->editor->pausedLine(), 1);
  EXPECT_TRUE(w->statusText().startsWith("Done!  (time: ")) << w->statusText().toStdString();
  w->ToggleBreakpoint(0);  // ignored while paused
  EXPECT_EQ(w->editor->breakpoints(), QSet<int>{1});

  // Editing while paused changes nothing in the run; the edited line is marked.
  EXPECT_TRUE(w->editor->changedLines().isEmpty());
  // The comment is typed on the line of the pending select. The history below still logs "select *
  // from t", so the run uses the text as it was at the start.
  w->editor->insertAt("-- ", 2, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->editor->changedLines(), QSet<int>{2});

  w->acRunSql->trigger();  // F9
  EXPECT_FALSE(w->run().active());
  EXPECT_FALSE(w->btnRun->isEnabled());
  EXPECT_EQ(w->editor->pausedLine(), -1);
  auto* model = qobject_cast<TTableDataModel*>(w->grid->model());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(w->grid->columnWidth(0), 7 * 2 + 25);  // Best fit
  EXPECT_TRUE(w->statusText().startsWith("2  (time: "));
  // Each statement is logged with "AR:" and its affected count (2 for the two-row insert) or "RR:"
  // and its returned row count, followed by a separator.
  EXPECT_EQ(THistoryLog::instance().lines(),
            (QStringList{"##########", "SQL", " ", "create table t (id int)", "AR: 0", "----------",
                         "insert into t values (1),(2)", "AR: 2", "----------", "select * from t", "RR: 2", "----------"}));
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();

  // Save takes the name from the input prompt. The caption becomes connection.database.name, the
  // file is local.tdb_sql_win.sql.q1.sql with CRLF line ends, and the edited third line is written
  // as typed.
  prompts.input("q1");
  w->acSaveSqlExecute();
  EXPECT_EQ(w->windowTitle(), "local.tdb_sql_win.q1");
  ASSERT_NE(item("q1"), nullptr);
  EXPECT_EQ(w->TreeNode(), item("q1"));
  QFile f(dir + "local.tdb_sql_win.sql.q1.sql");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("create table t (id int);\r\ninsert into t values (1),(2);\r\n-- select * from t\r\n"));
  EXPECT_TRUE(item("q1")->as<TSQLNode>()->SQLShown);
  EXPECT_TRUE(w->editor->changedLines().isEmpty());  // saved

  // Closing the unlisted window clears the flag of the object it saved.
  w->close();
  EXPECT_FALSE(item("q1")->as<TSQLNode>()->SQLShown);
}

TEST_F(SqlWindowTest, AConnectionLostWhileTheRowsArriveIsLoggedAsAnError) {
  TfrmSql* w = newWindow("select seq, if(seq = 50000, sleep(30), 0) from seq_1_to_100000");
  TMyConnection* c = db->as<TDatabaseNode>()->Connection();
  c->setConnected(true);
  {
    // The killer lives only for the execution and is given the session id. The query sleeps at row
    // 50000, so the rows are still arriving during that time.
    ConnectionKiller killer(c->connectionId());
    w->acExecuteSqlExecute();
  }
  const QStringList log = THistoryLog::instance().lines();
  // The loss must be logged as an ERROR line, not as an empty result, and reported in exactly one
  // message.
  EXPECT_FALSE(log.contains("RR: 0")) << log.join(" | ").toStdString();
  EXPECT_FALSE(log.filter(QRegularExpression("^ERROR: ")).isEmpty()) << log.join(" | ").toStdString();
  EXPECT_EQ(prompts.messages().size(), 1);
}

TEST_F(SqlWindowTest, AFileThatCannotBeShownAsItIsIsNeitherOpenedNorCut) {
  struct Case { const char* name; QByteArray bytes; const char* problem; };
  const Case cases[] = {
      {"nul", QByteArray("select 1;\r\nselect '") + '\0' + QByteArray("' as zero_byte_here;\r\nselect 3;\r\n"),
       "holds a zero byte on line 2"},
      {"latin1", QByteArray("select 1;\r\nselect 2;\r\nselect 'Gr\xf6\xdf" "e';\r\n"), "is not UTF-8 text (line 3)"},
  };
  for (const Case& c : cases) {
    const QString path = dir + "local.tdb_sql_win.sql." + c.name + ".sql";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
  }
  // Clearing InitDone makes FillSqlObjects read the folder again, so the two files written above
  // are listed.
  sql->as<TSQLsNode>()->InitDone = false;  // listed again from the folder
  ASSERT_TRUE(FillSqlObjects(t.state, sql));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    ASSERT_NE(item(c.name), nullptr);  // listed
    // Opening is refused with a message that names the problem and the full path. The file is read
    // back byte for byte to show it was not rewritten.
    EXPECT_EQ(OpenSqlWindow(t.state, *windows, item(c.name)), nullptr);
    EXPECT_TRUE(prompts.lastMessage().contains(c.problem)) << prompts.lastMessage().toStdString();
    EXPECT_TRUE(prompts.lastMessage().contains(dir + "local.tdb_sql_win.sql." + c.name + ".sql"));
    QFile f(dir + "local.tdb_sql_win.sql." + c.name + ".sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.bytes);

    // Loaded into a window with "Open": refused the same way, the window's text stays.
    TfrmSql* w = newWindow("select 42");
    // Open into an existing window is refused the same way, with the "Can't load from file!"
    // prefix.
    prompts.file(f.fileName());
    w->acOpenSqlExecute();
    EXPECT_TRUE(prompts.lastMessage().startsWith("Can't load from file!\r\n\r\n"));
    EXPECT_TRUE(prompts.lastMessage().contains(c.problem));
    EXPECT_EQ(w->editor->textLines(), QStringList{"select 42"});
  }
}

TEST_F(SqlWindowTest, OpenFromTheTreeOnceAndListIt) {
  QFile f(dir + "local.tdb_sql_win.sql.q1.sql");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("select 1;\r\nselect 2\r\n");
  f.close();
  // The item is added to the tree directly, with the file's lines as its text.
  TTreeItem* q1 = AddSqlObjectItem(t.tree(), sql, "q1", {"select 1;", "select 2"});

  TfrmSql* w = OpenSqlWindow(t.state, *windows, q1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "local.tdb_sql_win.q1");
  EXPECT_EQ(w->editor->textLines(), (QStringList{"select 1;", "select 2"}));
  EXPECT_TRUE(w->editor->changedLines().isEmpty());
  EXPECT_TRUE(q1->as<TSQLNode>()->SQLShown);
  EXPECT_EQ(windows->menuEntries(), QStringList{"local.tdb_sql_win.q1"});
  EXPECT_EQ(strip->captions(), QStringList{"local.tdb_sql_win.q1"});
  // A second open returns the same window and creates no new sub-window.
  EXPECT_EQ(OpenSqlWindow(t.state, *windows, q1), w);  // a second open activates it
  EXPECT_EQ(area->subWindowList().size(), 1);

  w->acExecuteSqlExecute();
  // Two selects in one text yield only the kMultipleSelects message.
  EXPECT_EQ(prompts.messages(), QStringList{TSqlRun::kMultipleSelects});

  // Closing clears SQLShown and removes the menu entry and the strip button.
  w->close();
  EXPECT_FALSE(q1->as<TSQLNode>()->SQLShown);
  EXPECT_TRUE(windows->menuEntries().isEmpty());
  EXPECT_EQ(strip->Count(), 0);

  // A node without its folder and database above it cannot be opened.
  EXPECT_EQ(OpenSqlWindow(t.state, *windows, db), nullptr);
  EXPECT_EQ(prompts.lastMessage(), "Can't open sql!");
}

TEST_F(SqlWindowTest, NewSqlOfADataWindowClosesWithIt) {
  auto* owner = new QWidget;
  // Bound to owner: deleting the owner deletes the window and its MDI frame without asking, even
  // though text was typed.
  TfrmSql* w = NewSqlWindowForDatabase(t.state, *windows, db, "local.tdb_sql_win.t", owner);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "local.tdb_sql_win.t");
  EXPECT_EQ(w->run().workingDatabase(), "tdb_sql_win");
  w->editor->insert("select 1");  // typed text goes along, as before: no question
  QPointer<TfrmSql> alive = w;
  delete owner;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(prompts.questions().isEmpty());
  EXPECT_TRUE(area->subWindowList().isEmpty());  // its frame went too
}

TEST_F(SqlWindowTest, ClosingAnUnlistedWindowLeavesTheListedOnesAlone) {
  TTreeItem* q1 = AddSqlObjectItem(t.tree(), sql, "q1", {"select 1"});
  ASSERT_NE(OpenSqlWindow(t.state, *windows, q1), nullptr);
  // A new window that happens to carry the same caption (as the data window's New SQL does).
  TfrmSql* twin = NewSqlWindowForDatabase(t.state, *windows, db, "local.tdb_sql_win.q1", nullptr);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(area->subWindowList().size(), 2);
  twin->parentWidget()->close();  // the frame's close box
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(area->subWindowList().size(), 1);
  EXPECT_EQ(windows->menuEntries(), QStringList{"local.tdb_sql_win.q1"});
  EXPECT_EQ(strip->captions(), QStringList{"local.tdb_sql_win.q1"});
  EXPECT_TRUE(q1->as<TSQLNode>()->SQLShown);
}

TEST_F(SqlWindowTest, FindWrapsToTheTop) {
  TfrmSql* w = newWindow("select a\nfrom t\nwhere a = 1");
  w->cmbFind->setEditText("a");
  // "select a" has its "a" at column 7, and "where a = 1" has one at column 6; "from t" has none.
  w->acFindDown->trigger();
  int lf, cf, lt, ct;
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ((QList<int>{lf, cf, lt, ct}), (QList<int>{0, 7, 0, 8}));
  w->acFindDown->trigger();
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ((QList<int>{lf, cf, lt, ct}), (QList<int>{2, 6, 2, 7}));
  // After the last match, a third search finds nothing below. It beeps, clears the selection and
  // moves the caret to (0, 0), so the next search starts again from the top.
  w->acFindDown->trigger();  // nothing below: beep, caret to the top
  EXPECT_EQ(prompts.beeps, 1);
  EXPECT_FALSE(w->editor->hasSelectedText());
  int line, index;
  w->editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(index, 0);
  w->acFindDown->trigger();  // from the top again
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ(lf, 0);
  EXPECT_EQ(cf, 7);

  // Find up goes backwards from the selection.
  w->editor->setCursorPosition(2, 11);
  w->acFindUp->trigger();
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ((QList<int>{lf, cf}), (QList<int>{2, 6}));
  w->acFindUp->trigger();
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ((QList<int>{lf, cf}), (QList<int>{0, 7}));
  w->acFindUp->trigger();
  EXPECT_EQ(prompts.beeps, 2);

  // Ctrl+F takes the selection into the find box's history.
  w->editor->setSelection(1, 0, 1, 4);
  w->acCtrlF->trigger();
  EXPECT_EQ(w->cmbFind->currentText(), "from");
  EXPECT_EQ(w->cmbFind->itemText(0), "from");
}

TEST_F(SqlWindowTest, FindCountsCharactersNotBytes) {
  TfrmSql* w = newWindow("-- größe €\nselect 'ä' as größe");
  w->cmbFind->setEditText("größe");
  w->acFindDown->trigger();
  int lf, cf, lt, ct;
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ((QList<int>{lf, cf, lt, ct}), (QList<int>{0, 3, 0, 8}));
  EXPECT_EQ(w->editor->selectedText(), "größe");
  w->acFindDown->trigger();
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ((QList<int>{lf, cf, lt, ct}), (QList<int>{1, 14, 1, 19}));
  EXPECT_EQ(w->editor->selectedText(), "größe");
  w->acFindUp->trigger();
  EXPECT_EQ(w->editor->selectedText(), "größe");
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ(lf, 0);
}

TEST_F(SqlWindowTest, QuoteUnQuoteFixAndOpen) {
  TfrmSql* w = newWindow("select *\nfrom t\n");
  w->editor->setCursorPosition(1, 3);
  w->ToggleBreakpoint(1);
  // Each line becomes 'text '+ with a space added inside the quotes; the trailing empty line stays
  // empty.
  w->acQuote->trigger();
  EXPECT_EQ(w->editor->textLines(), (QStringList{"'select * '+", "'from t '+", ""}));
  int caretLine, caretIndex;
  w->editor->getCursorPosition(&caretLine, &caretIndex);
  EXPECT_EQ(caretLine, 1);  // the caret and the breakpoint stay on their line
  EXPECT_EQ(w->editor->breakpoints(), QSet<int>{1});
  // The whole Quote is undone in one step, and Redo applies it again in one step.
  w->acUndo->trigger();  // Quote is one step back
  EXPECT_EQ(w->editor->textLines(), (QStringList{"select *", "from t", ""}));
  w->acRedo->trigger();
  EXPECT_EQ(w->editor->textLines(), (QStringList{"'select * '+", "'from t '+", ""}));
  Settings().Idiotic = 1;
  w->acQuote->trigger();  // already quoted: asked, No cancels
  EXPECT_EQ(prompts.questions(), QStringList{"Some lines are already quoted! Continue anyway?"});
  EXPECT_EQ(w->editor->textLines(), (QStringList{"'select * '+", "'from t '+", ""}));
  // UnQuote removes the quotes and the "+" but keeps the space that Quote added.
  w->acUnQuote->trigger();
  EXPECT_EQ(w->editor->textLines(), (QStringList{"select * ", "from t ", ""}));

  w->editor->setPlainText("'select * '#$D#$A'from t'");
  // Fix leaves the four lines shown, clears the breakpoints, puts the caret at index 0, and is
  // undone in one step.
  w->acFix->trigger();
  EXPECT_EQ(w->editor->textLines(), (QStringList{"", "select * ", "", "from t"}));
  EXPECT_TRUE(w->editor->breakpoints().isEmpty());
  int line, index;
  w->editor->getCursorPosition(&line, &index);
  EXPECT_EQ(index, 0);
  w->acUndo->trigger();
  EXPECT_EQ(w->editor->textLines(), QStringList{"'select * '#$D#$A'from t'"});

  const QString path = temp.programFolder() + "in.sql";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("show tables;\r\nselect 1\r\n");
  f.close();
  // Open uses the file prompt with this title and filter. The CRLF file loads as plain lines with
  // no trailing empty line.
  prompts.file(path);
  w->acOpenSql->trigger();
  EXPECT_EQ(prompts.fileRequests.back().title, "Open SQL file");
  EXPECT_EQ(prompts.fileRequests.back().filter, "SQL files (*.sql)|*.SQL|All files (*.*)|*.*");
  EXPECT_EQ(w->editor->textLines(), (QStringList{"show tables;", "select 1"}));
  // A file that does not exist gives the bare "Can't load from file!" message.
  prompts.file(temp.programFolder() + "missing.sql");
  w->acOpenSql->trigger();
  EXPECT_EQ(prompts.lastMessage(), "Can't load from file!");
}

TEST_F(SqlWindowTest, ExportTheGrid) {
  TfrmSql* w = newWindow("select 1 as id, 'x' as name");
  w->acExecuteSqlExecute();
  const QString path = temp.programFolder() + "out.txt";
  prompts.file(path);
  // Export proposes no file name and the extension "txt". It writes the header row and then the
  // data, tab-separated, with CRLF line ends.
  w->acExportText->trigger();
  EXPECT_EQ(prompts.fileRequests.back().title, "Export dataset to Text file");
  EXPECT_EQ(prompts.fileRequests.back().defaultExt, "txt");
  EXPECT_EQ(prompts.fileRequests.back().proposedName, "");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("id\tname\r\n1\tx\r\n"));
}

TEST_F(SqlWindowTest, BreakpointsAndTheEditorHeight) {
  TfrmSql* w = newWindow("select 1;\n\n# note\nselect 2");
  w->ToggleBreakpoint(1);  // a blank line takes no breakpoint
  EXPECT_TRUE(w->editor->breakpoints().isEmpty());
  w->ToggleBreakpoint(2);
  w->acExecuteSqlExecute();  // the "#" line is dropped and loses its breakpoint
  EXPECT_TRUE(w->editor->breakpoints().isEmpty());

  // The editor grows with its text, never shrinks, and stays 200 pixels below the main window.
  frame.show();
  w->parentWidget()->resize(800, 300);
  // The sub-window is 300 high and the editor pane starts at 100.
  w->splitter->setSizes({100, 100});
  QStringList many(30, "select 1;");
  w->editor->setTextLines(many);
  w->AdjustEditorHeight();
  // Thirty lines give 14 × 30 + 14 = 434 pixels, and the grid pane keeps at least 100.
  EXPECT_EQ(w->splitter->sizes()[0], 14 * 30 + 14);
  EXPECT_GE(w->splitter->sizes()[1], 100);
  QStringList more(60, "select 1;");
  w->editor->setTextLines(more);
  // Sixty lines would give 854 by the same rule. The height grows past 434 but is capped at 600,
  // which is the fixture's 800-pixel frame less 200, and the frame must stay inside the 760-pixel
  // area.
  w->AdjustEditorHeight();
  // At most 800 - 200 (the frame's height), and the window stays inside the client area.
  const int tall = w->splitter->sizes()[0];
  EXPECT_GT(tall, 434);
  EXPECT_LE(tall, 800 - 200);
  EXPECT_GE(w->splitter->sizes()[1], 100);
  EXPECT_LE(w->parentWidget()->geometry().bottom(), area->viewport()->height());
  // A single line does not shrink the editor back.
  w->editor->setTextLines({"x"});
  w->AdjustEditorHeight();
  EXPECT_EQ(w->splitter->sizes()[0], tall);
}

TEST(UndeleteDialog, MovesBottomUpAndFollowsTheResizeRule) {
  TfrmUndelete d;
  d.setCandidates({"a", "b", "c", "d"});
  // Rows 0, 1 and 3 are a, b and d. They arrive on the right bottom up as d, b, a, and only c
  // stays on the left.
  for (int i : {0, 1, 3}) d.lbLeft->item(i)->setSelected(true);
  d.btnToRight->click();
  EXPECT_EQ(d.picked(), (QStringList{"d", "b", "a"}));
  EXPECT_EQ(d.lbLeft->count(), 1);
  d.lbRight->item(0)->setSelected(true);
  // A double-click sends "d" back; it sorts after "c" on the left, at index 1.
  emit d.lbRight->itemDoubleClicked(d.lbRight->item(0));
  EXPECT_EQ(d.picked(), (QStringList{"b", "a"}));
  EXPECT_EQ(d.lbLeft->item(1)->text(), "d");

  d.resize(600, 400);
  QResizeEvent e(QSize(600, 400), QSize());
  QCoreApplication::sendEvent(&d, &e);
  // (600 − 73 + 1) / 2 = 528 / 2 = 264 pixels for each list. The right list then starts at 600 −
  // 264 − 16 = 320.
  const int listWidth = (600 - 73 + 1) / 2;  // 263.5 rounded
  EXPECT_EQ(d.lbLeft->width(), listWidth);
  EXPECT_EQ(d.lbRight->width(), listWidth);
  EXPECT_EQ(d.lbRight->x(), 600 - listWidth - 16);
  // Both move buttons are centred and shifted 4 pixels left, so they share one x.
  EXPECT_EQ(d.btnToRight->x(), (600 - d.btnToRight->width() + 1) / 2 - 4);
  EXPECT_EQ(d.btnToLeft->x(), d.btnToRight->x());
  EXPECT_EQ(d.windowTitle(), "Undelete SQL objects");
}

}  // namespace
