#pragma once
// The tree of a main window without a window (tree/TreeFixture.h) with the test server
// connected, for the database, table and copy commands. Every database these tests make is
// called tdb_cmd_... and is dropped again when the test ends.
#include "tree/TreeFixture.h"

#include "QtPrinters.h"

#include "db/MyQuery.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

#include <QSet>

class CommandsFixture : public TreeFixture {
protected:
  void TearDown() override {
    for (const QString& db : cleanup_) {
      try {
        TestServer::get().exec("DROP DATABASE IF EXISTS " + QuoteIdent(db));
      } catch (...) {
      }
    }
    TreeFixture::TearDown();
  }

  static QString QuoteIdent(const QString& name) {
    QString n = name;
    return "`" + n.replace("`", "``") + "`";
  }

  // A fresh database on the test server, dropped after the test.
  void fresh(const QString& db, const QStringList& statements = {}) {
    const TestServer& ts = TestServer::get();
    dropAfter(db);
    ts.exec(QStringList{"DROP DATABASE IF EXISTS " + QuoteIdent(db), "CREATE DATABASE " + QuoteIdent(db)});
    if (!statements.isEmpty()) ts.exec(statements, db);
  }
  void dropAfter(const QString& db) { cleanup_ << db; }

  // The server item, connected (its databases listed).
  TTreeItem* connected() {
    if (!server) server = addServer();
    server->as<TServerNode>()->InitDone = false;
    EXPECT_TRUE(ConnectServer(state, server));
    return server;
  }

  TTreeItem* databaseItem(const QString& db) { return child(connected(), db); }

  // The database opened and its tables listed; returns the tables folder.
  TTreeItem* tablesOf(const QString& db) {
    if (!server) connected();
    TTreeItem* dbItem = child(server, db);
    if (!dbItem) {
      connected();
      dbItem = child(server, db);
    }
    EXPECT_TRUE(dbItem) << db.toStdString();
    if (!dbItem) return nullptr;
    EXPECT_TRUE(OpenDatabase(state, dbItem));
    TTreeItem* tables = child(dbItem, "tables");
    EXPECT_TRUE(RefreshTables(state, tables));
    return tables;
  }

  // The item of a table in a tables folder, by name.
  static TTreeItem* tableItem(TTreeItem* tables, const QString& name) {
    for (int i = 0; tables && i < tables->childCount(); ++i)
      if (auto* t = tables->child(i)->as<TTableNode>(); t && t->Name == name) return tables->child(i);
    return nullptr;
  }

  // Items under the server that are databases.
  QStringList databaseItems() const {
    QStringList out;
    for (int i = 0; server && i < server->childCount(); ++i)
      if (server->child(i)->as<TDatabaseNode>()) out << server->child(i)->text();
    return out;
  }

  static QStringList tablesOnServer(const QString& db) {
    QStringList names =
        TestServer::get().column("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = '" + db + "'");
    names.sort();
    return names;
  }
  static bool databaseExists(const QString& db) {
    return !TestServer::get().column("select SCHEMA_NAME from information_schema.SCHEMATA where SCHEMA_NAME = '" + db + "'").isEmpty();
  }
  // A connection of the test's own to the test server, without a default database.
  static void pointAtTestServer(TMyConnection& conn) {
    const TestServer& ts = TestServer::get();
    conn.setServer(ts.host);
    conn.setPort(ts.port);
    conn.setUsername(ts.user);
    conn.setPassword(ts.password);
  }
  static QString count(const QString& db, const QString& table) {
    return TestServer::get().value("select count(*) from " + QuoteIdent(db) + "." + QuoteIdent(table));
  }

  TTreeItem* server = nullptr;

private:
  QStringList cleanup_;
};
