#pragma once
// A design table's column rows read from a server table (a table dragged in from the tree):
//   - one row per column of "describe `db`.`t`": Order, Field, Type, NULL, Default (NULL as
//     ""), Primary (Key = "PRI"), Key empty;
//   - the keys as SHOW INDEX reports them, plain keys first, each kind by name (letter case
//     ignored): a plain key over one column puts " " + name into that column's Key; a plain
//     key over several columns adds the boolean field "Complex_key " + " " + name, a unique
//     key (any number of columns) "Unique_key " + " " + name, true on the key's columns and
//     false on the others; full-text and spatial keys are not shown;
//   - the Extra field last, from describe's Extra column;
//   - TableStorage: the table's engine in lower case (kept when the server names none).
// Errors of the server reach the caller as EMyError; the rows read until then stay.
#include "commands/TableKeys.h"
#include "designer/Design.h"

class TMyConnection;

void LoadServerStructure(TMyConnection* conn, const QString& database, const QString& table, TDesignTable& target);

// The keys into the rows as above: Key for a plain key over one column, a "Complex_key " or
// "Unique_key " field for the others; full-text and spatial keys are left out.
void ApplyKeyFields(TMemTable& rows, QList<TTableKey> keys);
