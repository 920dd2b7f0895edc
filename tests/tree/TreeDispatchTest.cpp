/*
 * Tests the tree's dispatch entry points: the hidden-mode key sequence, opening windows on
 * double-click by node kind, the rename key, expand and collapse all, closing windows when items
 * are deleted, and disconnecting. Each test builds a small tree in the fixture's model and calls
 * one entry point with the fixture's shared state. It then checks either the calls recorded by the
 * fixture's host or the flags and images left on the items.
 */
#include "TreeFixture.h"

#include "tree/TreeDispatch.h"
#include "tree/TreeFill.h"

namespace {

// Ostrel / S / D / tables / T, sql / q, reports / r, triggers / g, show all
struct DispatchTree {
  TTreeItem* server;
  TTreeItem* db;
  TTreeItem* tables;
  TTreeItem* table;
  TTreeItem* sqlObject;
  TTreeItem* report;
  TTreeItem* trigger;

  // Builds server S, database D and its four folders, each holding one object. Only the table, SQL
  // object, report and trigger get a TreePath, because the host records that path in its window
  // calls. The table caption follows the "name  (count)" form that the tables fill produces.
  explicit DispatchTree(TTreeModel& tree) {
    server = tree.addChild(tree.root(), "S", std::make_unique<TServerNode>(), ImgServer);
    auto d = std::make_unique<TDatabaseNode>();
    d->Name = "D";
    db = tree.addChild(server, "D", std::move(d), ImgDatabase);
    tables = tree.addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    auto t = std::make_unique<TTableNode>();
    t->Name = "T";
    t->TreePath = "S.D.T";
    table = tree.addChild(tables, "T  (1)", std::move(t), ImgTable);
    TTreeItem* sql = tree.addChild(db, "sql", std::make_unique<TSQLsNode>(), ImgFolder);
    auto q = std::make_unique<TSQLNode>();
    q->TreePath = "S.D.q";
    sqlObject = tree.addChild(sql, "q", std::move(q), ImgSqlObject);
    TTreeItem* reports = tree.addChild(db, "reports", std::make_unique<TReportsNode>(), ImgFolder);
    auto r = std::make_unique<TReportNode>();
    r->TreePath = "S.D.r";
    report = tree.addChild(reports, "r", std::move(r), ImgReport);
    TTreeItem* triggers = tree.addChild(db, "triggers", std::make_unique<TTriggersNode>(), ImgFolder);
    auto g = std::make_unique<TTriggerNode>();
    g->TreePath = "S.D.g";
    trigger = tree.addChild(triggers, "g", std::move(g), ImgTrigger);
  }
};

}  // namespace

using TreeDispatch = TreeFixture;

// The cases show the rule: the count moves up by one only when the key equals count+1, and any
// other key leaves it as it is. So {2} stays 0, {1,3} stays 1, {1,2,2,1} stays 2, and {1,2,3,1,2}
// stays 3.
TEST_F(TreeDispatch, HiddenModeKeySequence) {
  struct Case {
    std::vector<int> keys;
    int expected;
  };
  const Case cases[] = {
      {{1, 2, 3}, 3}, {{2}, 0},          {{1, 1}, 1},       {{2, 1, 2, 3}, 3},
      {{1, 3}, 1},    {{1, 1, 2, 3}, 3}, {{1, 2, 2, 1}, 2}, {{1, 2, 3, 1, 2}, 3},
  };
  for (const Case& c : cases) {
    state.KeySeqCount = 0;
    for (int k : c.keys) KeySeqStep(state, k);
    EXPECT_EQ(state.KeySeqCount, c.expected) << ::testing::PrintToString(c.keys);
  }
  // Resetting the counter turns hidden mode off; the three keys in order turn it on again.
  state.KeySeqCount = 0;
  EXPECT_FALSE(HiddenModeOn(state));
  for (int k : {1, 2, 3}) KeySeqStep(state, k);
  EXPECT_TRUE(HiddenModeOn(state));
}

TEST_F(TreeDispatch, DoubleClickOpensWindowsByKind) {
  DispatchTree t(tree());
  // The root carries no node, so double-clicking it records no call.
  TreeDblClick(state, tree().root());
  TreeDblClick(state, t.table);
  TreeDblClick(state, t.sqlObject);
  TreeDblClick(state, t.trigger);
  // Each kind opens its own window type: a table opens "table", an SQL object opens "sql", and a
  // trigger opens "routine".
  EXPECT_EQ(host.calls, (QStringList{"table:S.D.T", "sql:S.D.q", "routine:S.D.g"}));

  struct Case {
    int fire;
    QStringList expected;
  };
  // The FireReport setting is passed into the report call only for 1 to 3; 0 and 4 open nothing.
  const Case cases[] = {{1, {"report:S.D.r:1"}}, {2, {"report:S.D.r:2"}}, {3, {"report:S.D.r:3"}}, {0, {}}, {4, {}}};
  for (const Case& c : cases) {
    host.calls.clear();
    Settings().FireReport = c.fire;
    TreeDblClick(state, t.report);
    EXPECT_EQ(host.calls, c.expected) << c.fire;
  }
}

