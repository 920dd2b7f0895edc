#pragma once
// Filling the object tree, one level at a time: a server is connected and lists its databases,
// a database is opened and gets its six folders, each folder lists its objects from the server
// (tables, triggers, procedures, functions) or from files (saved SQL objects, reports). A
// fill is remembered in the folder's InitDone flag: a second call only expands the item, and
// a refresh clears the flag and fills again, adding new objects and dropping vanished ones.
//
// Databases and tables not used for longer than the HidePeriod setting are left out
// (THideTable in TMainState::mdTableShow) unless ForceShowAll is set; a "show all" item then
// stands under the server or the tables folder.
//
// Every fill works on TMainState and talks to the user through the prompter. Failures that a
// fill reports itself end in its message; the listings of tables, triggers, procedures and
// functions let EMyError through for the caller's error display (RunGuarded), with any
// progress window already closed.
#include <QString>
#include <QStringList>
#include <vector>

class TDatabaseNode;
class TMainState;
class TMyConnection;
class TServerNode;
class TTreeItem;

enum class TAddDatabaseResult { Added, Hidden, Failed };

// The caption of a table item: name + "  (" + count text + ")".
QString TableCaption(const QString& name, const QString& countText);

// Points a connection at a registered server: address, port (PortFromText: a port text that
// is not a number throws EMyError), user, password, compression, socket and TLS settings, and
// the database (empty for none). Takes effect at the next connect. Every connection the
// program opens for a registered server is set up here (or copied from one that was).
void PointAtServer(TMyConnection& conn, const TServerNode& server, const QString& database);

// Connects a server item on the scratch connection (asking for the password when it is not
// remembered) and adds an item for each database not yet under it. False when the password
// prompt was cancelled or the connect or the listing failed ("ERROR!\r\n\r\nCan't connect to
// server!\r\n\r\n" + the error).
bool ConnectServer(TMainState& state, TTreeItem* serverItem);
// Adds a database item under a server unless it is hidden; records it as first seen.
TAddDatabaseResult AddDatabaseNode(TMainState& state, TTreeItem* serverItem, const QString& name);
// Opens the database's connection and adds the folders "tables", "sql", "reports",
// "triggers", "procedures", "functions"; fills the sql and reports folders and, on servers of
// version 5 and later, the procedures and functions folders. Records the database as shown.
bool OpenDatabase(TMainState& state, TTreeItem* databaseItem);

// The tables of a tables folder with their record counts, under the "Init tables..." progress
// window. New tables are counted in one combined statement (servers of version 4 and later) or
// one by one (older servers); tables already listed are recounted by Reload table. On servers
// of version 5 and later the listing is "show full tables;", which tells views from tables:
// views are marked (TTableNode::IsView) and shown with their own image.
bool FillTables(TMainState& state, TTreeItem* tablesItem);
// Saved SQL objects and reports of the database, from the SQL objects and reports folders.
bool FillSqlObjects(TMainState& state, TTreeItem* sqlItem);
bool FillReports(TMainState& state, TTreeItem* reportsItem);
// Triggers, procedures and functions from information_schema (servers of version 5 and later;
// older servers leave the folder empty).
bool FillTriggers(TMainState& state, TTreeItem* triggersItem);
bool FillProcedures(TMainState& state, TTreeItem* proceduresItem);
bool FillFunctions(TMainState& state, TTreeItem* functionsItem);
// Reads the statement of an existing trigger, procedure or function item again (a refresh
// keeps the text of items it finds). Throws EMyError.
void RereadRoutineText(TTreeItem* routineItem);

// Adds a table item (TTableNode with Name and TreePath, caption with the count, table image,
// or the view image for a view) and records the table as first seen. Other commands use it
// after creating a table.
TTreeItem* AddTableItem(TMainState& state, TTreeItem* tablesItem, const QString& name, const QString& countText,
                        bool isView = false);

// The record counts of the given tables of a database, in one combined statement:
//   select 'a' as TblName, COUNT(*) as TblRecCount from `db`.`a`  UNION select 'b' ... from `db`.`b`
// When the combined statement fails (a view over a dropped table, a crashed table), the
// tables are counted one by one and those that cannot be counted get "unknown". Returns
// (name, count text) pairs in the order the server delivered them.
struct TTableCount {
  QString name;
  QString count;
};
std::vector<TTableCount> CountTables(TDatabaseNode& database, const QStringList& names);
// The combined count statement for the given names (see above).
QString CombinedCountSql(const QString& database, const QStringList& names, TMyConnection* conn);

// Refresh commands on CurrentNode: each finds the nearest item of its kind at or above it,
// clears its InitDone and fills it again. Nothing happens when there is no such item.
void acRefreshDatabasesExecute(TMainState& state);
void acRefreshTablesExecute(TMainState& state);
void acRefreshTriggersExecute(TMainState& state);
void acRefreshProceduresExecute(TMainState& state);
void acRefreshFunctionsExecute(TMainState& state);

// Reload table: "use" the connection's database (errors swallowed), count the table's rows
// with "select COUNT(*) from `t`" and write name + "  (" + count + ")" as the item's caption
// ("unknown" when the count fails). RecNum is left as it is.
void ReloadTable(TMainState& state, TTreeItem* tableItem);
void acReloadTableExecute(TMainState& state);

// The same pair of steps for a given tables folder (commands that changed the server's tables).
bool RefreshTables(TMainState& state, TTreeItem* tablesItem);
