// The SQL window's editing comforts: running the statement under the caret, the failing
// statement marked, find and replace, go to line, name completion.
#include "../QtPrinters.h"
#include "SqlWindowFixture.h"

#include "windows/sql/ui/SqlEditor.h"

#include <QTableView>
#include <gtest/gtest.h>

namespace {

TEST_F(SqlWindowTest, CtrlEnterRunsTheStatementUnderTheCaretOnly) {
  const TestServer& s = TestServer::get();
  s.exec("create table t (id int)", "tdb_sql_win");
  TfrmSql* w = newWindow("insert into t values (1);\ninsert into t values (2);\ninsert into t values (3);");
  EXPECT_TRUE(w->acExecuteStatement->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Return)));
  w->editor->setCursorPosition(1, 5);
  w->acExecuteStatement->trigger();
  EXPECT_EQ(s.value("select group_concat(id) from t", "tdb_sql_win"), "2");
  EXPECT_EQ(THistoryLog::instance().lines(),
            (QStringList{"##########", "SQL", " ", "insert into t values (2)", "AR: 1", "----------"}));
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  EXPECT_FALSE(w->run().active());

  // A query shows its rows in the grid; F9 still runs the whole text.
  w->editor->setPlainText("insert into t values (4);\nselect * from t order by id;\ndelete from t");
  w->editor->setCursorPosition(1, 0);
  w->acExecuteStatement->trigger();
  EXPECT_EQ(w->grid->model()->rowCount(), 1);
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  w->acRunSql->trigger();
  EXPECT_EQ(s.value("select group_concat(id order by id) from t", "tdb_sql_win"), "2,4");
  EXPECT_EQ(prompts.messages(), QStringList{TSqlRun::kMultipleSelects});

  // Nothing to run: a beep, nothing sent.
  THistoryLog::instance().clear();
  w->editor->setPlainText("-- nothing here");
  w->acExecuteStatement->trigger();
  EXPECT_EQ(prompts.beeps, 1);
  EXPECT_TRUE(THistoryLog::instance().lines().isEmpty());
}

}  // namespace
