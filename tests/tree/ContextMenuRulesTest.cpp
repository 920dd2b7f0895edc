/*
 * Checks which popup entries VisiblePopupEntries returns for a TMenuSituation. The cases cover
 * each kind of tree node, the history list focused, the root or no item, repeated key sequences,
 * and something copied. Each test builds a small TTreeModel with Add and asks through Visible; the
 * fixed entry list and the table types are checked last.
 */
#include "tree/MainState.h"
#include "tree/ContextMenuRules.h"
#include "tree/Images.h"
#include "tree/Nodes.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The full entry list of a table node, ending with the two entries every node gets.
const QStringList kTableEntries{"Reload table", "Show structure", "Extract structure", "InsertSQL", "ModifySQL",
                                "DeleteSQL", "Extract field names", "Import from Tab separated file", "Rename table",
                                "Empty table", "Drop table", "Change table type", "Check table", "Compare table", "Copy",
                                "Expand all", "Collapse all"};

// Every node gets the folder image whatever its kind.
template <class Node>
TTreeItem* Add(TTreeModel& tree, TTreeItem* parent, const QString& caption) {
  return tree.addChild(parent, caption, std::make_unique<Node>(), ImgFolder);
}

// The defaults mean no key sequence typed and nothing copied.
QStringList Visible(const TTreeItem* item, int keySeq = 0, TCopyKind copied = TCopyKind::Nothing) {
  TMenuSituation s;
  s.item = item;
  s.keySeqCount = keySeq;
  s.copied = copied;
  return VisiblePopupEntries(s);
}

}  // namespace

TEST(ContextMenuRules, EntriesPerKind) {
  TTreeModel tree;
  TTreeItem* server = Add<TServerNode>(tree, tree.root(), "S");
  TTreeItem* db = Add<TDatabaseNode>(tree, server, "D");
  TTreeItem* tables = Add<TTablesNode>(tree, db, "tables");
  struct Case {
    TTreeItem* item;
    QStringList expected;  // before "Expand all", "Collapse all"
  };
  // The table node is the first child of tables, so its expected list is kTableEntries without the
  // last two, which the loop appends; TForceShow gets only those two.
  const Case cases[] = {
      {server,
       {"Refresh databases", "Create database", "Disconnect", "Remove server", "Flush privileges", "Show status",
        "Show variables", "Flush hosts", "Show processlist", "Check ALL tables", "User accounts", "Properties"}},
      {db, {"Disconnect", "Dump database", "Load dump", "Rename database", "Empty database", "Drop database"}},
      {tables, {"Refresh tables", "Extract structures", "Check tables", "Compare tables"}},
      {Add<TTableNode>(tree, tables, "T  (1)"), QStringList(kTableEntries.mid(0, kTableEntries.size() - 2))},
      {Add<TSQLsNode>(tree, db, "sql"), {"New SQL", "Undelete SQL"}},
      {Add<TSQLNode>(tree, db, "q"), {"Delete SQL"}},
      {Add<TReportsNode>(tree, db, "reports"), {"New report"}},
      {Add<TReportNode>(tree, db, "r"), {"Assign query", "Edit report", "Design report", "Execute report", "Delete report"}},
      {Add<TTriggersNode>(tree, db, "triggers"), {"Refresh triggers", "New trigger"}},
      {Add<TTriggerNode>(tree, db, "t"), {"Drop trigger"}},
      {Add<TProceduresNode>(tree, db, "procedures"), {"Refresh procedures", "New procedure"}},
      {Add<TProcedureNode>(tree, db, "p"), {"Drop procedure"}},
      {Add<TFunctionsNode>(tree, db, "functions"), {"Refresh functions", "New function"}},
      {Add<TFunctionNode>(tree, db, "f"), {"Drop function"}},
      {Add<TForceShow>(tree, tables, "show all"), {}},
  };
  for (const Case& c : cases) {
    QStringList expected = c.expected;
    expected << "Expand all" << "Collapse all";
    EXPECT_EQ(Visible(c.item), expected) << c.item->kind().toStdString();
  }
  EXPECT_EQ(Visible(tables->child(0)), kTableEntries);
}

TEST(ContextMenuRules, HistoryRootAndNoItem) {
  TTreeModel tree;
  TTreeItem* server = Add<TServerNode>(tree, tree.root(), "S");
  TMenuSituation history;
  history.historyHasFocus = true;
  history.item = server;
  // History focus wins over the item: a server item still gets only Clear.
  EXPECT_EQ(VisiblePopupEntries(history), QStringList{"Clear"});
  EXPECT_EQ(Visible(tree.root()), QStringList{"Add server"});
  // The root and no item at all both offer only Add server.
  EXPECT_EQ(Visible(nullptr), QStringList{"Add server"});
}

TEST(ContextMenuRules, HiddenModeAndCopyState) {
  TTreeModel tree;
  TTreeItem* server = Add<TServerNode>(tree, tree.root(), "S");
  TTreeItem* db = Add<TDatabaseNode>(tree, server, "D");
  TTreeItem* tables = Add<TTablesNode>(tree, db, "tables");

  // The two extra server entries appear only from a key sequence count of 3, placed right after
  // Remove server.
  for (int count : {0, 1, 2}) EXPECT_FALSE(Visible(server, count).contains("Create all databases")) << count;
  const QStringList hidden = Visible(server, 3);
  EXPECT_EQ(hidden.mid(3, 3), (QStringList{"Remove server", "Create all databases", "Drop all databases"}));

  // A copied table offers Paste structure and Paste on a tables folder, and a copied tables folder
  // offers them on a database; the other pairings offer no Paste.
  EXPECT_EQ(Visible(tables, 0, TCopyKind::Table),
            (QStringList{"Refresh tables", "Extract structures", "Check tables", "Paste structure", "Compare tables",
                         "Paste", "Expand all", "Collapse all"}));
  EXPECT_FALSE(Visible(tables, 0, TCopyKind::TablesFolder).contains("Paste"));
  EXPECT_FALSE(Visible(db, 0, TCopyKind::Table).contains("Paste"));
  // On a database they follow its six own entries, at positions 6 and 7.
  EXPECT_EQ(Visible(db, 0, TCopyKind::TablesFolder).mid(6, 2), (QStringList{"Paste structure", "Paste"}));
}

TEST(ContextMenuRules, TheFixedListHoldsEveryEntryOnce) {
  const QStringList& all = PopupMenuEntries();
  // A set of the entries has as many members as the list only if no entry repeats.
  EXPECT_EQ(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
  EXPECT_EQ(all.first(), "Clear");
  EXPECT_EQ(all.mid(all.size() - 2), (QStringList{"Expand all", "Collapse all"}));
  EXPECT_EQ(TableTypeEntries(), (QStringList{"InnoDB", "MyISAM", "Memory", "MERGE", "ISAM", "BDB"}));
}
