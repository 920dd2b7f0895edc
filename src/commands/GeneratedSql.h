#pragma once
// Generated SQL text: the CREATE statement of a table or of every table of a database, and
// INSERT, UPDATE and DELETE templates and the column list of a table, written for the user to
// edit, run or save in a new SQL window. Nothing is changed on the server, apart from switching
// the quoting of identifiers in "show create table" results off and on again.
//
// The statements the program sends to read the descriptions name the database and the table
// through QuoteName. The text handed to the user keeps plain names as the server gave them, bare;
// any other name (a reserved word, all digits, spaces, quotes, ";" ...) is written through
// QuoteName, so that running the text never does more than the statement says. Parameter
// markers are ":" + column name (characters other than letters, digits, "_" and "$" as "_");
// lines end in CR LF.
#include <QHash>
#include <QString>
#include <QStringList>

class TDatabaseNode;
class TMainState;

// A plain identifier: letters, digits, "_" and "$" only, not all digits, no reserved word.
bool IsPlainName(const QString& name);
// The name as it is written into generated text: bare when plain, else through QuoteName.
QString SqlTextName(const QString& name);

// --- The texts, from the column names of a table (in the order of its description) ---

// "DELETE FROM t WHERE \r\n" + "c1 = :c1" (the first column, whatever the key).
QString DeleteSqlText(const QString& table, const QStringList& columns);
// "INSERT INTO t SET \r\n" + every column but the first as "c = :c", joined by ", \r\n".
QString InsertSqlText(const QString& table, const QStringList& columns);
// "UPDATE t SET \r\n" + the lines of InsertSQL + "\r\nWHERE c1 = :c1".
QString ModifySqlText(const QString& table, const QStringList& columns);
// "(c1, c2, c3)".
QString FieldNamesText(const QStringList& columns);

// --- Reading the descriptions (on the database node's connection; EMyError on failure) ---

// The column names of "describe db.table".
QStringList DescribeColumns(TDatabaseNode& database, const QString& table);
// The column names of "show fields from db.table".
QStringList ShowFieldNames(TDatabaseNode& database, const QString& table);
// The CREATE TABLE statement of "show create table db.table", read with quoting switched off
// ("set sql_quote_show_create=0", then "=1" again, also when reading fails).
QString ExtractStructure(TDatabaseNode& database, const QString& table);

// How the gathering reads the CREATE statements: with the quoting of identifiers switched off
// (bare names, as for Extract structure) or with the server's quoting. Extract structures keeps
// the server's quoting: with it off the server writes some names that need quotes bare (the
// table a foreign key references), and the text could not be run again.
enum class TStructureQuoting { Unquoted, Quoted };

struct TStructures {
  QStringList names;       // the tables in the order of "show tables;", then the views
  QStringList statements;  // CREATE statement of the table or view at the same index, without ";"
  // A script that the stock client replays into an empty database: "SET FOREIGN_KEY_CHECKS=0;"
  // (tables may reference each other in any order), each table's statement + ";" + three
  // CR LF, the stored functions (views may use them) in a "DELIMITER ;;" block, each view after
  // the views it uses, and "SET FOREIGN_KEY_CHECKS=1;" at the end. Empty without tables.
  QString text;
};

// The gathering of Extract structures.
TStructures GatherStructures(TDatabaseNode& database, TStructureQuoting quoting);

// The order in which views can be created: each after the views its definition names (names
// compared without regard to letter case; strings and comments do not count). Among the views
// that are ready, and to break a cycle, the first by name comes first.
QStringList OrderViews(const QStringList& views, const QHash<QString, QString>& definitions);

// --- The commands (context menu of the tree), on state.CurrentNode ---
// Each reads what it needs and opens a new SQL window (the host's NewSqlWindow) with the text,
// without running it. A failure of the server shows its message and opens nothing.

void acExtractStructureExecute(TMainState& state);    // "Extract structure", table node
void acMakeInsertExecute(TMainState& state);          // "InsertSQL", table node
void acMakeModifyExecute(TMainState& state);          // "ModifySQL", table node
void acMakeDeleteExecute(TMainState& state);          // "DeleteSQL", table node
void acExtractFieldNamesExecute(TMainState& state);   // "Extract field names", table node
// "Extract structures", tables folder node: the window belongs to the database's "sql" folder
// (which becomes CurrentNode) and is captioned with that folder's NodePath.
void acExtractStructuresExecute(TMainState& state);
