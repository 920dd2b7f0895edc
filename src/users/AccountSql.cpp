/*
 * Builds the SQL text for reading and changing server accounts and roles, choosing statement forms
 * by what the server version supports. TAccountFeatures::of turns a server version into feature
 * flags, which TAccountSql holds as f_ and consults for each statement; user, host and role names
 * pass through lit, which quotes them for the connection. The reading methods return queries on
 * the mysql system tables or SHOW statements, and the role queries return empty text without role
 * support. applySql compares a before and an after record and emits statements only for what
 * changed, while newUserSql and newRoleSql create accounts.
 */
#include "users/AccountSql.h"

#include "db/SqlQuote.h"
#include "users/UserPrivileges.h"

#include <QRegularExpression>

#include <algorithm>

// e.g. MySQL 5.7.6 gets ALTER USER and lock and expiry but no roles; MariaDB 10.3 gets ALTER USER
// and roles but not lock and expiry, which start at 10.4. OLD_PASSWORD counts as present on any
// MariaDB and on servers below 5.7.5.
TAccountFeatures TAccountFeatures::of(const TServerVersion& v) {
  TAccountFeatures f;
  f.mariadb = v.mariadb;
  f.alterUser = v.mariaDbAtLeast(10, 2) || v.mySqlAtLeast(5, 7, 6);
  f.roles = v.mariaDbAtLeast(10, 0, 5) || v.mySqlAtLeast(8, 0);
  f.lockAndExpiry = v.mariaDbAtLeast(10, 4) || v.mySqlAtLeast(5, 7, 6);
  f.oldPasswordFunction = v.mariadb || !v.atLeast(5, 7, 5);
  return f;
}

// OLD_PASSWORD is usable only where the function exists and the trimmed secure_auth text is "0" or
// "OFF" in any letter case; any other value, empty included, rules it out.
bool OldPasswordUsable(const TAccountFeatures& features, const QString& secureAuth) {
  const QString s = secureAuth.trimmed();
  return features.oldPasswordFunction && (s == u"0" || s.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0);
}

TAccountState ParseCreateUser(const QString& text) {
  TAccountState st;
  // Literals (password hashes, SSL texts) never count as keywords.
  QString t = text;
  // Each single-quoted literal, backslash escapes and doubled quotes included, becomes an empty
  // pair, e.g. 'a''b' becomes '', so text inside it cannot match ACCOUNT LOCK or PASSWORD EXPIRE
  // below.
  static const QRegularExpression literal(QStringLiteral("'(?:[^'\\\\]|\\\\.|'')*'"));
  t.replace(literal, QStringLiteral("''"));
  // simplified collapses whitespace and line breaks into single spaces, so " ACCOUNT LOCK" matches
  // after any whitespace, and toUpper makes the matching ignore letter case.
  t = t.simplified().toUpper();
  st.locked = t.contains(QLatin1String(" ACCOUNT LOCK"));
  static const QRegularExpression interval(QStringLiteral("PASSWORD EXPIRE INTERVAL (\\d+) DAY"));
  // An interval takes precedence over NEVER; with neither, expiry keeps the value TAccountState
  // starts with.
  if (const auto m = interval.match(t); m.hasMatch()) {
    st.expiry = TPasswordExpiry::Interval;
    st.expiryDays = m.captured(1).toInt();
  } else if (t.contains(QLatin1String("PASSWORD EXPIRE NEVER"))) {
    st.expiry = TPasswordExpiry::Never;
  }
  return st;
}

// Returns the error text for the first non-empty value that is not 1 to 10 digits, naming its
// caption without a trailing colon; an empty result means every value passed. Blank values are
// accepted and pairs are checked only up to the shorter list. Example: caption "Max updates:" with
// "-5" gives the error prefix followed by "Max updates must be a whole number!".
QString CheckLimits(const QStringList& captions, const QStringList& values) {
  static const QRegularExpression whole(QStringLiteral("^\\d{1,10}$"));
  for (int i = 0; i < values.size() && i < captions.size(); ++i) {
    const QString v = values[i].trimmed();
    if (v.isEmpty() || whole.match(v).hasMatch()) continue;
    QString name = captions[i];
    if (name.endsWith(u':')) name.chop(1);
    return QString::fromLatin1(TUserMsg::ErrorPrefix) + name + QStringLiteral(" must be a whole number!");
  }
  return {};
}

