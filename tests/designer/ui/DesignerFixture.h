/*
 * Routes every modal designer dialog through a replaceable runner, so each test answers dialogs
 * from a queue instead of a user. SetUp installs the runner, builds the designer and gives it a
 * design pointing at the test server. freshDatabase then builds the database and the tree the
 * designer reads tables from, and tableItem adds one table to that tree. MakeTable builds a design
 * table without any server, for tests that only need the canvas.
 */
#pragma once
// A designer window on the test server: settings and program folder of the test's own, the
// scripted prompter, designer dialogs answered by queued handlers, a small tree with a
// database item whose connection points at the test database, and that database made fresh.
#include "tree/MainState.h"
#include "app/Settings.h"
#include "designer/StructureRows.h"
#include "designer/ui/DesignTableItem.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/frmDBDesigner.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/PasswordStore.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Lets Google Test print QString and QStringList values readably in failure messages; a list is
// joined with bars.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join("|").toStdString() << ']'; }

class DesignerFixture : public ::testing::Test {
protected:
  static constexpr const char* kDb = "tdb_designer";

  void SetUp() override {
    TPasswordStore::setKeyringEnabled(false);
    Settings().Idiotic = 1;
    // The runner records every dialog title, even unanswered ones, and rejects a dialog when no
    // handler is queued. Each handler is taken off the queue before it runs, so it can queue a
    // handler for a dialog opened from inside its own dialog.
    previousRunner_ = setDesignerDialogRunner([this](QDialog& d) {
      dialogsShown << d.windowTitle();
      if (dialogs.empty()) return int(QDialog::Rejected);
      auto handler = std::move(dialogs.front());
      dialogs.pop_front();
      return handler(d);
    });
    // The designer is built after the runner is installed, so any dialog it opens already goes
    // through the queue.
    designer = std::make_unique<TfrmDBDesigner>(state);
    designer->resize(1000, 700);
    TDesign d;
    d.Name = "test";
    const TestServer& ts = TestServer::get();
    d.Host = ts.host;
    d.Database = kDb;
    d.User = ts.user;
    d.Pass = ts.password;
    d.Port = QString::number(ts.port);
    // Confirm starts off; tests that want confirmation dialogs turn it on themselves.
    d.Confirm = false;
    designer->setNewDesign(d);
  }
  void TearDown() override {
    // The designer is destroyed first, while the test's runner is still in place. Then the earlier
    // runner and the keyring are restored, in reverse order of SetUp.
    designer.reset();
    setDesignerDialogRunner(std::move(previousRunner_));
    TPasswordStore::setKeyringEnabled(true);
  }

  // The test database with these statements, and a tree item for each table named.
  void freshDatabase(const QStringList& statements) {
    const TestServer& ts = TestServer::get();
    // Drops and recreates the database and runs the statements in it before any tree item refers
    // to it.
    ts.freshDatabase(kDb);
    ts.exec(statements, kDb);
    auto s = std::make_unique<TServerNode>();
    s->HostName = "local";
    TTreeItem* server = state.tree().addChild(state.tree().root(), "local", std::move(s), ImgServer);
    auto db = std::make_unique<TDatabaseNode>();
    db->Name = kDb;
    // The database node gets its own connection to the test database, using the test server's
    // credentials.
    auto conn = std::make_unique<TMyConnection>();
    conn->setServer(ts.host);
    conn->setPort(ts.port);
    conn->setUsername(ts.user);
    conn->setPassword(ts.password);
    conn->setDatabase(kDb);
    db->setConnection(std::move(conn));
    dbItem = state.tree().addChild(server, kDb, std::move(db), ImgDatabase);
    tablesItem = state.tree().addChild(dbItem, "tables", std::make_unique<TTablesNode>(), ImgFolder);
  }
  TTreeItem* tableItem(const QString& name) {
    // The node's Name is the plain table name, while the tree caption adds a "  (0)" suffix.
    auto t = std::make_unique<TTableNode>();
    t->Name = name;
    return state.tree().addChild(tablesItem, name + "  (0)", std::move(t), ImgTable);
  }

  // A table built in memory: columns id, name, ... with Order 1..n.
  static std::shared_ptr<TDesignTable> MakeTable(int id, const QString& name, const QStringList& columns, QRect geometry) {
    // Geometry is copied into the table's stored position and size. Each column gets Order i + 1
    // and type int(11), and only the first is marked Primary.
    auto t = std::make_shared<TDesignTable>();
    t->TableIdentifier = id;
    t->TableName = name;
    t->TableX = geometry.x();
    t->TableY = geometry.y();
    t->TableW = geometry.width();
    t->TableH = geometry.height();
    InitStructureFields(t->mdStruct);
    for (int i = 0; i < columns.size(); ++i)
      t->mdStruct.appendRow({QVariant(), i + 1, columns[i], "int(11)", "", QVariant(), i == 0, ""});
    AddExtraField(t->mdStruct);
    return t;
  }

  // settings is declared first, so it is constructed before and destroyed after the state and the
  // designer.
  TempSettings settings;
  ScriptedPrompter prompter;
  TMainState state;
  std::unique_ptr<TfrmDBDesigner> designer;
  // Handlers for the next dialogs, used front first; each returns the dialog's result code.
  std::deque<std::function<int(QDialog&)>> dialogs;
  // Titles of every dialog the runner saw, in order, including rejected and unanswered ones.
  QStringList dialogsShown;
  // Both stay null until freshDatabase builds the tree.
  TTreeItem* dbItem = nullptr;
  TTreeItem* tablesItem = nullptr;

private:
  // The runner that was in place before SetUp; TearDown puts it back.
  TDesignerDialogRunner previousRunner_;
};
