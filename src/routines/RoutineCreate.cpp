/*
 * Runs an editor's text that creates a trigger, procedure or function, with a safety net. Run
 * turns the text into a script, notes the object it creates and hands it to runGuarded. runGuarded
 * first reads the definitions of the objects the script drops, then runs it in the editor's
 * database; on failure putBack recreates the ones that are gone. When the server refuses because
 * the object exists, Run asks to replace it, reads and drops the old one, and runs again with that
 * definition added to the guard.
 */
#include "routines/RoutineCreate.h"

#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyScript.h"
#include "db/SqlQuote.h"

namespace {

bool IsAlreadyExists(const EMyError& e) {
  return e.code() == 1304 /* procedure or function exists */ || e.code() == 1359 /* trigger exists */;
}

}  // namespace

TRoutineCreate::TRoutineCreate(TRoutineKind kind, TMyConnection* conn, const QString& database)
    : kind_(kind), conn_(conn), database_(database) {}

QString TRoutineCreate::failMessage() const {
  return QStringLiteral("ERROR while creating ") + RoutineKindWord(kind_) + QStringLiteral("!\r\n\r\n");
}

QString TRoutineCreate::putBack(const QList<TRoutineDefinition>& definitions) {
  QString note;
  for (const TRoutineDefinition& d : definitions) {
    const QString what = RoutineKindWord(d.object.kind) + QStringLiteral(" [") + d.object.name + QStringLiteral("]");
    try {
      // Objects still on the server are skipped, so only those the failed run actually removed are
      // recreated.
      if (RoutineExists(conn_, d.object)) continue;
      RestoreDefinition(conn_, d);
      note += QStringLiteral("\r\n\r\nThe ") + what + QStringLiteral(" was put back as it was.");
    } catch (const EMyError& e) {
      note += QStringLiteral("\r\n\r\nThe ") + what + QStringLiteral(" could not be put back: ") + e.message() +
              QStringLiteral("\r\nIts definition is opened in an SQL window.");
      if (openSqlWindow) openSqlWindow(DefinitionScript(d), QStringLiteral("Definition of ") + what);
    }
  }
  return note;
}

bool TRoutineCreate::runGuarded(const QString& script, const QList<TRoutineDefinition>& extra, bool* alreadyExists) {
  *alreadyExists = false;
  QList<TRoutineDefinition> guarded = extra;
  try {
    for (TRoutineName dropped : DroppedObjects(script)) {
      // An unqualified DROP acts on the editor's database, because the script runs after "use" of
      // it.
      if (dropped.database.isEmpty()) dropped.database = database_;
      if (std::optional<TRoutineDefinition> d = ReadDefinition(conn_, dropped)) guarded.append(*d);
    }
    conn_->ExecSQL(QStringLiteral("use ") + QuoteName(database_));
    TMyScript runner;
    runner.setConnection(conn_);
    runner.setSQL(script);
    runner.Execute();
    return true;
  } catch (const EMyError& e) {
    *alreadyExists = IsAlreadyExists(e);
    ShowError(failMessage() + e.message() + putBack(guarded));
    return false;
  }
}

bool TRoutineCreate::Run(const QString& text) {
  if (!conn_) {
    ShowError(failMessage() + QStringLiteral("The database of this editor is no longer in the tree."));
    return false;
  }
  const QString script = CreateScript(text);
  hasCreated_ = CreatedObject(script, &created_);
  // created_ gets the editor's database the same way, so the Replace question and DropSql aim
  // where the script runs.
  if (hasCreated_ && created_.database.isEmpty()) created_.database = database_;
  bool exists = false;
  if (runGuarded(script, {}, &exists)) return true;
  // Replace is offered only for an "exists" refusal and only when the script's created object is
  // known.
  if (!exists || !hasCreated_) return false;

  const QString kind = RoutineKindWord(created_.kind);
  if (prompter().question(QStringLiteral("Replace the existing ") + kind + QStringLiteral(" [") + created_.name +
                          QStringLiteral("] with this text?")) != TAnswer::Yes)
    return false;
  std::optional<TRoutineDefinition> old;
  try {
    old = ReadDefinition(conn_, created_);
    // An existing object whose text the server withholds is not dropped, since it could not be put
    // back if the new text failed.
    if (old && old->statement.isEmpty())
      throw EMyError(QStringLiteral("The server does not show the text of the existing ") + kind +
                     QStringLiteral(", so it could not be put back if the new text failed: it was left as it is."));
    if (old) conn_->ExecSQL(DropSql(created_));
  } catch (const EMyError& e) {
    ShowError(failMessage() + e.message());
    return false;
  }
  QList<TRoutineDefinition> extra;
  if (old) extra.append(*old);
  // The old definition rides along as extra, so a failure of the new text restores the object just
  // dropped.
  return runGuarded(script, extra, &exists);
}
