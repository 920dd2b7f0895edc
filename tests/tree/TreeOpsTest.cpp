/*
 * Tests the tree's path helpers and the tree model on a small tree built in memory: server S,
 * database D, a tables folder with table T, and an empty sql folder. Path tests check how captions
 * become dotted strings and how such strings are found again. Model tests check deletion signals,
 * images, expansion and the Qt item-model shape. One model test needs the live test server,
 * because it kills a real session while a statement runs. The last test checks which items still
 * need filling and when the connect hint shows.
 */
#include "db/MyConnection.h"
#include "db/MyError.h"
#include "support/ConnectionKiller.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <gtest/gtest.h>

namespace {

// Ostrel / S / D / {tables / T  (5), sql, procedures, functions}
struct SmallTree {
  // The model owns every item; the pointers below are borrowed and stay valid only while the model
  // lives and the item is not deleted.
  TTreeModel model;
  TTreeItem* server;
  TTreeItem* db;
  TTreeItem* tables;
  TTreeItem* table;
  TTreeItem* sql;

  // The name is used both as the caption and as the node's Name, so a database can be named like a
  // folder word (see DatabaseNameLikeASkipWordDropsOut).
  explicit SmallTree(const QString& dbName = "D") {
    auto s = std::make_unique<TServerNode>();
    s->HostName = "S";
    server = model.addChild(model.root(), "S", std::move(s), ImgServer);
    auto d = std::make_unique<TDatabaseNode>();
    d->Name = dbName;
    db = model.addChild(server, dbName, std::move(d), ImgDatabase);
    tables = model.addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    auto t = std::make_unique<TTableNode>();
    t->Name = "T";
    // The caption carries a row count after two spaces, while the node's Name is just "T"; path
    // lookup must match either form.
    table = model.addChild(tables, "T  (5)", std::move(t), ImgTable);
    // Left without children and with InitDone unset, so NeedsFill reports this folder as unfilled.
    sql = model.addChild(db, "sql", std::make_unique<TSQLsNode>(), ImgFolder);
  }
};

}  // namespace

TEST(TreePaths, NodePathAndFindNodeByPath) {
  SmallTree t;
  // Every caption is included, the root's first and the count-bearing caption as shown, and each
  // is followed by a dot.
  EXPECT_EQ(NodePath(t.table), "Ostrel.S.D.tables.T  (5).");
  EXPECT_EQ(FindNodeByPath(t.model, "Ostrel.S.D.tables.T"), t.table);
  // A path without the root caption still resolves, so the lookup tolerates a missing leading
  // root.
  EXPECT_EQ(FindNodeByPath(t.model, "S.D.tables.T  (9)"), t.table);  // the count is ignored
  EXPECT_EQ(FindNodeByPath(t.model, NodePath(t.table)), t.table);
  // An unknown server name gives nullptr rather than a partial match further down.
  EXPECT_EQ(FindNodeByPath(t.model, "Ostrel.X.D"), nullptr);
  EXPECT_EQ(FindNodeByPath(t.model, "Ostrel.S.D.tables.U"), nullptr);
}

TEST(TreePaths, AncestorsAndChildren) {
  SmallTree t;
  // FindDatabaseNode returns the item itself when it is a database and nullptr above database
  // level.
  EXPECT_EQ(FindDatabaseNode(t.table), t.db);
  EXPECT_EQ(FindDatabaseNode(t.db), t.db);
  EXPECT_EQ(FindDatabaseNode(t.server), nullptr);
  EXPECT_EQ(FindDatabaseNode(t.model.root()), nullptr);
  EXPECT_EQ(FindServerNode(t.table), t.server);
  EXPECT_EQ(FindAncestorOfKind(t.table, "TTablesNode"), t.tables);
  EXPECT_TRUE(HasChildWithText(t.tables, "T  (5)"));
  EXPECT_FALSE(HasChildWithText(t.tables, "T"));
  EXPECT_FALSE(HasConnectedDatabase(t.server));
}

