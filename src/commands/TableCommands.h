#pragma once
// The commands of a table item's context menu that change a table: Rename table, Empty table,
// Drop table and Change table type (Reload table is a tree fill: tree/TreeFill.h). They act on
// CurrentNode and send their statements on the connection of the database above it;
// table names go into the statements through QuoteName. The statements that name the table
// without its database are sent only after "use" of the table's database succeeded, so that
// they never reach a table of the same name in another database.
#include <QString>
#include <QStringList>

class TMainState;
class TTreeItem;

// "Drop table": "You are going to drop the table! Are you sure?" while confirmations are on,
// then "drop table if exists `t`"; the tables folder is read again either way.
void acDropTableExecute(TMainState& state);
// "Empty table": "You are going to empty the table! Are you sure?" while confirmations are on,
// then "delete from `t`" and Reload table.
void acEmptyTableExecute(TMainState& state);
// "Rename table" (also F2 on a table): asks for the new name ("Input new name"), refuses an
// empty name or one with \ / : * ? " < > | %, sends "rename table `old` to `new`" and reads the
// tables folder again. A name that is taken leaves both tables as they were.
void acRenameTableExecute(TMainState& state);

// The engines of the "Change table type" sub-entries, in menu order.
const QStringList& TableEngines();
// A "Change table type" sub-entry: "alter table `t` ENGINE = <engine>". An empty engine (the
// entry itself) or one not among TableEngines() does nothing. Nothing is refreshed or reported.
void acChangeTableTypeExecute(TMainState& state, const QString& engine);
