/*
 * Reads, drops and recreates existing routines on the server. ReadDefinition checks
 * information_schema, then takes the statement, sql_mode and character settings from SHOW CREATE
 * and, for a trigger, its table, timing, event and order. RestoreDefinition replays such a
 * definition in its database under those settings and returns the session to its own, while
 * DefinitionScript turns it into text for an SQL window.
 */
#include "routines/RoutineDefinition.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"

namespace {

QString Qualified(const TRoutineName& o) { return QuoteName(o.database) + QStringLiteral(".") + QuoteName(o.name); }

bool IsAscii(const QString& s) {
  for (const QChar c : s)
    if (c.unicode() > 127) return false;
  return true;
}

}  // namespace

QString ShowCreateSql(const TRoutineName& object) {
  return QStringLiteral("show create ") + RoutineKindWord(object.kind) + QStringLiteral(" ") + Qualified(object);
}

QString DropSql(const TRoutineName& object) {
  if (object.kind == TRoutineKind::Trigger) return QStringLiteral("drop trigger ") + Qualified(object);
  return QStringLiteral("drop ") + RoutineKindWord(object.kind) + QStringLiteral(" if exists ") + Qualified(object);
}

bool RoutineExists(TMyConnection* conn, const TRoutineName& object) {
  TMyQuery q(conn);
  // Routines are also matched on ROUTINE_TYPE in upper case, so a procedure and a function of one
  // name are told apart; triggers match on schema and name alone.
  if (object.kind == TRoutineKind::Trigger)
    q.Open(QStringLiteral("select 1 from information_schema.TRIGGERS where TRIGGER_SCHEMA = ") +
           QuoteValue(object.database, conn) + QStringLiteral(" and TRIGGER_NAME = ") + QuoteValue(object.name, conn));
  else
    q.Open(QStringLiteral("select 1 from information_schema.ROUTINES where ROUTINE_SCHEMA = ") +
           QuoteValue(object.database, conn) + QStringLiteral(" and ROUTINE_NAME = ") + QuoteValue(object.name, conn) +
           QStringLiteral(" and ROUTINE_TYPE = ") + QuoteValue(RoutineKindWord(object.kind).toUpper(), conn));
  return q.rowCount() > 0;
}

std::optional<TRoutineDefinition> ReadDefinition(TMyConnection* conn, const TRoutineName& object) {
  // A missing object gives nothing here, so SHOW CREATE runs only on an object the server lists.
  if (!RoutineExists(conn, object)) return std::nullopt;
  TRoutineDefinition d;
  d.object = object;
  TMyQuery q(conn);
  q.Open(ShowCreateSql(object));
  if (q.rowCount() == 0) return std::nullopt;
  // Trigger: Trigger, sql_mode, SQL Original Statement, character_set_client, ...
  // Procedure / function: name, sql_mode, Create ..., character_set_client, ...
  d.sqlMode = q.cellText(0, 1);
  d.statement = q.cellText(0, 2);
  d.characterSetClient = q.FindField(QStringLiteral("character_set_client")) >= 0
                             ? q.FieldByName(QStringLiteral("character_set_client")).AsString()
                             : QString();
  d.collationConnection = q.FindField(QStringLiteral("collation_connection")) >= 0
                              ? q.FieldByName(QStringLiteral("collation_connection")).AsString()
                              : QString();
  // SHOW CREATE does not give a trigger's place, so it comes from information_schema; actionOrder
  // stays 0 when no row is found.
  if (object.kind == TRoutineKind::Trigger) {
    TMyQuery t(conn);
    t.Open(QStringLiteral("select EVENT_OBJECT_TABLE, ACTION_TIMING, EVENT_MANIPULATION, ACTION_ORDER from "
                          "information_schema.TRIGGERS where TRIGGER_SCHEMA = ") +
           QuoteValue(object.database, conn) + QStringLiteral(" and TRIGGER_NAME = ") + QuoteValue(object.name, conn));
    if (t.rowCount() > 0) {
      d.table = t.cellText(0, 0);
      d.timing = t.cellText(0, 1);
      d.event = t.cellText(0, 2);
      d.actionOrder = t.cellText(0, 3).toInt();
    }
  }
  return d;
}

