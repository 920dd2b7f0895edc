#pragma once
// A main window of the test's own (settings, program folder, scripted prompter) whose tree
// holds the test server: server item "S" / database item / "tables" / table items, with the
// database node's connection pointed at the test server.
#include "app/Settings.h"
#include "mainwindow/frmMain.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/PasswordStore.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "windows/data/ui/frmTable.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

class DataWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    main = std::make_unique<TfrmMain>();
    main->resize(1400, 1000);
    Settings().Idiotic = 0;
  }
  void TearDown() override {
    main.reset();
    TPasswordStore::setKeyringEnabled(true);
  }

  TMainState& state() { return main->state(); }
  TObjectWindowManager& windows() { return main->windows(); }
  const TestServer& server() { return TestServer::get(); }

  // A server item registered as name, with the test server's address and the given user.
  TTreeItem* addServer(const QString& name, const QString& user = {}, const QString& password = {}) {
    auto node = std::make_unique<TServerNode>();
    node->HostName = name;
    node->HostIP = server().host;
    node->HostPort = QString::number(server().port);
    node->HostUser = user.isEmpty() ? server().user : user;
    node->HostPass = user.isEmpty() ? server().password : password;
    node->RememberPass = true;
    return main->tree().addChild(main->tree().root(), name, std::move(node), ImgServer);
  }

  // A database item with its "tables" folder under the server item.
  TTreeItem* addDatabase(TTreeItem* serverItem, const QString& name) {
    auto node = std::make_unique<TDatabaseNode>();
    node->Name = name;
    auto* s = serverItem->as<TServerNode>();
    TMyConnection* c = node->Connection();
    c->setServer(s->HostIP);
    c->setPort(s->HostPort.toInt());
    c->setUsername(s->HostUser);
    c->setPassword(s->HostPass);
    c->setDatabase(name);
    TTreeItem* db = main->tree().addChild(serverItem, name, std::move(node), ImgDatabase);
    main->tree().addChild(db, "tables", std::make_unique<TTablesNode>(), ImgFolder);
    return db;
  }

  TTreeItem* addTable(TTreeItem* databaseItem, const QString& name, int count = 0) {
    TTreeItem* tables = databaseItem->child(0);
    auto node = std::make_unique<TTableNode>();
    node->Name = name;
    node->TreePath = ObjectPath(tables, "TTableNode", name);
    return main->tree().addChild(tables, name + "  (" + QString::number(count) + ")", std::move(node), ImgTable);
  }

  QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

  TempSettings settings;
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmMain> main;
};
