// Connecting a server and listing its databases; opening a database with its six folders.
#include "app/Options.h"
#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/PasswordStore.h"
#include "tree/ServerRegistry.h"
#include "tree/TreeFill.h"
#include "tree/TreeFillParts.h"
#include "tree/TreeOps.h"

namespace {

// The password prompt of a server whose password is not remembered. The typed password is
// written to the registration with the box's choice; the node keeps RememberPass as it was, so
// the next connect in this run asks again. False when the user cancelled.
bool AskPassword(TServerNode& server) {
  TTextInputRequest request;
  request.caption = QStringLiteral("Password");
  request.masked = true;
  request.showRemember = true;
  request.remember = false;
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted) return false;
  server.HostPass = answer.value;
  // The registration is written only while it is still the one this run read: another
  // running copy may have removed it or put a new server under its number.
  if (!server.HostRegNumber.isEmpty() && !RegistrationChangedElsewhere(server)) {
    WriteServerCredentials(server.HostRegNumber, server.HostUser, server.HostPass,
                           answer.remember && TPasswordStore::mayRemember());
    // The new stamp marks this write as the run's own, so later checks do not take it for a change
    // by another copy.
    server.RegStamp = RegistrationStamp(server.HostRegNumber);
  }
  ReportSettingsSaveProblem();
  return true;
}

}  // namespace

// Copies the server's address, user, password, compression and link settings into a connection; an
// empty database name points it at the server alone.
void PointAtServer(TMyConnection& conn, const TServerNode& server, const QString& database) {
  conn.setServer(server.HostIP);
  conn.setDatabase(database);
  conn.setUsername(server.HostUser);
  conn.setPort(PortFromText(server.HostPort));
  conn.setPassword(server.HostPass);
  conn.setCompress(server.Compresion);
  conn.setLink(server.Link);
}

bool ConnectServer(TMainState& state, TTreeItem* serverItem) {
  TServerNode* server = serverItem ? serverItem->as<TServerNode>() : nullptr;
  if (!server) return false;
  TTreeModel& tree = state.tree();
  if (server->InitDone) {
    tree.expand(serverItem);
    return true;
  }
  // A server without a remembered password asks on every connect; cancelling leaves it
  // unconnected.
  if (!server->RememberPass && !AskPassword(*server)) return false;

  bool ok = true;
  bool anyHidden = false;
  bool allAdded = true;
  try {
    TMyConnection& conn = state.tmpConn();
    // The shared temporary connection is closed first so the new settings take effect when it
    // opens again.
    conn.setConnected(false);
    PointAtServer(conn, *server, QString());
    conn.setConnected(true);

    // The major version decides later whether OpenDatabase fills the procedures and functions
    // folders.
    server->VersionStr = conn.serverVersion();
    server->VersionNum = conn.serverMajorVersion();

    TMyQuery q(&conn);
    q.Open(QStringLiteral("show databases;"));
    for (int row = 0; row < q.rowCount(); ++row) {
      const QString name = q.cellText(row, 0);
      // Databases already in the tree stay as they are; a refresh only adds new ones and never
      // removes vanished ones.
      if (HasChildWithText(serverItem, name)) continue;
      const TAddDatabaseResult added = AddDatabaseNode(state, serverItem, name);
      if (added == TAddDatabaseResult::Hidden) anyHidden = true;
      if (added != TAddDatabaseResult::Added) allAdded = false;
    }
  } catch (const EMyError& e) {
    ok = false;
    ShowError(QStringLiteral("ERROR!\r\n\r\nCan't connect to server!\r\n\r\n") + e.message());
  }

  // The force-show item is rebuilt from scratch each time and exists only while some database is
  // hidden.
  RemoveForceShow(tree, serverItem);
  server->HasForceNode = anyHidden;
  if (anyHidden) AddForceShowItem(tree, serverItem, QStringLiteral("Database"));

  // Hidden or failed databases keep InitDone false, so the next expand connects and lists again.
  // ForceShowAll is cleared so a show-all request covers this one fill.
  server->InitDone = ok && allAdded;
  tree.expand(serverItem);
  state.ForceShowAll = false;
  tree.repaint();
  return ok;
}

