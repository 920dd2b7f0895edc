#pragma once
// The definition of an existing trigger, procedure or function as the server keeps it (SHOW
// CREATE: DEFINER, SQL SECURITY and the other characteristics in the statement, the sql_mode
// and character set it was made with; for a trigger also its place among the triggers of its
// table with the same timing and event), read before a run that may remove it, and used to
// put it back as it was when a later statement of that run fails.
#include "routines/RoutineScript.h"

#include <optional>

class TMyConnection;

struct TRoutineDefinition {
  TRoutineName object;        // with its database
  QString statement;          // the CREATE statement; empty when the server withholds it
  QString sqlMode;
  QString characterSetClient;
  QString collationConnection;
  // Triggers: the table, timing, event and order of the trigger.
  QString table, timing, event;
  int actionOrder = 0;
};

// "show create trigger `db`.`name`" and its siblings.
QString ShowCreateSql(const TRoutineName& object);
// "drop trigger `db`.`name`", "drop procedure if exists `db`.`name`", ...
QString DropSql(const TRoutineName& object);
// Whether the object exists on the server.
bool RoutineExists(TMyConnection* conn, const TRoutineName& object);
// The definition; nothing when the object does not exist. Throws EMyError when it cannot be
// read.
std::optional<TRoutineDefinition> ReadDefinition(TMyConnection* conn, const TRoutineName& object);
// Creates the object again from its definition, in its database, sql_mode and character set,
// a trigger before the trigger that now holds its old place. The session's settings are put
// back afterwards. Throws EMyError.
void RestoreDefinition(TMyConnection* conn, const TRoutineDefinition& definition);
// The definition as a script for an SQL window ("use", the sql_mode, the statement between
// "delimiter" lines).
QString DefinitionScript(const TRoutineDefinition& definition);
