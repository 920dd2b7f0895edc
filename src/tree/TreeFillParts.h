#pragma once
// Pieces shared by the fills of the object tree (TreeFill.h); not for use elsewhere.
#include <QHash>
#include <QSet>
#include <QString>

class TTreeItem;
class TTreeModel;

// A "show all" item (TForceShow with the tip "Database" or "Table") as the last child.
void AddForceShowItem(TTreeModel& tree, TTreeItem* parent, const QString& tip);
// Deletes the "show all" items directly under the item.
void RemoveForceShow(TTreeModel& tree, TTreeItem* parent);
// The object children of a folder by their node's Name (tables, SQL objects, reports,
// triggers, procedures, functions); "show all" items and other kinds are left out.
QHash<QString, TTreeItem*> ChildrenByName(const TTreeItem* folder);
// Deletes the items of the names left in stale (objects that vanished from the server, or
// tables that became hidden). Deleting an item may close its window and so change the tree:
// items gone meanwhile are passed over.
void DeleteStaleItems(TTreeModel& tree, const QHash<QString, TTreeItem*>& existing, const QSet<QString>& stale);
