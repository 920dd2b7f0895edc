#pragma once
// Synchronising design tables with their servers: the script that turns a server table into
// its design table, and the notes the user reads before running it.
//
//   TSyncConnections connections;          // one connection per server account
//   TSyncScript script;
//   for (auto& t : design.Tables) GenerateTableScript(connections, *t, design.StorageEngine, script);
//   show(script.lines, script.notes);      // then SyncScript.h checks and runs the edited text
//
// A table's part of the script: the header "#" + TableIdentifier + "-" + TableName, one
// statement per line, then a line holding one blank. A table the server lacks gets a
// CREATE TABLE (primary key, keys, engine); an existing one ALTER TABLE statements in this
// order: changed and added columns, dropped columns, moved columns, single-column indexes
// (compared per column name), the engine. Names go through QuoteName, default values through
// QuoteValue (numbers of numeric columns, bit literals and the current-timestamp forms stay
// bare); Type and Extra are SQL and are written as they are, except the Extra words that are
// not SQL (VIRTUAL/STORED/PERSISTENT GENERATED, DEFAULT_GENERATED).
//
// What is compared: type (letter case outside quotes and the display width of integer types
// do not count), nullability by meaning (an empty NULL or "NO" is NOT NULL, so is a primary
// key column; anything else nullable), default, the column's name and place. A changed or
// moved column keeps its collation and comment from the server. What is not compared is said
// in the notes (generated columns, foreign keys, FULLTEXT/SPATIAL keys, prefix keys,
// multi-column and unique keys and the primary key where they differ, the table's character
// set), and so is every statement that may lose data.
#include "commands/TableKeys.h"
#include "designer/Design.h"

#include <QList>
#include <QString>
#include <QStringList>

class TMyConnection;
class TSyncConnections;

struct TSyncNote {
  enum Kind { DataLoss, NotCompared, Skipped };
  Kind kind = NotCompared;
  QString table;  // the header of the table ("#3-orders")
  QString text;
};

struct TSyncScript {
  QStringList lines;
  QList<TSyncNote> notes;
  // The notes as the confirmation's side panel shows them: data loss first, then what was
  // skipped and what was not compared, each line naming its table.
  QString notesText() const;
  // Statements (lines that are neither headers nor blank).
  int statementCount() const;
};

// What a server table holds beyond the rows of mdSync.
struct TSyncServerColumn {
  QString collation;  // "" for columns without one
  QString comment;
  bool generated = false;
};
struct TSyncServerTable {
  QList<TSyncServerColumn> columns;  // one per row of mdSync, same order
  QString charset, collation;        // the table's defaults
  QStringList foreignKeys;           // the CONSTRAINT ... FOREIGN KEY lines
  QStringList otherKeys;             // FULLTEXT/SPATIAL and prefix keys, as "KEY `k` (`c`(5))"
  QList<TTableKey> keys;
};

// The header line of a table: "#" + identifier + "-" + name (line breaks of the name blanked).
QString SyncHeader(const TDesignTable& table);

// Reads the server table db.table into table.mdSync (Order, Field, Type, NULL, Default,
// Primary, Key, the "Complex_key "/"Unique_key " fields, Extra; whole values) and
// table.ServerStorage (lower case, the word after "engine="), and the rest into server.
// Statements: show full columns, show create table, show index, all on `db`.`table`.
void LoadSyncStructure(TMyConnection* conn, TDesignTable& table, TSyncServerTable& server);

// Appends the table's part of the script (see above). The connection comes from connections
// (its default database switched to the table's). A new table with an empty TableStorage gets
// designEngine, the table's own property included. EMyError (no connection, a reading
// statement refused) reaches the caller; the script then holds the parts before.
void GenerateTableScript(TSyncConnections& connections, TDesignTable& table, const QString& designEngine,
                         TSyncScript& script);

// --- the rules, for tests and the statements above
// Types equal ignoring letter case outside quotes, blanks, and integer display widths.
bool SameColumnType(const QString& a, const QString& b);
// Nullability by meaning: empty or "NO" (any case) is NOT NULL.
bool NullableText(const QString& nullText);
// A default value as SQL: bare for numbers of numeric types, bit literals of bit types and the
// current-timestamp forms; QuoteValue otherwise.
QString DefaultSql(const QString& value, const QString& type, TMyConnection* conn);
// Extra without the words that are not SQL.
QString ExtraSql(const QString& extra);
// The engine of a CREATE TABLE text: the word after "engine=" (any case) in the table options,
// lower case; "" when there is none.
QString EngineOfCreateTable(const QString& createTable);
