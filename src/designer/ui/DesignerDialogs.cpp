/*
 * Builds the designer's small dialogs from shared helpers and shows every one through a single
 * replaceable runner. Edit and PasswordEdit add a named line edit as a labelled form row, and
 * OkCancel adds the closing buttons. TfrmConnectionInput reads and fills six connection values as
 * one TConnectionValues. TfrmDBProperties fills its fields from a TDesign it holds by reference
 * and writes them back on Apply or Ok. TfrmField only lays out its widgets, and the caller reads
 * them.
 */
#include "designer/ui/DesignerDialogs.h"

#include "dialogs/ui/PasswordStars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A function-local static, so the runner exists before first use. It stays empty until
// setDesignerDialogRunner installs one.
TDesignerDialogRunner& Runner() {
  static TDesignerDialogRunner runner;
  return runner;
}

// The object name lets code find the edit by name with findChild, apart from its label.
QLineEdit* Edit(QFormLayout* form, const QString& label, const char* name) {
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  form->addRow(label, e);
  return e;
}

QLineEdit* PasswordEdit(QFormLayout* form, const char* name) {
  QLineEdit* e = Edit(form, QStringLiteral("Password:"), name);
  e->setEchoMode(QLineEdit::Password);
  ShowPasswordAsStars(e);
  return e;
}

