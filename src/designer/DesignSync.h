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
// not SQL (SyncRules.h). The server's side is read by SyncServerTable.h.
//
// What is compared: type (letter case outside quotes and the display width of integer types
// do not count), nullability by meaning (an empty NULL or "NO" is NOT NULL, so is a primary
// key column; anything else nullable), default, the column's name and place. A changed or
// moved column keeps its collation and comment from the server. What is not compared is said
// in the notes (generated columns, foreign keys, FULLTEXT/SPATIAL keys, prefix keys,
// multi-column and unique keys and the primary key where they differ, the table's character
// set), and so is every statement that may lose data.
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

// The header line of a table: "#" + identifier + "-" + name (line breaks of the name blanked).
QString SyncHeader(const TDesignTable& table);

// Appends the table's part of the script (see above). The connection comes from connections
// (its default database switched to the table's). A new table with an empty TableStorage gets
// designEngine, the table's own property included. EMyError (no connection, a reading
// statement refused) reaches the caller; the script then holds the parts before.
void GenerateTableScript(TSyncConnections& connections, TDesignTable& table, const QString& designEngine,
                         TSyncScript& script);
