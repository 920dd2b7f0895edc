// The accounts window on the test server: its list, the administrator test, Edit and Apply,
// New, Password, Delete and New role, as a user would drive them.
#include "users/UsersFixture.h"

#include "app/Settings.h"
#include "support/TempSettings.h"
#include "tree/Images.h"
#include "tree/TreeModel.h"
#include "users/ui/frmNewUser.h"
#include "users/ui/frmUsers.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>

namespace {

// A control of a window by its name.
template <class T = QWidget>
T* ctl(QObject* window, const char* name) {
  // A missing control is recorded as a failure naming it, and the pointer returned is then null.
  T* w = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_TRUE(w) << name;
  return w;
}

// Every account of these tests starts with tdb_uw.
class UsersWindow : public UsersFixture {
protected:
  UsersWindow() : UsersFixture("tdb_uw") {}
  void TearDown() override {
    // The hook is cleared before the next test because a hook may capture locals of this one by
    // reference, as the roles test does.
    TfrmNewUser::runHook = nullptr;
    window.reset();
    UsersFixture::TearDown();
  }
  TfrmUsers& open(const QString& user, const QString& password) {
    // Each open adds a server node with the given login to the tree and opens the window on it;
    // reset replaces and closes any earlier window.
    auto node = std::make_unique<TServerNode>();
    node->HostName = "local";
    node->HostIP = rootNode.HostIP;
    node->HostPort = rootNode.HostPort;
    node->HostUser = user;
    node->HostPass = password;
    TTreeItem* item = tree.addChild(tree.root(), "local", std::move(node), ImgServer);
    window.reset(TfrmUsers::Open(nullptr, item));
    return *window;
  }
  TfrmUsers& openAsRoot() { return open(rootNode.HostUser, rootNode.HostPass); }
  QStringList users() const {
    QStringList out;
    // Column 0 of each row holds the user name.
    for (int r = 0; r < window->users()->rowCount(); ++r) out << window->users()->item(r, 0)->text();
    return out;
  }
  // The New dialog answered with the request (or with differing passwords).
  void answerNew(const TNewUser& request, const QString& retyped = "\x01") {
    // The hook takes the place of running the New dialog: it fills the request, retypes the second
    // password unless the default "\x01" is left, presses OK and returns the result.
    TfrmNewUser::runHook = [request, retyped](TfrmNewUser& d) {
      d.setRequest(request);
      if (retyped != "\x01") ctl<QLineEdit>(&d, "edPass2")->setText(retyped);
      d.okClicked();
      return d.result();
    };
  }

  TempSettings settings;
  TTreeModel tree;
  std::unique_ptr<TfrmUsers> window;
};

}  // namespace