// Adds one database node with its own connection set to that database. Returns Hidden when the
// path is on the hidden list and no show-all is in force, and Failed on any exception.
TAddDatabaseResult AddDatabaseNode(TMainState& state, TTreeItem* serverItem, const QString& name) {
  TServerNode* server = serverItem ? serverItem->as<TServerNode>() : nullptr;
  if (!server) return TAddDatabaseResult::Failed;
  const QString path = NodePath(serverItem) + name;
  // The hidden list is keyed by the server's node path followed by the database name.
  if (!state.ForceShowAll && state.mdTableShow.IsHidden(path)) return TAddDatabaseResult::Hidden;
  try {
    auto node = std::make_unique<TDatabaseNode>();
    node->Name = name;
    PointAtServer(*node->Connection(), *server, name);
    state.tree().addChild(serverItem, name, std::move(node), ImgDatabase);
    state.mdTableShow.RecordFirstSeen(path);
    return TAddDatabaseResult::Added;
  } catch (...) {
    return TAddDatabaseResult::Failed;
  }
}

bool OpenDatabase(TMainState& state, TTreeItem* databaseItem) {
  TDatabaseNode* database = databaseItem ? databaseItem->as<TDatabaseNode>() : nullptr;
  if (!database) return false;
  TTreeModel& tree = state.tree();
  if (database->InitDone) {
    tree.expand(databaseItem);
    return true;
  }

  bool ok = false;
  try {
    database->Connection()->setConnected(true);
    ok = true;
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't connect to the database! [") + database->Name + QStringLiteral("]"));
  }

  if (ok) {
    std::vector<TTreeItem*> added;
    try {
      // Each folder gets its TreePath as the database prefix plus its caption, and is recorded in
      // added for the rollback below.
      const QString prefix = DatabasePrefix(databaseItem);
      auto folder = [&](std::unique_ptr<TNode> node, const QString& caption) {
        if (auto* f = qobject_cast<TFolderNode*>(node.get())) f->TreePath = prefix + caption;
        added.push_back(tree.addChild(databaseItem, caption, std::move(node), ImgFolder));
        return added.back();
      };
      folder(std::make_unique<TTablesNode>(), QStringLiteral("tables"));
      TTreeItem* sqlItem = folder(std::make_unique<TSQLsNode>(), QStringLiteral("sql"));
      TTreeItem* reportsItem = folder(std::make_unique<TReportsNode>(), QStringLiteral("reports"));
      folder(std::make_unique<TTriggersNode>(), QStringLiteral("triggers"));
      TTreeItem* proceduresItem = folder(std::make_unique<TProceduresNode>(), QStringLiteral("procedures"));
      TTreeItem* functionsItem = folder(std::make_unique<TFunctionsNode>(), QStringLiteral("functions"));

      // Only the sql and reports folders, and on servers of version 5 or later the procedures and
      // functions folders, are filled while opening.
      FillSqlObjects(state, sqlItem);
      FillReports(state, reportsItem);
      const TServerNode* server = ServerNodeOf(databaseItem);
      if (server && server->VersionNum >= 5) {
        FillProcedures(state, proceduresItem);
        FillFunctions(state, functionsItem);
      }
      // The path is recorded only after every folder was added and filled.
      state.mdTableShow.RecordShown(NodePath(databaseItem->parentItem()) + database->Name);
    } catch (...) {
      ok = false;
      // The folders of a failed open go again, so the next double-click does not add a
      // second set.
      for (auto it = added.rbegin(); it != added.rend(); ++it) tree.deleteItem(*it);
      ShowError(QStringLiteral("Can't create database objects!"));
    }
  }

  database->InitDone = ok;
  tree.expand(databaseItem);
  tree.repaint();
  return ok;
}

// Reconnects the server above the current node; a server without a remembered password asks for it
// again.
void acRefreshDatabasesExecute(TMainState& state) {
  TTreeItem* item = FindAncestorOfKind(state.CurrentNode, QStringLiteral("TServerNode"));
  if (!item) return;
  item->as<TServerNode>()->InitDone = false;
  ConnectServer(state, item);
}
