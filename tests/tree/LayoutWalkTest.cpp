/*
 * Checks TLayoutWalker, which follows a saved dotted path such as
 * "root.server.database.tables.table  (n)." down the tree model, opening servers and databases
 * through a callback and reporting in a TWalkResult how far it got. Captions can contain dots
 * themselves, so the walker has to match whole captions and prefer the longest one. A table's "
 * (n)" row count does not have to match. The tests also check that a failed server or database
 * open is tried only once per walker, and that a table missing from its folder leads to a single
 * refill of that folder before it is reported gone.
 */
#include "tree/Images.h"
#include "tree/LayoutWalk.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <gtest/gtest.h>

namespace {

// Ostrel / 10.0.0.5, 10.0.0 / a.b, a / tables / t.x  (5), t  (2), report-ish; sql / q
struct DottedTree {
  TTreeModel model;
  QStringList opened;
  TTreeItem* server = nullptr;
  TTreeItem* shortServer = nullptr;
  TTreeItem* dbAB = nullptr;
  TTreeItem* tables = nullptr;

  DottedTree() {
    auto s = std::make_unique<TServerNode>();
    shortServer = model.addChild(model.root(), "10.0.0", std::make_unique<TServerNode>(), ImgServer);
    server = model.addChild(model.root(), "10.0.0.5", std::move(s), ImgServer);
    model.addChild(server, "a", std::make_unique<TDatabaseNode>(), ImgDatabase);
    dbAB = model.addChild(server, "a.b", std::make_unique<TDatabaseNode>(), ImgDatabase);
    tables = model.addChild(dbAB, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    model.addChild(tables, "t  (2)", std::make_unique<TTableNode>(), ImgTable);
    model.addChild(tables, "t.x  (5)", std::make_unique<TTableNode>(), ImgTable);
    TTreeItem* sql = model.addChild(dbAB, "sql", std::make_unique<TSQLsNode>(), ImgFolder);
    model.addChild(sql, "q", std::make_unique<TSQLNode>(), ImgFolder);
    model.addChild(dbAB, "triggers", std::make_unique<TTriggersNode>(), ImgFolder);
  }
  // The open callback only records each opened item's caption in order; it adds no children.
  TLayoutWalker walker() {
    return TLayoutWalker(model, [this](TTreeItem* item) { opened << item->text(); });
  }
};

}  // namespace

TEST(LayoutWalk, MatchesWholeCaptionsLongestFirst) {
  DottedTree t;
  struct Case {
    QString path;
    TWalkResult result;
    QString last;
  };
  // Cases that end on a folder, a vanished table, a vanished database or an unknown server show
  // which result each gives and which item the walk stopped on: the folder, the tables folder, the
  // server, or no item at all.
  const Case cases[] = {
      {"Ostrel.10.0.0.5.a.b.tables.t.x  (5).", TWalkResult::Opened, "t.x  (5)"},
      {"Ostrel.10.0.0.5.a.b.tables.t.x  (123).", TWalkResult::Opened, "t.x  (5)"},  // count changed
      {"Ostrel.10.0.0.5.a.b.tables.t  (0).", TWalkResult::Opened, "t  (2)"},
      {"Ostrel.10.0.0.5.a.b.sql.q.", TWalkResult::Opened, "q"},
      {"Other.10.0.0.5.a.b.sql.q.", TWalkResult::Opened, "q"},  // the root's caption is dropped
      {"Ostrel.10.0.0.5.a.b.triggers.", TWalkResult::NotAnObject, "triggers"},
      {"Ostrel.10.0.0.5.a.b.tables.gone  (1).", TWalkResult::ObjectGone, "tables"},
      {"Ostrel.10.0.0.5.zz.tables.t  (1).", TWalkResult::DatabaseGone, "10.0.0.5"},
      {"Ostrel.10.9.9.9.a.tables.t  (1).", TWalkResult::ServerNotRegistered, ""},
  };
  // Each case starts from an empty list and a new walker, so what one walker remembers about
  // earlier tries cannot change the next case.
  for (const Case& c : cases) {
    t.opened.clear();
    TTreeItem* item = nullptr;
    TLayoutWalker w = t.walker();
    EXPECT_EQ(w.walk(c.path, &item), c.result) << c.path.toStdString();
    EXPECT_EQ(item ? item->text() : QString(), c.last) << c.path.toStdString();
    if (c.result == TWalkResult::Opened) {
      EXPECT_EQ(t.opened.first(), "10.0.0.5") << c.path.toStdString();
    }
  }
  TTreeItem* item = nullptr;
  EXPECT_EQ(t.walker().walk("Ostrel.10.0.0.5.a.b.tables.t.x  (5).", &item), TWalkResult::Opened);
  // NodePath of the found item rebuilds the same path, trailing dot included, so walking a path
  // and building one from an item agree on the form.
  EXPECT_EQ(NodePath(item), "Ostrel.10.0.0.5.a.b.tables.t.x  (5).");
}

TEST(LayoutWalk, OneTryPerServerAndDatabase) {
  TTreeModel model;
  TTreeItem* server = model.addChild(model.root(), "S", std::make_unique<TServerNode>(), ImgServer);
  int opens = 0;
  // A server that has no databases after its open counts as a failed server.
  TLayoutWalker walker(model, [&](TTreeItem*) { ++opens; });  // the connect is declined: no databases
  EXPECT_EQ(walker.walk("Ostrel.S.D.tables.a  (1)."), TWalkResult::ServerFailed);
  EXPECT_EQ(walker.walk("Ostrel.S.D.tables.b  (1)."), TWalkResult::ServerFailed);
  EXPECT_EQ(walker.walk("Ostrel.S.E.sql.q."), TWalkResult::ServerFailed);
  // Three walks and a single open: the walker remembers the failed server, even for a path through
  // another database.
  EXPECT_EQ(opens, 1);

  model.addChild(server, "D", std::make_unique<TDatabaseNode>(), ImgDatabase);
  // A second walker is needed because the first remembers the failed server; dbOpens counts only
  // the opens of database items, using kind().
  int dbOpens = 0;
  TLayoutWalker second(model, [&](TTreeItem* item) { dbOpens += item->kind() == "TDatabaseNode"; });
  EXPECT_EQ(second.walk("Ostrel.S.D.tables.a  (1)."), TWalkResult::DatabaseFailed);
  EXPECT_EQ(second.walk("Ostrel.S.D.sql.q."), TWalkResult::DatabaseFailed);
  EXPECT_EQ(dbOpens, 1);
}

TEST(LayoutWalk, HiddenTableFoundAfterOneRefill) {
  TTreeModel model;
  TTreeItem* server = model.addChild(model.root(), "S", std::make_unique<TServerNode>(), ImgServer);
  TTreeItem* db = model.addChild(server, "D", std::make_unique<TDatabaseNode>(), ImgDatabase);
  TTreeItem* tables = model.addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
  int refills = 0;
  // The refill callback adds the table only while the folder is empty, so refilling a folder twice
  // never makes a second copy.
  TLayoutWalker walker(model, [](TTreeItem*) {}, [&](TTreeItem* folder) {
    ++refills;
    if (folder->childCount() == 0) model.addChild(folder, "hidden  (3)", std::make_unique<TTableNode>(), ImgTable);
  });
  // The first walk refills once and finds the table, the second finds it without a refill, and
  // "gone" refills once more and still misses it, which gives 2 refills and 1 child.
  EXPECT_EQ(walker.walk("Ostrel.S.D.tables.hidden  (3)."), TWalkResult::Opened);
  EXPECT_EQ(walker.walk("Ostrel.S.D.tables.hidden  (3)."), TWalkResult::Opened);
  EXPECT_EQ(walker.walk("Ostrel.S.D.tables.gone  (3)."), TWalkResult::ObjectGone);
  EXPECT_EQ(refills, 2);
  EXPECT_EQ(tables->childCount(), 1);
}