TEST_F(UsersWindow, NewEditApplyPasswordAndDelete) {
  MonitorLog log;
  TfrmUsers& w = openAsRoot();
  EXPECT_EQ(w.windowTitle(), "User Accounts - local");
  EXPECT_TRUE(users().contains("root"));
  EXPECT_FALSE(ctl<QGroupBox>(&w, "gbProperties")->isEnabled());
  EXPECT_TRUE(ctl<QPushButton>(&w, "btnNew")->isEnabled());

  TNewUser n;
  n.user = "tdb_uw_w";
  n.password = "pa'ss\\1";
  n.privileges = {"Select", "Update"};
  // The retyped password differs, so the dialog reports it and no account is made.
  answerNew(n, "other");
  w.btnNewClick();
  EXPECT_EQ(prompter.lastMessage(), "ERROR!\r\n\r\nPasswords entered in both password fields must be the same!!");
  EXPECT_FALSE(users().contains("tdb_uw_w"));

  n.maxUpdates = "many";
  answerNew(n);
  // This hook replaces the one from answerNew: the first OK is refused for "many", then the field
  // is set to 3 and OK pressed again.
  TfrmNewUser::runHook = [n](TfrmNewUser& d) {
    d.setRequest(n);
    d.okClicked();  // refused: the dialog stays open
    EXPECT_FALSE(d.result() == QDialog::Accepted);
    ctl<QLineEdit>(&d, "edMaxUpdates")->setText("3");
    d.okClicked();
    return d.result();
  };
  prompter.clear();
  w.btnNewClick();
  // Exactly one message is shown, with the caption "Max updates".
  EXPECT_EQ(prompter.messages(), QStringList{"ERROR!\r\n\r\nMax updates must be a whole number!"});
  ASSERT_TRUE(users().contains("tdb_uw_w"));
  EXPECT_TRUE(canLogin("tdb_uw_w", "pa'ss\\1"));

  EXPECT_EQ(w.recordAsRead().user, "tdb_uw_w");  // the new account is selected
  // Selecting the account explicitly loads its record and grants.
  ASSERT_TRUE(w.selectUser("tdb_uw_w", "%"));
  EXPECT_TRUE(w.recordAsRead().privileges["Update_priv"]);
  EXPECT_EQ(w.recordAsRead().maxUpdates, "3");
  EXPECT_TRUE(ctl<QPlainTextEdit>(&w, "txtGrants")->toPlainText().contains("GRANT SELECT, UPDATE ON *.* TO `tdb_uw_w`@`%`"));
  // The grants text never shows a 40-hex-digit hash after a star.
  EXPECT_FALSE(ctl<QPlainTextEdit>(&w, "txtGrants")->toPlainText().contains(QRegularExpression("\\*[0-9A-F]{40}")));
  prompter.clear();
  // Inputs are answered in order; two different passwords give a warning and change nothing.
  prompter.input("first");
  prompter.input("second");
  w.btnPassClick();
  EXPECT_EQ(prompter.lastMessage(), "Warning!\r\n\r\nYou have to type the same password two times!");
  ASSERT_EQ(prompter.inputRequests.size(), 2u);
  EXPECT_EQ(prompter.inputRequests[0].caption, "Input new password");
  // The second prompt hides what is typed.
  EXPECT_TRUE(prompter.inputRequests[1].masked);
  prompter.input("n'ew\\");
  prompter.input("n'ew\\");
  w.btnPassClick();
  EXPECT_FALSE(canLogin("tdb_uw_w", "pa'ss\\1"));
  EXPECT_TRUE(canLogin("tdb_uw_w", "n'ew\\"));

  w.btnEditClick();
  EXPECT_TRUE(ctl<QGroupBox>(&w, "gbProperties")->isEnabled());
  w.findChild<QCheckBox*>("cbDelete_priv")->setChecked(true);
  ctl<QComboBox>(&w, "cbSslType")->setCurrentText("ANY");
  ctl<QLineEdit>(&w, "edMaxConnections")->setText("x");
  prompter.clear();
  // With "x" as a limit Apply refuses, so Delete_priv stays unset on the server.
  w.btnApplyClick();
  EXPECT_EQ(prompter.messages(), QStringList{"ERROR!\r\n\r\nMAX Connections must be a whole number!"});
  EXPECT_FALSE(w.recordAsRead().privileges["Delete_priv"]);  // nothing sent
  ctl<QLineEdit>(&w, "edMaxConnections")->setText("4");
  w.btnApplyClick();
  // After a successful Apply the properties stay editable.
  EXPECT_TRUE(ctl<QGroupBox>(&w, "gbProperties")->isEnabled());
  EXPECT_TRUE(w.recordAsRead().privileges["Delete_priv"]);
  EXPECT_EQ(w.recordAsRead().sslType, "ANY");
  EXPECT_EQ(w.recordAsRead().maxConnections, "4");

  EXPECT_FALSE(canLogin("tdb_uw_w", "n'ew\\"));  // REQUIRE SSL: refused without SSL
  // With Idiotic at 1 the first question is answered No, keeping the account, and the second Yes,
  // deleting it.
  Settings().Idiotic = 1;
  prompter.clear();
  prompter.answer(TAnswer::No);
  w.btnDelClick();
  EXPECT_TRUE(users().contains("tdb_uw_w"));
  prompter.answer(TAnswer::Yes);
  w.btnDelClick();
  EXPECT_EQ(prompter.questions().value(0), "You are going to delete the User from server!\r\n\r\nAre you sure?");
  EXPECT_FALSE(users().contains("tdb_uw_w"));
  EXPECT_TRUE(accountsNamed("tdb_uw_w").isEmpty());
  // Neither password may appear in the log, raw or escaped, and no statement may contain FLUSH.
  EXPECT_FALSE(log.mentions("pa'ss") || log.mentions("pa\\'ss") || log.mentions("n'ew") || log.mentions("n\\'ew"));
  for (const QString& e : log.events) EXPECT_FALSE(e.contains("FLUSH", Qt::CaseInsensitive)) << e.toStdString();
}

TEST_F(UsersWindow, NonAdministratorSeesTheListWithoutTheEditingButtons) {
  // This account may read mysql but holds no grant option.
  TestServer::get().exec({"create user tdb_uw_plain@'%' identified by 'p'", "grant select on mysql.* to tdb_uw_plain@'%'"});
  TfrmUsers& w = open("tdb_uw_plain", "p");
  EXPECT_TRUE(users().contains("tdb_uw_plain"));
  for (const char* b : {"btnNew", "btnEdit", "btnDel", "btnPass"})
    EXPECT_FALSE(ctl(&w, b)->isEnabled()) << b;
  for (const char* b : {"btnRefresh", "btnOk", "btnApply"}) EXPECT_TRUE(ctl(&w, b)->isEnabled()) << b;
}

