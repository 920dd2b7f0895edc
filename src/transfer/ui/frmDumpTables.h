#pragma once
// "Choose tables to dump": a check list of the database's tables (all checked), All and None,
// the switches of the dump, Ok and Cancel. Ok follows DumpTableList: with nothing checked the
// dialog stays open.
#include "transfer/DumpCommands.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

class TfrmDumpTables : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDumpTables(const QStringList& tables, QWidget* parent = nullptr);

  // The choice made with Ok (valid after the dialog was accepted).
  TDumpChoice choice() const { return choice_; }
  // Shows the dialog modally; nothing when the user cancels.
  static std::optional<TDumpChoice> Ask(const QStringList& tables, QWidget* parent);

  void btnOkClick();

  QListWidget* clbTables;
  QPushButton* btnAll;
  QPushButton* btnNone;
  QCheckBox* cbProcedures;
  QCheckBox* cbTriggers;
  QCheckBox* cbDrop;
  QCheckBox* cbLock;
  QCheckBox* cbDisableKeys;
  QCheckBox* cbUseDelayedIns;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  void checkAll(bool on);
  TDumpChoice choice_;
};
