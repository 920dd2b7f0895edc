#pragma once
// Moving every object of a database into another database of the same server, for Rename
// database. Nothing is lost on the way:
//   - tables (and sequences) move with "rename table `old`.`t` to `new`.`t`"; the server does
//     not move a table that has triggers, so its triggers are read first, dropped, and created
//     again on the moved table (with their definer, SQL mode and order); when any step fails
//     the table goes back and gets its triggers back, and it stays in the old database;
//   - procedures and functions are created again in the new database from "show create ..."
//     and dropped from the old one only once that worked;
//   - views, which cannot change database, are created again from "show create view" after
//     the tables and routines they use, and dropped from the old one only once that worked;
//   - events move with "alter event ... rename to", keeping their definer and SQL mode.
// Triggers, routines and views are created again from their text as it was written (read in
// the old database, created in the new one as the default database): the server records them
// as if they had been created in the new database, with names unqualified where they were,
// under their own SQL mode, client character set and collation.
// Views, triggers, routines and events that name the old database (old.t, `old`.`f`()) are
// pointed at the new database on the way (RetargetReferences).
// Whatever could not be moved stays where it was, in the old database.
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TMyConnection;

// Moves the objects of database from into database to (which must exist), working on a
// connection of its own made with the settings of like. Returns what is still in the old
// database afterwards, each as kind + " " + name ("table t", "view v", "procedure p",
// "function f", "event e", "trigger tr"); empty when everything moved. Throws EMyError when the
// objects of the old database cannot be read (then nothing has been moved), or when the
// connection is lost on the way (then part of the objects may have moved).
QStringList MoveDatabaseObjects(const TMyConnection& like, const QString& from, const QString& to);

// Called before each object is moved, with kind + " " + name; an EMyError it throws stops the
// move there as a lost connection would. Empty (the default): nothing is called. For tests.
using TMoveStepHook = std::function<void(const QString& object)>;
void SetMoveStepHook(TMoveStepHook hook);

// What a database holds, as kind + " " + name, in the order: tables and views, triggers,
// procedures and functions, events. Throws EMyError when a listing fails.
QStringList DatabaseObjects(TMyConnection& conn, const QString& database);

// A definition (CREATE VIEW text, routine, trigger body, event body) with the references to
// database from pointed at database to. Names are bare or backtick-quoted. A chain of three
// names (db.table.column) is retargeted when its first name is from; a chain of two (db.table,
// db.function) when its first name is from and its second is one of objectNames (the tables,
// views and routines that move with it; compared without regard to letter case). Strings,
// comments and variables (@a.b) are left as they are; in a trigger body (triggerBody) so are
// NEW.x and OLD.x.
QString RetargetReferences(const QString& text, const QString& from, const QString& to, const QSet<QString>& objectNames,
                           bool triggerBody = false);

// A trigger as information_schema.TRIGGERS describes it.
struct TTriggerDef {
  QString name;
  QString table;
  QString timing;     // BEFORE / AFTER
  QString event;      // INSERT / UPDATE / DELETE
  QString statement;  // the body (ACTION_STATEMENT)
  QString definer;    // user@host, as information_schema gives it
  QString sqlMode;
  QString create;     // the CREATE TRIGGER statement as it was written ("show create trigger")
  QString charsetClient;
  QString collationConnection;
};

// "CREATE DEFINER=`user`@`host` TRIGGER `name` BEFORE INSERT ON `table` FOR EACH ROW body"
// (without the DEFINER clause when the definer is empty), for the default database; used when
// the statement as written cannot be read.
QString CreateTriggerSql(const TTriggerDef& trigger);
// "DEFINER=`user`@`host` " for "user@host" (the host follows the last "@"); "" for "".
QString DefinerClause(const QString& definer);
