#pragma once
// A small tree for the SQL window tests (Ostrel / local / {shop, other} / tables, sql) and a
// window host that records what it was asked to do.
#include "tree/MainState.h"
#include "app/WindowHost.h"
#include "tree/Images.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

struct RecordingHost : TWindowHost {
  QStringList open;    // captions of the "open" windows
  QStringList closed;  // captions closed, in order
  std::vector<std::pair<QString, QString>> newSql;  // text, caption

  bool hasWindow(const QString& caption) const override { return open.contains(caption); }
  bool ActivateWindow(const QString& caption) override { return open.contains(caption); }
  void closeWindow(const QString& caption) override {
    closed << caption;
    open.removeOne(caption);
  }
  QStringList windowCaptions() const override { return open; }
  void OpenTableWindow(TTreeItem*) override {}
  void OpenSqlWindow(TTreeItem*) override {}
  void NewSqlWindow(const QString& text, const QString& caption) override { newSql.emplace_back(text, caption); }
  void OpenRoutineWindow(TTreeItem*) override {}
  void OpenReport(TTreeItem*, int) override {}
};

struct SqlTestTree {
  TMainState state;
  RecordingHost host;
  TTreeItem* server = nullptr;

  SqlTestTree() {
    state.setHost(&host);
    auto s = std::make_unique<TServerNode>();
    s->HostName = "local";
    server = state.tree().addChild(state.tree().root(), "local", std::move(s), ImgServer);
  }

  TTreeModel& tree() { return state.tree(); }

  // A database with its "tables" and "sql" folders; returns the database item.
  TTreeItem* addDatabase(const QString& name, bool sqlFilled = true) {
    auto d = std::make_unique<TDatabaseNode>();
    d->Name = name;
    TTreeItem* db = tree().addChild(server, name, std::move(d), ImgDatabase);
    tree().addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    auto sql = std::make_unique<TSQLsNode>();
    sql->TreePath = DatabasePrefix(db) + "sql";
    sql->InitDone = sqlFilled;
    tree().addChild(db, "sql", std::move(sql), ImgFolder);
    return db;
  }
  static TTreeItem* sqlFolder(TTreeItem* db) { return db->child(1); }
  static QStringList captions(TTreeItem* item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i) out << item->child(i)->text();
    return out;
  }
};
