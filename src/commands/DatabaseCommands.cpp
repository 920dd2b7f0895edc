#include "commands/DatabaseCommands.h"
#include "db/ConnectionCopy.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "commands/DatabaseMove.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

const QString kIllegalCreateChars = QStringLiteral("\\/:*?\"<>|");

QString ErrorText(const EMyError& e) { return QStringLiteral("ERROR!\r\n\r\n") + e.message(); }

TTreeItem* CurrentServerItem(const TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  return item && item->as<TServerNode>() ? item : nullptr;
}

TTreeItem* CurrentDatabaseItem(const TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  return item && item->as<TDatabaseNode>() ? item : nullptr;
}

// Refresh databases for a server item: list its databases again.
void RelistDatabases(TMainState& state, TTreeItem* serverItem) {
  serverItem->as<TServerNode>()->InitDone = false;
  ConnectServer(state, serverItem);
}

// The databases of the server, first column of "show databases".
QStringList ShowDatabases(TMyConnection& conn, const QString& sql) {
  TMyQuery q(&conn);
  q.Open(sql);
  QStringList out;
  for (int r = 0; r < q.rowCount(); ++r) out << q.cellText(r, 0);
  return out;
}

// " character set `cs` collate `co`" of a database, or "" when they cannot be read.
QString DatabaseDefaults(TDatabaseNode& database) {
  try {
    TMyQuery q(database.Connection());
    q.Open(QStringLiteral("select DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME from information_schema.SCHEMATA "
                          "where SCHEMA_NAME = ") + QuoteValue(database.Name, database.Connection()));
    if (q.rowCount() == 0 || q.cellText(0, 0).isEmpty() || q.cellText(0, 1).isEmpty()) return {};
    return QStringLiteral(" character set ") + QuoteName(q.cellText(0, 0)) + QStringLiteral(" collate ") +
           QuoteName(q.cellText(0, 1));
  } catch (const EMyError&) {
    return {};
  }
}

// Foreign key checks off on a connection for the life of the object, then back as they were,
// so that tables referenced by others can be emptied in any order.
class TForeignKeyChecksOff {
public:
  explicit TForeignKeyChecksOff(TDatabaseNode& database) : db_(database) {
    try {
      TMyQuery q(db_.Connection());
      q.Open(QStringLiteral("select @@session.foreign_key_checks"));
      if (q.rowCount()) previous_ = q.cellText(0, 0);
    } catch (const EMyError&) {
    }
    db_.ExecSilent(QStringLiteral("set foreign_key_checks = 0"));
  }
  ~TForeignKeyChecksOff() {
    db_.ExecSilent(QStringLiteral("set foreign_key_checks = ") + (previous_ == QLatin1String("0") ? u'0' : u'1'));
  }

private:
  TDatabaseNode& db_;
  QString previous_ = QStringLiteral("1");
};

}  // namespace

bool IsIllegalCreateName(const QString& name) {
  if (name.isEmpty()) return true;
  for (const QChar c : name)
    if (kIllegalCreateChars.contains(c)) return true;
  return false;
}

bool IsIllegalRenameName(const QString& name) { return IsIllegalCreateName(name) || name.contains(u'%'); }

bool ServerFoldsNameCase(TMyConnection& conn) {
  try {
    TMyQuery q(&conn);
    q.Open(QStringLiteral("select @@lower_case_table_names"));
    return q.rowCount() > 0 && q.cellText(0, 0) != QLatin1String("0");
  } catch (const EMyError&) {
    return false;
  }
}

bool IsSystemDatabase(const QString& name) {
  static const QStringList system{QStringLiteral("mysql"), QStringLiteral("information_schema"),
                                  QStringLiteral("performance_schema"), QStringLiteral("sys")};
  return system.contains(name);
}

void ReopenTmpConn(TMainState& state, const TServerNode& server) {
  TMyConnection& conn = state.tmpConn();
  conn.setConnected(false);
  PointAtServer(conn, server, QString());
  conn.setConnected(true);
}

