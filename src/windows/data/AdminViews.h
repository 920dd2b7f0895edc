#pragma once
// Statements, captions and messages of the server administration views (status, variables,
// process list, kill, flush, check and repair) and of the table data window. Names from the
// tree or from a server's result go into statements only through QuoteName.
#include "grid/CheckResult.h"

#include <QString>
#include <QStringList>
#include <vector>

// The table data window's statement: "select * from " + the quoted database and table names
// (the connection is shared with SQL windows, whose "use" may point it elsewhere).
QString TableSelectSql(const QString& database, const QString& tableName);

// --- Status, variables, process list ---
enum class TServerView { Status, Variables, Processlist };
QString ServerViewSql(TServerView view);                                  // "show status;" ...
QString ServerViewCaption(const QString& serverCaption, TServerView view); // "local status" ...
QString ServerViewFailure(TServerView view);  // "Can't show status!" (also for variables)

// --- Kill ---
// "kill " + id; empty when the id is not a process number (nothing is sent then).
QString KillSql(const QString& processId);
QString KillQuestion(const QString& processId);
QString KillDoneMessage(const QString& processId);
// "kill query " + id: stops the process's running statement, its connection stays; empty when
// the id is not a process number.
QString KillQuerySql(const QString& processId);
QString KillQueryQuestion(const QString& processId);
QString KillQueryDoneMessage(const QString& processId);

// --- Check and repair ---
// A table a check statement names: its database ("" for the connection's default) and name.
struct TTableRef {
  QString database;
  QString table;
  // The name the check result shows in its first column ("shop.customers").
  QString resultName() const { return database.isEmpty() ? table : database + '.' + table; }
};
QString CheckTableSql(const QString& database, const QString& tableName);  // "check table `db`.`t`"
// "check table `db`.`a`, `db`.`b`"; an empty list gives "check table " (the server refuses it).
QString CheckTablesSql(const std::vector<TTableRef>& tables);
QString CheckTableCaption(const QString& treePath);                   // "Check table - " + path
QString CheckTablesCaption(const QString& hostName, const QString& database);  // "Check tables - S.D"
QString CheckAllCaption(const QString& hostName);                     // "Check tables - S"
QString CheckTablesQuestion();
QString CheckAllQuestion(const QString& hostName);

// "Repair " + the check window's caption without its first 6 characters.
QString RepairCaption(const QString& checkCaption);
QString RepairQuestion();
// "repair table " + the selected rows' table names (each once) joined by ", ". Each first-column value is
// matched with the table the check named under that name (checked); a value not found there
// is read as database "." table, cut at the first ".".
QString RepairSql(const QStringList& firstColumnValues, const std::vector<TTableRef>& checked);

// --- Messages ---
namespace TDataMsg {
inline const char* const CantOpenTable = "Can't open table!";
inline const char* const ShowingFailed = "ERROR while showing data!\r\n\r\n";
inline const char* const CantConnect = "Can't connect to server!";
inline const char* const CantShowStatus = "Can't show status!";
inline const char* const CantShowProcesslist = "Can't show processlist!";
inline const char* const CantTerminate = "Can't terminate process!";
inline const char* const PrivilegesFlushed = "Privileges have been flushed!";
inline const char* const HostsFlushed = "Hosts have been flushed!";
inline const char* const CantFlushPrivileges = "Can't flush privileges!";
inline const char* const CantFlushHosts = "Can't flush hosts!";
inline const char* const CantCheckTable = "Can't check table!";
inline const char* const CantCheckTables = "Can't check tables!";
inline const char* const CantRepair = "Can't repair table!";
}  // namespace TDataMsg
