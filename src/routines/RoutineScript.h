#pragma once
// The text of a trigger, procedure or function editor as a script, and what the program reads
// from such texts: the object a CREATE statement makes, the objects DROP statements remove,
// and the place of a trigger among those of its table.
//
// The editor's text is sent as one statement ended by "|": "delimiter |", the text, "|",
// "delimiter ;", cut by the access layer's script splitter. A text with its own "delimiter"
// lines (pasted from a dump) is sent as written.
#include <QList>
#include <QString>
#include <QStringList>

enum class TRoutineKind { Trigger, Procedure, Function };

// "trigger", "procedure", "function"
QString RoutineKindWord(TRoutineKind kind);
// "TTriggerNode" / "TTriggersNode" and their siblings.
QString RoutineNodeKind(TRoutineKind kind);
QString RoutineFolderKind(TRoutineKind kind);

// An object named in a statement: its kind, database (empty when not named) and name.
struct TRoutineName {
  TRoutineKind kind = TRoutineKind::Procedure;
  QString database;
  QString name;
  bool operator==(const TRoutineName&) const = default;
};

// Whether the text sets its own statement separator with "delimiter" lines.
bool HasOwnDelimiter(const QString& text);
// The script of an editor text (see above).
QString CreateScript(const QString& text);
// The object a CREATE [OR REPLACE] [DEFINER = ...] {TRIGGER|PROCEDURE|[AGGREGATE] FUNCTION}
// [IF NOT EXISTS] statement makes; false when the statement is not one.
bool ParseCreateHead(const QString& statement, TRoutineName* out);
// The first object a script creates; false when none.
bool CreatedObject(const QString& script, TRoutineName* out);
// The objects DROP {TRIGGER|PROCEDURE|FUNCTION} [IF EXISTS] statements of the script remove.
QList<TRoutineName> DroppedObjects(const QString& script);
// A CREATE TRIGGER statement placed before another trigger: "PRECEDES `other`" after FOR EACH
// ROW, in place of a FOLLOWS or PRECEDES clause it had. An empty name removes the clause.
QString WithTriggerOrder(const QString& createTrigger, const QString& precedes);
