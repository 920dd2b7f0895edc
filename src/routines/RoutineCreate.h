#pragma once
// Creating a trigger, procedure or function from an editor's text, without widgets.
//
//   1. "use" + the editor's database, then the text as a script (RoutineScript.h).
//   2. The objects the text drops are read first (RoutineDefinition.h); when a later
//      statement fails, those that are gone are put back as they were, and the message says
//      so. When that fails too, the definition opens in an SQL window (openSqlWindow).
//   3. A CREATE refused because the object exists shows the server's message, then asks
//      "Replace the existing <kind> [<name>] with this text?". Yes drops it and runs the text
//      again, guarded the same way; No leaves it.
#include "routines/RoutineDefinition.h"

#include <QPointer>
#include <QString>
#include <functional>

class TMyConnection;

class TRoutineCreate {
public:
  // kind: the editor's kind (for its messages); database: the editor's database.
  TRoutineCreate(TRoutineKind kind, TMyConnection* conn, const QString& database);

  // A window for a definition that could not be put back (text, caption).
  std::function<void(const QString&, const QString&)> openSqlWindow;

  // Runs the text; true when it ran to the end (after a Replace, too). Every failure has been
  // shown to the user.
  bool Run(const QString& text);
  // The object the text creates (after Run): for re-reading its node.
  const TRoutineName& created() const { return created_; }
  bool hasCreated() const { return hasCreated_; }

private:
  // Runs the script with the guard of the objects dropped first (extra: objects also dropped
  // before the script). On failure: the message of the kind with what was put back.
  bool runGuarded(const QString& script, const QList<TRoutineDefinition>& extra, bool* alreadyExists);
  QString putBack(const QList<TRoutineDefinition>& definitions);
  QString failMessage() const;

  TRoutineKind kind_;
  QPointer<TMyConnection> conn_;
  QString database_;
  TRoutineName created_;
  bool hasCreated_ = false;
};
