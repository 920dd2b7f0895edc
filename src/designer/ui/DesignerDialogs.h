#pragma once
// The designer's small dialogs:
//   TfrmConnectionInput  a name and connection values: "New DBDesign" (TfrmNewDBDesignInput,
//                        "Design name:") and "New table" (TfrmNewTableInput, "Table name:")
//   TfrmDBProperties     "Design properties": connection, new-table properties, storage engine
//   TfrmField            "Field edit": a column added in the structure dialog
// Every designer dialog is shown through RunDesignerDialog, which tests replace so that no
// modal dialog ever waits on them.
#include "designer/Design.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// Shows a dialog modally and returns its result; tests install their own runner.
using TDesignerDialogRunner = std::function<int(QDialog&)>;
int RunDesignerDialog(QDialog& dialog);
TDesignerDialogRunner setDesignerDialogRunner(TDesignerDialogRunner runner);

struct TConnectionValues {
  QString Name, Host, Database, User, Password, Port;
};

class TfrmConnectionInput : public QDialog {
  Q_OBJECT
public:
  // caption "New DBDesign" with nameLabel "Design name:", or "New table" with "Table name:".
  TfrmConnectionInput(const QString& objectName, const QString& caption, const QString& nameLabel, QWidget* parent = nullptr);
  void setValues(const TConnectionValues& v);
  TConnectionValues values() const;

  QLineEdit* edName;
  QLineEdit* edHost;
  QLineEdit* edDatabase;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QLineEdit* edPort;
};

TfrmConnectionInput* NewDBDesignInput(QWidget* parent = nullptr);  // TfrmNewDBDesignInput
TfrmConnectionInput* NewTableInput(QWidget* parent = nullptr);     // TfrmNewTableInput

class TfrmDBProperties : public QDialog {
  Q_OBJECT
public:
  // Works on the design given; Apply copies the values into it and calls applied.
  TfrmDBProperties(TDesign& design, std::function<void()> applied, QWidget* parent = nullptr);
  void acApplyExecute();

  QLineEdit* edName;
  QLineEdit* edHost;
  QLineEdit* edDatabase;
  QLineEdit* edUser;
  QLineEdit* edPassword;
  QLineEdit* edPort;
  QRadioButton* rbDesign;
  QRadioButton* rbTable;
  QCheckBox* cbConfirm;
  QComboBox* cbStorage;

private:
  TDesign& design_;
  std::function<void()> applied_;
};

class TfrmField : public QDialog {
  Q_OBJECT
public:
  explicit TfrmField(QWidget* parent = nullptr);
  QLineEdit* edName;
  QLineEdit* edType;
  QComboBox* cbNull;
  QLineEdit* edDefault;
  QLineEdit* edExtra;
};