namespace {

// The trigger that now stands where the old one stood: the first of the same table, timing and
// event whose order was after it (the orders close up when a trigger goes). Empty: the end.
QString TriggerAtPlace(TMyConnection* conn, const TRoutineDefinition& d) {
  // An order of 0 or less means the place was not read, so no PRECEDES clause is added and the
  // trigger goes to the end.
  if (d.actionOrder <= 0) return {};
  TMyQuery q(conn);
  // Example: A, B and C have orders 1, 2 and 3; B is dropped and C moves to 2. With B's saved
  // order 2 the query finds C, and B comes back PRECEDES C, giving A, B, C. Had B been last, no
  // row returns and B is appended.
  q.Open(QStringLiteral("select TRIGGER_NAME from information_schema.TRIGGERS where TRIGGER_SCHEMA = ") +
         QuoteValue(d.object.database, conn) + QStringLiteral(" and EVENT_OBJECT_TABLE = ") + QuoteValue(d.table, conn) +
         QStringLiteral(" and ACTION_TIMING = ") + QuoteValue(d.timing, conn) +
         QStringLiteral(" and EVENT_MANIPULATION = ") + QuoteValue(d.event, conn) +
         QStringLiteral(" and ACTION_ORDER >= ") + QString::number(d.actionOrder) +
         QStringLiteral(" order by ACTION_ORDER limit 1"));
  return q.rowCount() > 0 ? q.cellText(0, 0) : QString();
}

QString SessionValue(TMyConnection* conn, const QString& sql) {
  TMyQuery q(conn);
  q.Open(sql);
  return q.cellText(0, 0);
}

}  // namespace

void RestoreDefinition(TMyConnection* conn, const TRoutineDefinition& d) {
  if (d.statement.isEmpty())
    throw EMyError(QStringLiteral("The server did not give the text of the %1 %2").arg(RoutineKindWord(d.object.kind), d.object.name));
  QString statement = d.statement;
  // The saved text's own FOLLOWS or PRECEDES clause gives way to the trigger that now stands at
  // its old place.
  if (d.object.kind == TRoutineKind::Trigger) statement = WithTriggerOrder(statement, TriggerAtPlace(conn, d));
  // The statement names its object without the database.
  conn->ExecSQL(QStringLiteral("use ") + QuoteName(d.object.database));
  // The session values are read before anything changes, so restoreSession can return to them.
  const QString oldMode = SessionValue(conn, QStringLiteral("select @@session.sql_mode"));
  const QString oldClient = SessionValue(conn, QStringLiteral("select @@session.character_set_client"));
  const QString oldCollation = SessionValue(conn, QStringLiteral("select @@session.collation_connection"));
  // Only a text of plain ASCII can be sent under another client character set unchanged.
  const bool charset = !d.characterSetClient.isEmpty() && d.characterSetClient != oldClient && IsAscii(statement);
  // Errors while restoring are swallowed so the statement's own error reaches the caller; sql_mode
  // is always reset, the character settings only when they were switched.
  auto restoreSession = [&] {
    try {
      conn->ExecSQL(QStringLiteral("set session sql_mode = ") + QuoteValue(oldMode, conn));
      if (charset)
        conn->ExecSQL(QStringLiteral("set session character_set_client = ") + QuoteValue(oldClient, conn) +
                      QStringLiteral(", collation_connection = ") + QuoteValue(oldCollation, conn));
    } catch (const EMyError&) {
    }
  };
  try {
    conn->ExecSQL(QStringLiteral("set session sql_mode = ") + QuoteValue(d.sqlMode, conn));
    if (charset) {
      conn->ExecSQL(QStringLiteral("set session character_set_client = ") + QuoteValue(d.characterSetClient, conn));
      // The collation is set only when the definition has one, but it is restored whenever the
      // character set was switched.
      if (!d.collationConnection.isEmpty())
        conn->ExecSQL(QStringLiteral("set session collation_connection = ") + QuoteValue(d.collationConnection, conn));
    }
    conn->ExecSQL(statement);
  } catch (const EMyError&) {
    restoreSession();
    throw;
  }
  restoreSession();
}

QString DefinitionScript(const TRoutineDefinition& d) {
  // The same "delimiter |" form as CreateScript keeps the statement's inner semicolons inside one
  // statement when the SQL window runs it.
  return QStringLiteral("use ") + QuoteName(d.object.database) + QStringLiteral(";\nset session sql_mode = ") +
         QuoteValue(d.sqlMode) + QStringLiteral(";\ndelimiter |\n") + d.statement + QStringLiteral("\n|\ndelimiter ;\n");
}
