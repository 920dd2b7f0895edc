#pragma once
// Pieces shared by the fills of the object tree (TreeFill.h); not for use elsewhere.
#include <QHash>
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
