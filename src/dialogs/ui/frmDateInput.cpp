/*
 * Puts a calendar-popup date box, shown as year-month-day, into the shared input frame. Ask builds
 * the dialog, fills it from the request, runs it modally and reads the answer after exec returns.
 */
#include "dialogs/ui/frmDateInput.h"

#include <QDateEdit>

TfrmDateInput::TfrmDateInput(QWidget* parent)
    : TInputDialog(QStringLiteral("frmDateInput"), QStringLiteral("Date input"), parent) {
  edDate = new QDateEdit(QDate::currentDate(), this);
  edDate->setObjectName(QStringLiteral("edDate"));
  edDate->setCalendarPopup(true);
  edDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  setInputBox(edDate);
}

void TfrmDateInput::setRequest(const TDateInputRequest& request) {
  setWindowTitle(request.caption);
  // An invalid date, which includes a null QDate, falls back to today.
  edDate->setDate(request.value.isValid() ? request.value : QDate::currentDate());
  edDate->setFocus();
}

// The date is returned even on cancel; the first field tells whether the user accepted.
TDateInputResult TfrmDateInput::answer() const { return {accepted(), edDate->date()}; }

TDateInputResult TfrmDateInput::Ask(const TDateInputRequest& request, QWidget* parent) {
  TfrmDateInput dlg(parent);
  dlg.setRequest(request);
  dlg.exec();
  return dlg.answer();
}
