/*
 * Wraps one TMyConnection with the operations of the accounts window. Each method builds a
 * TAccountSql from the connected server's version through features(), opens or executes its
 * statements, and turns the result rows into rows, records or lists. Every write goes through
 * exec, which re-throws a failure with password text masked in both the message and the statement.
 * connectTo must run first, because features() reads the version of the live connection. create
 * adds a step that drops a half-made account when a later statement fails.
 */
#include "users/UserAccounts.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/PasswordMask.h"
#include "users/UserPrivileges.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"

// Drops any existing session before PointAtServer changes its settings, then connects again; a
// failed connect throws EMyError out of here.
void TUserAccounts::connectTo(const TServerNode& server) {
  conn_.setConnected(false);
  PointAtServer(conn_, server, QStringLiteral("mysql"));
  conn_.setConnected(true);
}

// Worked out anew on each call from the connection's server version, so it only means something
// once connected.
TAccountFeatures TUserAccounts::features() const { return TAccountFeatures::of(TServerVersion::of(conn_)); }

// A fresh TAccountSql per call; it holds the address of conn_, so it must not outlive this object.
TAccountSql TUserAccounts::sql() const { return TAccountSql(features(), &conn_); }

std::vector<TUserRow> TUserAccounts::list() {
  TMyQuery q(&conn_);
  q.Open(sql().usersListSql());
  std::vector<TUserRow> rows;
  // Columns 0, 1 and 2 are taken as User, Host and Type, the order usersListSql returns.
  for (int r = 0; r < q.rowCount(); ++r) rows.push_back({q.cellText(r, 0), q.cellText(r, 1), q.cellText(r, 2)});
  return rows;
}

bool TUserAccounts::isAdministrator(const QString& hostUser) {
  TMyQuery q(&conn_);
  q.Open(sql().adminTestSql(hostUser));
  // No row counts as administrator; otherwise only the exact text "False" in the first cell gives
  // false, so any other value, empty included, gives true.
  return q.rowCount() == 0 || q.cellText(0, 0) != u"False";
}

TUserRecord TUserAccounts::read(const QString& user, const QString& host, bool role) {
  const TAccountSql s = sql();
  TUserRecord rec;
  rec.user = user;
  rec.host = host;
  rec.isRole = role;
  TMyQuery q(&conn_);
  q.Open(s.privilegesSql(user, host));
  // With no privileges row the record comes back with only user, host and isRole set, and locking
  // and roles are not read.
  if (q.rowCount() == 0) return rec;
  // A privilege is on when its column reads "Y" in any case; every other value, empty included, is
  // false, and every column of PrivilegeColumns gets an entry.
  for (const TPrivilegeColumn& c : PrivilegeColumns())
    rec.privileges[c.column] = q.FieldByName(c.column).AsString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
  rec.sslType = q.FieldByName(QStringLiteral("ssl_type")).AsString();
  rec.sslCipher = q.FieldByName(QStringLiteral("ssl_cipher")).AsString();
  rec.x509Issuer = q.FieldByName(QStringLiteral("x509_issuer")).AsString();
  rec.x509Subject = q.FieldByName(QStringLiteral("x509_subject")).AsString();
  rec.maxQuestions = q.FieldByName(QStringLiteral("max_questions")).AsString();
  rec.maxUpdates = q.FieldByName(QStringLiteral("max_updates")).AsString();
  rec.maxConnections = q.FieldByName(QStringLiteral("max_connections")).AsString();

  const TAccountFeatures f = s.features();
  // SHOW CREATE USER is asked only for accounts, not roles, and only where the server has locking
  // and expiry; when it returns no row the TUserRecord defaults stay.
  if (f.lockAndExpiry && !role) {
    TMyQuery c(&conn_);
    c.Open(s.showCreateUserSql(user, host));
    if (c.rowCount() > 0) {
      const TAccountState st = ParseCreateUser(c.cellText(0, 0));
      rec.locked = st.locked;
      rec.expiry = st.expiry;
      rec.expiryDays = st.expiryDays;
    }
  }
  if (f.roles) {
    TMyQuery r(&conn_);
    r.Open(s.grantedRolesSql(user, host));
    for (int i = 0; i < r.rowCount(); ++i) rec.roles << r.cellText(i, 0);
    // Roles can have granted roles too, but a default role is read only for an account.
    if (!role) {
      TMyQuery d(&conn_);
      d.Open(s.defaultRoleSql(user, host));
      if (d.rowCount() > 0) rec.defaultRole = d.cellText(0, 0);
    }
  }
  return rec;
}

QStringList TUserAccounts::roles() {
  const QString statement = sql().rolesListSql();
  // An empty statement means the server has no roles, so no query is sent.
  if (statement.isEmpty()) return {};
  TMyQuery q(&conn_);
  q.Open(statement);
  QStringList out;
  for (int r = 0; r < q.rowCount(); ++r) out << q.cellText(r, 0);
  return out;
}

QStringList TUserAccounts::grants(const QString& user, const QString& host, bool role) {
  TMyQuery q(&conn_);
  q.Open(sql().showGrantsSql(user, host, role));
  QStringList out;
  // Each SHOW GRANTS line passes through MaskPasswords before it leaves this class.
  for (int r = 0; r < q.rowCount(); ++r) out << MaskPasswords(q.cellText(r, 0));
  return out;
}

bool TUserAccounts::oldPasswordUsable() {
  const TAccountFeatures f = features();
  // Without OLD_PASSWORD() the server is not asked for @@secure_auth at all.
  if (!f.oldPasswordFunction) return false;
  try {
    TMyQuery q(&conn_);
    q.Open(QStringLiteral("select @@secure_auth"));
    return q.rowCount() > 0 && OldPasswordUsable(f, q.cellText(0, 0));
  } catch (const EMyError&) {
    return false;  // no such variable: no old hashes either
  }
}

void TUserAccounts::exec(const QString& statement, const QStringList& secrets) {
  try {
    conn_.ExecSQL(statement);
  } catch (const EMyError& e) {
    // The given secrets, plus whatever MaskPasswords finds in the statement, are hidden in the
    // server's message; the statement kept in the new error is masked too, and the error code is
    // kept.
    QStringList all = secrets;
    MaskPasswords(statement, &all);
    throw EMyError(MaskSecrets(e.message(), all), e.code(), MaskPasswords(statement));
  }
}

void TUserAccounts::apply(const TUserRecord& before, const TUserRecord& after) {
  // Statements run in order, and the first failure stops the rest, so the ones before it stay
  // applied.
  for (const QString& statement : sql().applySql(before, after)) exec(statement);
}

void TUserAccounts::drop(const QString& user, const QString& host, bool role) { exec(sql().dropSql(user, host, role)); }

void TUserAccounts::setPassword(const QString& user, const QString& host, const QString& password) {
  exec(sql().passwordSql(user, host, password), {password});
}

void TUserAccounts::create(const TNewUser& request) {
  const TAccountSql s = sql();
  const QStringList statements = s.newUserSql(request);
  // CREATE USER runs outside the rollback: if it fails there is no account to drop.
  exec(statements.first(), {request.password});
  try {
    for (int i = 1; i < statements.size(); ++i) exec(statements[i], {request.password});
  } catch (const EMyError&) {
    try {
      // The drop goes straight to the connection rather than through exec, and its own failure is
      // swallowed; throw then passes on the original error of the failing grant.
      conn_.ExecSQL(s.dropSql(request.user, request.host, false));
    } catch (const EMyError&) {
      // The first error is the one worth telling.
    }
    throw;
  }
}

void TUserAccounts::createRole(const QString& role) { exec(sql().newRoleSql(role)); }
