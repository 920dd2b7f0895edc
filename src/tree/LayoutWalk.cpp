/*
 * Matches layout paths against the tree caption by caption and drives the walk. walk strips the
 * root caption, then at each level uses MatchChildCaption to take the longest fitting child, calls
 * the open action on it, and checks the outcome. failed_ remembers each server or database that
 * failed, so later walks through it return at once.
 */
#include "tree/LayoutWalk.h"

#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

namespace {

const QString kCountMark = QStringLiteral("  (");

// Drops a record count from a caption: "t  (5)" gives "t".
QString CutAtCount(const QString& caption) {
  const int pos = caption.indexOf(kCountMark);
  return pos < 0 ? caption : caption.left(pos);
}

bool IsServer(const TTreeItem* item) { return item->kind() == QLatin1String("TServerNode"); }
bool IsDatabase(const TTreeItem* item) { return item->kind() == QLatin1String("TDatabaseNode"); }

}  // namespace

TTreeItem* MatchChildCaption(const TTreeItem* parent, const QString& rest, int* consumed) {
  TTreeItem* best = nullptr;
  int bestLen = -1;
  int bestConsumed = 0;
  for (int i = 0; parent && i < parent->childCount(); ++i) {
    TTreeItem* child = parent->child(i);
    const QString name = CutAtCount(child->text());
    // Only a name longer than the best so far is tried, so the longest match wins, and among equal
    // lengths the earlier child wins.
    if (name.isEmpty() || name.size() <= bestLen || !rest.startsWith(name)) continue;
    int end = int(name.size());
    if (rest.mid(end).startsWith(kCountMark)) {
      // A count in the path: "  (" + anything but ")" + ")" + "."
      const int close = rest.indexOf(QStringLiteral(")."), end + kCountMark.size());
      if (close < 0) continue;
      // Example: rest "t  (5).x." with child "t": end is 1, the search for ")." starts at 4 and
      // finds it at 5, so end becomes 6, rest[6] is ".", consumed is 7, and "x." is left.
      end = close + 1;
    }
    // The caption must be followed by ".": for rest "ab.t." a child "a" fails because rest[1] is
    // "b".
    if (end >= rest.size() || rest[end] != QLatin1Char('.')) continue;
    best = child;
    bestLen = int(name.size());
    bestConsumed = end + 1;
  }
  if (consumed) *consumed = best ? bestConsumed : 0;
  return best;
}

QString WalkResultText(TWalkResult result) {
  switch (result) {
    case TWalkResult::Opened: return QString();
    case TWalkResult::ServerNotRegistered: return QStringLiteral("server not registered");
    case TWalkResult::ServerFailed: return QStringLiteral("connection declined or failed");
    case TWalkResult::DatabaseGone: return QStringLiteral("database not found");
    case TWalkResult::DatabaseFailed: return QStringLiteral("database could not be opened");
    case TWalkResult::ObjectGone: return QStringLiteral("object not found");
    case TWalkResult::NotAnObject: return QStringLiteral("not a table or saved SQL object");
  }
  return QString();
}

TLayoutWalker::TLayoutWalker(TTreeModel& tree, TItemAction open, TItemAction refillTables)
    : tree_(tree), open_(std::move(open)), refillTables_(std::move(refillTables)) {}

TWalkResult TLayoutWalker::walk(const QString& objectPath, TTreeItem** itemOut) {
  if (itemOut) *itemOut = nullptr;
  const int first = objectPath.indexOf(QLatin1Char('.'));
  QString rest = first < 0 ? QString() : objectPath.mid(first + 1);
  TTreeItem* current = tree_.root();
  while (!rest.isEmpty()) {
    int consumed = 0;
    TTreeItem* next = MatchChildCaption(current, rest, &consumed);
    // A tables folder is refilled at most once per level, and only when the first match fails, so
    // hidden tables become findable.
    if (!next && refillTables_ && current->kind() == QLatin1String("TTablesNode")) {
      refillTables_(current);
      next = MatchChildCaption(current, rest, &consumed);
    }
    if (!next) {
      if (current->isRoot()) return TWalkResult::ServerNotRegistered;
      if (IsServer(current)) return TWalkResult::DatabaseGone;
      return TWalkResult::ObjectGone;
    }
    rest = rest.mid(consumed);
    const bool last = rest.isEmpty();
    if (itemOut) *itemOut = next;
    if (last && next->kind() != QLatin1String("TTableNode") && next->kind() != QLatin1String("TSQLNode"))
      return TWalkResult::NotAnObject;
    const QString key = (IsServer(next) || IsDatabase(next)) ? NodePath(next) : QString();
    if (!key.isEmpty()) {
      // A server or database that failed before returns its stored failure without calling open
      // again.
      if (const auto it = failed_.constFind(key); it != failed_.constEnd()) return *it;
    }
    QPointer<TTreeItem> guard(next);
    if (open_) open_(next);
    // open may delete the item, for example by a refill; the QPointer turns null, and the walk
    // reports the item as gone.
    if (!guard) return last ? TWalkResult::ObjectGone : TWalkResult::DatabaseGone;
    // A server still without children after open is taken as a declined or failed connection and
    // remembered under its NodePath.
    if (IsServer(next) && next->childCount() == 0) {
      failed_.insert(key, TWalkResult::ServerFailed);
      return TWalkResult::ServerFailed;
    }
    if (IsDatabase(next) && next->childCount() == 0) {
      failed_.insert(key, TWalkResult::DatabaseFailed);
      return TWalkResult::DatabaseFailed;
    }
    current = next;
  }
  // A path with nothing after the first caption never leaves the root and counts as ObjectGone.
  return current->isRoot() ? TWalkResult::ObjectGone : TWalkResult::Opened;
}