QString TAccountSql::lit(const QString& text) const { return QuoteValue(text, conn_); }

// A role is named by its quoted name alone, a user by user@host with both parts quoted through
// lit.
QString TAccountSql::account(const QString& user, const QString& host, bool role) const {
  return role ? lit(user) : lit(user) + u'@' + lit(host);
}

// --- Reading

QString TAccountSql::usersListSql() const {
  const QString admin = QStringLiteral("IF(Grant_priv = 'Y', 'Administrator', '')");
  QString type = admin;
  // The Type column: MariaDB marks roles with is_role, MySQL finds them as a FROM_USER/FROM_HOST
  // pair in role_edges; without role support only "Administrator" (Grant_priv = 'Y') or empty is
  // given.
  if (f_.roles && f_.mariadb) {
    type = QStringLiteral("IF(is_role = 'Y', 'Role', ") + admin + u')';
  } else if (f_.roles) {
    type = QStringLiteral("IF(EXISTS(select 1 from `mysql`.`role_edges` e where e.FROM_USER = u.User and "
                          "e.FROM_HOST = u.Host), 'Role', ") + admin + u')';
  }
  return QStringLiteral("select User, Host, ") + type + QStringLiteral(" as Type from `mysql`.`user` u");
}

QString TAccountSql::privilegesSql(const QString& user, const QString& host) const {
  QStringList cols{QStringLiteral("Host"), QStringLiteral("User")};
  // Column order is Host, User, the privilege columns in PrivilegeColumns order, then the SSL
  // columns and the three limits.
  for (const TPrivilegeColumn& c : PrivilegeColumns()) cols << c.column;
  cols << QStringLiteral("ssl_type") << QStringLiteral("ssl_cipher") << QStringLiteral("x509_issuer")
       << QStringLiteral("x509_subject") << QStringLiteral("max_questions") << QStringLiteral("max_updates")
       << QStringLiteral("max_connections");
  return QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from `mysql`.`user` where User = ") +
         lit(user) + QStringLiteral(" and Host = ") + lit(host);
}

// Matches on User alone, so a user registered on several hosts yields one row per host.
QString TAccountSql::adminTestSql(const QString& hostUser) const {
  return QStringLiteral("select IF(Grant_priv = 'Y', 'True', 'False') as Admin from `mysql`.`user` where User = ") +
         lit(hostUser);
}

QString TAccountSql::rolesListSql() const {
  // Without role support this and the next two queries return an empty string instead of SQL.
  if (!f_.roles) return {};
  if (f_.mariadb) return QStringLiteral("select User from `mysql`.`user` where is_role = 'Y' order by User");
  return QStringLiteral("select distinct FROM_USER from `mysql`.`role_edges` order by FROM_USER");
}

QString TAccountSql::grantedRolesSql(const QString& user, const QString& host) const {
  if (!f_.roles) return {};
  if (f_.mariadb)
    return QStringLiteral("select Role from `mysql`.`roles_mapping` where User = ") + lit(user) +
           QStringLiteral(" and Host = ") + lit(host) + QStringLiteral(" order by Role");
  return QStringLiteral("select FROM_USER from `mysql`.`role_edges` where TO_USER = ") + lit(user) +
         QStringLiteral(" and TO_HOST = ") + lit(host) + QStringLiteral(" order by FROM_USER");
}

QString TAccountSql::defaultRoleSql(const QString& user, const QString& host) const {
  if (!f_.roles) return {};
  if (f_.mariadb)
    return QStringLiteral("select default_role from `mysql`.`user` where User = ") + lit(user) +
           QStringLiteral(" and Host = ") + lit(host);
  return QStringLiteral("select DEFAULT_ROLE_USER from `mysql`.`default_roles` where USER = ") + lit(user) +
         QStringLiteral(" and HOST = ") + lit(host) + QStringLiteral(" limit 1");
}

