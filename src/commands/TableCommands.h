#pragma once
// The commands of a table item's context menu that change a table: Rename table, Empty table,
// Drop table and Change table type (Reload table is a tree fill: tree/TreeFill.h). They act on
// CurrentNode and send their statements on the connection of the database above it;
// table names go into the statements through QuoteName. The statements that name the table
// without its database are sent only after "use" of the table's database succeeded, so that
// they never reach a table of the same name in another database.
#include <QString>
#include <QStringList>

class TDatabaseNode;
class TMainState;
class TTableNode;
class TTreeItem;

// Whether a table item stands for a view: asked of the server (information_schema.TABLES), so
// that a table replaced by a view since the folder was read counts as the view it is now; the
// item's mark (TTableNode::IsView) is brought up to date. When the server cannot tell, the mark.
bool IsViewOnServer(TDatabaseNode& database, TTableNode& table);
// Commands that only tables allow (Empty table, Change table type, Check table) refuse a view:
// true, after the message "[v] is a view, not a table! <command> does not apply to views.",
// when the item stands for a view.
bool RefusedOnView(TDatabaseNode& database, TTableNode& table, const QString& command);

// "Drop table": "You are going to drop the table! Are you sure?" while confirmations are on,
// then "drop table if exists `t`" ("drop view if exists `db`.`v`" for a view); the tables
// folder is read again either way.
void acDropTableExecute(TMainState& state);
// "Empty table": "You are going to empty the table! Are you sure?" while confirmations are on,
// then "delete from `t`" and Reload table. A view is refused: deleting through it would empty
// the table under it.
void acEmptyTableExecute(TMainState& state);
// "Rename table" (also F2 on a table): asks for the new name ("Input new name"), refuses an
// empty name or one with \ / : * ? " < > | %, sends "rename table `old` to `new`" and reads the
// tables folder again. A name that is taken leaves both tables as they were. Views are renamed
// the same way.
void acRenameTableExecute(TMainState& state);

// The engines of the "Change table type" sub-entries, in menu order.
const QStringList& TableEngines();
// A "Change table type" sub-entry: "alter table `t` ENGINE = <engine>". An empty engine (the
// entry itself) or one not among TableEngines() does nothing. Nothing is refreshed or reported.
// A view, which has no engine, is refused.
void acChangeTableTypeExecute(TMainState& state, const QString& engine);
