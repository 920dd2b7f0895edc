/*
 * Adds routine-test helpers on top of the tree fixture. open() creates a database on the test
 * server, either empty or loaded from the realistic fixture, runs any setup statements, connects
 * one shared server node and opens the database item. folder() fills a triggers, procedures or
 * functions folder the first time it is asked for. showCreate and triggerOrder read the server's
 * own view of the objects, so test expectations do not depend on the tree. Every database named in
 * open() is dropped in TearDown.
 */
#pragma once
// The tree of a main window without a window (tree/TreeFixture.h) with the test server
// connected and a database tdb_rout... opened; dropped when the test ends.
#include "tree/TreeFixture.h"

#include "db/MyQuery.h"
#include "routines/RoutineDefinition.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

// These PrintTo overloads let gtest print QString and QStringList values in failure messages; a
// list is shown joined by "|" inside square brackets.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

class RoutineFixture : public TreeFixture {
protected:
  void TearDown() override {
    for (const QString& db : cleanup_) {
      // Errors are swallowed so that one failed drop does not stop the remaining drops or the base
      // fixture's teardown.
      try {
        TestServer::get().exec("DROP DATABASE IF EXISTS `" + db + "`");
      } catch (...) {
      }
    }
    TreeFixture::TearDown();
  }

  // A fresh database, connected and opened in the tree; returns the database item.
  TTreeItem* open(const QString& db, const QStringList& statements = {}, bool realistic = false) {
    // The name is recorded before the database is created, so it is still dropped if creation or
    // loading throws.
    cleanup_ << db;
    if (realistic) TestServer::get().loadRealistic(db);
    else TestServer::get().freshDatabase(db);
    if (!statements.isEmpty()) TestServer::get().exec(statements, db);
    // The server node is added once and reused by later open() calls in the same test.
    if (!server) server = addServer();
    // Clearing InitDone makes ConnectServer initialise a server node kept from an earlier open()
    // call again, so the new database can be listed under it.
    server->as<TServerNode>()->InitDone = false;
    EXPECT_TRUE(ConnectServer(state, server));
    TTreeItem* item = child(server, db);
    EXPECT_TRUE(item);
    if (item) {
      EXPECT_TRUE(OpenDatabase(state, item));
    }
    return item;
  }
  TTreeItem* folder(TTreeItem* dbItem, const QString& caption) {
    TTreeItem* f = child(dbItem, caption);
    // Only a folder node that is not yet initialised is filled; any caption other than "triggers"
    // or "procedures" is filled as functions.
    if (f && f->as<TFolderNode>() && !f->as<TFolderNode>()->InitDone) {
      if (caption == "triggers") FillTriggers(state, f);
      else if (caption == "procedures") FillProcedures(state, f);
      else FillFunctions(state, f);
    }
    return f;
  }
  TMyConnection* conn(TTreeItem* dbItem) { return dbItem->as<TDatabaseNode>()->Connection(); }

  // SHOW CREATE ...: the statement and the sql_mode, on a connection of its own.
  static QStringList showCreate(const QString& kind, const QString& db, const QString& name) {
    const TestServer& ts = TestServer::get();
    TMyConnection c;
    c.setServer(ts.host);
    c.setPort(ts.port);
    c.setUsername(ts.user);
    c.setPassword(ts.password);
    TMyQuery q(&c);
    q.Open("show create " + kind + " `" + db + "`.`" + name + "`");
    if (q.rowCount() == 0) return {};
    // Column 2 comes first, then column 1; when there is no row the result is an empty list.
    return {q.cellText(0, 2), q.cellText(0, 1)};
  }
  static QStringList triggerOrder(const QString& db, const QString& table) {
    // Rows are sorted by timing, then event, then action_order, which gives the order the server
    // runs the triggers for each event.
    return TestServer::get().column("select trigger_name from information_schema.triggers where trigger_schema = '" + db +
                                    "' and event_object_table = '" + table + "' order by action_timing, "
                                    "event_manipulation, action_order");
  }

  TTreeItem* server = nullptr;

private:
  QStringList cleanup_;
};
