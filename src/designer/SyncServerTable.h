#pragma once
// A server table as design synchronisation reads it: its column rows into the design table's
// mdSync (Order, Field, Type, NULL, Default, Primary, Key, the "Complex_key "/"Unique_key "
// fields, Extra; whole values), its engine into ServerStorage (lower case, the word after
// "engine="), and what the rows do not hold into TSyncServerTable. Three statements, all on
// `db`.`table`: show full columns, show create table, show index. Errors reach the caller as
// EMyError.
#include "commands/TableKeys.h"
#include "designer/Design.h"

#include <QList>
#include <QString>
#include <QStringList>

class TMyConnection;

struct TSyncServerColumn {
  QString collation;  // "" for columns without one
  QString comment;
  bool generated = false;
};

struct TSyncServerTable {
  QList<TSyncServerColumn> columns;  // one per row of mdSync, same order
  QString charset, collation;        // the table's defaults
  QStringList foreignKeys;           // the CONSTRAINT ... FOREIGN KEY lines
  QStringList otherKeys;             // what is said about keys that are not compared
  QList<TTableKey> keys;
};

void LoadSyncStructure(TMyConnection* conn, TDesignTable& table, TSyncServerTable& server);
