/*
 * Builds the SQL text, window captions and confirmation messages of the administration views as
 * plain strings; nothing here uses a connection. Every table name passes through TableName, which
 * quotes it, so each statement names its tables explicitly. The kill builders return an empty
 * string for an id they cannot parse, and the caller decides what happens then. RepairSql reads
 * the rows of a check result together with the table list that check was built from, so both must
 * come from the same check.
 */
#include "windows/data/AdminViews.h"

#include "db/SqlQuote.h"

namespace {

// `db`.`t`, or `t` for a table of the connection's default database.
QString TableName(const TTableRef& t) {
  // An empty database gives only the quoted table, which the server resolves in the connection's
  // default database; otherwise both parts are quoted, as Qualified builds them.
  return t.database.isEmpty() ? QuoteName(t.table) : Qualified(t.database, t.table);
}

}  // namespace

QString TableSelectSql(const QString& database, const QString& tableName) {
  return QStringLiteral("select * from ") + TableName({database, tableName});
}

QString ServerViewSql(TServerView view) {
  switch (view) {
    case TServerView::Status: return QStringLiteral("show status;");
    case TServerView::Variables: return QStringLiteral("show variables;");
    case TServerView::Processlist: return QStringLiteral("show processlist;");
  }
  // Reached only for a value outside the three enumerators; the caller then gets an empty
  // statement.
  return {};
}

QString ServerViewCaption(const QString& serverCaption, TServerView view) {
  switch (view) {
    case TServerView::Status: return serverCaption + QStringLiteral(" status");
    case TServerView::Variables: return serverCaption + QStringLiteral(" variables");
    case TServerView::Processlist: return serverCaption + QStringLiteral(" processlist");
  }
  return serverCaption;
}

QString ServerViewFailure(TServerView view) {
  // Variables share the status message, so only the process list has its own failure text.
  return QString::fromLatin1(view == TServerView::Processlist ? TDataMsg::CantShowProcesslist
                                                               : TDataMsg::CantShowStatus);
}

QString KillSql(const QString& processId) {
  bool ok = false;
  // The id is trimmed and must parse as an unsigned number, and the statement is built from the
  // parsed value, not the raw text: " 42 " gives "kill 42", while "abc" fails and yields an empty
  // string.
  const qulonglong id = processId.trimmed().toULongLong(&ok);
  return ok ? QStringLiteral("kill ") + QString::number(id) : QString();
}

QString KillQuerySql(const QString& processId) {
  const QString kill = KillSql(processId);
  // mid(5) drops the five characters of "kill " and keeps the validated number: "42" gives "kill
  // 42", then "kill query 42". An id that KillSql rejects stays empty here too.
  return kill.isEmpty() ? QString() : QStringLiteral("kill query ") + kill.mid(5);
}

QString KillQueryQuestion(const QString& processId) {
  return QStringLiteral("You are going to stop the running statement of process with ID = ") + processId +
         QStringLiteral(" (the connection stays).\r\n\r\nAre you sure?");
}

QString KillQueryDoneMessage(const QString& processId) {
  return QStringLiteral("The statement of process with ID = ") + processId + QStringLiteral(" was stopped.");
}

QString KillQuestion(const QString& processId) {
  return QStringLiteral("You are going to kill process with ID = ") + processId +
         QStringLiteral("!!\r\n\r\nAre you sure?");
}

QString KillDoneMessage(const QString& processId) {
  return QStringLiteral("Process with ID = ") + processId + QStringLiteral(" terminated!");
}

QString CheckTableSql(const QString& database, const QString& tableName) {
  return QStringLiteral("check table ") + TableName({database, tableName});
}

QString CheckTablesSql(const std::vector<TTableRef>& tables) {
  QStringList names;
  for (const TTableRef& t : tables) names << TableName(t);
  return QStringLiteral("check table ") + names.join(QStringLiteral(", "));
}

QString CheckTableCaption(const QString& treePath) { return QStringLiteral("Check table - ") + treePath; }

QString CheckTablesCaption(const QString& hostName, const QString& database) {
  return QStringLiteral("Check tables - ") + hostName + '.' + database;
}

QString CheckAllCaption(const QString& hostName) { return QStringLiteral("Check tables - ") + hostName; }

QString CheckTablesQuestion() {
  return QStringLiteral("You are going to check all tables in database!\r\n\r\nAre you sure?");
}

QString CheckAllQuestion(const QString& hostName) {
  return QStringLiteral("You are going to check ALL tables on server [") + hostName +
         QStringLiteral("]!\r\n\r\nAre you sure?");
}

// Dropping six characters turns "Check table - x" into "Repair table - x" and "Check tables - S"
// into "Repair tables - S", so the caption has to begin with "Check ".
QString RepairCaption(const QString& checkCaption) { return QStringLiteral("Repair ") + checkCaption.mid(6); }

QString RepairQuestion() {
  return QStringLiteral("You are going to repair selected tables!\r\n\r\nAre you sure?");
}

QString RepairSql(const QStringList& firstColumnValues, const std::vector<TTableRef>& checked) {
  QStringList names;
  for (const QString& value : firstColumnValues) {
    TTableRef ref;
    bool known = false;
    for (const TTableRef& t : checked)
      if (t.resultName() == value) {
        ref = t;
        known = true;
        break;
      }
    if (!known) {
      const int dot = int(value.indexOf('.'));
      // Otherwise the value is cut at its first dot: "a.b.c" becomes database "a" and table "b.c";
      // a value with no dot becomes a table of the default database.
      ref = dot < 0 ? TTableRef{QString(), value} : TTableRef{value.left(dot), value.mid(dot + 1)};
    }
    // A table the check reported on in several rows is named once: the server refuses a
    // statement that names the same table twice.
    const QString name = TableName(ref);
    if (!names.contains(name)) names << name;
  }
  return QStringLiteral("repair table ") + names.join(QStringLiteral(", "));
}
