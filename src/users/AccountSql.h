#pragma once
// The statements of the accounts window, by server kind and version. Accounts are read from
// `mysql`.`user` and written only through account statements (CREATE USER, GRANT, REVOKE,
// ALTER USER, DROP USER, SET PASSWORD on servers without ALTER USER), which take effect at once
// without FLUSH PRIVILEGES. User, host, password, SSL texts and role names are written through
// QuoteValue, database and table names through QuoteName.
//
//   TAccountSql sql(TAccountFeatures::of(TServerVersion::of(conn)), &conn);
//   conn.ExecSQL(sql.dropSql(user, host, false));   // DROP USER 'u'@'h'
#include "db/ServerVersion.h"

#include <QMap>
#include <QString>
#include <QStringList>

class TMyConnection;

// What the server offers.
struct TAccountFeatures {
  bool mariadb = false;
  bool alterUser = false;      // ALTER USER, CREATE USER ... WITH limits (MariaDB 10.2, MySQL 5.7.6)
  bool roles = false;          // MariaDB 10.0.5, MySQL 8.0
  bool lockAndExpiry = false;  // ACCOUNT LOCK, PASSWORD EXPIRE (MariaDB 10.4, MySQL 5.7.6)
  bool oldPasswordFunction = false;  // OLD_PASSWORD() exists (MariaDB; MySQL before 5.7.5)

  static TAccountFeatures of(const TServerVersion& version);
};

enum class TPasswordExpiry { Default, Never, Interval };

// One account (or role) as the window shows it.
struct TUserRecord {
  QString user;
  QString host;
  bool isRole = false;
  QMap<QString, bool> privileges;  // by column of PrivilegeColumns()
  QString sslType;                 // "", "ANY", "X509", "SPECIFIED"
  QString sslCipher, x509Issuer, x509Subject;
  QString maxQuestions, maxUpdates, maxConnections;  // as typed; "" counts as 0
  // Where the server has them.
  bool locked = false;
  TPasswordExpiry expiry = TPasswordExpiry::Default;
  int expiryDays = 0;
  bool expireNow = false;  // expire the password at Apply (never read back)
  QStringList roles;       // roles granted to the account
  QString defaultRole;     // "" for none
};

// The request of the New user dialog.
struct TNewUser {
  QString user, password, host = QStringLiteral("%"), database, table;
  bool oldPassword = false;      // only used where OldPasswordUsable
  bool allPrivileges = false;
  QStringList privileges;        // checked boxes (NewUserPrivileges captions), in order
  bool grantOption = false;
  QString maxQueries, maxUpdates, maxConnections;
};

// What SHOW CREATE USER tells about locking and expiry.
struct TAccountState {
  bool locked = false;
  TPasswordExpiry expiry = TPasswordExpiry::Default;
  int expiryDays = 0;
};
TAccountState ParseCreateUser(const QString& showCreateUser);

// A limit must be empty or a whole number: the message naming the field, or "" when all are.
QString CheckLimits(const QStringList& captions, const QStringList& values);

class TAccountSql {
public:
  explicit TAccountSql(const TAccountFeatures& features, TMyConnection* conn = nullptr)
      : f_(features), conn_(conn) {}
  const TAccountFeatures& features() const { return f_; }

  // 'user'@'host', or 'role' for a role.
  QString account(const QString& user, const QString& host, bool role = false) const;

  // --- Reading
  QString usersListSql() const;                  // User, Host, Type
  QString privilegesSql(const QString& user, const QString& host) const;
  QString adminTestSql(const QString& hostUser) const;
  QString rolesListSql() const;                  // the roles' names
  QString grantedRolesSql(const QString& user, const QString& host) const;  // Role
  QString defaultRoleSql(const QString& user, const QString& host) const;   // one value
  QString showGrantsSql(const QString& user, const QString& host, bool role) const;
  QString showCreateUserSql(const QString& user, const QString& host) const;

  // --- Writing
  // The statements that turn the account as read into the account as edited (nothing for an
  // unchanged record). Limits must have passed CheckLimits.
  QStringList applySql(const TUserRecord& before, const TUserRecord& after) const;
  QString dropSql(const QString& user, const QString& host, bool role) const;
  QString passwordSql(const QString& user, const QString& host, const QString& password, bool oldHash = false) const;
  // CREATE USER first, then the grants; the caller drops the account again when a later
  // statement fails.
  QStringList newUserSql(const TNewUser& request) const;
  QString newRoleSql(const QString& role) const;
  // The privilege list and object of the New user GRANT ("Usage, Select" ON `db`.*).
  static QString newUserPrivilegeList(const TNewUser& request);
  static QString grantObject(const QString& database, const QString& table);

private:
  QString lit(const QString& text) const;
  QString requireClause(const TUserRecord& r) const;
  QString limitsClause(const TUserRecord& before, const TUserRecord& after) const;

  TAccountFeatures f_;
  TMyConnection* conn_;
};

// "Old password" is offered only where the server has OLD_PASSWORD() and secure_auth is off
// (secureAuth: the value of @@secure_auth, "" when the server has no such variable).
bool OldPasswordUsable(const TAccountFeatures& features, const QString& secureAuth);

namespace TUserMsg {
inline const char* const DeleteQuestion = "You are going to delete the User from server!\r\n\r\nAre you sure?";
inline const char* const CantDelete = "Can't delete user!";
inline const char* const PasswordsDiffer = "Warning!\r\n\r\nYou have to type the same password two times!";
inline const char* const NewPasswordsDiffer = "ERROR!\r\n\r\nPasswords entered in both password fields must be the same!!";
inline const char* const CantSetPrivileges = "ERROR!\r\n\r\nCan't set user privileges!\r\n\r\n";
inline const char* const ErrorPrefix = "ERROR!\r\n\r\n";
}  // namespace TUserMsg