// The rename key makes the item current whatever its kind, but runs the rename callback only for a
// table.
TEST_F(TreeDispatch, RenameKeySetsCurrentNodeAndRenamesOnlyTables) {
  DispatchTree t(tree());
  int renames = 0;
  TreeRenameKey(state, t.db, [&] { ++renames; });
  EXPECT_EQ(state.CurrentNode, t.db);
  EXPECT_EQ(renames, 0);
  TreeRenameKey(state, t.table, [&] { ++renames; });
  EXPECT_EQ(state.CurrentNode, t.table);
  EXPECT_EQ(renames, 1);
  // The root has no node, so the key leaves the previously current item current.
  TreeRenameKey(state, tree().root(), [&] { ++renames; });
  EXPECT_EQ(state.CurrentNode, t.table);
}

// Both actions work on the parent of the current node. From the tables folder, expand all opens D
// and every folder under it but not S. From the table, collapse all closes the tables folder and
// leaves D open.
TEST_F(TreeDispatch, ExpandAndCollapseAllWorkOnTheParent) {
  DispatchTree t(tree());
  state.CurrentNode = t.tables;
  acExpandAllExecute(state);
  EXPECT_TRUE(t.db->expanded());
  EXPECT_TRUE(t.tables->expanded());
  EXPECT_TRUE(t.trigger->parentItem()->expanded());  // the siblings open with it
  EXPECT_FALSE(t.server->expanded());
  state.CurrentNode = t.table;
  acCollapseAllExecute(state);
  EXPECT_FALSE(t.tables->expanded());
  EXPECT_TRUE(t.db->expanded());
}

TEST_F(TreeDispatch, DeletedItemsCloseTheirTableAndSqlWindows) {
  DispatchTree t(tree());
  // Deleting D raises itemDeleting for the items below it, and this handler passes each one to the
  // window-closing code.
  QObject::connect(&tree(), &TTreeModel::itemDeleting, [this](TTreeItem* item) { ItemDeletingCloseWindows(&host, item); });
  t.table->as<TTableNode>()->TableShown = true;
  t.sqlObject->as<TSQLNode>()->SQLShown = true;
  t.trigger->as<TTriggerNode>()->Shown = true;
  host.windows = QStringList{"S.D.T", "S.D.q", "S.D.g"};
  tree().deleteItem(t.db);
  // Only the table and the SQL object get a close call; the trigger's Shown flag does not close
  // its window.
  EXPECT_EQ(host.calls, (QStringList{"close:S.D.T", "close:S.D.q"}));
  EXPECT_EQ(host.windows, QStringList{"S.D.g"});  // other kinds stay open
}

// Runs against the live test server, because connecting lists the real databases, including
// "mysql".
TEST_F(TreeDispatch, DisconnectClosesDatabasesOfAListedServerOnly) {
  TTreeItem* server = addServer();
  state.CurrentNode = server;
  ASSERT_TRUE(ConnectServer(state, server));
  TTreeItem* mysqlDb = child(server, "mysql");
  ASSERT_TRUE(mysqlDb);
  ASSERT_TRUE(OpenDatabase(state, mysqlDb));
  TDatabaseNode* db = mysqlDb->as<TDatabaseNode>();
  ASSERT_TRUE(db->connected());
  EXPECT_EQ(ImageIndexFor(server), ImgServerConnected);

  server->as<TServerNode>()->InitDone = false;  // a listing that left databases hidden
  state.CurrentNode = server;
  // With the server's InitDone false, disconnecting leaves its databases connected.
  acDisconnectExecute(state);
  EXPECT_TRUE(db->connected());

  server->as<TServerNode>()->InitDone = true;
  acDisconnectExecute(state);
  EXPECT_FALSE(db->connected());
  EXPECT_EQ(mysqlDb->imageIndex(), ImgDatabase);
  EXPECT_EQ(server->imageIndex(), ImgServer);
  EXPECT_TRUE(db->InitDone);  // folders stay
  // Disconnecting resets both images but keeps the six folders, and the database's InitDone stays
  // true.
  EXPECT_EQ(mysqlDb->childCount(), 6);

  // Because InitDone is still true, opening again only expands the item and does not reconnect.
  OpenDatabase(state, mysqlDb);  // only expands: the connection stays closed
  EXPECT_FALSE(db->connected());
  db->Connection()->setConnected(true);
  state.CurrentNode = mysqlDb;
  // With the database itself current, disconnect closes a connection that was opened directly.
  acDisconnectExecute(state);
  EXPECT_FALSE(db->connected());
}
