/*
 * Helpers for the tree fills: adding and removing the "show all" item, indexing a folder's object
 * children by name so that a refresh can tell kept, new and vanished objects apart, and deleting
 * the vanished ones by name.
 */
#include "tree/TreeFillParts.h"

#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"

#include <QPointer>
#include <vector>

void AddForceShowItem(TTreeModel& tree, TTreeItem* parent, const QString& tip) {
  auto node = std::make_unique<TForceShow>();
  node->Tip = tip;
  tree.addChild(parent, QStringLiteral("show all"), std::move(node), ImgShowAll);
}

void RemoveForceShow(TTreeModel& tree, TTreeItem* parent) {
  // Walks backwards so that deleting a child does not shift the indexes still to be visited.
  for (int i = parent->childCount() - 1; i >= 0; --i)
    if (parent->child(i)->as<TForceShow>()) tree.deleteItem(parent->child(i));
}

QHash<QString, TTreeItem*> ChildrenByName(const TTreeItem* folder) {
  QHash<QString, TTreeItem*> out;
  for (int i = 0; i < folder->childCount(); ++i) {
    TTreeItem* child = folder->child(i);
    QString name;
    if (auto* t = child->as<TTableNode>()) name = t->Name;
    else if (auto* s = child->as<TSQLNode>()) name = s->Name;
    else if (auto* r = child->as<TReportNode>()) name = r->Name;
    else if (auto* x = child->as<TRoutineNode>()) name = x->Name;
    else continue;
    // On a duplicate name the first child in display order is kept.
    if (!out.contains(name)) out.insert(name, child);
  }
  return out;
}

void DeleteStaleItems(TTreeModel& tree, const QHash<QString, TTreeItem*>& existing, const QSet<QString>& stale) {
  // QPointer becomes null once its item is destroyed, so an item already removed by an earlier
  // deletion or its handlers is skipped. A name missing from existing also gives null and is
  // skipped.
  std::vector<QPointer<TTreeItem>> doomed;
  for (const QString& name : stale) doomed.emplace_back(existing.value(name));
  for (const QPointer<TTreeItem>& item : doomed)
    if (item) tree.deleteItem(item);
}
