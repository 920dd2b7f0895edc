/*
 * Runs "Dump database" and "Load dump" for the database item at CurrentNode. The dump lists the
 * tables with "show tables", lets the caller's dialog pick tables and options, sets up TMyDump and
 * writes the file while the wait window shows progress and polls for Cancel. The load runs a
 * chosen file through TMyDump. Afterwards it rereads the database folders that were already
 * listed, so whatever ran shows in the tree, even after an error or a cancel. Each command ends
 * with the wait window showing its outcome, followed by an error or message box when it did not
 * complete.
 */
#include "transfer/DumpCommands.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyDump.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeModel.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

TDatabaseNode* CurrentDatabase(const TMainState& state) {
  // Only CurrentNode itself counts; a child of a database item gives nullptr.
  TTreeItem* item = state.CurrentNode;
  return item ? item->as<TDatabaseNode>() : nullptr;
}

// After a load: the folders of the database already listed are read again, so that what the
// dump made (tables, triggers, procedures, functions) shows in the tree.
void RefreshLoadedDatabase(TMainState& state, TTreeItem* dbItem) {
  if (!dbItem) return;
  // Only folders already filled (InitDone) are read again; folders never opened stay unfilled.
  for (int i = 0; i < dbItem->childCount(); ++i) {
    TTreeItem* folder = dbItem->child(i);
    try {
      if (auto* tables = folder->as<TTablesNode>()) {
        // The tables folder goes through RefreshTables rather than a fill.
        if (tables->InitDone) RefreshTables(state, folder);
        continue;
      }
      auto* listed = folder->as<TFolderNode>();
      // The fill is chosen by the folder's type, so a triggers folder gets FillTriggers; any other
      // folder gets nullptr and is skipped.
      bool (*fill)(TMainState&, TTreeItem*) = folder->as<TTriggersNode>()     ? FillTriggers
                                              : folder->as<TProceduresNode>() ? FillProcedures
                                              : folder->as<TFunctionsNode>()  ? FillFunctions
                                                                              : nullptr;
      if (!fill || !listed->InitDone) continue;
      // InitDone is cleared before the fill so the folder counts as unfilled while it is filled
      // again.
      listed->InitDone = false;
      fill(state, folder);
    } catch (const EMyError& e) {
      // The first error ends the refresh, and later folders are not reread.
      ShowError(e.message());
      return;
    }
  }
}

QString Statements(int n) {
  // 1 gives "1 statement", 0 gives "0 statements" and 3 gives "3 statements".
  return n == 1 ? QStringLiteral("1 statement") : QStringLiteral("%1 statements").arg(n);
}

}  // namespace

