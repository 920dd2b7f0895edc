#include "dialogs/ui/frmTextInput.h"

#include "dialogs/ui/CenterWindow.h"
#include "dialogs/ui/KeyReleaseFilter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTextInput::TfrmTextInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTextInput"));
  setWindowTitle(QStringLiteral("Text input"));
  setModal(true);

  edValue = new QLineEdit(this);
  edValue->setObjectName(QStringLiteral("edValue"));
  edValue->setMinimumWidth(320);
  // Masked input shows "*" for every character.
  edValue->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

  cbRemember = new QCheckBox(QStringLiteral("Remember password"), this);
  cbRemember->setObjectName(QStringLiteral("cbRemember"));
  cbRemember->setVisible(false);

  auto* buttons = new QDialogButtonBox(this);
  btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edValue);
  layout->addWidget(cbRemember);
  layout->addSpacing(6);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  new TEnterEscReleaseFilter(edValue, this);
}

void TfrmTextInput::setRequest(const TTextInputRequest& request) {
  setWindowTitle(request.caption);
  edValue->setText(request.value);
  edValue->setEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
  cbRemember->setVisible(request.showRemember);
  cbRemember->setChecked(request.remember);
  edValue->selectAll();
  edValue->setFocus();
}

TTextInputResult TfrmTextInput::answer() const {
  return {QDialog::result() == QDialog::Accepted, edValue->text(), cbRemember->isChecked()};
}

TTextInputResult TfrmTextInput::Ask(const TTextInputRequest& request, QWidget* parent) {
  TfrmTextInput dlg(parent);
  dlg.setRequest(request);
  dlg.exec();
  return dlg.answer();
}

void TfrmTextInput::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOnScreen(this);
  edValue->setFocus();
}
