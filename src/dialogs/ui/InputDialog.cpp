/*
 * Builds the frame shared by the input dialogs. The constructor lays out a fixed-size column
 * holding only a spacing and the button box. setInputBox then puts the box at the top, and
 * addBelowInput fills the slots after it, so the buttons stay last. showEvent centres the dialog
 * and focuses the box each time it appears.
 */
#include "dialogs/ui/InputDialog.h"

#include "dialogs/ui/CenterWindow.h"
#include "dialogs/ui/KeyReleaseFilter.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TInputDialog::TInputDialog(const QString& objectName, const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(caption);
  setModal(true);

  auto* buttons = new QDialogButtonBox(this);
  btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  layout_ = new QVBoxLayout(this);
  layout_->addSpacing(6);
  layout_->addWidget(buttons);
  // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing it.
  layout_->setSizeConstraint(QLayout::SetFixedSize);
}

void TInputDialog::setInputBox(QWidget* box) {
  box_ = box;
  box->setMinimumWidth(320);
  layout_->insertWidget(0, box);
  // The filter is parented to the box, so it is destroyed with it; it answers this dialog on key
  // release.
  new TEnterEscReleaseFilter(box, this);
}

// Expects setInputBox to have placed the box at index 0: the first extra widget goes to 1, the
// second to 2, each ahead of the spacing and the buttons.
void TInputDialog::addBelowInput(QWidget* widget) { layout_->insertWidget(1 + belowCount_++, widget); }

void TInputDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOnScreen(this);
  // box_ stays null until setInputBox, so a dialog without a box only centres.
  if (box_) box_->setFocus();
}
