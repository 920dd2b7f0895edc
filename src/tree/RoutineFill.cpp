// Filling the triggers, procedures and functions folders from information_schema (servers of
// version 5 and later).
#include "tree/MainState.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeFillParts.h"
#include "tree/TreeOps.h"


namespace {

enum class TRoutineKind { Trigger, Procedure, Function };

// Builds the listing query for one kind: triggers of the database by trigger_schema, or routines
// by routine_schema and routine_type, with the type matched in both lower and upper case. The
// database name and the types go through QuoteValue with the connection.
QString ListingSql(TRoutineKind kind, const QString& db, TMyConnection* conn) {
  switch (kind) {
    case TRoutineKind::Trigger:
      return QStringLiteral("select * from information_schema.triggers where trigger_schema = ") + QuoteValue(db, conn) +
             QStringLiteral(" ");
    case TRoutineKind::Procedure:
      return QStringLiteral("select * from information_schema.routines where routine_schema = ") + QuoteValue(db, conn) +
             QStringLiteral(" ") + QStringLiteral("and routine_type  in (") + QuoteValue("procedure", conn) +
             QStringLiteral(", ") + QuoteValue("PROCEDURE", conn) + QStringLiteral(")");
    case TRoutineKind::Function:
      return QStringLiteral("select * from information_schema.routines where routine_schema = ") + QuoteValue(db, conn) +
             QStringLiteral(" ") + QStringLiteral("and routine_type  in (") + QuoteValue("function", conn) +
             QStringLiteral(", ") + QuoteValue("FUNCTION", conn) + QStringLiteral(")");
  }
  // Reached only for a value outside the three kinds, and gives an empty query.
  return {};
}

// The creating statement of a trigger, procedure or function as the server keeps it (with its
// DEFINER and characteristics): the third column of "show create ... `db`.`name`". Empty when
// the server withholds it.
QString ShowCreate(TMyConnection* conn, const QString& what, const QString& db, const QString& name) {
  TMyQuery q(conn);
  q.Open(QStringLiteral("show create ") + what + QStringLiteral(" ") + QuoteName(db) + QStringLiteral(".") +
         QuoteName(name));
  return q.rowCount() > 0 && q.FieldCount() > 2 ? q.cellText(0, 2) : QString();
}

// Builds an unnamed node for one listing row; the caller sets Name, Database and TreePath. Lines
// always holds the whole text as its single entry. For procedures and functions a failing show
// create throws out to FillRoutines, which counts the row as not created.
std::unique_ptr<TRoutineNode> MakeNode(TRoutineKind kind, const TMyQuery& listing, int row, const QString& db,
                                       const QString& name, TMyConnection* conn) {
  std::unique_ptr<TRoutineNode> node;
  switch (kind) {
    case TRoutineKind::Trigger: {
      node = std::make_unique<TTriggerNode>();
      // The statement as the server keeps it; when it cannot be had, one built from the
      // listing with the names quoted (a table named order stays usable).
      try {
        node->Text = ShowCreate(conn, QStringLiteral("trigger"), db, name);
      } catch (const EMyError&) {
      }
      if (node->Text.isEmpty()) {
        auto col = [&](const char* column) {
          return listing.cellText(row, listing.FieldByName(QString::fromLatin1(column)).Index());
        };
        // For example, a trigger t firing AFTER INSERT on table order gives CREATE TRIGGER t AFTER
        // INSERT ON order FOR EACH ROW followed by the action statement, with t and order passed
        // through QuoteName.
        node->Text = QStringLiteral("CREATE TRIGGER ") + QuoteName(name) + QStringLiteral(" ") + col("action_timing") +
                     QStringLiteral(" ") + col("event_manipulation") + QStringLiteral(" ON ") +
                     QuoteName(col("event_object_table")) + QStringLiteral(" FOR EACH ROW ") + col("action_statement");
      }
      node->Lines = QStringList{node->Text};
      break;
    }
    case TRoutineKind::Procedure:
      node = std::make_unique<TProcedureNode>();
      node->Text = ShowCreate(conn, QStringLiteral("procedure"), db, name);
      node->Lines = QStringList{node->Text};
      break;
    case TRoutineKind::Function:
      node = std::make_unique<TFunctionNode>();
      node->Text = ShowCreate(conn, QStringLiteral("function"), db, name);
      node->Lines = QStringList{node->Text};
      break;
  }
  return node;
}

// Per-kind constants: the class name a folder item must have, the class name used in the object
// path, the listing column holding the object name, and the tree image.
struct TKindInfo {
  const char* folderKind;
  const char* nodeKind;
  const char* nameColumn;
  int image;
};

TKindInfo Info(TRoutineKind kind) {
  switch (kind) {
    case TRoutineKind::Trigger: return {"TTriggersNode", "TTriggerNode", "trigger_name", ImgTrigger};
    case TRoutineKind::Procedure: return {"TProceduresNode", "TProcedureNode", "routine_name", ImgProcedure};
    case TRoutineKind::Function: return {"TFunctionsNode", "TFunctionNode", "routine_name", ImgFunction};
  }
  return {};
}

// Fills one triggers, procedures or functions folder. Returns false when the item is no such
// folder, has no database, sits on a server older than version 5, or has a row that could not be
// turned into a node.
bool FillRoutines(TMainState& state, TTreeItem* folderItem, TRoutineKind kind) {
  const TKindInfo info = Info(kind);
  if (!folderItem || folderItem->kind() != QLatin1String(info.folderKind)) return false;
  auto* folder = folderItem->as<TFolderNode>();
  TDatabaseNode* database = DatabaseNodeOf(folderItem);
  if (!database) return false;
  TMyConnection* conn = database->Connection();
  // The server version is read from the open connection (a disconnected database reconnects).
  if (!conn->connected()) conn->setConnected(true);
  if (conn->serverMajorVersion() < 5) return false;  // the folder stays empty

  TTreeModel& tree = state.tree();
  // An already filled folder is only expanded; Refresh clears InitDone to force a new listing.
  if (folder->InitDone) {
    tree.expand(folderItem);
    return true;
  }

  // Every existing child starts as stale; names the listing still has are taken out, so only
  // objects gone from the server are deleted afterwards.
  const QHash<QString, TTreeItem*> existing = ChildrenByName(folderItem);
  QSet<QString> stale(existing.keyBegin(), existing.keyEnd());
  const QString db = conn->database();

  TMyQuery listing(conn);
  listing.Open(ListingSql(kind, db, conn));  // a failure goes to the caller's error display
  const int nameCol = listing.FieldByName(QString::fromLatin1(info.nameColumn)).Index();
  bool allCreated = true;
  for (int row = 0; row < listing.rowCount(); ++row) {
    const QString name = listing.cellText(row, nameCol);
    // An item already present keeps its node and its text, and becomes the current node; its text
    // is not read again here.
    if (TTreeItem* item = existing.value(name)) {
      state.CurrentNode = item;
      stale.remove(name);
      continue;
    }
    // After the first failed row no more nodes are created, but existing items are still matched
    // so they are not deleted as stale.
    if (!allCreated) continue;
    try {
      std::unique_ptr<TRoutineNode> node = MakeNode(kind, listing, row, db, name, conn);
      node->Name = name;
      node->Database = db;
      node->TreePath = ObjectPath(folderItem, QString::fromLatin1(info.nodeKind), name);
      tree.addChild(folderItem, name, std::move(node), info.image);
    } catch (...) {
      allCreated = false;
    }
  }

  DeleteStaleItems(tree, existing, stale);

  // A partial fill leaves InitDone false, so the next expand lists again and adds the rows that
  // are missing now.
  folder->InitDone = allCreated;
  if (Settings().ExpandSql == 1) tree.expand(folderItem);
  return allCreated;
}

// Refills the folder of the given kind above the current node; existing items survive by name, so
// only added and removed objects change.
void Refresh(TMainState& state, TRoutineKind kind) {
  TTreeItem* item = FindAncestorOfKind(state.CurrentNode, QString::fromLatin1(Info(kind).folderKind));
  if (!item) return;
  item->as<TFolderNode>()->InitDone = false;
  FillRoutines(state, item, kind);
}

}  // namespace