TEST_F(UsersWindow, OpeningWithoutRightsShowsNothingAndStaysOpen) {
  TestServer::get().exec("create user tdb_uw_none@'%' identified by 'p'");
  // An account without rights sees an empty list; so does a wrong password, and neither shows a
  // message.
  open("tdb_uw_none", "p");
  EXPECT_TRUE(users().isEmpty());
  open("tdb_uw_none", "wrong");
  EXPECT_TRUE(users().isEmpty());
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(UsersWindow, RolesAreListedCreatedAndGranted) {
  TfrmUsers& w = openAsRoot();
  // The queued input answers the name prompt of New role.
  prompter.input("tdb_uw_role");
  w.btnNewRoleClick();
  EXPECT_EQ(prompter.inputRequests.back().caption, "New role");
  ASSERT_TRUE(users().contains("tdb_uw_role"));
  TNewUser n;
  n.user = "tdb_uw_rw";
  bool oldPasswordOffered = true;
  // The hook captures by reference so oldPasswordOffered can be read after the dialog; n has no
  // password.
  TfrmNewUser::runHook = [&](TfrmNewUser& d) {
    oldPasswordOffered = ctl<QCheckBox>(&d, "cbOldPass")->isEnabled();  // secure_auth is on
    d.setRequest(n);
    d.okClicked();
    return d.result();
  };
  w.btnNewClick();
  EXPECT_FALSE(oldPasswordOffered);
  ASSERT_TRUE(w.selectUser("tdb_uw_rw", "%"));
  w.btnEditClick();
  // The one role offered is the role just made.
  ASSERT_EQ(ctl<QListWidget>(&w, "lstRoles")->count(), 1);
  ctl<QListWidget>(&w, "lstRoles")->item(0)->setCheckState(Qt::Checked);
  ctl<QComboBox>(&w, "cbDefaultRole")->setCurrentText("tdb_uw_role");
  // Locking is applied in the same Apply as the role and default role.
  ctl<QCheckBox>(&w, "cbLocked")->setChecked(true);
  w.btnApplyClick();
  EXPECT_EQ(w.recordAsRead().roles, QStringList{"tdb_uw_role"});
  EXPECT_EQ(w.recordAsRead().defaultRole, "tdb_uw_role");
  EXPECT_TRUE(w.recordAsRead().locked);
  EXPECT_TRUE(ctl<QPlainTextEdit>(&w, "txtGrants")->toPlainText().contains("GRANT `tdb_uw_role` TO `tdb_uw_rw`@`%`"));
}

TEST(NewUserDialog, OldPasswordAndAllPrivileges) {
  TfrmNewUser d;
  // Defaults: old password checked, host %, Usage chosen.
  EXPECT_TRUE(ctl<QCheckBox>(&d, "cbOldPass")->isChecked());
  EXPECT_EQ(ctl<QLineEdit>(&d, "edHost")->text(), "%");
  EXPECT_TRUE(ctl<QRadioButton>(&d, "rbUsage")->isChecked());
  // When the old password is not usable the box is both unchecked and disabled.
  d.setOldPasswordUsable(false);
  EXPECT_FALSE(ctl<QCheckBox>(&d, "cbOldPass")->isChecked() || ctl<QCheckBox>(&d, "cbOldPass")->isEnabled());
  // Choosing All disables each privilege box, and Usage enables them again.
  ctl<QRadioButton>(&d, "rbAll")->setChecked(true);
  EXPECT_FALSE(d.privilegeBox("Select")->isEnabled());
  ctl<QRadioButton>(&d, "rbUsage")->setChecked(true);
  EXPECT_TRUE(d.privilegeBox("Select")->isEnabled());
  EXPECT_EQ(ctl<QLineEdit>(&d, "edPass1")->echoMode(), QLineEdit::Password);
}

TEST(NewUserDialog, EnterMovesOnAndChecksThePasswords) {
  ScriptedPrompter prompter;
  TfrmNewUser d;
  // The dialog is shown, activated and given its events so that focus moves as it would for a
  // user.
  d.show();
  d.activateWindow();
  QApplication::processEvents();
  const auto enter = [](QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  };
  auto* user = ctl<QLineEdit>(&d, "edUser");
  auto* pass1 = ctl<QLineEdit>(&d, "edPass1");
  auto* pass2 = ctl<QLineEdit>(&d, "edPass2");
  user->setFocus();
  // Enter in the user field moves focus to the first password.
  enter(user);
  EXPECT_TRUE(pass1->hasFocus());
  pass1->setText("a");
  pass2->setText("b");
  pass2->setFocus();
  // Enter in the second password with a mismatch keeps focus there and shows the error; once they
  // match it moves to the host.
  enter(pass2);
  EXPECT_TRUE(pass2->hasFocus());
  EXPECT_EQ(prompter.lastMessage(), "ERROR!\r\n\r\nPasswords entered in both password fields must be the same!!");
  pass2->setText("a");
  enter(pass2);
  EXPECT_TRUE(ctl<QLineEdit>(&d, "edHost")->hasFocus());
  EXPECT_EQ(d.result(), 0);  // Enter never accepts the dialog
}
