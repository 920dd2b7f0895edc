/*
 * Supplies the names of databases, tables and columns for an SQL window. Names come first from the
 * object tree, where the window's database item sits under its server item. Otherwise a query runs
 * on the window's connection, but only when it is connected, not busy, and no run is active.
 * Non-empty query results are cached per database or per database and table; empty or failed
 * results are not kept, so they are tried again next time.
 */
#include "windows/sql/ui/SqlWindowNames.h"

#include "db/MyConnection.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "tree/MainState.h"
#include "tree/Nodes.h"

QStringList TfrmSql::TWindowNames::databases() {
  QStringList out;
  TTreeItem* mine = databaseItem();
  if (TTreeItem* server = mine ? mine->parentItem() : nullptr)
    for (int i = 0; i < server->childCount(); ++i)
      if (auto* db = server->child(i)->as<TDatabaseNode>()) out << db->Name;
  // With no server item in the tree, the working database, if set, is the only one offered.
  if (out.isEmpty() && !w_.run_.workingDatabase().isEmpty()) out << w_.run_.workingDatabase();
  return out;
}

QStringList TfrmSql::TWindowNames::tables(const QString& database) {
  if (database.isEmpty()) return {};
  // A filled tables folder in the tree takes precedence over the cache, so the tree's current list
  // is used.
  if (std::optional<QStringList> listed = listedTables(database)) return *listed;
  auto it = tables_.find(database);
  if (it != tables_.end()) return *it;
  std::optional<QStringList> read = column(QStringLiteral("show tables from ") + QuoteName(database));
  if (!read || read->isEmpty()) return read.value_or(QStringList());
  return *tables_.insert(database, *read);
}

QStringList TfrmSql::TWindowNames::columns(const QString& database, const QString& table) {
  if (database.isEmpty() || table.isEmpty()) return {};
  // A NUL between the two names keeps pairs such as "a" and "bc" apart from "ab" and "c".
  const QString key = database + QChar(0) + table;
  auto it = columns_.find(key);
  if (it != columns_.end()) return *it;
  std::optional<QStringList> read =
      column(QStringLiteral("show columns from ") + QuoteName(database) + u'.' + QuoteName(table));
  if (!read || read->isEmpty()) return read.value_or(QStringList());
  return *columns_.insert(key, *read);
}

TTreeItem* TfrmSql::TWindowNames::databaseItem() const {
  TDatabaseNode* node = w_.database_;
  // The search goes at most three levels below the root.
  return node ? find(w_.state_.tree().root(), node, 3) : nullptr;
}

TTreeItem* TfrmSql::TWindowNames::find(TTreeItem* item, const TNode* node, int depth) {
  for (int i = 0; i < item->childCount(); ++i) {
    TTreeItem* child = item->child(i);
    if (child->node() == node) return child;
    if (depth > 1)
      if (TTreeItem* found = find(child, node, depth - 1)) return found;
  }
  return nullptr;
}

std::optional<QStringList> TfrmSql::TWindowNames::listedTables(const QString& database) const {
  TTreeItem* mine = databaseItem();
  TTreeItem* server = mine ? mine->parentItem() : nullptr;
  if (!server) return std::nullopt;
  for (int d = 0; d < server->childCount(); ++d) {
    auto* db = server->child(d)->as<TDatabaseNode>();
    if (!db || db->Name != database) continue;
    for (int f = 0; f < server->child(d)->childCount(); ++f) {
      TTreeItem* folder = server->child(d)->child(f);
      auto* tables = folder->as<TTablesNode>();
      // A tables folder not yet filled is skipped; if no filled one is found, the caller falls
      // back to a query.
      if (!tables || !tables->InitDone) continue;
      QStringList out;
      for (int t = 0; t < folder->childCount(); ++t)
        if (auto* table = folder->child(t)->as<TTableNode>()) out << table->Name;
      return out;
    }
  }
  return std::nullopt;
}

std::optional<QStringList> TfrmSql::TWindowNames::column(const QString& sql) {
  TMyConnection* c = w_.connection();
  // No query is sent while a run is active or the connection is busy; the caller then gets an
  // empty, uncached list.
  if (!c || !c->connected() || w_.running_ || c->busy()) return std::nullopt;
  QStringList out;
  try {
    TMyQuery q(c);
    q.Open(sql);
    // Only the first column of each row is read.
    for (int r = 0; r < q.rowCount(); ++r) out << q.cellText(r, 0);
  } catch (const EMyError&) {
    return QStringList();  // not kept: the table may be made later
  }
  return out;
}
