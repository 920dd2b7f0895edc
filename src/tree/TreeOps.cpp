/*
 * Builds and resolves dotted paths over the tree's captions and answers small questions about
 * items. NodePath and FindNodeByPath work as a pair: the first joins captions from the root down,
 * and the second walks them back, comparing captions with any count suffix cut off so a table is
 * found whatever its current record count. The other path builders share PrefixSkipping, which
 * drops the root and folder captions listed in a skip set. The lookups climb parent links and test
 * each item's node kind or fill flag.
 */
#include "tree/TreeOps.h"

#include "tree/TreeModel.h"

#include <QStringList>

namespace {

// Captions left out of every derived path except NodePath.
const QStringList kBaseSkip{QStringLiteral("Ostrel"), QStringLiteral("tables"), QStringLiteral("queries"),
                            QStringLiteral("scripts")};

QString CutAtCount(const QString& caption) {
  // Example: "orders  (120)" becomes "orders"; a caption without "  (" stays whole.
  const int pos = caption.indexOf(QStringLiteral("  ("));
  return pos < 0 ? caption : caption.left(pos);
}

// Captions from the item up to the root that are not skip words, each followed by ".".
QString PrefixSkipping(const TTreeItem* item, const QStringList& skip) {
  QString out;
  // Prepending while climbing gives root-first order. A skip word is dropped wherever it appears
  // on the way up.
  for (const TTreeItem* it = item; it; it = it->parentItem())
    if (!skip.contains(it->text())) out.prepend(it->text() + '.');
  return out;
}

}  // namespace

QString NodePath(const TTreeItem* item) {
  QString out;
  // Example: table T under the tables folder of database D on server S gives "Ostrel.S.D.tables.T
  // (5).", ending in a dot.
  for (const TTreeItem* it = item; it; it = it->parentItem()) out.prepend(it->text() + '.');
  return out;
}

TTreeItem* FindNodeByPath(const TTreeModel& model, const QString& path) {
  QString rest = path;
  // Cuts the 7 characters of "Ostrel.". The appended "." makes the last segment end in a dot like
  // the others.
  if (rest.startsWith(QStringLiteral("Ostrel."))) rest = rest.mid(7);
  rest += '.';
  TTreeItem* current = model.root();
  int start = 0;
  while (start < rest.size()) {
    const int dot = rest.indexOf('.', start);
    if (dot < 0) break;
    const QString segment = CutAtCount(rest.mid(start, dot - start));
    start = dot + 1;
    if (segment.isEmpty()) continue;  // a path given with its trailing "."
    TTreeItem* found = nullptr;
    for (int i = 0; i < current->childCount(); ++i) {
      if (CutAtCount(current->child(i)->text()) == segment) {
        found = current->child(i);
        break;
      }
    }
    // A segment with no match makes the whole lookup null. An empty path, or one that is only
    // "Ostrel.", returns the root.
    if (!found) return nullptr;
    current = found;
  }
  return current;
}

bool HasChildWithText(const TTreeItem* item, const QString& text) {
  if (!item) return false;
  for (int i = 0; i < item->childCount(); ++i)
    if (item->child(i)->text() == text) return true;
  return false;
}

TTreeItem* FindAncestorOfKind(const TTreeItem* item, const QString& kind) {
  for (const TTreeItem* it = item; it; it = it->parentItem())
    if (it->node() && it->kind() == kind) return const_cast<TTreeItem*>(it);
  return nullptr;
}

TTreeItem* FindDatabaseNode(const TTreeItem* item) { return FindAncestorOfKind(item, QStringLiteral("TDatabaseNode")); }
TTreeItem* FindServerNode(const TTreeItem* item) { return FindAncestorOfKind(item, QStringLiteral("TServerNode")); }

TDatabaseNode* DatabaseNodeOf(const TTreeItem* item) {
  TTreeItem* db = FindDatabaseNode(item);
  return db ? db->as<TDatabaseNode>() : nullptr;
}

TServerNode* ServerNodeOf(const TTreeItem* item) {
  TTreeItem* s = FindServerNode(item);
  return s ? s->as<TServerNode>() : nullptr;
}

bool HasConnectedDatabase(const TTreeItem* serverItem) {
  if (!serverItem) return false;
  for (int i = 0; i < serverItem->childCount(); ++i)
    if (auto* db = serverItem->child(i)->as<TDatabaseNode>(); db && db->connected()) return true;
  return false;
}

QString PadLeft(const QString& text, const QString& filler, int width) {
  QString out = text;
  // An empty filler could never lengthen the text, so the text is returned as it is.
  if (filler.isEmpty()) return out;
  while (out.size() < width) out.prepend(filler);
  return out;
}

QString ObjectPath(const TTreeItem* folderItem, const QString& kind, const QString& name) {
  // Example: a table t in the folder "tables" of database D on server S gives "S.D.t", because
  // both "Ostrel" and "tables" are skipped.
  QStringList skip = kBaseSkip;
  skip << QStringLiteral("sql") << QStringLiteral("reports");
  if (kind == QLatin1String("TTriggerNode") || kind == QLatin1String("TProcedureNode") ||
      kind == QLatin1String("TFunctionNode"))
    skip << QStringLiteral("triggers");
  if (kind == QLatin1String("TProcedureNode") || kind == QLatin1String("TFunctionNode"))
    skip << QStringLiteral("procedure");
  if (kind == QLatin1String("TFunctionNode")) skip << QStringLiteral("function");
  return PrefixSkipping(folderItem, skip) + name;
}

// Ends with a dot: server S and database D give "S.D.".
QString DatabasePrefix(const TTreeItem* databaseItem) {
  QStringList skip = kBaseSkip;
  skip << QStringLiteral("sql") << QStringLiteral("reports") << QStringLiteral("triggers");
  return PrefixSkipping(databaseItem, skip);
}

QString StatusBarPath(const TTreeItem* item) {
  if (!item) return {};
  // The item's own caption is kept even when it is a skip word; for example, the tables folder of
  // D on S shows as "S.D.tables".
  return PrefixSkipping(item->parentItem(), kBaseSkip) + item->text();
}

bool NeedsFill(const TTreeItem* item) {
  // An item that already has children needs no fill, whatever its flag says.
  if (!item || item->isRoot() || item->childCount() > 0) return false;
  if (auto* server = item->as<TServerNode>()) return !server->InitDone;
  if (auto* database = item->as<TDatabaseNode>()) return !database->InitDone;
  if (auto* tables = item->as<TTablesNode>()) return !tables->InitDone;
  if (auto* folder = item->as<TFolderNode>()) return !folder->InitDone;
  // Items of any other kind never need a fill.
  return false;
}

QString ConnectHint(const TTreeItem* root) {
  if (!root) return {};
  bool servers = false;
  for (int i = 0; i < root->childCount(); ++i) {
    const TTreeItem* item = root->child(i);
    if (!item->as<TServerNode>()) continue;
    // A single server that is filled or has children hides the hint, even when other servers are
    // not connected.
    if (item->childCount() > 0 || item->as<TServerNode>()->InitDone) return {};
    servers = true;
  }
  // Children of the root that are not servers are skipped; with no server at all the hint is
  // empty.
  return servers ? QStringLiteral("Double-click a server to connect.") : QString();
}
