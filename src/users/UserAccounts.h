#pragma once
// The accounts of one server, on a connection of their own (database "mysql", the server
// registration's credentials): listing, reading one account, and the commands of the accounts
// window. Statements come from TAccountSql; every failure is an EMyError with the server's
// message, in which a password never appears.
#include "users/AccountSql.h"

#include <QString>
#include <QStringList>
#include <vector>

class TMyConnection;
class TServerNode;

struct TUserRow {
  QString user;
  QString host;
  QString type;  // "Administrator", "Role" or ""
};

class TUserAccounts {
public:
  explicit TUserAccounts(TMyConnection& connection) : conn_(connection) {}

  // Points the connection at the server node (HostIP, HostPort, "mysql", HostUser, HostPass)
  // and connects; throws EMyError.
  void connectTo(const TServerNode& server);
  TMyConnection& connection() { return conn_; }
  // Statements for the connected server (its version decides their forms).
  TAccountSql sql() const;
  TAccountFeatures features() const;

  // User, Host, Type of every account.
  std::vector<TUserRow> list();
  // False only when the registered user's row says it lacks the grant privilege (no row: true).
  bool isAdministrator(const QString& hostUser);
  // The account's privileges, SSL fields and limits; where the server has them also locking,
  // expiry (SHOW CREATE USER, never shown), granted roles and the default role.
  TUserRecord read(const QString& user, const QString& host, bool role);
  // The names of the server's roles (empty where it has none).
  QStringList roles();
  // SHOW GRANTS of the account with every password hash masked.
  QStringList grants(const QString& user, const QString& host, bool role);
  // Whether "Old password" can be offered (OLD_PASSWORD() exists, secure_auth is off).
  bool oldPasswordUsable();

  // Sends the difference between the account as read and as edited.
  void apply(const TUserRecord& before, const TUserRecord& after);
  void drop(const QString& user, const QString& host, bool role);
  void setPassword(const QString& user, const QString& host, const QString& password);
  // Creates the account and grants; when a statement after CREATE USER fails, the account is
  // dropped again before the error is passed on, so nothing is left behind.
  void create(const TNewUser& request);
  void createRole(const QString& role);

private:
  // Runs one statement; an error's message has the given secrets masked.
  void exec(const QString& sql, const QStringList& secrets = {});

  TMyConnection& conn_;
};
