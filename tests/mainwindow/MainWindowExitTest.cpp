// Exit with an SQL window whose text the user changed: the window asks first, and Cancel keeps
// the program running with everything open.
#include "MainWindowFixture.h"

#include "windows/sql/ui/SqlEditor.h"
#include "windows/sql/ui/frmSql.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

class MainWindowExitTest : public MainWindowFixture {
protected:
  // A new SQL window of the database "db" with text the user typed.
  TfrmSql* typedSqlWindow(TfrmMain& m) {
    TTreeItem* table = addTable("S", "orders");
    m.state().CurrentNode = table->parentItem()->parentItem();
    m.NewSqlWindow(QString(), "SQL");
    const auto subs = m.mdiArea->subWindowList();
    auto* w = subs.isEmpty() ? nullptr : qobject_cast<TfrmSql*>(subs.last()->widget());
    if (w) w->editor->insert("select 1");
    return w;
  }
  bool closingShown() const {
    for (const auto& s : prompter.shown)
      if (s.kind == "progress" && s.text == "Closing application...") return true;
    return false;
  }
};

TEST_F(MainWindowExitTest, CancelKeepsTheProgramRunningNoExits) {
  TfrmMain& m = build();
  m.show();
  QPointer<TfrmSql> w = typedSqlWindow(m);
  ASSERT_TRUE(w);

  prompter.answer(TAnswer::Cancel);
  m.close();
  EXPECT_EQ(prompter.questions(), QStringList{"Save the SQL text of SQL?"});
  EXPECT_TRUE(m.isVisible());
  EXPECT_FALSE(closingShown());
  ASSERT_TRUE(w);
  EXPECT_EQ(m.mdiArea->subWindowList().size(), 1);
  EXPECT_EQ(w->editor->text(), "select 1");

  prompter.clear();
  prompter.answer(TAnswer::No);
  m.close();
  EXPECT_EQ(prompter.questions(), QStringList{"Save the SQL text of SQL?"});  // asked once
  EXPECT_FALSE(m.isVisible());
  EXPECT_TRUE(closingShown());
  EXPECT_TRUE(m.mdiArea->subWindowList().isEmpty());
  EXPECT_TRUE(w.isNull());
}

TEST_F(MainWindowExitTest, UnchangedWindowsExitWithoutAQuestion) {
  TfrmMain& m = build();
  m.show();
  TTreeItem* table = addTable("S", "orders");
  m.state().CurrentNode = table->parentItem()->parentItem();
  m.NewSqlWindow("select * from orders", "Extract structure");  // generated text
  ASSERT_EQ(m.mdiArea->subWindowList().size(), 1);
  m.close();
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_FALSE(m.isVisible());
  EXPECT_TRUE(m.mdiArea->subWindowList().isEmpty());
}

}  // namespace
