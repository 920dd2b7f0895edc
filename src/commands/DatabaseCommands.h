#pragma once
// The commands of the server and database context menus that create, drop, rename and empty
// databases, and the two bulk commands of the hidden mode, Create all databases and Drop all
// databases. Each works on CurrentNode (a server or a database item), on the database's own
// connection or on the scratch connection tmpConn pointed afresh at the server, talks to the
// user through the prompter and keeps the tree in step with the server afterwards.
//
// Names go into the statements through QuoteName, values through QuoteValue / QuoteLikePattern.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TMainState;
class TMyConnection;
class TServerNode;

// --- Name rules ---
// An empty name, or one with \ / : * ? " < > |, is refused when a database is created.
bool IsIllegalCreateName(const QString& name);
// Renames (of databases and tables) refuse the percent sign as well.
bool IsIllegalRenameName(const QString& name);

// Points tmpConn at the server (address, port, user, password, no default database), closes
// it and opens it again. Throws EMyError when the connect fails.
void ReopenTmpConn(TMainState& state, const TServerNode& server);

// Whether the server takes database and table names without regard to letter case
// (lower_case_table_names 1 or 2); false when that cannot be read.
bool ServerFoldsNameCase(TMyConnection& conn);

// The databases Drop all databases spares unless the user asks otherwise: "mysql",
// "information_schema" and the newer servers' "performance_schema" and "sys".
bool IsSystemDatabase(const QString& name);

// --- The commands, on state.CurrentNode ---

// "Create database" (server item): asks for the name ("Input database name"), refuses an
// illegal one, sends "create database if not exists `name`" on tmpConn and adds an item for the
// database unless the server already has one of that name.
void acCreateDatabaseExecute(TMainState& state);
// "Drop database" (database item): asks "Are you sure?" while confirmations are on, sends
// "drop database if exists `name`" on tmpConn and removes the item.
void acDropDatabaseExecute(TMainState& state);
// "Rename database" (database item): asks for the new name, refuses an illegal name or one
// that is already a database, creates the new database ("ERROR!" and the server's reason when
// the server refuses the name) and moves every object into it (DatabaseMove.h). The old
// database is dropped only when nothing was left in it; otherwise the user is told what stayed
// behind. The server's databases are listed again. The new database carries a mark (its
// comment) until the move is complete: a move that was interrupted (the connection lost) is
// reported with what moved and what stayed, and Rename of the old database into the marked new
// one asks "[new] exists and holds objects moved by an interrupted rename. Continue moving into
// it?" and moves the rest.
void acRenameDatabaseExecute(TMainState& state);
// "Empty database" (database item): every table of the database is emptied and keeps its
// definition, triggers and foreign keys; views are left alone. Tables that could not be
// emptied are named in a message. The tables folder is read again.
void acEmptyDatabaseExecute(TMainState& state);

// "Create all databases" (server item, hidden mode). askNames shows the create-all dialog and
// returns its lines, or nothing when the user cancelled. Each line is created unless a database
// of exactly that name exists; the names that exist or cannot be created are reported together
// at the end ("[name:exist] ", "[name:create] "). The server's databases are listed again.
using TAskDatabaseNames = std::function<std::optional<QStringList>()>;
void acCreateAllDatabasesExecute(TMainState& state, const TAskDatabaseNames& askNames);
// The loop of Create all databases on an open connection; returns the report text.
QString CreateAllDatabases(TMyConnection& conn, const QStringList& names);
// The lines of a multi-line text box: CR LF, LF or CR end a line; a final line break does not
// start another line; an empty text has no lines.
QStringList MemoLines(const QString& text);

// "Drop all databases" (server item, hidden mode): two questions, always asked; then every
// database (the system databases only when the user says so) is dropped under a progress
// window, and the dropped databases leave the tree.
void acDropAllDatabasesExecute(TMainState& state);
