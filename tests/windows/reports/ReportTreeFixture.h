#pragma once
// The tree of a main window without a window (tree/TreeFixture.h) with the test server
// connected and databases opened (their reports folders filled from the test's own reports
// folder); the databases are dropped when the test ends.
#include "tree/TreeFixture.h"

#include "app/MemTable.h"
#include "db/MyQuery.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"
#include "windows/reports/ReportFiles.h"
#include "windows/reports/ReportParams.h"

#include <QFile>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

class ReportTreeFixture : public TreeFixture {
protected:
  void TearDown() override {
    for (const QString& db : cleanup_) {
      try {
        TestServer::get().exec("DROP DATABASE IF EXISTS `" + db + "`");
      } catch (...) {
      }
    }
    TreeFixture::TearDown();
  }

  // A fresh database, connected and opened in the tree; returns the database item.
  TTreeItem* open(const QString& db, const QStringList& statements = {}) {
    cleanup_ << db;
    TestServer::get().freshDatabase(db);
    if (!statements.isEmpty()) TestServer::get().exec(statements, db);
    if (!server) server = addServer();
    server->as<TServerNode>()->InitDone = false;
    EXPECT_TRUE(ConnectServer(state, server));
    TTreeItem* item = child(server, db);
    EXPECT_TRUE(item);
    if (item) {
      EXPECT_TRUE(OpenDatabase(state, item));
    }
    return item;
  }
  static TTreeItem* reports(TTreeItem* dbItem) { return child(dbItem, "reports"); }
  static TMyConnection* conn(TTreeItem* dbItem) { return dbItem->as<TDatabaseNode>()->Connection(); }
  QString reportsFolder() const { return Settings().ReportsFolder; }

  // The files of a report written as the program writes them, then the folder filled again;
  // returns the report's item.
  TTreeItem* addReport(TTreeItem* dbItem, const QString& name, const QStringList& sql,
                       const QList<QStringList>& params = {}, const QStringList& after = {}) {
    const QString base = ReportFiles::Base(reportsFolder(), reports(dbItem)->as<TReportsNode>()->TreePath, name);
    write(base + "rpt", "[GLOBAL]\r\nCreated=1/2/26 10:00:00\r\n");
    write(base + "sql", sql.join("\r\n").toUtf8() + "\r\n");
    if (!after.isEmpty()) write(base + "sqlafter", after.join("\r\n").toUtf8() + "\r\n");
    if (!params.isEmpty()) {
      TMemTable t = ReportParams::NewTable();
      for (const QStringList& p : params) ReportParams::AddRow(t, p.value(0), p.value(1), p.value(2), p.value(3));
      QString error;
      EXPECT_TRUE(ReportParams::WriteFile(base + "param", t, &error)) << error.toStdString();
    }
    return refill(dbItem, name);
  }
  // The reports folder filled again from the files; the item of the report named name.
  TTreeItem* refill(TTreeItem* dbItem, const QString& name) {
    TTreeItem* folder = reports(dbItem);
    tree().deleteChildren(folder);
    folder->as<TReportsNode>()->InitDone = false;
    FillReports(state, folder);
    return child(folder, name);
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  static QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  TTreeItem* server = nullptr;

private:
  QStringList cleanup_;
};
