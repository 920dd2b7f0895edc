// The SQL window's editing comforts: running the statement under the caret, the failing
// statement marked, find and replace, go to line, name completion.
#include "../QtPrinters.h"
#include "SqlWindowFixture.h"

#include "app/ImageIndex.h"
#include "tree/Nodes.h"
#include "windows/sql/ui/SqlEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The table lives in the fixture's test database; three inserts, one per line.
TEST_F(SqlWindowTest, CtrlEnterRunsTheStatementUnderTheCaretOnly) {
  const TestServer& s = TestServer::get();
  s.exec("create table t (id int)", "tdb_sql_win");
  TfrmSql* w = newWindow("insert into t values (1);\ninsert into t values (2);\ninsert into t values (3);");
  EXPECT_TRUE(w->acExecuteStatement->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
  w->editor->setCursorPosition(1, 5);
  w->acExecuteStatement->trigger();
  EXPECT_EQ(s.value("select group_concat(id) from t", "tdb_sql_win"), "2");
  // The history log gets one block: the statement without its ";", the affected-row count and the
  // closing rule.
  EXPECT_EQ(THistoryLog::instance().lines(),
            (QStringList{"##########", "SQL", " ", "insert into t values (2)", "AR: 1", "----------"}));
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  // Running a single statement leaves no run active.
  EXPECT_FALSE(w->run().active());

  // A query shows its rows in the grid; F9 still runs the whole text.
  w->editor->setPlainText("insert into t values (4);\nselect * from t order by id;\ndelete from t");
  w->editor->setCursorPosition(1, 0);
  w->acExecuteStatement->trigger();
  EXPECT_EQ(w->grid->model()->rowCount(), 1);
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  w->acRunSql->trigger();
  // After the whole-text run the table holds 2 and 4, so the closing delete took no effect, and
  // the only prompt is kMultipleSelects.
  EXPECT_EQ(s.value("select group_concat(id order by id) from t", "tdb_sql_win"), "2,4");
  EXPECT_EQ(prompts.messages(), QStringList{TSqlRun::kMultipleSelects});

  // Nothing to run: a beep, nothing sent.
  THistoryLog::instance().clear();
  w->editor->setPlainText("-- nothing here");
  // A text of comments holds no statement: the action beeps and nothing is logged.
  w->acExecuteStatement->trigger();
  EXPECT_EQ(prompts.beeps, 1);
  EXPECT_TRUE(THistoryLog::instance().lines().isEmpty());

  // A paused run is left alone.
  w->editor->setPlainText("do 1;\ndo 2;");
  w->ToggleBreakpoint(1);
  w->acRunSql->trigger();
  ASSERT_TRUE(w->run().active());
  // While paused the action only beeps; the run stays active with its one statement.
  w->acExecuteStatement->trigger();
  EXPECT_EQ(prompts.beeps, 2);
  EXPECT_TRUE(w->run().active());
  EXPECT_EQ(w->run().statements().size(), 1);
  // Stopped so the test does not end with a run paused.
  w->acStopSql->trigger();
}

TEST_F(SqlWindowTest, TheFailingStatementIsMarkedAndTheCaretGoesThere) {
  TfrmSql* w = newWindow("do 1;\ndo 2;\n  insert into\n  frm where;\ndo 4;");
  w->editor->setCursorPosition(0, 0);
  w->acRunSql->trigger();
  // Both lines of the failing statement are marked and the caret goes to its first non-blank
  // character, column 2.
  EXPECT_EQ(w->editor->failedLines(), (QList<int>{2, 3}));
  int line = 0, index = 0;
  w->editor->getCursorPosition(&line, &index);
  EXPECT_EQ((QList<int>{line, index}), (QList<int>{2, 2}));
  ASSERT_EQ(prompts.messages().size(), 1);
  EXPECT_TRUE(prompts.lastMessage().startsWith("Transaction: ERROR!\r\n\r\nERROR 1064: You have an error"))
      << prompts.lastMessage().toStdString();
  const QStringList log = THistoryLog::instance().lines();
  // The error is the second-to-last line of the history log.
  EXPECT_TRUE(log.at(log.size() - 2).startsWith("ERROR: You have an error")) << log.join(" | ").toStdString();

  // Mending it takes the mark away.
  w->editor->insertAt("x", 4, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->editor->failedLines(), (QList<int>{2, 3}));  // another line
  w->editor->insertAt(" ", 3, 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(w->editor->failedLines().isEmpty());
  // Two undos bring back the failing text for the rerun.
  w->editor->undo();
  w->editor->undo();

  // The next run starts unmarked; a statement that succeeds leaves no mark.
  w->acRunSql->trigger();
  EXPECT_EQ(w->editor->failedLines(), (QList<int>{2, 3}));
  w->editor->setCursorPosition(4, 3);
  w->acExecuteStatement->trigger();
  EXPECT_TRUE(w->editor->failedLines().isEmpty());
  EXPECT_EQ(prompts.messages().size(), 2);
}

TEST_F(SqlWindowTest, ReplaceAndReplaceAll) {
  TfrmSql* w = newWindow("select qty from t;\nupdate t set qty = 1 where qty > 0");
  // With "qty" selected, opening replace puts it in the find box.
  w->editor->setSelection(0, 7, 0, 10);  // "qty"
  w->acReplace->trigger();
  EXPECT_FALSE(w->replaceBar->isHidden());
  EXPECT_EQ(w->cmbFind->currentText(), "qty");
  w->edReplace->setText("amount");
  w->ReplaceNext();  // the selected match goes, the next one is selected
  EXPECT_EQ(w->editor->textLines().value(0), "select amount from t;");
  int lf, cf, lt, ct;
  w->editor->getSelection(&lf, &cf, &lt, &ct);
  EXPECT_EQ((QList<int>{lf, cf, lt, ct}), (QList<int>{1, 13, 1, 16}));
  w->ReplaceAll();
  EXPECT_EQ(w->editor->textLines(), (QStringList{"select amount from t;", "update t set amount = 1 where amount > 0"}));
  EXPECT_EQ(w->statusText(), "Replaced 2 occurrences");
  w->acUndo->trigger();  // one step back
  EXPECT_EQ(w->editor->textLines(), (QStringList{"select amount from t;", "update t set qty = 1 where qty > 0"}));
  w->cmbFind->setEditText("nowhere");
  w->ReplaceAll();
  // A pattern with no match only beeps.
  EXPECT_EQ(prompts.beeps, 1);
}

TEST_F(SqlWindowTest, GoToLineMovesTheCaret) {
  TfrmSql* w = newWindow("select 1;\nselect 2;\nselect 3;\nselect 4;");
  prompts.input("3");
  w->acGoToLine->trigger();
  int line = -1, index = -1;
  w->editor->getCursorPosition(&line, &index);
  EXPECT_EQ((QList<int>{line, index}), (QList<int>{2, 0}));
  ASSERT_EQ(prompts.inputRequests.size(), 1u);
  EXPECT_EQ(prompts.inputRequests[0].caption, "Go to line (1-4)");
  EXPECT_EQ(prompts.inputRequests[0].value, "1");  // the caret's line when asked
  prompts.input("x");
  w->acGoToLine->trigger();
  EXPECT_EQ(prompts.beeps, 1);
  w->editor->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2);
}

TEST_F(SqlWindowTest, CompletionOffersTheColumnsOfATableNamedInTheText) {
  const TestServer& s = TestServer::get();
  // The node is marked connected after loading the data, so completion reads names from the
  // server.
  s.loadRealistic("tdb_sql_win");
  db->as<TDatabaseNode>()->Connection()->setConnected(true);
  TfrmSql* w = newWindow("select o. from `odd ``name`` table` o");
  // Column 9 is just after "o.", so the alias o leads to the table whose name holds doubled
  // backticks.
  w->editor->setCursorPosition(0, 9);
  w->acComplete->trigger();
  ASSERT_TRUE(w->editor->isListActive());
  // The list shows the names; the chosen one goes in quoted.
  w->editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSELECT, 0UL, "x;");
  w->editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->editor->text(), "select o.`x;y` from `odd ``name`` table` o");

  // Typing "." offers them too, whatever the highlighting; read once: a table dropped since
  // is still known to the window.
  s.exec("drop table `odd ``name`` table`", "tdb_sql_win");
  w->editor->setPlainText("select  from `odd ``name`` table` t");
  w->editor->setCursorPosition(0, 7);
  // insert raises no SCN_CHARADDED, so the caret is put after "." and the signal is emitted by
  // hand.
  w->editor->insert("t.");  // as typed (insert does not report a typed character)
  w->editor->setCursorPosition(0, 9);
  emit w->editor->SCN_CHARADDED('.');
  ASSERT_TRUE(w->editor->isListActive());
  w->editor->SendScintilla(QsciScintillaBase::SCI_AUTOCSELECT, 0UL, "na");
  w->editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
  QCoreApplication::processEvents();
  // "naïve" is also inserted within backticks.
  EXPECT_EQ(w->editor->text(), "select t.`naïve` from `odd ``name`` table` t");

  // Ctrl+Space: columns of the tables named, then tables, databases and keywords.
  w->editor->setPlainText("select cust from customer");
  w->editor->setCursorPosition(0, 11);
  w->acComplete->trigger();
  ASSERT_TRUE(w->editor->isListActive());
  w->editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
  QCoreApplication::processEvents();
  // With "cust" before the caret at column 11, the first entry is customer_id, a column of
  // customer, ahead of tables and keywords.
  EXPECT_EQ(w->editor->text(), "select customer_id from customer");
}

