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

// How Extract structures reads the CREATE statements. Shown to the user they are read with
// quoting off (bare names, as for Extract structure). Gathered to be run again (Empty database)
// they keep the server's quoting, so that every name survives being sent back.
enum class TStructureQuoting { Unquoted, Quoted };

struct TStructures {
  QStringList names;       // table names in the order of "show tables;"
  QStringList statements;  // CREATE statement of the table at the same index, without ";"
  QString text;            // each statement + ";" + three CR LF
};

// The gathering of Extract structures (its empty mode when called with Quoted).
TStructures GatherStructures(TDatabaseNode& database, TStructureQuoting quoting);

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