TEST(TreePaths, ObjectPathSkipWords) {
  SmallTree t;
  TTreeItem* procs = t.model.addChild(t.db, "procedures", std::make_unique<TProceduresNode>(), ImgFolder);
  TTreeItem* funcs = t.model.addChild(t.db, "functions", std::make_unique<TFunctionsNode>(), ImgFolder);
  TTreeItem* trigs = t.model.addChild(t.db, "triggers", std::make_unique<TTriggersNode>(), ImgFolder);
  struct Case { TTreeItem* folder; const char* kind; const char* expected; };
  const Case cases[] = {
      {t.tables, "TTableNode", "S.D.T"},
      {t.sql, "TSQLNode", "S.D.q1"},
      {trigs, "TTriggerNode", "S.D.T"},
      {procs, "TProcedureNode", "S.D.procedures.p"},
      {funcs, "TFunctionNode", "S.D.functions.f"},
  };
  // Names are parallel to cases by index; the trigger is named after its table, "T".
  const char* names[] = {"T", "q1", "T", "p", "f"};
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ObjectPath(cases[i].folder, cases[i].kind, names[i]), cases[i].expected) << cases[i].kind;
  // The prefix ends in a dot; StatusBarPath drops the root and keeps the count, unlike ObjectPath.
  EXPECT_EQ(DatabasePrefix(t.db), "S.D.");
  EXPECT_EQ(StatusBarPath(t.table), "S.D.T  (5)");
  EXPECT_EQ(StatusBarPath(t.tables), "S.D.tables");
}

TEST(TreePaths, DatabaseNamedLikeASkipWordDropsOut) {
  // With the database called "sql" its own segment vanishes: S.sql.T becomes S.T, showing that
  // folder words are removed by text, not by position.
  SmallTree t("sql");
  EXPECT_EQ(ObjectPath(t.tables, "TTableNode", "T"), "S.T");
}

TEST(TreePaths, PadLeft) {
  // Pads on the left to the width and never truncates a longer string; an empty string is padded
  // fully.
  EXPECT_EQ(PadLeft("7", "0", 5), "00007");
  EXPECT_EQ(PadLeft("123456", "0", 5), "123456");
  EXPECT_EQ(PadLeft("", "0", 2), "00");
}

TEST(TreeModel, DeletingAnItemAnnouncesEveryItemBelowItDeepestFirst) {
  SmallTree t;
  QPointer<TTreeItem> current = t.table;
  QStringList announced;
  QObject::connect(&t.model, &TTreeModel::itemDeleting, [&](TTreeItem* i) { announced << i->text(); });
  t.model.deleteItem(t.db);
  // Children go before their parent and siblings in order, so T  (5), then tables, then sql, then
  // D; the null QPointer shows the item object was destroyed.
  EXPECT_EQ(announced, (QStringList{"T  (5)", "tables", "sql", "D"}));
  EXPECT_TRUE(current.isNull());
  EXPECT_EQ(t.server->childCount(), 0);
  t.model.deleteItem(t.model.root());  // the root stays
  // Two items remain: the root and S.
  EXPECT_EQ(t.model.itemCount(), 2);
}

TEST(TreeModel, ImagesFollowTheShownFlags) {
  SmallTree t;
  t.table->as<TTableNode>()->TableShown = true;
  // The image index is recomputed from TableShown only on repaint.
  t.model.repaint();
  EXPECT_EQ(t.table->imageIndex(), ImgTableShown);
  EXPECT_EQ(t.db->imageIndex(), ImgDatabase);
  EXPECT_EQ(t.server->imageIndex(), ImgServer);
  t.table->as<TTableNode>()->TableShown = false;
  t.model.repaint();
  EXPECT_EQ(t.table->imageIndex(), ImgTable);
}

