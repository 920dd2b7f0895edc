#pragma once
// "Dump database" and "Load dump" on a database item: the database written to an SQL script
// file (TMyDump) with the tables, routines and triggers the user chooses, and such a file run
// against the database. Both work on a connection of their own with the database node's
// settings and show their progress in the prompter's wait window, whose Cancel stops them.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class EMyError;
class TMainState;
class TWait;

// What the table choice dialog gives.
struct TDumpChoice {
  QStringList tables;  // empty: every table of the database
  bool procedures = false;
  bool triggers = false;
  bool drop = true;
  bool lock = true;
  bool disableKeys = false;
  bool delayed = false;
};

// The Ok rule of the table choice dialog: every item checked (also none at all) gives the empty
// list (all tables); otherwise the checked names in list order; nothing checked of several gives
// nothing (the dialog stays open).
std::optional<QStringList> DumpTableList(const QStringList& items, const QList<bool>& checked);

// The table choice dialog, given the database's tables in the server's order; nothing when the
// user cancels.
using TAskDumpTables = std::function<std::optional<TDumpChoice>(const QStringList& tables)>;

// "Dump database": the save dialog, the table choice, the dump under the wait window.
void acDumpDatabaseExecute(TMainState& state, const TAskDumpTables& askTables);
// "Load dump": the open dialog, the file run under the wait window, the SQL monitor off.
void acLoadDumpExecute(TMainState& state);

// The progress handlers: the bar and "Dumping data... [object] 2/7" / "Loading data... ".
void MyDumpBackupProgress(TWait& wait, const QString& object, int number, int count, int percent);
void MyDumpRestoreProgress(TWait& wait, int percent);

// The message of a failed load: "ERROR!\r\n\r\n", the server's message, the line the failed
// statement begins on with its first 200 characters, and how many statements ran before it.
QString LoadFailureText(const QString& message, qint64 line, const QString& statement, int applied);