namespace {

// One statement of Create or Drop database on tmpConn pointed afresh at the server. False,
// after the message, when tmpConn cannot connect or the server refuses the statement.
bool ExecOnServer(TMainState& state, const TServerNode& server, const QString& sql) {
  try {
    ReopenTmpConn(state, server);
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't connect to mysql database!"));
    return false;
  }
  try {
    state.tmpConn().ExecSQL(sql);
    return true;
  } catch (const EMyError& e) {
    ShowError(ErrorText(e));
    return false;
  }
}

}  // namespace

// --- Create database ---

void acCreateDatabaseExecute(TMainState& state) {
  TTreeItem* serverItem = CurrentServerItem(state);
  if (!serverItem) return;
  TTextInputRequest request;
  request.caption = QStringLiteral("Input database name");
  request.value = QStringLiteral("databasename");
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted) return;
  const QString name = answer.value;
  if (IsIllegalCreateName(name)) {
    ShowMessage(QStringLiteral("Empty name or illegal character in name!!"));
    return;
  }
  if (!ExecOnServer(state, *serverItem->as<TServerNode>(), QStringLiteral("create database if not exists ") + QuoteName(name)))
    return;
  // A database that was already there keeps its one item.
  if (!HasChildWithText(serverItem, name)) AddDatabaseNode(state, serverItem, name);
}

// --- Drop database ---

void acDropDatabaseExecute(TMainState& state) {
  TTreeItem* dbItem = CurrentDatabaseItem(state);
  TTreeItem* serverItem = FindServerNode(dbItem);
  if (!dbItem || !serverItem) return;
  if (!Confirm(QStringLiteral("You are going to drop the database! Are you sure?"))) return;
  if (!ExecOnServer(state, *serverItem->as<TServerNode>(),
                    QStringLiteral("drop database if exists ") + QuoteName(dbItem->as<TDatabaseNode>()->Name)))
    return;
  state.tree().deleteItem(dbItem);
}

// --- Rename database ---

namespace {

// The comment a new database carries while objects are being moved into it: a rename that is
// interrupted (a lost connection) leaves it there, so that running Rename again on the old
// database can tell the half-filled new one from a database that was there before.
QString RenameMark(const QString& oldName) {
  return QStringLiteral("Trellisa: objects of [") + oldName + QStringLiteral("] are being moved here");
}

// The comment of a database (servers that keep database comments); "" when there is none or
// it cannot be read.
QString DatabaseComment(TMyConnection& conn, const QString& database) {
  try {
    TMyQuery q(&conn);
    q.Open(QStringLiteral("select SCHEMA_COMMENT from information_schema.SCHEMATA where SCHEMA_NAME = ") +
           QuoteValue(database, &conn));
    return q.rowCount() ? q.cellText(0, 0) : QString();
  } catch (const EMyError&) {
    return {};
  }
}

// What each database holds now, on a connection of its own (the database's may be the one that
// was lost): "Moved to [new]: ..." and "Still in [old]: ...".
QString MoveReport(const TMyConnection& like, const QString& oldName, const QString& newName) {
  const auto list = [](const QStringList& objects) {
    return objects.isEmpty() ? QStringLiteral("  (nothing)") : QStringLiteral("  ") + objects.join(QStringLiteral("\r\n  "));
  };
  try {
    const auto own = CopyConnection(like, false);
    TMyConnection& conn = *own;
    conn.setConnected(true);
    return QStringLiteral("Moved to [") + newName + QStringLiteral("]:\r\n") + list(DatabaseObjects(conn, newName)) +
           QStringLiteral("\r\n\r\nStill in [") + oldName + QStringLiteral("]:\r\n") + list(DatabaseObjects(conn, oldName));
  } catch (const EMyError& e) {
    return QStringLiteral("What each database holds could not be read: ") + e.message();
  }
}

}  // namespace

