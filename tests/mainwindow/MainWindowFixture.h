#pragma once
// A main window built on a settings store, program folder and data folder of the test's own,
// with the scripted prompter and the keyring switched off. Registrations written before
// build() are loaded by it, as at a real start.
#include "app/HistoryLog.h"
#include "app/Settings.h"
#include "tree/ui/ObjectWindow.h"
#include "mainwindow/frmMain.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "tree/Images.h"
#include "tree/PasswordStore.h"
#include "tree/TreeModel.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

// The smallest object window: a plain window of a given kind.
class TTestWindow : public TObjectWindow {
public:
  explicit TTestWindow(TWindowKind kind) : TObjectWindow(kind) {
    new QLabel(QStringLiteral("contents"), this);
    resize(320, 200);
  }
};

class MainWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    TPasswordStore::resetFallbackNotice();
    THistoryLog::instance().clear();
  }
  void TearDown() override {
    main.reset();
    TPasswordStore::setKeyringEnabled(true);
  }

  TfrmMain& build() {
    main = std::make_unique<TfrmMain>();
    return *main;
  }

  // A table item under server / database / "tables", with its TreePath.
  TTreeItem* addTable(const QString& server, const QString& table) {
    TTreeModel& tree = main->tree();
    TTreeItem* s = nullptr;
    for (int i = 0; i < tree.root()->childCount(); ++i)
      if (tree.root()->child(i)->text() == server) s = tree.root()->child(i);
    if (!s) {
      auto node = std::make_unique<TServerNode>();
      node->HostName = server;
      s = tree.addChild(tree.root(), server, std::move(node), ImgServer);
      auto db = std::make_unique<TDatabaseNode>();
      db->Name = "db";
      TTreeItem* d = tree.addChild(s, "db", std::move(db), ImgDatabase);
      tree.addChild(d, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    }
    TTreeItem* tables = s->child(0)->child(0);
    auto t = std::make_unique<TTableNode>();
    t->Name = table;
    t->TreePath = server + ".db." + table;
    return tree.addChild(tables, table + "  (3)", std::move(t), ImgTable);
  }

  template <class Node>
  TTreeItem* addObject(const QString& path, int image) {
    auto n = std::make_unique<Node>();
    n->TreePath = path;
    return main->tree().addChild(main->tree().root(), path, std::move(n), image);
  }

  TObjectWindow* open(TTreeItem* item, TWindowKind kind, int* created = nullptr) {
    return main->OpenObjectWindow(item, [kind, created]() -> TObjectWindow* {
      if (created) ++*created;
      return new TTestWindow(kind);
    });
  }

  TempSettings settings;
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmMain> main;
};
