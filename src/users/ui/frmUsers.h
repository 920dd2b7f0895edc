#pragma once
// TfrmUsers: the "User Accounts - <server>" window inside the main window. It lists the
// server's accounts (and roles) on a connection of its own, shows the selected account's
// global privileges, SSL requirements, limits, locking, password expiry, roles and grants,
// and lets an administrator edit and apply them, delete the account, set its password, and
// create accounts and roles. The work is done by TUserAccounts (users/UserAccounts.h).
#include "db/MyConnection.h"
#include "tree/ui/ObjectWindow.h"
#include "users/UserAccounts.h"

#include <QPointer>
#include <memory>

class QStandardItemModel;
class TObjectWindowManager;
class TServerNode;
class TTreeItem;
namespace Ui {
class TfrmUsers;
}

class TfrmUsers : public TObjectWindow {
  Q_OBJECT
public:
  explicit TfrmUsers(TServerNode* server, const QString& serverCaption, QWidget* parent = nullptr);
  ~TfrmUsers() override;

  // "User accounts" on a server item: the window is created, shown in the main window (when
  // windows is given) and filled. Errors while opening are not shown: the window stays with
  // what it could load.
  static TfrmUsers* Open(TObjectWindowManager* windows, TTreeItem* serverItem);
  void FormCreate();

  TServerNode* ServerNode() const { return server_; }
  TMyConnection& MyConnection() { return conn_; }
  TUserAccounts& accounts() { return accounts_; }
  Ui::TfrmUsers& form() const { return *ui; }
  QStandardItemModel* users() const { return model_; }

  // Selects the row of an account (false when it is not listed).
  bool selectUser(const QString& user, const QString& host);
  // The selected account as read and as the controls show it now.
  const TUserRecord& recordAsRead() const { return record_; }
  TUserRecord recordAsShown() const;
  bool editing() const { return editing_; }

  // The buttons' commands.
  void btnNewClick();
  void btnEditClick();
  void btnDelClick();
  void btnPassClick();
  void btnRefreshClick();
  void btnApplyClick();
  void btnNewRoleClick();

private:
  void loadUsers();
  void userSelected();
  void openRecord();
  void showRecord(const TUserRecord& r);
  void setEditing(bool on);
  QString selectedUser() const;
  QString selectedHost() const;
  bool selectedIsRole() const;
  void expiryChanged();

  std::unique_ptr<Ui::TfrmUsers> ui;
  QPointer<TServerNode> server_;
  TMyConnection conn_;
  TUserAccounts accounts_{conn_};
  TAccountFeatures features_;
  QStandardItemModel* model_ = nullptr;
  TUserRecord record_;
  QStringList roles_;
  bool editing_ = false;
  bool loading_ = false;
};