QString TAccountSql::showGrantsSql(const QString& user, const QString& host, bool role) const {
  return QStringLiteral("show grants for ") + account(user, host, role);
}

QString TAccountSql::showCreateUserSql(const QString& user, const QString& host) const {
  return QStringLiteral("show create user ") + account(user, host);
}

// --- Writing

QString TAccountSql::requireClause(const TUserRecord& r) const {
  // sslType is matched after trimming and upper-casing: ANY gives REQUIRE SSL, X509 gives REQUIRE
  // X509, SPECIFIED joins the non-empty cipher, issuer and subject with AND (REQUIRE SSL when all
  // are empty), and anything else, empty included, gives REQUIRE NONE.
  const QString type = r.sslType.trimmed().toUpper();
  if (type == u"ANY") return QStringLiteral("REQUIRE SSL");
  if (type == u"X509") return QStringLiteral("REQUIRE X509");
  if (type == u"SPECIFIED") {
    QStringList parts;
    if (!r.sslCipher.isEmpty()) parts << QStringLiteral("CIPHER ") + lit(r.sslCipher);
    if (!r.x509Issuer.isEmpty()) parts << QStringLiteral("ISSUER ") + lit(r.x509Issuer);
    if (!r.x509Subject.isEmpty()) parts << QStringLiteral("SUBJECT ") + lit(r.x509Subject);
    return parts.isEmpty() ? QStringLiteral("REQUIRE SSL") : QStringLiteral("REQUIRE ") + parts.join(QStringLiteral(" AND "));
  }
  return QStringLiteral("REQUIRE NONE");
}

namespace {

// A blank limit counts as 0, so clearing a field and typing 0 are the same.
QString limitValue(const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("0") : v.trimmed(); }

// Limits are compared as numbers, so "010" and "10" match and produce no clause; text that does
// not parse as a number also counts as 0.
bool sameLimit(const QString& a, const QString& b) { return limitValue(a).toLongLong() == limitValue(b).toLongLong(); }

}  // namespace

// Only changed limits go into a single WITH clause, e.g. questions going from blank to 100 with
// the rest unchanged gives "WITH MAX_QUERIES_PER_HOUR 100"; no change gives an empty string.
QString TAccountSql::limitsClause(const TUserRecord& before, const TUserRecord& after) const {
  QStringList parts;
  if (!sameLimit(before.maxQuestions, after.maxQuestions))
    parts << QStringLiteral("MAX_QUERIES_PER_HOUR ") + limitValue(after.maxQuestions);
  if (!sameLimit(before.maxUpdates, after.maxUpdates))
    parts << QStringLiteral("MAX_UPDATES_PER_HOUR ") + limitValue(after.maxUpdates);
  if (!sameLimit(before.maxConnections, after.maxConnections))
    parts << QStringLiteral("MAX_CONNECTIONS_PER_HOUR ") + limitValue(after.maxConnections);
  return parts.isEmpty() ? QString() : QStringLiteral("WITH ") + parts.join(u' ');
}

