#pragma once
// TfrmNewUser: the modal "New user" dialog: name, password twice, host, database and table of
// the grant, "Old password", all privileges or usage with the checked privileges, the grant
// option and the three hourly limits. Enter moves on from field to field (after a check of the
// two passwords in the second one). The dialog only collects the request; the accounts window
// creates the account.
#include "users/AccountSql.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
namespace Ui {
class TfrmNewUser;
}

class TfrmNewUser : public QDialog {
  Q_OBJECT
public:
  explicit TfrmNewUser(QWidget* parent = nullptr);
  ~TfrmNewUser() override;

  // Where the server cannot store old hashes, "Old password" is unchecked and disabled.
  void setOldPasswordUsable(bool usable);
  // Whether both password fields hold the same text.
  bool passwordsMatch() const;
  // The request as filled in.
  TNewUser request() const;
  // Fills the dialog from a request (tests and scripted use).
  void setRequest(const TNewUser& request);
  // The privilege check box with that caption.
  QCheckBox* privilegeBox(const QString& caption) const;
  Ui::TfrmNewUser& form() const { return *ui; }

  // Ok: differing passwords are told and end the dialog (nothing is created); a limit that is
  // not a whole number is told and the dialog stays; otherwise the dialog is accepted.
  void okClicked();

  // Runs the dialog modally; tests answer it here instead.
  int run();
  static inline std::function<int(TfrmNewUser&)> runHook;

  // Set after Ok with differing passwords.
  bool passwordsDiffered() const { return passwordsDiffered_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void allToggled(bool all);

  std::unique_ptr<Ui::TfrmNewUser> ui;
  QList<QCheckBox*> privilegeBoxes_;
  bool passwordsDiffered_ = false;
};
