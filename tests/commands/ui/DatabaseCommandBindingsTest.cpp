/*
 * Tests BindDatabaseCommands, which connects the database and table entries of a TTreeContextMenu
 * to their commands, and the TfrmCreateAllDatabases dialog that "Create all databases" asks for
 * names. SetUp builds the context menu on a local QMenu with no prebuilt actions, creates the
 * dialog under a local parent widget, and binds the commands. Ask returns only once a button is
 * pressed, so pressWhenShown queues the press beforehand on a zero-delay timer that fires once the
 * dialog's loop runs. Each test then checks the server, the tree and the prompter.
 */
#include "commands/CommandsFixture.h"

#include "commands/TableCommands.h"
#include "commands/ui/DatabaseCommandBindings.h"
#include "commands/ui/frmCreateAllDatabases.h"
#include "tree/ui/TreeContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Captions that must each have a bound entry. EveryEntryIsBound triggers all of them.
const QStringList kBound{"Create database", "Drop database", "Rename database", "Empty database",
                         "Create all databases", "Drop all databases", "Rename table", "Empty table", "Drop table",
                         "Copy", "Paste", "Paste structure"};

class DatabaseCommandBindings : public CommandsFixture {
protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    cm = std::make_unique<TTreeContextMenu>(&menu, state, QHash<QString, QAction*>{});
    dialog = new TfrmCreateAllDatabases(&parent);
    BindDatabaseCommands(*cm, state, dialog);
  }

  // Presses a button of the dialog once it is shown.
  void pressWhenShown(QPushButton* button, const QString& text = {}) {
    // The dialog is the timer's context, so the press is dropped if the dialog is gone. A null
    // text leaves the memo as it is, while an empty but non-null one would clear it.
    QTimer::singleShot(0, dialog, [this, button, text] {
      if (!text.isNull()) dialog->memoTables->setPlainText(text);
      button->click();
    });
  }

  QWidget parent;
  QMenu menu;
  std::unique_ptr<TTreeContextMenu> cm;
  TfrmCreateAllDatabases* dialog = nullptr;
};

TEST_F(DatabaseCommandBindings, EveryEntryIsBound) {
  // With no node, every entry and every table-type entry must run without showing anything through
  // the prompter.
  state.CurrentNode = nullptr;  // nothing to act on: each command does nothing
  for (const QString& caption : kBound) {
    ASSERT_TRUE(cm->entry(caption)) << caption.toStdString();
    cm->entry(caption)->trigger();
  }
  for (const QString& engine : TableEngines()) cm->tableTypeEntry(engine)->trigger();
  EXPECT_TRUE(prompter.shown.empty()) << prompter.lastMessage().toStdString();
}

TEST_F(DatabaseCommandBindings, TheDialogGivesItsLines) {
  EXPECT_EQ(dialog->windowTitle(), "Create databases");
  EXPECT_FALSE(dialog->isVisible());
  // CRLF line ends with a blank line inside and one at the end. The inner blank line is kept as
  // "", while the trailing line end adds nothing.
  pressWhenShown(dialog->btnOk, "tdb_a\r\n\r\ntdb_b\r\n");
  EXPECT_EQ(dialog->Ask(), std::optional<QStringList>(QStringList{"tdb_a", "", "tdb_b"}));
  EXPECT_FALSE(dialog->isVisible());
  // Cancel gives nothing; the text stays for the next time.
  pressWhenShown(dialog->btnCancel);
  // Cancel gives nullopt, and names() still returns the lines from the previous Ask.
  EXPECT_EQ(dialog->Ask(), std::nullopt);
  EXPECT_EQ(dialog->names(), (QStringList{"tdb_a", "", "tdb_b"}));
}

TEST_F(DatabaseCommandBindings, CreateAllThroughTheDialog) {
  dropAfter("tdb_cmd_ui1");
  // The database must not exist before the command creates it.
  TestServer::get().exec("DROP DATABASE IF EXISTS tdb_cmd_ui1");
  state.CurrentNode = connected();
  pressWhenShown(dialog->btnOk, "tdb_cmd_ui1");
  cm->entry("Create all databases")->trigger();
  EXPECT_EQ(prompter.lastMessage(), "All databases created!");
  EXPECT_TRUE(databaseExists("tdb_cmd_ui1"));
  // After creating, the server's databases are listed again, with the new one exactly once.
  EXPECT_EQ(databaseItems().count("tdb_cmd_ui1"), 1);
}

// A server that cannot be reached: the error goes to the program's error display, and the
// databases are not listed again.
TEST_F(DatabaseCommandBindings, CreateAllOnAnUnreachableServer) {
  auto node = std::make_unique<TServerNode>();
  node->HostIP = "127.0.0.1";
  // Port 1 on the loopback address, where the test expects no server to answer.
  node->HostPort = "1";
  node->HostUser = "root";
  node->HasForceNode = true;
  TTreeItem* nowhere = tree().addChild(tree().root(), "nowhere", std::move(node), ImgServer);
  state.CurrentNode = nowhere;
  prompter.clear();
  StatementLog log;
  pressWhenShown(dialog->btnOk, "tdb_cmd_nowhere");
  cm->entry("Create all databases")->trigger();
  // Exactly one non-empty error message is shown, and no statement reaches any server.
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_FALSE(prompter.messages()[0].isEmpty());
  EXPECT_TRUE(log.statements.isEmpty());
  EXPECT_TRUE(nowhere->as<TServerNode>()->HasForceNode);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DatabaseCommandBindings, TableEntries) {
  fresh("tdb_cmd_ui2", {"create table t (id int) engine=InnoDB", "insert into t values (1)"});
  TTreeItem* tables = tablesOf("tdb_cmd_ui2");
  ASSERT_TRUE(tables);
  state.CurrentNode = tableItem(tables, "t");
  // The table-type entry changes the engine of t on the server.
  cm->tableTypeEntry("MyISAM")->trigger();
  EXPECT_EQ(TestServer::get().value("select ENGINE from information_schema.TABLES where TABLE_SCHEMA = 'tdb_cmd_ui2'"), "MyISAM");

  cm->entry("Copy")->trigger();
  state.CurrentNode = tables;
  // A scripted No answers the question that Paste asks. Pasting into the same folder gives the
  // copy the name t_1.
  prompter.answer(TAnswer::No);
  cm->entry("Paste")->trigger();
  EXPECT_EQ(tablesOnServer("tdb_cmd_ui2"), (QStringList{"t", "t_1"}));

  state.CurrentNode = tableItem(tables, "t_1");
  prompter.input("t_2");
  cm->entry("Rename table")->trigger();
  EXPECT_EQ(tablesOnServer("tdb_cmd_ui2"), (QStringList{"t", "t_2"}));

  // Set before Drop table runs.
  Settings().Idiotic = 0;
  state.CurrentNode = tableItem(tables, "t_2");
  cm->entry("Drop table")->trigger();
  EXPECT_EQ(tablesOnServer("tdb_cmd_ui2"), QStringList{"t"});
  // The folder shows only t, with its row count in the caption.
  EXPECT_EQ(captions(tables), QStringList{"t  (1)"});
}

}  // namespace