void acRenameDatabaseExecute(TMainState& state) {
  QPointer<TTreeItem> dbItem = CurrentDatabaseItem(state);
  QPointer<TTreeItem> serverItem = FindServerNode(dbItem);
  if (!dbItem || !serverItem) return;
  TDatabaseNode* db = dbItem->as<TDatabaseNode>();
  const QString oldName = db->Name;
  try {
    db->ExecSilent(QStringLiteral("use ") + QuoteName(oldName));

    TTextInputRequest request;
    request.caption = QStringLiteral("Input new database name");
    request.value = oldName;
    const TTextInputResult answer = prompter().inputText(request);
    if (!answer.accepted) return;
    const QString newName = answer.value;
    if (IsIllegalRenameName(newName)) {
      ShowMessage(QStringLiteral("Empty name or illegal character in the name!!"));
      return;
    }
    TMyConnection& conn = *db->Connection();
    // Names are compared with their letter case, except on a server that folds it: there "Shop"
    // is the database "shop", and renaming into it would drop a database that is still in use.
    const Qt::CaseSensitivity cs = ServerFoldsNameCase(conn) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool sameDatabase = oldName.compare(newName, cs) == 0;
    if (ShowDatabases(conn, QStringLiteral("show databases;")).contains(newName, cs)) {
      // A database that an interrupted rename of this one was filling may take the rest.
      if (sameDatabase || DatabaseComment(conn, newName) != RenameMark(oldName)) {
        ShowMessage(QStringLiteral("Database with the name you entered already exists! Can't rename database!"));
        return;
      }
      if (!AskYesNo(u'[' + newName +
                    QStringLiteral("] exists and holds objects moved by an interrupted rename. Continue moving into it?")))
        return;
    } else {
      // The new database gets the old one's default character set and collation, so that tables
      // made in it later are made as they would have been before, and the mark of a move in
      // progress (where the server keeps database comments).
      const QString create = QStringLiteral("create database if not exists ") + QuoteName(newName) + DatabaseDefaults(*db);
      try {
        conn.ExecSQL(create + QStringLiteral(" comment ") + QuoteValue(RenameMark(oldName), &conn));
      } catch (const EMyError&) {
        try {
          conn.ExecSQL(create);
        } catch (const EMyError& e) {
          // A name the server refuses (too long, say): its reason, as Create database shows it.
          ShowError(ErrorText(e));
          return;
        }
      }
    }
    const QString oldComment = DatabaseComment(conn, oldName);

    // Tables, triggers, routines, views and events move; what cannot move stays.
    QStringList left;
    try {
      left = MoveDatabaseObjects(conn, oldName, newName);
    } catch (const EMyError& e) {
      // Interrupted half way: the user learns where everything is, and the tree shows both.
      ShowError(QStringLiteral("Can't rename database!\r\n\r\n") + e.message() + QStringLiteral("\r\n\r\n") +
                MoveReport(conn, oldName, newName) + QStringLiteral("\r\n\r\nRename [") + oldName +
                QStringLiteral("] to [") + newName + QStringLiteral("] again to continue moving."));
      if (dbItem) state.tree().deleteItem(dbItem);
      if (serverItem) RelistDatabases(state, serverItem);
      return;
    }
    if (left.isEmpty()) {
      db->ExecSilent(QStringLiteral("alter database ") + QuoteName(newName) + QStringLiteral(" comment ") +
                     QuoteValue(oldComment, &conn));
      db->ExecSilent(QStringLiteral("drop database if exists ") + QuoteName(oldName));
    } else {
      ShowMessage(QStringLiteral("Some objects could not be moved to [") + newName +
                  QStringLiteral("] and stay in the database [") + oldName + QStringLiteral("], which was not dropped:\r\n\r\n") +
                  left.join(QStringLiteral("\r\n")));
    }

    if (dbItem) state.tree().deleteItem(dbItem);
    if (serverItem) RelistDatabases(state, serverItem);
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't rename database!"));
  }
}

// --- Empty database ---

void acEmptyDatabaseExecute(TMainState& state) {
  TTreeItem* dbItem = CurrentDatabaseItem(state);
  if (!dbItem) return;
  TDatabaseNode* db = dbItem->as<TDatabaseNode>();

  // Each table is emptied in place (TRUNCATE, or DELETE where the server refuses TRUNCATE): its
  // definition, triggers and foreign keys stay as they are, and no table is ever dropped. Views
  // and sequences are not tables and are left alone.
  QStringList notEmptied;
  {
    TMyQuery tables(db->Connection());
    tables.Open(QStringLiteral("show full tables from ") + QuoteName(db->Name));
    TForeignKeyChecksOff fkOff(*db);
    for (int r = 0; r < tables.rowCount(); ++r) {
      if (tables.cellText(r, 1).compare(QLatin1String("BASE TABLE"), Qt::CaseInsensitive) != 0) continue;
      const QString table = QuoteName(db->Name) + u'.' + QuoteName(tables.cellText(r, 0));
      if (db->ExecSilent(QStringLiteral("truncate table ") + table) == 0) continue;
      if (db->ExecSilent(QStringLiteral("delete from ") + table) == 0) continue;
      notEmptied << tables.cellText(r, 0);
    }
  }
  if (!notEmptied.isEmpty())
    ShowMessage(QStringLiteral("These tables could not be emptied and stay as they were:\r\n\r\n") +
                notEmptied.join(QStringLiteral("\r\n")));

  // The first folder under the database: "tables", when the database is open.
  if (dbItem->childCount() > 0 && dbItem->child(0)->as<TTablesNode>()) RefreshTables(state, dbItem->child(0));
}

