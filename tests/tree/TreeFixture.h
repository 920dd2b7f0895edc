#pragma once
// A main-window state without a window: a recording window host, a settings store and program
// folder of the test's own, the scripted prompter, the keyring switched off, and a server item
// pointing at the test server. Records the statements the access layer sends.
#include "tree/MainState.h"
#include "app/Settings.h"
#include "app/WindowHost.h"
#include "db/MyConnection.h"
#include "db/MySQLMonitor.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/PasswordStore.h"
#include "tree/TreeModel.h"

#include <QDir>
#include <gtest/gtest.h>

// Records what the logic asked of the window side.
class FakeHost : public TWindowHost {
public:
  QStringList windows;  // open window captions
  QStringList calls;    // "table:<path>", "sql:<path>", "routine:<path>", "report:<path>:<fire>", "close:<caption>"

  bool hasWindow(const QString& caption) const override { return windows.contains(caption); }
  bool ActivateWindow(const QString& caption) override { return windows.contains(caption); }
  void closeWindow(const QString& caption) override {
    calls << QStringLiteral("close:") + caption;
    windows.removeOne(caption);
  }
  QStringList windowCaptions() const override { return windows; }
  void OpenTableWindow(TTreeItem* item) override { calls << QStringLiteral("table:") + TreePathOf(item->node()); }
  void OpenSqlWindow(TTreeItem* item) override { calls << QStringLiteral("sql:") + TreePathOf(item->node()); }
  void OpenRoutineWindow(TTreeItem* item) override { calls << QStringLiteral("routine:") + TreePathOf(item->node()); }
  void OpenReport(TTreeItem* item, int fire) override {
    calls << QStringLiteral("report:%1:%2").arg(TreePathOf(item->node())).arg(fire);
  }
};

// The statements sent while it lives.
class StatementLog : public QObject {
public:
  StatementLog() {
    connect(&TMySQLMonitor::instance(), &TMySQLMonitor::event, this, [this](TMySQLMonitor::Kind kind, const QString& text) {
      if (kind == TMySQLMonitor::Kind::Statement) statements << text;
    });
  }
  QStringList statements;
};

class TreeFixture : public ::testing::Test {
protected:
  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    TPasswordStore::resetFallbackNotice();
    state.setHost(&host);
    Settings().SQLFolder = settings.programFolder() + QStringLiteral("SQLsave/");
    Settings().ReportsFolder = settings.programFolder() + QStringLiteral("Reports/");
    QDir().mkpath(Settings().SQLFolder);
    QDir().mkpath(Settings().ReportsFolder);
  }
  void TearDown() override {
    state.tmpConn().setConnected(false);
    TPasswordStore::setKeyringEnabled(true);
  }

  TTreeModel& tree() { return state.tree(); }

  // A server item for the test server, password remembered.
  TTreeItem* addServer(const QString& caption = QStringLiteral("local")) {
    const TestServer& ts = TestServer::get();
    auto node = std::make_unique<TServerNode>();
    node->HostName = caption;
    node->HostIP = ts.host;
    node->HostPort = QString::number(ts.port);
    node->HostUser = ts.user;
    node->HostPass = ts.password;
    node->RememberPass = true;
    return tree().addChild(tree().root(), caption, std::move(node), ImgServer);
  }

  static TTreeItem* child(TTreeItem* parent, const QString& caption) {
    for (int i = 0; i < parent->childCount(); ++i)
      if (parent->child(i)->text() == caption) return parent->child(i);
    return nullptr;
  }
  static QStringList captions(const TTreeItem* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text();
    return out;
  }
  static int countKind(const TTreeItem* parent, const QString& kind) {
    int n = 0;
    for (int i = 0; i < parent->childCount(); ++i) n += parent->child(i)->kind() == kind;
    return n;
  }

  TempSettings settings;
  ScriptedPrompter prompter;
  FakeHost host;
  TMainState state;
};