TEST(TreeModel, ExpandAllReachesEveryItemBelow) {
  SmallTree t;
  t.model.expandAll(t.server);
  EXPECT_TRUE(t.server->expanded());
  EXPECT_TRUE(t.tables->expanded());
  // collapseAll works on db and below; the server above it stays expanded.
  t.model.collapseAll(t.db);
  EXPECT_FALSE(t.tables->expanded());
  EXPECT_TRUE(t.server->expanded());
}

TEST(TreeModel, ItemModelShapeShowsTheRootAsTheTopRow) {
  SmallTree t;
  // The root is the single top row, and the server is row 0 beneath it.
  EXPECT_EQ(t.model.rowCount(), 1);
  const QModelIndex root = t.model.index(0, 0);
  EXPECT_EQ(t.model.data(root, Qt::DisplayRole).toString(), "Ostrel");
  const QModelIndex server = t.model.index(0, 0, root);
  EXPECT_EQ(t.model.itemAt(server), t.server);
  EXPECT_EQ(t.model.parent(server), root);
  EXPECT_EQ(t.model.indexOf(t.table).parent().parent(), t.model.indexOf(t.db));
}

TEST(TreeModel, ADatabaseImageFollowsItsConnectionWhenTheSessionIsLost) {
  SmallTree t;
  const TestServer& ts = TestServer::get();
  TMyConnection* conn = t.db->as<TDatabaseNode>()->Connection();
  conn->setServer(ts.host);
  conn->setPort(ts.port);
  conn->setUsername(ts.user);
  conn->setPassword(ts.password);
  // Connecting flips both the database and its server to the connected images without a repaint.
  conn->setConnected(true);
  EXPECT_EQ(t.db->imageIndex(), ImgDatabaseConnected);
  EXPECT_EQ(t.server->imageIndex(), ImgServerConnected);

  // The session killed from outside while a statement runs: the statement fails, and the
  // images follow without anyone repainting the tree.
  {
    // The killer lives only inside this block, around the one long statement, which must fail with
    // EMyError.
    ConnectionKiller killer(conn->connectionId());
    EXPECT_THROW(conn->ExecSQL(QStringLiteral("select sleep(30)")), EMyError);
  }
  EXPECT_FALSE(conn->connected());
  EXPECT_EQ(t.db->imageIndex(), ImgDatabase);
  EXPECT_EQ(t.server->imageIndex(), ImgServer);
}

TEST(TreeOps, UnfilledItemsAndTheConnectHint) {
  SmallTree t;
  struct Case {
    const char* what;
    TTreeItem* item;
    bool needsFill;
  } cases[] = {
      {"server with databases listed", t.server, false},
      {"database with folders", t.db, false},
      {"tables folder with a table", t.tables, false},
      {"table", t.table, false},
      {"sql folder not filled", t.sql, true},
      {"root", t.model.root(), false},
  };
  // Items with children are filled; the empty sql folder needs filling; the root never does.
  for (const Case& c : cases) EXPECT_EQ(NeedsFill(c.item), c.needsFill) << c.what;
  t.sql->as<TSQLsNode>()->InitDone = true;
  EXPECT_FALSE(NeedsFill(t.sql));
  // Once InitDone is set the empty folder shows no expander.
  EXPECT_FALSE(t.model.hasChildren(t.model.indexOf(t.sql)));
  EXPECT_EQ(ConnectHint(t.model.root()), "");  // S is connected

  auto other = std::make_unique<TServerNode>();
  // A server without children needs filling and reports children, so the view offers an expander.
  TTreeItem* idle = t.model.addChild(t.model.root(), "Idle", std::move(other), ImgServer);
  EXPECT_TRUE(NeedsFill(idle));
  EXPECT_TRUE(t.model.hasChildren(t.model.indexOf(idle)));
  t.model.deleteItem(t.server);
  // With only the idle server left the hint appears; with no server at all it is empty again.
  EXPECT_EQ(ConnectHint(t.model.root()), "Double-click a server to connect.");
  t.model.deleteItem(idle);
  EXPECT_EQ(ConnectHint(t.model.root()), "");
}