// Both buttons get fixed object names, so every dialog built with this helper has the same btnOk
// and btnCancel children.
QDialogButtonBox* OkCancel(QDialog* dialog, const QString& ok) {
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(ok, QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOk"));
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// An empty runner falls back to the dialog's own modal exec. An installed runner decides the
// result without showing anything.
int RunDesignerDialog(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

// Returns the runner that was installed before, so a caller can put it back afterwards. Passing an
// empty function restores plain exec.
TDesignerDialogRunner setDesignerDialogRunner(TDesignerDialogRunner runner) {
  TDesignerDialogRunner old = std::move(Runner());
  Runner() = std::move(runner);
  return old;
}

// Rows appear in the order they are added: name, host, database, user, password, port. The name
// row's label comes from nameLabel.
TfrmConnectionInput::TfrmConnectionInput(const QString& objectName, const QString& caption, const QString& nameLabel,
                                         QWidget* parent)
    : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  edName = Edit(form, nameLabel, "edName");
  edHost = Edit(form, QStringLiteral("Host:"), "edHost");
  edDatabase = Edit(form, QStringLiteral("Database:"), "edDatabase");
  edUser = Edit(form, QStringLiteral("User:"), "edUser");
  edPassword = PasswordEdit(form, "edPassword");
  edPort = Edit(form, QStringLiteral("Port:"), "edPort");
  layout->addWidget(OkCancel(this, QStringLiteral("OK")));
  setMinimumWidth(320);
}

void TfrmConnectionInput::setValues(const TConnectionValues& v) {
  edName->setText(v.Name);
  edHost->setText(v.Host);
  edDatabase->setText(v.Database);
  edUser->setText(v.User);
  edPassword->setText(v.Password);
  edPort->setText(v.Port);
}

TConnectionValues TfrmConnectionInput::values() const {
  return {edName->text(), edHost->text(), edDatabase->text(), edUser->text(), edPassword->text(), edPort->text()};
}

// The port is preset to 3306, the usual MySQL port. The table dialog leaves it empty. The caller
// owns the returned dialog.
TfrmConnectionInput* NewDBDesignInput(QWidget* parent) {
  auto* d = new TfrmConnectionInput(QStringLiteral("frmNewDBDesignInput"), QStringLiteral("New DBDesign"),
                                    QStringLiteral("Design name:"), parent);
  d->edPort->setText(QStringLiteral("3306"));
  return d;
}

TfrmConnectionInput* NewTableInput(QWidget* parent) {
  return new TfrmConnectionInput(QStringLiteral("frmNewTableInput"), QStringLiteral("New table"),
                                 QStringLiteral("Table name:"), parent);
}

// Edits are made in widgets and reach the design only in acApplyExecute. After Apply, Cancel
// closes the dialog but does not undo what Apply already wrote.
TfrmDBProperties::TfrmDBProperties(TDesign& design, std::function<void()> applied, QWidget* parent)
    : QDialog(parent), design_(design), applied_(std::move(applied)) {
  setObjectName(QStringLiteral("frmDBProperties"));
  setWindowTitle(QStringLiteral("Design properties"));
  auto* layout = new QVBoxLayout(this);
  auto* connection = new QGroupBox(QStringLiteral(" Connection "));
  auto* form = new QFormLayout(connection);
  edName = Edit(form, QStringLiteral("Design name:"), "edName");
  edHost = Edit(form, QStringLiteral("Host:"), "edHost");
  edDatabase = Edit(form, QStringLiteral("Database:"), "edDatabase");
  edUser = Edit(form, QStringLiteral("User:"), "edUser");
  edPassword = PasswordEdit(form, "edPassword");
  edPort = Edit(form, QStringLiteral("Port:"), "edPort");
  layout->addWidget(connection);

  auto* newTable = new QGroupBox(QStringLiteral(" New table properties "));
  auto* nt = new QVBoxLayout(newTable);
  auto* radios = new QHBoxLayout;
  rbDesign = new QRadioButton(QStringLiteral("Design"));
  rbTable = new QRadioButton(QStringLiteral("Table"));
  radios->addWidget(rbDesign);
  radios->addWidget(rbTable);
  nt->addLayout(radios);
  cbConfirm = new QCheckBox(QStringLiteral("Confirm at table drag'n'drop"));
  nt->addWidget(cbConfirm);
  layout->addWidget(newTable);

  auto* storage = new QGroupBox(QStringLiteral(" Storage engine "));
  auto* st = new QVBoxLayout(storage);
  cbStorage = new QComboBox;
  cbStorage->addItems({QStringLiteral("MyISAM"), QStringLiteral("InnoDB")});
  st->addWidget(cbStorage);
  layout->addWidget(storage);

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
  ok->setObjectName(QStringLiteral("btnOk"));
  cancel->setObjectName(QStringLiteral("btnCancel"));
  apply->setObjectName(QStringLiteral("btnApply"));
  // Ok writes the values and calls applied before it closes. Apply writes them and leaves the
  // dialog open.
  connect(ok, &QPushButton::clicked, this, [this] {
    acApplyExecute();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(apply, &QPushButton::clicked, this, &TfrmDBProperties::acApplyExecute);
  layout->addWidget(buttons);

  edName->setText(design.Name);
  edHost->setText(design.Host);
  edDatabase->setText(design.Database);
  edUser->setText(design.User);
  edPassword->setText(design.Pass);
  edPort->setText(design.Port);
  (design.TableProperties <= 1 ? rbDesign : rbTable)->setChecked(design.TableProperties <= 2);
  cbConfirm->setChecked(design.Confirm);
  // findText gives -1 for an engine that is not in the list. Index -1 leaves the combo box with no
  // selection.
  const int engine = cbStorage->findText(design.StorageEngine);
  cbStorage->setCurrentIndex(engine);
}

void TfrmDBProperties::acApplyExecute() {
  design_.Name = edName->text();
  design_.Host = edHost->text();
  design_.Database = edDatabase->text();
  design_.User = edUser->text();
  design_.Pass = edPassword->text();
  design_.Port = edPort->text();
  // With neither radio button checked, TableProperties keeps its old value.
  if (rbDesign->isChecked()) design_.TableProperties = 1;
  else if (rbTable->isChecked()) design_.TableProperties = 2;
  design_.Confirm = cbConfirm->isChecked();
  design_.StorageEngine = cbStorage->currentText();
  // The designer passes a callback that marks the design modified.
  if (applied_) applied_();
}

TfrmField::TfrmField(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmField"));
  setWindowTitle(QStringLiteral("Field edit"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  edName = Edit(form, QStringLiteral("Name:"), "edName");
  edType = Edit(form, QStringLiteral("Type:"), "edType");
  cbNull = new QComboBox;
  cbNull->setObjectName(QStringLiteral("cbNull"));
  // Index 0 is Yes and index 1 is No.
  cbNull->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
  form->addRow(QStringLiteral("Null value:"), cbNull);
  edDefault = Edit(form, QStringLiteral("Default value:"), "edDefault");
  edExtra = Edit(form, QStringLiteral("Extra:"), "edExtra");
  layout->addWidget(OkCancel(this, QStringLiteral("OK")));
}
