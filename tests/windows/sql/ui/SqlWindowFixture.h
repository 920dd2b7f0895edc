#pragma once
// The SQL window tests' main-window stand-in (shared by the window's test files).
#include "../SqlTestTree.h"

#include "app/HistoryLog.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "app/ui/BottomPanel.h"
#include "tree/ui/ObjectWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"
#include "windows/sql/ui/SqlWindows.h"
#include "windows/sql/ui/frmSql.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

// A main-window stand-in: the client area, the Window menu and the bottom strip, over the
// test tree; the database "tdb_sql_win" on the test server.
struct SqlWindowTest : ::testing::Test {
  // Its programFolder() gives the base of the SQL save folder built in SetUp.
  TempSettings temp;
  ScriptedPrompter prompts;
  SqlTestTree t;
  // Parent of the area, the menu and the strip widget, so Qt deletes them together with the frame.
  QWidget frame;
  QMdiArea* area = nullptr;
  QMenu* menu = nullptr;
  QAction* fixed = nullptr;
  QWidget* stripWidget = nullptr;
  TmyBottomPanelManager* strip = nullptr;
  // Declared after frame, so it is destroyed first, while the area, menu and strip it was given
  // still exist.
  std::unique_ptr<TObjectWindowManager> windows;
  TTreeItem* db = nullptr;
  TTreeItem* sql = nullptr;
  QString dir;

  void SetUp() override {
    const TestServer& s = TestServer::get();
    s.freshDatabase("tdb_sql_win");
    // The folder name ends in "/", so tests append file names such as
    // "local.tdb_sql_win.sql.q1.sql" directly.
    dir = temp.programFolder() + "SQLsave/";
    QDir().mkpath(dir);
    Settings().SQLFolder = dir;

    db = t.addDatabase("tdb_sql_win");
    sql = SqlTestTree::sqlFolder(db);
    // The connection is set up before any window opens, so every window from newWindow runs
    // against the test server.
    TMyConnection* c = db->as<TDatabaseNode>()->Connection();
    c->setServer(s.host);
    c->setPort(s.port);
    c->setUsername(s.user);
    c->setPassword(s.password);
    c->setDatabase("tdb_sql_win");

    frame.resize(1000, 800);
    area = new QMdiArea(&frame);
    area->resize(1000, 760);
    menu = new QMenu(&frame);
    fixed = menu->addAction("Close all");
    stripWidget = new QWidget(&frame);
    stripWidget->resize(1000, 24);
    strip = new TmyBottomPanelManager(stripWidget, TmyBottomPanelManager::kDefaultButtonWidth, &frame);
    windows = std::make_unique<TObjectWindowManager>(area, menu, fixed, strip, &t.tree());
    // The history log is process-wide, so it is cleared here; tests that compare the whole of
    // lines() see only their own entries.
    THistoryLog::instance().clear();
  }
  void TearDown() override {
    for (QMdiSubWindow* sub : area->subWindowList()) {
      // Each object window's close notification is suppressed before its frame is deleted.
      if (auto* w = qobject_cast<TObjectWindow*>(sub->widget())) w->suppressCloseNotification();
      delete sub;
    }
  }

  TfrmSql* newWindow(const QString& text = {}) {
    // NewSqlWindow reads its database from the current node. The caption "SQL" is what the save
    // question later names.
    t.state.CurrentNode = db;
    return NewSqlWindow(t.state, *windows, text, "SQL");
  }
  TTreeItem* item(const QString& caption) const {
    // A linear search by caption. It returns nullptr when nothing matches, which tests use to
    // check that an item was removed.
    for (int i = 0; i < sql->childCount(); ++i)
      if (sql->child(i)->text() == caption) return sql->child(i);
    return nullptr;
  }
};
