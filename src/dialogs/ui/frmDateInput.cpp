#include "dialogs/ui/frmDateInput.h"

#include "dialogs/ui/CenterWindow.h"
#include "dialogs/ui/KeyReleaseFilter.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDateInput::TfrmDateInput(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDateInput"));
  setWindowTitle(QStringLiteral("Date input"));
  setModal(true);

  edDate = new QDateEdit(QDate::currentDate(), this);
  edDate->setObjectName(QStringLiteral("edDate"));
  edDate->setCalendarPopup(true);
  edDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edDate->setMinimumWidth(320);

  auto* buttons = new QDialogButtonBox(this);
  btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edDate);
  layout->addSpacing(6);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  new TEnterEscReleaseFilter(edDate, this);
}

void TfrmDateInput::setRequest(const TDateInputRequest& request) {
  setWindowTitle(request.caption);
  edDate->setDate(request.value.isValid() ? request.value : QDate::currentDate());
  edDate->setFocus();
}

TDateInputResult TfrmDateInput::answer() const { return {result() == QDialog::Accepted, edDate->date()}; }

TDateInputResult TfrmDateInput::Ask(const TDateInputRequest& request, QWidget* parent) {
  TfrmDateInput dlg(parent);
  dlg.setRequest(request);
  dlg.exec();
  return dlg.answer();
}

void TfrmDateInput::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOnScreen(this);
  edDate->setFocus();
}
