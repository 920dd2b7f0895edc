/*
 * Puts a line edit and a hidden "Remember password" box into the shared input frame. setRequest
 * fills both from a request, and answer reads them back. Ask runs the whole cycle modally.
 */
#include "dialogs/ui/frmTextInput.h"

#include "dialogs/ui/PasswordStars.h"

#include <QCheckBox>
#include <QLineEdit>

TfrmTextInput::TfrmTextInput(QWidget* parent)
    : TInputDialog(QStringLiteral("frmTextInput"), QStringLiteral("Text input"), parent) {
  edValue = new QLineEdit(this);
  edValue->setObjectName(QStringLiteral("edValue"));
  // The star character is set up before setRequest switches the echo mode, so masked text shows
  // "*".
  ShowPasswordAsStars(edValue);
  setInputBox(edValue);

  cbRemember = new QCheckBox(QStringLiteral("Remember password"), this);
  cbRemember->setObjectName(QStringLiteral("cbRemember"));
  // Hidden by default and placed between the box and the buttons; setRequest shows it only when
  // the request asks.
  cbRemember->setVisible(false);
  addBelowInput(cbRemember);
}

void TfrmTextInput::setRequest(const TTextInputRequest& request) {
  setWindowTitle(request.caption);
  edValue->setText(request.value);
  edValue->setEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
  cbRemember->setVisible(request.showRemember);
  cbRemember->setChecked(request.remember);
  // Selecting all means typing replaces the proposed text.
  edValue->selectAll();
  edValue->setFocus();
}

// Text and checkbox state are returned even on cancel; the first field says whether the user
// accepted.
TTextInputResult TfrmTextInput::answer() const { return {accepted(), edValue->text(), cbRemember->isChecked()}; }

TTextInputResult TfrmTextInput::Ask(const TTextInputRequest& request, QWidget* parent) {
  TfrmTextInput dlg(parent);
  dlg.setRequest(request);
  dlg.exec();
  return dlg.answer();
}
