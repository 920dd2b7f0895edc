#pragma once
// The options dialog: shows the stored settings, and writes them to memory and to the
// settings store on Apply or OK. Not modal; every invocation makes a new dialog that deletes
// itself when closed.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmOptions : public QDialog {
  Q_OBJECT
public:
  explicit TfrmOptions(QWidget* parent = nullptr);

  // Creates a dialog over `parent` and shows it without blocking.
  static TfrmOptions* Open(QWidget* parent);

  // Sets the controls from the stored values (called when the dialog is shown).
  void FormShow();
  void btnApplyClick();
  void btnOkClick();
  void btnCancelClick();
  void btnSQLPathClick();

  QCheckBox* cbIdioticMode;
  QCheckBox* cbSyntaxHighlight;
  QCheckBox* cbExpand;
  QCheckBox* cbHide;
  QSpinBox* edPeriod;
  QSpinBox* edQueryTimeout;
  QSpinBox* edHistoryLines;
  QCheckBox* cbPopupStruct;
  QLineEdit* edKeyPrefix;
  QLineEdit* edParamStart;
  QLineEdit* edParamEnd;
  QLineEdit* txtSQLPath;
  QPushButton* btnSQLPath;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnApply;

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool shown_ = false;
};
