#pragma once
// Re-opening the objects of a layout: the OBJECT path of each saved window (the captions from
// the root down, each followed by ".") is walked item by item, and each item on the way is
// double-clicked (servers connect, databases open, folders fill); the last item, a table or a
// saved SQL object, opens its window.
//
// Paths are matched by whole captions, not cut at every dot, so a server registered as
// "10.0.0.5" or a database "a.b" is found: at each level the child whose caption is the
// longest one the rest of the path starts with wins. The record count of a table caption
// ("t  (5)") is ignored on both sides.
//
// One try per server and database in a walker's life: a server that could not be connected
// or a database that could not be opened fails every later path through it without another
// prompt.
#include <QHash>
#include <QString>
#include <functional>

class TTreeItem;
class TTreeModel;

// The child of parent whose caption matches the front of rest (the path below parent), the
// longest one when several do; *consumed is the length of rest taken, its "." included. Null
// when none matches.
TTreeItem* MatchChildCaption(const TTreeItem* parent, const QString& rest, int* consumed);

enum class TWalkResult {
  Opened,              // the table or saved SQL object was double-clicked
  ServerNotRegistered,
  ServerFailed,        // the connect was declined or failed
  DatabaseGone,
  DatabaseFailed,      // the database could not be opened
  ObjectGone,
  NotAnObject,         // the path ends at an item that is not a table or a saved SQL object
};
// The reason shown to the user ("server not registered", ...).
QString WalkResultText(TWalkResult result);

class TLayoutWalker {
public:
  // open: the tree's double-click. refillTables: lists a tables folder again with hidden tables
  // shown (a hidden table under a folder that was filled before); may be empty.
  using TItemAction = std::function<void(TTreeItem*)>;
  TLayoutWalker(TTreeModel& tree, TItemAction open, TItemAction refillTables = {});

  // Walks the path; the first caption (the root's) is dropped. *item is the item the walk
  // ended on (the object on success).
  TWalkResult walk(const QString& objectPath, TTreeItem** item = nullptr);

private:
  TTreeModel& tree_;
  TItemAction open_;
  TItemAction refillTables_;
  QHash<QString, TWalkResult> failed_;  // NodePath of a server or database -> its failure
};
