/*
 * Tests the tree's context menu against the fixture's main state. Four actions stand in for the
 * main window's own and record their caption when triggered. The menu fills a QMenu with the fixed
 * list PopupMenuEntries. prepare(history) then shows only the entries for CurrentNode and the
 * state flags. Triggered entries run a shared action, a handler set later, or a "not available
 * yet" message, and a thrown EMyError becomes a message.
 */
#include "tree/TreeFixture.h"

#include "tree/ContextMenuRules.h"
#include "tree/ui/TreeContextMenu.h"

#include <QAction>
#include <QMenu>

namespace {

class TreeContextMenuTest : public TreeFixture {
protected:
  // The fixture's SetUp must run first so the state has its host and settings before the menu is
  // built.
  void SetUp() override {
    TreeFixture::SetUp();
    for (const char* caption : {"Clear", "Add server", "Remove server", "Properties"}) {
      // Parented to the menu, so the menu deletes them.
      auto* a = new QAction(QString::fromLatin1(caption), &menu);
      QObject::connect(a, &QAction::triggered, [this, caption] { sharedRuns << QString::fromLatin1(caption); });
      shared.insert(QString::fromLatin1(caption), a);
    }
    // Built after the shared map is filled, so the menu takes these same QAction objects.
    cm = std::make_unique<TTreeContextMenu>(&menu, state, shared);

    server = tree().addChild(tree().root(), "S", std::make_unique<TServerNode>(), ImgServer);
    auto d = std::make_unique<TDatabaseNode>();
    d->Name = "D";
    db = tree().addChild(server, "D", std::move(d), ImgDatabase);
    tables = tree().addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    auto t = std::make_unique<TTableNode>();
    t->Name = "T";
    table = tree().addChild(tables, "T  (1)", std::move(t), ImgTable);
  }

  // Sets CurrentNode before prepare, because prepare reads it; history is passed straight through.
  QStringList shownFor(TTreeItem* item, bool history = false) {
    state.CurrentNode = item;
    cm->prepare(history);
    return cm->visibleCaptions();
  }

  QMenu menu;
  QHash<QString, QAction*> shared;
  QStringList sharedRuns;
  std::unique_ptr<TTreeContextMenu> cm;
  TTreeItem* server = nullptr;
  TTreeItem* db = nullptr;
  TTreeItem* tables = nullptr;
  TTreeItem* table = nullptr;
};

}  // namespace

TEST_F(TreeContextMenuTest, OneFixedListWithTheMainWindowsOwnActions) {
  // The menu holds exactly the fixed list, in order; entry lookup ignores case ("properties",
  // "RELOAD TABLE").
  ASSERT_EQ(menu.actions().size(), PopupMenuEntries().size());
  for (int i = 0; i < menu.actions().size(); ++i) EXPECT_EQ(menu.actions()[i]->text(), PopupMenuEntries()[i]);
  EXPECT_EQ(cm->entry("Clear"), shared["Clear"]);
  EXPECT_EQ(cm->entry("properties"), shared["Properties"]);
  EXPECT_EQ(cm->entry("RELOAD TABLE")->objectName(), "acReloadTable");
  EXPECT_EQ(cm->entry("Refresh databases")->objectName(), "acRefreshDatabases");
  EXPECT_EQ(cm->entry("Change table type")->objectName(), "acChangeTableType");
  EXPECT_EQ(cm->entry("no such entry"), nullptr);
  ASSERT_TRUE(cm->entry("Change table type")->menu());
  EXPECT_EQ(cm->entry("Change table type")->menu()->actions().size(), 6);
  // Table types have their own lookup; the six type actions sit in the "Change table type"
  // submenu.
  EXPECT_EQ(cm->tableTypeEntry("MyISAM")->objectName(), "MyISAM1");
}

TEST_F(TreeContextMenuTest, TheTableMenuShowsExactlyItsEntries) {
  EXPECT_EQ(shownFor(table),
            (QStringList{"Reload table", "Show structure", "Extract structure", "InsertSQL", "ModifySQL", "DeleteSQL",
                         "Extract field names", "Import from Tab separated file", "Rename table", "Empty table",
                         "Drop table", "Change table type", "Check table", "Compare table", "Copy", "Expand all",
                         "Collapse all"}));
  // Every entry is hidden again before the next situation is shown.
  EXPECT_EQ(shownFor(tree().root()), QStringList{"Add server"});
  // In history mode only Clear shows, even on a table.
  EXPECT_EQ(shownFor(table, true), QStringList{"Clear"});
  EXPECT_EQ(shownFor(tables), (QStringList{"Refresh tables", "Extract structures", "Check tables", "Compare tables",
                                           "Expand all", "Collapse all"}));
  // A copied table adds Paste structure and Paste in their places within the list.
  state.CopyKind = TCopyKind::Table;
  EXPECT_EQ(shownFor(tables), (QStringList{"Refresh tables", "Extract structures", "Check tables", "Paste structure",
                                           "Compare tables", "Paste", "Expand all", "Collapse all"}));
  EXPECT_FALSE(shownFor(server).contains("Drop all databases"));
  // Three steps of the hidden key sequence unlock Drop all databases on a server.
  state.KeySeqCount = 3;
  EXPECT_TRUE(shownFor(server).contains("Drop all databases"));
}

TEST_F(TreeContextMenuTest, EntriesRunTheirCommandsOrSayTheyAreNotAvailable) {
  state.CurrentNode = server;
  cm->prepare(false);
  cm->entry("Properties")->trigger();
  EXPECT_EQ(sharedRuns, QStringList{"Properties"});

  // An entry without a handler reports that it is not available and names its caption.
  cm->entry("Dump database")->trigger();
  EXPECT_EQ(prompter.lastMessage(), "\"Dump database\" is not available yet.");
  cm->tableTypeEntry("InnoDB")->trigger();
  EXPECT_EQ(prompter.lastMessage(), "\"InnoDB\" is not available yet.");
  const int messages = prompter.messages().size();
  cm->entry("Change table type")->trigger();  // the entry itself does nothing
  EXPECT_EQ(prompter.messages().size(), messages);

  state.CurrentNode = table;
  // Runs from CurrentNode's parent down, so tables expands and db does not.
  cm->entry("Expand all")->trigger();
  EXPECT_TRUE(tables->expanded());
  EXPECT_FALSE(db->expanded());  // the parent of CurrentNode and below, not above
  cm->entry("Collapse all")->trigger();
  EXPECT_FALSE(tables->expanded());

  int ran = 0;
  // A handler takes the place of the message; the message count stays the same.
  cm->setHandler("Dump database", [&] { ++ran; });
  cm->entry("Dump database")->trigger();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(prompter.messages().size(), messages);

  // A command's error ends in a message; the program goes on.
  cm->setHandler("Load dump", [] { throw EMyError("Server has gone away"); });
  // The handler's exception does not escape trigger(); its text becomes the message.
  cm->entry("Load dump")->trigger();
  EXPECT_EQ(prompter.lastMessage(), "Server has gone away");
}
