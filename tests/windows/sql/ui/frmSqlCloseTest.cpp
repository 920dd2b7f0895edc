// Closing an SQL window whose text the user changed: "Save the SQL text of <caption>?" with Yes, No
// and Cancel; windows the program closes itself, unchanged and generated windows go without it.
#include "SqlWindowFixture.h"

#include "windows/sql/SavedSql.h"
#include "windows/sql/ui/SqlEditor.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <optional>

namespace {

// A host that closes the real windows, as the main window does.
struct ClosingHost : RecordingHost {
  TObjectWindowManager* windows = nullptr;
  void closeWindow(const QString& caption) override {
    RecordingHost::closeWindow(caption);
    windows->closeWindow(caption);
  }
};

struct SqlCloseTest : SqlWindowTest {
  ClosingHost host;

  void SetUp() override {
    SqlWindowTest::SetUp();
    host.windows = windows.get();
    t.state.setHost(&host);
  }

  QString fileOf(const QString& name) const { return dir + "local.tdb_sql_win.sql." + name + ".sql"; }
  QByteArray read(const QString& name) const {
    QFile f(fileOf(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // A saved object "name" holding "select 1", opened in its window.
  TfrmSql* openSaved(const QString& name) {
    QFile f(fileOf(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("select 1\r\n");
    f.close();
    return OpenSqlWindow(t.state, *windows, AddSqlObjectItem(t.tree(), sql, name, {"select 1"}));
  }
  // The frame's close box; true when the window went.
  static bool closeBox(QPointer<TfrmSql> w) {
    w->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
  }
};

TEST_F(SqlCloseTest, AChangedSavedObjectAsksAndEachAnswerDoesItsPart) {
  struct Case {
    const char* name;
    std::optional<TAnswer> answer;  // none: the default answer
    bool closes;
    QByteArray file;
  };
  const Case cases[] = {
      {"yes", TAnswer::Yes, true, "-- select 1\r\n"},
      {"no", TAnswer::No, true, "select 1\r\n"},
      {"cancel", TAnswer::Cancel, false, "select 1\r\n"},
      {"default", std::nullopt, false, "select 1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    TfrmSql* w = openSaved(c.name);
    ASSERT_NE(w, nullptr);
    w->editor->insertAt("-- ", 0, 0);
    EXPECT_TRUE(w->Modified());
    if (c.answer) prompts.answer(*c.answer);
    if (c.answer == TAnswer::Yes) {  // Save SQL's own steps: the name, then "Overwrite existing?"
      prompts.input(c.name);
      prompts.answer(TAnswer::Ok);
    }
    QPointer<TfrmSql> alive = w;
    EXPECT_EQ(closeBox(alive), c.closes);
    EXPECT_EQ(prompts.questions().value(0), "Save the SQL text of local.tdb_sql_win." + QString(c.name) + "?");
    EXPECT_EQ(prompts.questions().size(), c.answer == TAnswer::Yes ? 2 : 1);
    ASSERT_FALSE(prompts.questionButtons.empty());
    EXPECT_EQ(prompts.questionButtons[0], TQuestionButtons::YesNoCancel);
    EXPECT_EQ(read(c.name), c.file);
    if (alive) {  // Cancel: the window stays as it was, listed, with its text
      EXPECT_EQ(alive->editor->textLines(), QStringList{"-- select 1"});
      EXPECT_TRUE(alive->Modified());
      EXPECT_TRUE(windows->menuEntries().contains("local.tdb_sql_win." + QString(c.name)));
    } else {
      EXPECT_FALSE(item(c.name)->as<TSQLNode>()->SQLShown);
    }
  }
}

TEST_F(SqlCloseTest, YesOnANewWindowAsksForTheNameAndACancelledSaveKeepsItOpen) {
  QPointer<TfrmSql> w = newWindow();
  w->editor->insert("select 2");
  prompts.answer(TAnswer::Yes);
  prompts.cancelInput();
  EXPECT_FALSE(closeBox(w));
  EXPECT_EQ(prompts.questions(), QStringList{"Save the SQL text of SQL?"});
  EXPECT_EQ(prompts.inputRequests.size(), 1u);  // Save SQL's name input
  EXPECT_EQ(w->editor->text(), "select 2");

  prompts.clear();
  prompts.answer(TAnswer::Yes);
  prompts.input("q2");
  EXPECT_TRUE(closeBox(w));
  EXPECT_EQ(read("q2"), "select 2\r\n");
  ASSERT_NE(item("q2"), nullptr);
  EXPECT_FALSE(item("q2")->as<TSQLNode>()->SQLShown);
}

TEST_F(SqlCloseTest, UnchangedWindowsCloseWithoutAQuestion) {
  // Opened from the tree.
  EXPECT_TRUE(closeBox(openSaved("q1")));
  // Text of a generator (Extract structure, InsertSQL...), untouched.
  EXPECT_TRUE(closeBox(newWindow("insert into t (id) values (1)")));
  // Changed, then saved.
  {
    TfrmSql* w = openSaved("q2");
    w->editor->insertAt("-- ", 0, 0);
    prompts.input("q2");
    prompts.answer(TAnswer::Ok);  // "Overwrite existing?"
    w->acSaveSqlExecute();
    EXPECT_FALSE(w->Modified());
    EXPECT_TRUE(closeBox(w));
  }
  // Changed, then a file loaded over the text.
  {
    QFile f(dir + "load.sql");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("select 3\r\n");
    f.close();
    TfrmSql* w = newWindow();
    w->editor->insert("select 4");
    prompts.file(dir + "load.sql");
    w->acOpenSqlExecute();
    EXPECT_EQ(w->editor->textLines().value(0), "select 3");
    EXPECT_TRUE(closeBox(w));
  }
  // Typed, then emptied again.
  {
    TfrmSql* w = newWindow("select 5");
    w->editor->selectAll(true);
    w->editor->removeSelectedText();
    w->editor->insert("  \n");
    EXPECT_TRUE(w->Modified());
    EXPECT_TRUE(closeBox(w));
  }
  EXPECT_EQ(prompts.questions(), QStringList{"Overwrite existing?"}) << prompts.questions().join(" | ").toStdString();
  EXPECT_TRUE(area->subWindowList().isEmpty());
}

TEST_F(SqlCloseTest, DeleteSqlAndVanishingItemsCloseWithoutAQuestion) {
  TfrmSql* w = openSaved("q1");
  w->editor->insertAt("-- ", 0, 0);
  QPointer<TfrmSql> alive = w;
  t.state.CurrentNode = item("q1");
  acDeleteSqlExecute(t.state);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(QFile::exists(fileOf("q1") + ".deleted"));
  EXPECT_EQ(item("q1"), nullptr);

  // The program closing a window by its caption (its tree item went away).
  TfrmSql* other = openSaved("q2");
  other->editor->insertAt("-- ", 0, 0);
  alive = other;
  windows->closeWindow("local.tdb_sql_win.q2");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(prompts.questions().isEmpty()) << prompts.questions().join(" | ").toStdString();
}

TEST_F(SqlCloseTest, CloseAllAsksEachChangedWindowAndCancelKeepsEverything) {
  TfrmSql* a = openSaved("qa");
  a->editor->insertAt("-- ", 0, 0);
  QPointer<TfrmSql> plain = newWindow("select 1");  // generated, untouched
  QPointer<TfrmSql> b = newWindow();
  b->editor->insert("select 2");
  QPointer<TfrmSql> pa = a;

  // No to the first, Cancel to the second: nothing closes, the first keeps its text.
  prompts.answer(TAnswer::No);
  prompts.answer(TAnswer::Cancel);
  windows->closeAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(prompts.questions(), (QStringList{"Save the SQL text of local.tdb_sql_win.qa?", "Save the SQL text of SQL?"}));
  EXPECT_EQ(area->subWindowList().size(), 3);
  EXPECT_TRUE(pa && plain && b);
  EXPECT_EQ(pa->editor->textLines(), QStringList{"-- select 1"});
  EXPECT_EQ(read("qa"), "select 1\r\n");

  // Yes to the first, No to the second: all go, once asked each.
  prompts.clear();
  prompts.answer(TAnswer::Yes);
  prompts.input("qa");
  prompts.answer(TAnswer::Ok);  // "Overwrite existing?"
  prompts.answer(TAnswer::No);
  windows->closeAll();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(prompts.questions(),
            (QStringList{"Save the SQL text of local.tdb_sql_win.qa?", "Overwrite existing?", "Save the SQL text of SQL?"}));
  EXPECT_TRUE(area->subWindowList().isEmpty());
  EXPECT_EQ(read("qa"), "-- select 1\r\n");
}

}  // namespace