QStringList TAccountSql::applySql(const TUserRecord& before, const TUserRecord& after) const {
  QStringList out;
  const QString acct = account(after.user, after.host, after.isRole);
  QStringList granted, revoked;
  bool grantOption = false, revokeGrantOption = false;
  // Each changed privilege column goes to the GRANT or REVOKE list; the kGrantColumn column is
  // kept apart because the grant option is added with WITH GRANT OPTION and removed by REVOKE
  // GRANT OPTION.
  for (const TPrivilegeColumn& c : PrivilegeColumns()) {
    const bool was = before.privileges.value(c.column), now = after.privileges.value(c.column);
    if (was == now) continue;
    if (c.column == kGrantColumn) (now ? grantOption : revokeGrantOption) = true;
    else (now ? granted : revoked) << c.privilege;
  }
  if (!granted.isEmpty())
    out << QStringLiteral("GRANT ") + granted.join(QStringLiteral(", ")) + QStringLiteral(" ON *.* TO ") + acct;
  if (!revoked.isEmpty())
    out << QStringLiteral("REVOKE ") + revoked.join(QStringLiteral(", ")) + QStringLiteral(" ON *.* FROM ") + acct;
  if (grantOption) out << QStringLiteral("GRANT USAGE ON *.* TO ") + acct + QStringLiteral(" WITH GRANT OPTION");
  if (revokeGrantOption) out << QStringLiteral("REVOKE GRANT OPTION ON *.* FROM ") + acct;

  // SSL, limits, lock and expiry are written only for users, never for roles.
  if (!after.isRole) {
    const bool sslChanged = before.sslType.trimmed().toUpper() != after.sslType.trimmed().toUpper() ||
                            before.sslCipher != after.sslCipher || before.x509Issuer != after.x509Issuer ||
                            before.x509Subject != after.x509Subject;
    // Servers with ALTER USER change SSL requirements and limits with it; older servers get a
    // GRANT USAGE carrying the same clause.
    if (sslChanged)
      out << (f_.alterUser ? QStringLiteral("ALTER USER ") + acct + u' ' + requireClause(after)
                           : QStringLiteral("GRANT USAGE ON *.* TO ") + acct + u' ' + requireClause(after));
    if (const QString limits = limitsClause(before, after); !limits.isEmpty())
      out << (f_.alterUser ? QStringLiteral("ALTER USER ") + acct + u' ' + limits
                           : QStringLiteral("GRANT USAGE ON *.* TO ") + acct + u' ' + limits);
    if (f_.lockAndExpiry) {
      if (before.locked != after.locked)
        out << QStringLiteral("ALTER USER ") + acct + (after.locked ? QStringLiteral(" ACCOUNT LOCK") : QStringLiteral(" ACCOUNT UNLOCK"));
      // Expiry is rewritten when its kind changes, or for Interval when the day count changes; the
      // days are raised to at least 1, so 0 is written as INTERVAL 1 DAY.
      if (before.expiry != after.expiry ||
          (after.expiry == TPasswordExpiry::Interval && before.expiryDays != after.expiryDays)) {
        QString e;
        switch (after.expiry) {
          case TPasswordExpiry::Default: e = QStringLiteral("DEFAULT"); break;
          case TPasswordExpiry::Never: e = QStringLiteral("NEVER"); break;
          case TPasswordExpiry::Interval:
            e = QStringLiteral("INTERVAL ") + QString::number(std::max(1, after.expiryDays)) + QStringLiteral(" DAY");
            break;
        }
        out << QStringLiteral("ALTER USER ") + acct + QStringLiteral(" PASSWORD EXPIRE ") + e;
      }
      // expireNow adds a bare PASSWORD EXPIRE after any policy statement whenever it is set,
      // whatever the before record says.
      if (after.expireNow) out << QStringLiteral("ALTER USER ") + acct + QStringLiteral(" PASSWORD EXPIRE");
    }
  }

  // Role grants are compared in both directions by name; a cleared default role becomes NONE, and
  // the account follows FOR on MariaDB and TO otherwise.
  if (f_.roles) {
    for (const QString& role : after.roles)
      if (!before.roles.contains(role)) out << QStringLiteral("GRANT ") + lit(role) + QStringLiteral(" TO ") + acct;
    for (const QString& role : before.roles)
      if (!after.roles.contains(role)) out << QStringLiteral("REVOKE ") + lit(role) + QStringLiteral(" FROM ") + acct;
    if (!after.isRole && before.defaultRole != after.defaultRole) {
      const QString role = after.defaultRole.isEmpty() ? QStringLiteral("NONE") : lit(after.defaultRole);
      out << QStringLiteral("SET DEFAULT ROLE ") + role + (f_.mariadb ? QStringLiteral(" FOR ") : QStringLiteral(" TO ")) + acct;
    }
  }
  return out;
}