std::optional<QStringList> DumpTableList(const QStringList& items, const QList<bool>& checked) {
  QStringList chosen;
  // A missing checked entry counts as unchecked. Items [a, b, c] with [true, false, true] give [a,
  // c].
  for (qsizetype i = 0; i < items.size(); ++i)
    if (i < checked.size() && checked[i]) chosen << items[i];
  // Everything checked, including an empty list of items, gives the empty list that stands for all
  // tables. None of three checked gives nullopt.
  if (chosen.size() == items.size()) return QStringList();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

void MyDumpBackupProgress(TWait& wait, const QString& object, int number, int count, int percent) {
  // number is zero-based, so number 1 of count 7 shows "2/7".
  wait.setProgress(percent, QStringLiteral("Dumping data... [") + object + QStringLiteral("] ") +
                                QString::number(number + 1) + u'/' + QString::number(count));
}

namespace {
// A dump or load that did not complete leaves its wait window saying so, not "Loading data... ".
void FinishWait(TWait& wait, int percent, const QString& outcome) {
  // The outcome text is set before finish, so it is what the wait window is left showing.
  wait.setProgress(percent, outcome);
  wait.finish();
}
}  // namespace

void MyDumpRestoreProgress(TWait& wait, int percent) { wait.setProgress(percent, QStringLiteral("Loading data... ")); }

QString LoadFailureText(const QString& message, qint64 line, const QString& statement, int applied) {
  // Only the first 200 characters of the statement are shown. With applied 5 the text ends "5
  // statements before it ran and stay in the database."
  return QStringLiteral("ERROR!\r\n\r\n") + message + QStringLiteral("\r\n\r\nThe statement at line ") +
         QString::number(line) + QStringLiteral(":\r\n") + statement.left(200) + QStringLiteral("\r\n\r\n") +
         Statements(applied) + QStringLiteral(" before it ran and stay in the database.");
}

void acDumpDatabaseExecute(TMainState& state, const TAskDumpTables& askTables) {
  TDatabaseNode* db = CurrentDatabase(state);
  if (!db) return;
  TFileRequest request;
  request.title = QStringLiteral("Dump database - ") + db->Name;
  request.defaultExt = QStringLiteral("sql");
  request.filter = QStringLiteral("MySQL dump file (*.sql)|*.SQL");
  request.proposedName = db->Name + QStringLiteral(".sql");
  const QString path = prompter().saveFile(request);
  // An empty path means the save dialog was cancelled.
  if (path.isEmpty()) return;

  QStringList tables;
  try {
    TMyQuery q(db->Connection());
    q.Open(QStringLiteral("show tables"));
    for (int r = 0; r < q.rowCount(); ++r) tables << q.cellText(r, 0);
  } catch (const EMyError& e) {
    // If the tables can't be listed, the command ends before the table choice dialog.
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message());
    return;
  }
  const std::optional<TDumpChoice> choice = askTables(tables);
  if (!choice) return;

  TMyDump dump;
  dump.setConnection(db->Connection());
  dump.setTableNames(choice->tables);
  dump.setRoutines(choice->procedures);
  dump.setTriggers(choice->triggers);
  dump.setAddDrop(choice->drop);
  dump.setAddLock(choice->lock);
  dump.setDisableKeys(choice->disableKeys);
  dump.setUseDelayedInsert(choice->delayed);

  std::unique_ptr<TWait> wait = prompter().wait();
  TWait* w = wait.get();
  // This keeps the last reported percent, so a failed or cancelled dump leaves the bar where it
  // stopped.
  int percentDone = 0;
  dump.onBackupProgress = [w, &percentDone](const QString& object, int number, int count, int percent) {
    percentDone = percent;
    MyDumpBackupProgress(*w, object, number, count, percent);
  };
  // The poll reports the wait window's Cancel request to TMyDump.
  dump.onPoll = [w] { return w->cancelRequested(); };
  bool complete = false;
  try {
    complete = dump.BackupToFile(path);
  } catch (const EMyError& e) {
    FinishWait(*wait, percentDone, QStringLiteral("The dump failed."));
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message() + QStringLiteral("\r\n\r\nNothing was written to ") +
              QDir::toNativeSeparators(path) + u'.');
    return;
  }
  // Only a complete dump finishes the wait window plainly; a cancel leaves "The dump was
  // cancelled." and is also reported in a message.
  if (complete)
    wait->finish();
  else
    FinishWait(*wait, percentDone, QStringLiteral("The dump was cancelled."));
  if (!complete)
    ShowMessage(QStringLiteral("Dump cancelled. Nothing was written to ") + QDir::toNativeSeparators(path) + u'.');
}

void acLoadDumpExecute(TMainState& state) {
  TDatabaseNode* db = CurrentDatabase(state);
  if (!db) return;
  // The QPointer tells whether the database node survived the load, so dbItem is used for the
  // refresh only while the node still exists.
  QPointer<TDatabaseNode> guard(db);
  TTreeItem* dbItem = state.CurrentNode;
  TFileRequest request;
  request.title = QStringLiteral("Load dump - ") + db->Name;
  request.defaultExt = QStringLiteral("sql");
  request.filter = QStringLiteral("MySQL data dump file (*.sql)|*.SQL");
  const QString path = prompter().openFile(request);
  // The command also stops when the chosen path is not an existing regular file.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;

  std::unique_ptr<TWait> wait = prompter().wait();
  TWait* w = wait.get();
  TMyDump dump;
  dump.setConnection(db->Connection());
  int percentDone = 0;
  dump.onRestoreProgress = [w, &percentDone](int percent) {
    percentDone = percent;
    MyDumpRestoreProgress(*w, percent);
  };
  dump.onPoll = [w] { return w->cancelRequested(); };
  bool complete = false;
  QString failure;
  try {
    complete = dump.RestoreFromFile(path);
  } catch (const EMyError& e) {
    // A failedLine above 0 means TMyDump located the statement, so the text names its line and how
    // many statements ran before it.
    failure = dump.failedLine() > 0
                  ? LoadFailureText(e.message(), dump.failedLine(), dump.failedText(), dump.appliedStatements())
                  : QStringLiteral("ERROR!\r\n\r\n") + e.message();
  }
  // The wait window is closed with its outcome before the tree refresh and before any message box.
  if (!failure.isEmpty())
    FinishWait(*wait, percentDone, QStringLiteral("The load stopped at an error."));
  else if (!complete)
    FinishWait(*wait, percentDone, QStringLiteral("The load was cancelled."));
  else
    wait->finish();
  // What the load made, also when it failed or was cancelled, shows in the tree.
  if (guard) RefreshLoadedDatabase(state, dbItem);
  // The error comes after the refresh, so the tree already shows what the load made.
  if (!failure.isEmpty()) {
    ShowError(failure);
    return;
  }
  // A cancel reports how many statements had run, since they are not undone.
  if (!complete)
    ShowMessage(QStringLiteral("Load dump cancelled after ") + Statements(dump.appliedStatements()) +
                QStringLiteral("; they stay in the database."));
}
