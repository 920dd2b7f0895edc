// Listing the tables of a database with their record counts.
#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "db/MyError.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeFillParts.h"
#include "tree/TreeOps.h"


QString TableCaption(const QString& name, const QString& countText) {
  return name + QStringLiteral("  (") + countText + QStringLiteral(")");
}

TTreeItem* AddTableItem(TMainState& state, TTreeItem* tablesItem, const QString& name, const QString& countText,
                        bool isView) {
  auto node = std::make_unique<TTableNode>();
  node->Name = name;
  node->IsView = isView;
  node->TreePath = ObjectPath(tablesItem, QStringLiteral("TTableNode"), name);
  TTreeItem* item =
      state.tree().addChild(tablesItem, TableCaption(name, countText), std::move(node), isView ? ImgView : ImgTable);
  state.mdTableShow.RecordFirstSeen(NodePath(tablesItem) + name);
  return item;
}

// Counts name their database (Qualified): the connection is shared with SQL windows, whose
// "use" may point it elsewhere.
QString CombinedCountSql(const QString& database, const QStringList& names, TMyConnection* conn) {
  QString sql;
  for (const QString& name : names) {
    if (!sql.isEmpty()) sql += QStringLiteral(" UNION ");
    sql += QStringLiteral("select ") + QuoteValue(name, conn) + QStringLiteral(" as TblName, COUNT(*) as TblRecCount from ") +
           Qualified(database, name) + QStringLiteral(" ");
  }
  return sql;
}

namespace {

// One table's count on a query of its own; "unknown" when it cannot be counted.
QString CountOne(TMyConnection* conn, const QString& sql) {
  try {
    TMyQuery q(conn);
    q.Open(sql);
    return q.rowCount() > 0 ? q.cellText(0, 0) : QStringLiteral("unknown");
  } catch (const EMyError&) {
    return QStringLiteral("unknown");
  }
}

// Moves the bar of the progress window. Every row moves it, but a repaint is asked for only
// when the bar visibly advances (at most kSteps times), so a folder of thousands of tables is
// not slowed down by thousands of repaints of an unchanged bar.
class TProgressBarSteps {
public:
  static constexpr int kSteps = 200;
  TProgressBarSteps(TProgress& progress, int max) : progress_(progress), max_(max) {}
  void setPosition(int pos) {
    const int step = max_ > 0 ? int(qint64(pos) * kSteps / max_) : 0;
    if (step == lastStep_ && pos != 0 && pos != max_) return;
    lastStep_ = step;
    progress_.setPosition(pos);
  }

private:
  TProgress& progress_;
  int max_;
  int lastStep_ = -1;
};

QString CountSqlOldServer(const QString& database, const QString& name) {
  return QStringLiteral("select count(*) from ") + Qualified(database, name) + QStringLiteral(";");
}

}  // namespace

std::vector<TTableCount> CountTables(TDatabaseNode& database, const QStringList& names) {
  std::vector<TTableCount> out;
  if (names.isEmpty()) return out;
  TMyConnection* conn = database.Connection();
  out.reserve(size_t(names.size()));
  try {
    TMyQuery q(conn);
    q.Open(CombinedCountSql(database.Name, names, conn));
    const int nameCol = q.FieldByName(QStringLiteral("TblName")).Index();
    const int countCol = q.FieldByName(QStringLiteral("TblRecCount")).Index();
    for (int row = 0; row < q.rowCount(); ++row) {
      out.push_back({q.cellText(row, nameCol), q.cellText(row, countCol)});
    }
    return out;
  } catch (const EMyError&) {
    // One table that cannot be counted fails the whole statement: count them one by one.
    out.clear();
  }
  for (int i = 0; i < names.size(); ++i) {
    out.push_back({names[i], CountOne(conn, QStringLiteral("select COUNT(*) from ") + Qualified(database.Name, names[i]))});
  }
  return out;
}