QString TAccountSql::dropSql(const QString& user, const QString& host, bool role) const {
  return (role ? QStringLiteral("DROP ROLE ") : QStringLiteral("DROP USER ")) + account(user, host, role);
}

// oldHash takes precedence with SET PASSWORD and OLD_PASSWORD; otherwise ALTER USER ... IDENTIFIED
// BY is used where supported, else SET PASSWORD with PASSWORD().
QString TAccountSql::passwordSql(const QString& user, const QString& host, const QString& password, bool oldHash) const {
  const QString acct = account(user, host);
  if (oldHash) return QStringLiteral("SET PASSWORD FOR ") + acct + QStringLiteral(" = OLD_PASSWORD(") + lit(password) + u')';
  if (f_.alterUser) return QStringLiteral("ALTER USER ") + acct + QStringLiteral(" IDENTIFIED BY ") + lit(password);
  return QStringLiteral("SET PASSWORD FOR ") + acct + QStringLiteral(" = PASSWORD(") + lit(password) + u')';
}

// Chosen privileges follow NewUserPrivileges order, not the order in r.privileges, e.g. two chosen
// ones P and Q give "Usage, P, Q".
QString TAccountSql::newUserPrivilegeList(const TNewUser& r) {
  if (r.allPrivileges) return QStringLiteral("All");
  QString list = QStringLiteral("Usage");
  for (const QString& p : NewUserPrivileges())
    if (r.privileges.contains(p)) list += QStringLiteral(", ") + p;
  return list;
}

// An empty database means all databases, *.*; a database without a table means all of its tables.
QString TAccountSql::grantObject(const QString& database, const QString& table) {
  if (database.isEmpty()) return QStringLiteral("*.*");
  if (table.isEmpty()) return QuoteName(database) + QStringLiteral(".*");
  return QuoteName(database) + u'.' + QuoteName(table);
}

QStringList TAccountSql::newUserSql(const TNewUser& r) const {
  const QString acct = account(r.user, r.host);
  // Only the limits that were filled in are written.
  QStringList parts;
  // Unlike limitsClause, blank limits here are left out rather than written as 0.
  if (!r.maxQueries.trimmed().isEmpty()) parts << QStringLiteral("MAX_QUERIES_PER_HOUR ") + r.maxQueries.trimmed();
  if (!r.maxUpdates.trimmed().isEmpty()) parts << QStringLiteral("MAX_UPDATES_PER_HOUR ") + r.maxUpdates.trimmed();
  if (!r.maxConnections.trimmed().isEmpty())
    parts << QStringLiteral("MAX_CONNECTIONS_PER_HOUR ") + r.maxConnections.trimmed();
  const QString with = parts.isEmpty() ? QString() : QStringLiteral(" WITH ") + parts.join(u' ');

  QStringList out;
  QString create = QStringLiteral("CREATE USER ") + acct;
  if (!r.password.isEmpty()) create += QStringLiteral(" IDENTIFIED BY ") + lit(r.password);
  // With ALTER USER support the WITH clause joins CREATE USER; otherwise it follows the main grant
  // as a separate GRANT USAGE.
  if (f_.alterUser) create += with;
  out << create;
  out << QStringLiteral("GRANT ") + newUserPrivilegeList(r) + QStringLiteral(" ON ") + grantObject(r.database, r.table) +
             QStringLiteral(" TO ") + acct;
  if (!f_.alterUser && !with.isEmpty()) out << QStringLiteral("GRANT USAGE ON *.* TO ") + acct + with;
  if (r.grantOption) out << QStringLiteral("GRANT USAGE ON *.* TO ") + acct + QStringLiteral(" WITH GRANT OPTION");
  // On the old-hash path the account is created with the plain password first and then reset
  // through OLD_PASSWORD.
  if (r.oldPassword && !r.password.isEmpty()) out << passwordSql(r.user, r.host, r.password, true);
  return out;
}

QString TAccountSql::newRoleSql(const QString& role) const { return QStringLiteral("CREATE ROLE ") + lit(role); }
