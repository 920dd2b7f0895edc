#pragma once
// Lookups and path rules of the object tree.
#include <QString>

class TTreeItem;
class TTreeModel;
class TDatabaseNode;
class TServerNode;

// The captions from the root down to the item, each followed by "." (Ostrel.S.D.tables.T  (5).).
QString NodePath(const TTreeItem* item);
// Walks the path from the root ("Ostrel." in front is optional); every segment matches the first
// child whose caption, cut at the first "  (", equals the segment cut the same way.
TTreeItem* FindNodeByPath(const TTreeModel& model, const QString& path);
// Whether a direct child's caption equals the text exactly.
bool HasChildWithText(const TTreeItem* item, const QString& text);
// The nearest item at or above whose node's class name equals kind; null at the root.
TTreeItem* FindAncestorOfKind(const TTreeItem* item, const QString& kind);
TTreeItem* FindDatabaseNode(const TTreeItem* item);
TTreeItem* FindServerNode(const TTreeItem* item);
// The record of the database / server at or above the item, or null.
TDatabaseNode* DatabaseNodeOf(const TTreeItem* item);
TServerNode* ServerNodeOf(const TTreeItem* item);
// Whether any database child of the server item has its connection open.
bool HasConnectedDatabase(const TTreeItem* serverItem);
// Whether the item is a server, database or folder that has not been filled yet (nothing
// listed under it and its fill not done): the tree shows an expand arrow on it, and expanding
// it fills it as a double-click does.
bool NeedsFill(const TTreeItem* item);
// The status-bar hint of a tree with registered servers none of which is connected yet
// ("Double-click a server to connect."); empty otherwise.
QString ConnectHint(const TTreeItem* root);
// Prefixes the filler until the text reaches the width; a longer text is unchanged.
QString PadLeft(const QString& text, const QString& filler, int width);

// The TreePath of an object of the given kind ("TTableNode", "TSQLNode", "TReportNode",
// "TTriggerNode", "TProcedureNode", "TFunctionNode") named name, to be held by folderItem.
QString ObjectPath(const TTreeItem* folderItem, const QString& kind, const QString& name);
// The prefix of the folder paths of an opened database: server.database. (skipping the
// captions "Ostrel", "tables", "queries", "scripts", "sql", "reports" and "triggers").
QString DatabasePrefix(const TTreeItem* databaseItem);
// The path shown in the status bar for the selected item.
QString StatusBarPath(const TTreeItem* item);
