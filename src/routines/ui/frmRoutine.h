#pragma once
// The trigger, procedure and function editors: one design in three copies (TfrmTrigger,
// TfrmProcedure, TfrmFunction). A plain-text box cxSql (fixed-width font, no word wrap) with
// the CREATE statement, and the create button ("Create trigger!", ...) that sends it on the
// connection of the database above the object (RoutineCreate.h) and reads the editor's folder
// again. Closing an editor whose text changed since it was opened or last created asks
// "Create the <kind> before closing?".
#include "tree/ui/ObjectWindow.h"
#include "routines/RoutineScript.h"

#include <QPointer>

class QAction;
class QPlainTextEdit;
class QPushButton;
class TMainState;

class TfrmRoutine : public TObjectWindow {
  Q_OBJECT
public:
  // databaseItem: the database above; folderItem: the editor's folder; text: the initial text.
  TfrmRoutine(TMainState& state, TRoutineKind kind, TTreeItem* databaseItem, TTreeItem* folderItem,
              const QString& text, QWidget* parent = nullptr);

  TRoutineKind routineKind() const { return kind_; }
  QString text() const;
  void setText(const QString& text);
  // The text counts as unchanged from now on.
  void markSaved();
  bool modified() const;

  // The create button: true when the text ran to the end.
  bool acCreateExecute();
  bool CloseQuery() override;

  QPlainTextEdit* cxSql = nullptr;
  QPushButton* btnCreate = nullptr;
  QAction* acCreate = nullptr;

private:
  void refreshAfterCreate(const TRoutineName* created);

  TMainState& state_;
  TRoutineKind kind_;
  QPointer<TTreeItem> databaseItem_;
  QPointer<TTreeItem> folderItem_;
  QString saved_;
};

class TfrmTrigger : public TfrmRoutine {
  Q_OBJECT
public:
  TfrmTrigger(TMainState& state, TTreeItem* databaseItem, TTreeItem* folderItem, const QString& text)
      : TfrmRoutine(state, TRoutineKind::Trigger, databaseItem, folderItem, text) {}
};

class TfrmProcedure : public TfrmRoutine {
  Q_OBJECT
public:
  TfrmProcedure(TMainState& state, TTreeItem* databaseItem, TTreeItem* folderItem, const QString& text)
      : TfrmRoutine(state, TRoutineKind::Procedure, databaseItem, folderItem, text) {}
};

class TfrmFunction : public TfrmRoutine {
  Q_OBJECT
public:
  TfrmFunction(TMainState& state, TTreeItem* databaseItem, TTreeItem* folderItem, const QString& text)
      : TfrmRoutine(state, TRoutineKind::Function, databaseItem, folderItem, text) {}
};

// The editor of a kind.
TfrmRoutine* MakeRoutineEditor(TMainState& state, TRoutineKind kind, TTreeItem* databaseItem, TTreeItem* folderItem,
                               const QString& text);