bool FillTables(TMainState& state, TTreeItem* tablesItem) {
  TTablesNode* folder = tablesItem ? tablesItem->as<TTablesNode>() : nullptr;
  TTreeItem* databaseItem = tablesItem ? tablesItem->parentItem() : nullptr;
  TDatabaseNode* database = databaseItem ? databaseItem->as<TDatabaseNode>() : nullptr;
  const TServerNode* server = databaseItem && databaseItem->parentItem() ? databaseItem->parentItem()->as<TServerNode>() : nullptr;
  if (!folder || !database || !server) return false;
  TTreeModel& tree = state.tree();
  if (folder->InitDone) {
    tree.expand(tablesItem);
    return true;
  }

  TMyConnection* conn = database->Connection();
  database->ExecSilent(QStringLiteral("use ") + QuoteName(conn->database()));
  const bool oldServer = server->VersionNum < 4;
  // Views came with version 5; "show full tables;" names each row's kind in its second column.
  const bool listsKinds = server->VersionNum >= 5;
  TMyQuery tables(conn);
  // A failure of the listing goes to the caller's error display.
  tables.Open(listsKinds ? QStringLiteral("show full tables;") : QStringLiteral("show tables;"));
  const auto isViewRow = [&](int row) {
    return listsKinds && tables.FieldCount() > 1 && tables.cellText(row, 1).contains(QLatin1String("VIEW"), Qt::CaseInsensitive);
  };
  QSet<QString> views;

  RemoveForceShow(tree, tablesItem);
  const QHash<QString, TTreeItem*> existing = ChildrenByName(tablesItem);
  QSet<QString> stale(existing.keyBegin(), existing.keyEnd());

  const QString folderPath = NodePath(tablesItem);
  bool anyHidden = false;
  bool allCreated = true;
  QStringList newNames;
  {
    auto window = prompter().progress(QStringLiteral("Init tables..."), tables.rowCount());
    TProgressBarSteps progress(*window, tables.rowCount());
    for (int row = 0; row < tables.rowCount(); ++row) {
      progress.setPosition(row + 1);
      const QString name = tables.cellText(row, 0);
      if (isViewRow(row)) views.insert(name);
      if (!state.ForceShowAll && state.mdTableShow.IsHidden(folderPath + name)) {
        anyHidden = true;
        continue;
      }
      if (TTreeItem* item = existing.value(name)) {
        state.CurrentNode = item;
        stale.remove(name);
        // A table may have been replaced by a view of the same name, or the other way round.
        item->as<TTableNode>()->IsView = views.contains(name);
        ReloadTable(state, item);
      } else if (oldServer) {
        if (!allCreated) continue;
        try {
          AddTableItem(state, tablesItem, name, CountOne(conn, CountSqlOldServer(database->Name, name)));
        } catch (...) {
          allCreated = false;
        }
      } else {
        newNames << name;
      }
    }

    if (!oldServer && !newNames.isEmpty()) {
      const std::vector<TTableCount> counts = CountTables(*database, newNames);
      progress.setPosition(0);
      for (size_t i = 0; i < counts.size(); ++i) {
        const TTableCount& c = counts[i];
        progress.setPosition(int(i) + 1);
        try {
          AddTableItem(state, tablesItem, c.name, c.count, views.contains(c.name));
        } catch (...) {
          allCreated = false;
          break;
        }
      }
    }

    // Vanished tables, and tables that have become hidden, leave the folder.
    DeleteStaleItems(tree, existing, stale);
    if (anyHidden) AddForceShowItem(tree, tablesItem, QStringLiteral("Table"));
  }  // the progress window closes here, also when a statement above failed

  folder->InitDone = allCreated;
  tree.expand(tablesItem);
  state.ForceShowAll = false;
  tree.repaint();
  return allCreated;
}

bool RefreshTables(TMainState& state, TTreeItem* tablesItem) {
  TTablesNode* folder = tablesItem ? tablesItem->as<TTablesNode>() : nullptr;
  if (!folder) return false;
  folder->InitDone = false;
  return FillTables(state, tablesItem);
}

void acRefreshTablesExecute(TMainState& state) {
  RefreshTables(state, FindAncestorOfKind(state.CurrentNode, QStringLiteral("TTablesNode")));
}

void ReloadTable(TMainState& state, TTreeItem* tableItem) {
  TTableNode* table = tableItem ? tableItem->as<TTableNode>() : nullptr;
  TDatabaseNode* database = DatabaseNodeOf(tableItem);
  if (!table || !database) return;
  database->ExecSilent(QStringLiteral("use ") + QuoteName(database->Connection()->database()));
  QString count = QStringLiteral("unknown");
  try {
    TMyQuery q(database->Connection());
    q.Open(QStringLiteral("select COUNT(*) from ") + Qualified(database->Name, table->Name));
    if (q.rowCount() > 0) count = q.cellText(0, 0);
  } catch (const EMyError&) {
    // A table that cannot be counted (dropped meanwhile, crashed) shows "unknown".
  }
  state.tree().setText(tableItem, TableCaption(table->Name, count));
}

void acReloadTableExecute(TMainState& state) { ReloadTable(state, state.CurrentNode); }
