/*
 * Implements the New user dialog. The constructor gathers the cbPriv check boxes by name and
 * filters key presses of the text fields. request and setRequest copy between the widgets and a
 * TNewUser, and okClicked decides how the dialog ends. Nothing is sent to the server here; the
 * caller reads request() after run returns Accepted.
 */
#include "users/ui/frmNewUser.h"

#include "ui_frmNewUser.h"

#include "app/Prompt.h"
#include "users/UserPrivileges.h"

#include <QKeyEvent>

TfrmNewUser::TfrmNewUser(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmNewUser>()) {
  ui->setupUi(this);
  setFixedSize(size());
  // One entry per NewUserPrivileges name; a box missing from the form is stored as null, which is
  // why every loop over privilegeBoxes_ tests box first.
  for (int i = 0; i < NewUserPrivileges().size(); ++i)
    privilegeBoxes_ << findChild<QCheckBox*>(QStringLiteral("cbPriv") + QString::number(i));
  // Only these six line edits get the Enter handling of eventFilter; the limit fields keep the
  // default key handling.
  for (QLineEdit* e : {ui->edUser, ui->edPass1, ui->edPass2, ui->edHost, ui->edDb, ui->edTable}) e->installEventFilter(this);
  connect(ui->rbAll, &QRadioButton::toggled, this, &TfrmNewUser::allToggled);
  connect(ui->btnOk, &QPushButton::clicked, this, &TfrmNewUser::okClicked);
  connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmNewUser::~TfrmNewUser() = default;

void TfrmNewUser::setOldPasswordUsable(bool usable) {
  // Unchecking before disabling means a disabled box never shows as checked; request also ignores
  // the box while it is disabled.
  if (!usable) ui->cbOldPass->setChecked(false);
  ui->cbOldPass->setEnabled(usable);
}

bool TfrmNewUser::passwordsMatch() const { return ui->edPass1->text() == ui->edPass2->text(); }

QCheckBox* TfrmNewUser::privilegeBox(const QString& caption) const {
  for (QCheckBox* box : privilegeBoxes_)
    if (box && box->text() == caption) return box;
  return nullptr;
}

TNewUser TfrmNewUser::request() const {
  TNewUser r;
  r.user = ui->edUser->text();
  r.password = ui->edPass1->text();
  r.host = ui->edHost->text();
  // Database and table are trimmed, but user, password and host are taken exactly as typed.
  r.database = ui->edDb->text().trimmed();
  r.table = ui->edTable->text().trimmed();
  r.oldPassword = ui->cbOldPass->isEnabled() && ui->cbOldPass->isChecked();
  r.allPrivileges = ui->rbAll->isChecked();
  // Checked boxes are collected even when All is chosen, because allToggled disables them without
  // unchecking them.
  for (QCheckBox* box : privilegeBoxes_)
    if (box && box->isChecked()) r.privileges << box->text();
  r.grantOption = ui->cbGrant->isChecked();
  r.maxQueries = ui->edMaxQueries->text().trimmed();
  r.maxUpdates = ui->edMaxUpdates->text().trimmed();
  r.maxConnections = ui->edMaxConnections->text().trimmed();
  return r;
}

void TfrmNewUser::setRequest(const TNewUser& r) {
  ui->edUser->setText(r.user);
  ui->edPass1->setText(r.password);
  ui->edPass2->setText(r.password);
  ui->edHost->setText(r.host);
  ui->edDb->setText(r.database);
  ui->edTable->setText(r.table);
  // A disabled Old password box keeps its unchecked state instead of taking the request's value.
  if (ui->cbOldPass->isEnabled()) ui->cbOldPass->setChecked(r.oldPassword);
  (r.allPrivileges ? ui->rbAll : ui->rbUsage)->setChecked(true);
  for (QCheckBox* box : privilegeBoxes_)
    if (box) box->setChecked(r.privileges.contains(box->text()));
  ui->cbGrant->setChecked(r.grantOption);
  ui->edMaxQueries->setText(r.maxQueries);
  ui->edMaxUpdates->setText(r.maxUpdates);
  ui->edMaxConnections->setText(r.maxConnections);
}

void TfrmNewUser::allToggled(bool all) {
  // All greys the single boxes out but keeps their checks, so switching back to usage restores
  // them.
  for (QCheckBox* box : privilegeBoxes_)
    if (box) box->setEnabled(!all);
}

void TfrmNewUser::okClicked() {
  // Differing passwords reject the dialog instead of keeping it open, and passwordsDiffered_ lets
  // the caller tell this reject from Cancel.
  if (!passwordsMatch()) {
    ShowError(QString::fromLatin1(TUserMsg::NewPasswordsDiffer));
    passwordsDiffered_ = true;
    reject();
    return;
  }
  // The labels' texts let CheckLimits name the field that is not a whole number; on such a failure
  // the dialog stays open for correction.
  const QString limits = CheckLimits({ui->lblMaxQueries->text(), ui->lblMaxUpdates->text(), ui->lblMaxConnections->text()},
                                     {ui->edMaxQueries->text(), ui->edMaxUpdates->text(), ui->edMaxConnections->text()});
  if (!limits.isEmpty()) {
    ShowError(limits);
    return;
  }
  accept();
}

// When runHook is set it replaces the modal exec, so tests can fill and answer the dialog without
// an event loop.
int TfrmNewUser::run() { return runHook ? runHook(*this) : exec(); }

bool TfrmNewUser::eventFilter(QObject* watched, QEvent* event) {
  // Only Return and Enter presses are handled here; every other event goes to the default
  // handling.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
  // In the second password field Enter stays put while the two passwords differ; anywhere else, or
  // once they match, it moves focus to the next field. Returning true keeps the key from being
  // handled any further.
  if (watched == ui->edPass2 && !passwordsMatch()) {
    ShowError(QString::fromLatin1(TUserMsg::NewPasswordsDiffer));
    ui->edPass2->setFocus();
    return true;
  }
  focusNextChild();
  return true;
}