TEST_F(SqlWindowTest, CompletionTakesDatabasesAndTablesTheTreeKnows) {
  db->as<TDatabaseNode>()->Connection()->setConnected(true);
  // tdb_listed is known only to the tree.
  TTreeItem* tables = t.addDatabase("tdb_listed")->child(0);  // no such database on the server
  // InitDone marks the tables folder as filled, so its child counts as the database's table list.
  tables->as<TTablesNode>()->InitDone = true;
  auto table = std::make_unique<TTableNode>();
  table->Name = "listed only";
  // The item text carries "(3)", but the inserted name is the node's Name.
  t.tree().addChild(tables, "listed only (3)", std::move(table), ImgTable);

  Settings().SyntaxHighlight = 1;  // beside the keyword completion of highlighting
  TfrmSql* w = newWindow("select * from tdb_l");
  ASSERT_TRUE(w->editor->highlighting());
  w->editor->setCursorPosition(0, 19);
  w->acComplete->trigger();
  ASSERT_TRUE(w->editor->isListActive());
  w->editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
  QCoreApplication::processEvents();
  // "tdb_l" completes to the database known only to the tree.
  EXPECT_EQ(w->editor->text(), "select * from tdb_listed");
  w->editor->append(".");
  // append adds "." at the end; the caret goes to column 25, just past it, before the signal is
  // sent by hand.
  w->editor->setCursorPosition(0, 25);
  emit w->editor->SCN_CHARADDED('.');
  ASSERT_TRUE(w->editor->isListActive());
  w->editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCOMPLETE);
  QCoreApplication::processEvents();
  // The table name holding a blank goes in backtick-quoted after the database.
  EXPECT_EQ(w->editor->text(), "select * from tdb_listed.`listed only`");
}

}  // namespace