// --- Create all databases ---

QStringList MemoLines(const QString& text) {
  if (text.isEmpty()) return {};
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList lines = t.split(u'\n');
  if (t.endsWith(u'\n')) lines.removeLast();
  return lines;
}

QString CreateAllDatabases(TMyConnection& conn, const QStringList& names) {
  QString report;
  for (const QString& name : names) {
    // An exact test: "_" and "%" in the name are matched as themselves, not as patterns, and
    // only a row that is the name counts (the server lists every database for an empty
    // pattern).
    if (ShowDatabases(conn, QStringLiteral("show databases LIKE ") + QuoteLikePattern(name, &conn) + u' ').contains(name)) {
      report += u'[' + name + QStringLiteral(":exist] ");
      continue;
    }
    try {
      conn.ExecSQL(QStringLiteral("create database ") + QuoteName(name));
    } catch (const EMyError&) {
      report += u'[' + name + QStringLiteral(":create] ");
    }
  }
  return report;
}

void acCreateAllDatabasesExecute(TMainState& state, const TAskDatabaseNames& askNames) {
  TTreeItem* serverItem = CurrentServerItem(state);
  if (!serverItem || !askNames) return;
  TServerNode* server = serverItem->as<TServerNode>();
  if (const std::optional<QStringList> names = askNames()) {
    // A failed connect goes to the program's error display; nothing else happens.
    ReopenTmpConn(state, *server);
    const QString report = CreateAllDatabases(state.tmpConn(), *names);
    if (!report.isEmpty()) ShowMessage(QStringLiteral("Some databases could not be created!\r\n\r\n") + report);
    else ShowMessage(QStringLiteral("All databases created!"));
  }
  server->HasForceNode = false;
  RelistDatabases(state, serverItem);
}

// --- Drop all databases ---

void acDropAllDatabasesExecute(TMainState& state) {
  QPointer<TTreeItem> serverItem = CurrentServerItem(state);
  if (!serverItem) return;
  if (!AskYesNo(QStringLiteral("Drop all databases! You are the King! Are You sure?"))) return;
  const bool spareSystem = !AskYesNo(QStringLiteral("Drop system databases too?"));
  try {
    ReopenTmpConn(state, *serverItem->as<TServerNode>());
    const QStringList databases = ShowDatabases(state.tmpConn(), QStringLiteral("show databases "));
    QStringList dropped;
    {
      std::unique_ptr<TProgress> progress = prompter().progress(QStringLiteral("Dropping databases..."), int(databases.size()));
      progress->setPosition(0);
      for (int i = 0; i < databases.size(); ++i) {
        const QString& name = databases.at(i);
        if (spareSystem && IsSystemDatabase(name)) continue;
        progress->setPosition(i + 1);
        progress->setText(name);
        try {
          state.tmpConn().ExecSQL(QStringLiteral("drop database if exists ") + QuoteName(name));
          dropped << name;
        } catch (const EMyError& e) {
          ShowError(ErrorText(e));
        }
      }
    }
    if (!serverItem) return;
    // The items of the dropped databases go; those the server kept (spared or refused) stay.
    for (int i = serverItem->childCount() - 1; i >= 0; --i) {
      TTreeItem* child = serverItem->child(i);
      if (child->as<TDatabaseNode>() && dropped.contains(child->as<TDatabaseNode>()->Name))
        state.tree().deleteItem(child);
    }
    RelistDatabases(state, serverItem);
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't connect to server!"));
  }
}