bool FillTriggers(TMainState& state, TTreeItem* item) { return FillRoutines(state, item, TRoutineKind::Trigger); }
bool FillProcedures(TMainState& state, TTreeItem* item) { return FillRoutines(state, item, TRoutineKind::Procedure); }
bool FillFunctions(TMainState& state, TTreeItem* item) { return FillRoutines(state, item, TRoutineKind::Function); }

void acRefreshTriggersExecute(TMainState& state) { Refresh(state, TRoutineKind::Trigger); }
void acRefreshProceduresExecute(TMainState& state) { Refresh(state, TRoutineKind::Procedure); }
void acRefreshFunctionsExecute(TMainState& state) { Refresh(state, TRoutineKind::Function); }

// Reads a routine's creating statement again into its node. The kind comes from the node's class,
// and anything that is neither a trigger nor a procedure counts as a function. Errors from the
// query are not caught here, and an empty answer empties Text.
void RereadRoutineText(TTreeItem* routineItem) {
  auto* node = routineItem ? routineItem->as<TRoutineNode>() : nullptr;
  TDatabaseNode* database = DatabaseNodeOf(routineItem);
  if (!node || !database) return;
  const QString what = routineItem->as<TTriggerNode>()     ? QStringLiteral("trigger")
                       : routineItem->as<TProcedureNode>() ? QStringLiteral("procedure")
                                                           : QStringLiteral("function");
  node->Text = ShowCreate(database->Connection(), what, node->Database, node->Name);
  node->Lines = QStringList{node->Text};
}
