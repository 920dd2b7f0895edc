// The statements of the accounts window for each kind and version of server.
#include "db/MyConnection.h"
#include "db/PasswordMask.h"
#include "db/ServerVersion.h"
#include "users/AccountSql.h"
#include "users/UserPrivileges.h"

#include <gtest/gtest.h>

namespace {

// The statements for a server presenting the given version text.
TAccountSql sqlFor(const QString& version) {
  // The connection is never connected here; only its version override is set before
  // TServerVersion::of reads it, so the statements can be checked without any server.
  TMyConnection conn;
  conn.setServerVersionOverride(version);
  return TAccountSql(TAccountFeatures::of(TServerVersion::of(conn)));
}

// One row per server: the version text, what parsing it must give, and the exact statements
// expected for four separate edits of account u@h. An empty string marks an edit for which the
// server gets no statement at all.
struct VersionCase {
  QString version;
  bool mariadb;
  int major, minor, patch;
  QString password;        // passwordSql('u', 'h', 'p')
  QStringList create;      // New with 'Select' checked and Max updates 5
  QStringList sslAndLimit; // Apply of SSL type ANY and Max connections 3
  QString defaultRole;     // Apply of default role r ("" where there are no roles)
  QString lock;            // Apply of "Account locked" ("" where the server cannot)
};

class AccountSqlByVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(AccountSqlByVersion, StatementsFollowTheServer) {
  const VersionCase& c = GetParam();
  // Parsing is checked on its own before the statements; the 10.3 row shows that a leading
  // "5.5.5-" before a MariaDB version is skipped, giving 10.3.39 with mariadb true.
  const TServerVersion v = TServerVersion::parse(c.version);
  EXPECT_EQ(v.mariadb, c.mariadb);
  // Comparing as lists puts all three numbers into one failure message.
  EXPECT_EQ(QList<int>({v.major, v.minor, v.patch}), QList<int>({c.major, c.minor, c.patch}));

  const TAccountSql sql = sqlFor(c.version);
  EXPECT_EQ(sql.passwordSql("u", "h", "p"), c.password);

  // The request has host "h", one checked privilege and a limit; rows show the limit either inside
  // CREATE USER or, for 10.1 and 5.5, as a third GRANT USAGE ... WITH statement.
  TNewUser n;
  n.user = "u";
  n.host = "h";
  n.password = "p";
  n.privileges = {"Select"};
  n.maxUpdates = "5";
  EXPECT_EQ(sql.newUserSql(n), c.create);

  // before and after differ only in sslType and maxConnections, so exactly two statements are
  // expected, the SSL one first and the limit second.
  TUserRecord before;
  before.user = "u";
  before.host = "h";
  TUserRecord after = before;
  after.sslType = "ANY";
  after.maxConnections = "3";
  EXPECT_EQ(sql.applySql(before, after), c.sslAndLimit);

  // after is reset to before so that each edit is checked alone.
  after = before;
  after.roles = {"r"};
  after.defaultRole = "r";
  // Where roles exist, the GRANT of r comes first and the default-role statement second, its form
  // differing by server (FOR on MariaDB, TO on 8.0); on 5.7 and 5.5 even the GRANT is absent and
  // the list is empty.
  const QStringList roles = sql.applySql(before, after);
  if (c.defaultRole.isEmpty()) EXPECT_TRUE(roles.isEmpty());
  else EXPECT_EQ(roles, QStringList({"GRANT 'r' TO 'u'@'h'", c.defaultRole}));

  // Joining with ";" lets one expected string stand for the whole list; an empty list joins to "",
  // the value of the 10.3, 10.1 and 5.5 rows.
  after = before;
  after.locked = true;
  EXPECT_EQ(sql.applySql(before, after).join(";"), c.lock);
}

// MariaDB 10.11, 10.3 (behind a 5.5.5- prefix) and 10.1, then MySQL 5.5, 5.7 and 8.0: the 10.1 and
// 5.5 rows get SET PASSWORD with PASSWORD() and GRANT USAGE for SSL and limits, the others ALTER
// USER.
INSTANTIATE_TEST_SUITE_P(
    Servers, AccountSqlByVersion,
    ::testing::Values(
        VersionCase{"10.11.6-MariaDB-0+deb12u1", true, 10, 11, 6, "ALTER USER 'u'@'h' IDENTIFIED BY 'p'",
                    {"CREATE USER 'u'@'h' IDENTIFIED BY 'p' WITH MAX_UPDATES_PER_HOUR 5", "GRANT Usage, Select ON *.* TO 'u'@'h'"},
                    {"ALTER USER 'u'@'h' REQUIRE SSL", "ALTER USER 'u'@'h' WITH MAX_CONNECTIONS_PER_HOUR 3"},
                    "SET DEFAULT ROLE 'r' FOR 'u'@'h'", "ALTER USER 'u'@'h' ACCOUNT LOCK"},
        VersionCase{"5.5.5-10.3.39-MariaDB-log", true, 10, 3, 39, "ALTER USER 'u'@'h' IDENTIFIED BY 'p'",
                    {"CREATE USER 'u'@'h' IDENTIFIED BY 'p' WITH MAX_UPDATES_PER_HOUR 5", "GRANT Usage, Select ON *.* TO 'u'@'h'"},
                    {"ALTER USER 'u'@'h' REQUIRE SSL", "ALTER USER 'u'@'h' WITH MAX_CONNECTIONS_PER_HOUR 3"},
                    "SET DEFAULT ROLE 'r' FOR 'u'@'h'", ""},
        VersionCase{"10.1.48-MariaDB", true, 10, 1, 48, "SET PASSWORD FOR 'u'@'h' = PASSWORD('p')",
                    {"CREATE USER 'u'@'h' IDENTIFIED BY 'p'", "GRANT Usage, Select ON *.* TO 'u'@'h'",
                     "GRANT USAGE ON *.* TO 'u'@'h' WITH MAX_UPDATES_PER_HOUR 5"},
                    {"GRANT USAGE ON *.* TO 'u'@'h' REQUIRE SSL", "GRANT USAGE ON *.* TO 'u'@'h' WITH MAX_CONNECTIONS_PER_HOUR 3"},
                    "SET DEFAULT ROLE 'r' FOR 'u'@'h'", ""},
        VersionCase{"5.5.62-log", false, 5, 5, 62, "SET PASSWORD FOR 'u'@'h' = PASSWORD('p')",
                    {"CREATE USER 'u'@'h' IDENTIFIED BY 'p'", "GRANT Usage, Select ON *.* TO 'u'@'h'",
                     "GRANT USAGE ON *.* TO 'u'@'h' WITH MAX_UPDATES_PER_HOUR 5"},
                    {"GRANT USAGE ON *.* TO 'u'@'h' REQUIRE SSL", "GRANT USAGE ON *.* TO 'u'@'h' WITH MAX_CONNECTIONS_PER_HOUR 3"},
                    "", ""},
        VersionCase{"5.7.44", false, 5, 7, 44, "ALTER USER 'u'@'h' IDENTIFIED BY 'p'",
                    {"CREATE USER 'u'@'h' IDENTIFIED BY 'p' WITH MAX_UPDATES_PER_HOUR 5", "GRANT Usage, Select ON *.* TO 'u'@'h'"},
                    {"ALTER USER 'u'@'h' REQUIRE SSL", "ALTER USER 'u'@'h' WITH MAX_CONNECTIONS_PER_HOUR 3"}, "",
                    "ALTER USER 'u'@'h' ACCOUNT LOCK"},
        VersionCase{"8.0.36", false, 8, 0, 36, "ALTER USER 'u'@'h' IDENTIFIED BY 'p'",
                    {"CREATE USER 'u'@'h' IDENTIFIED BY 'p' WITH MAX_UPDATES_PER_HOUR 5", "GRANT Usage, Select ON *.* TO 'u'@'h'"},
                    {"ALTER USER 'u'@'h' REQUIRE SSL", "ALTER USER 'u'@'h' WITH MAX_CONNECTIONS_PER_HOUR 3"},
                    "SET DEFAULT ROLE 'r' TO 'u'@'h'", "ALTER USER 'u'@'h' ACCOUNT LOCK"}));

}  // namespace

TEST(AccountSql, OldPasswordOnlyWhereTheServerCanStoreIt) {
  TMyConnection conn;
  // Features are built from parsed version text directly, with no connection involved.
  const auto features = [&](const QString& v) { return TAccountFeatures::of(TServerVersion::parse(v)); };
  // The second argument decides on MariaDB and 5.5: "0" and "OFF" allow the old password, "1" does
  // not; on 8.0 even an empty value gives false.
  EXPECT_TRUE(OldPasswordUsable(features("10.11.6-MariaDB"), "0"));
  EXPECT_FALSE(OldPasswordUsable(features("10.11.6-MariaDB"), "1"));
  EXPECT_TRUE(OldPasswordUsable(features("5.5.62"), "OFF"));
  EXPECT_FALSE(OldPasswordUsable(features("8.0.36"), ""));
  // n has no host, so '%' appears in every statement; all privileges on a database become "GRANT
  // All ON `shop`.*", the grant option a separate GRANT USAGE ... WITH GRANT OPTION, and the
  // old-format hash is set last through OLD_PASSWORD.
  const TAccountSql sql = sqlFor("10.11.6-MariaDB");
  TNewUser n;
  n.user = "u";
  n.password = "p";
  n.oldPassword = true;
  n.grantOption = true;
  n.allPrivileges = true;
  n.database = "shop";
  EXPECT_EQ(sql.newUserSql(n), QStringList({"CREATE USER 'u'@'%' IDENTIFIED BY 'p'", "GRANT All ON `shop`.* TO 'u'@'%'",
                                            "GRANT USAGE ON *.* TO 'u'@'%' WITH GRANT OPTION",
                                            "SET PASSWORD FOR 'u'@'%' = OLD_PASSWORD('p')"}));
  n.password.clear();  // no password: no IDENTIFIED BY and no old hash
  EXPECT_EQ(sql.newUserSql(n).first(), "CREATE USER 'u'@'%'");
  // Three statements remain: the CREATE and both GRANTs, without the final SET PASSWORD.
  EXPECT_EQ(sql.newUserSql(n).size(), 3);
}

TEST(AccountSql, NamesAndValuesAreQuoted) {
  const TAccountSql sql = sqlFor("10.11.6-MariaDB");
  EXPECT_EQ(sql.account("o'b\\", "1.2.%"), "'o\\'b\\\\'@'1.2.%'");
  // With the third argument true the name stands alone, without @host.
  EXPECT_EQ(sql.account("r", "", true), "'r'");
  // Backticks inside an identifier are doubled, so my`db becomes `my``db`; an empty table gives
  // .*.
  EXPECT_EQ(TAccountSql::grantObject("my`db", ""), "`my``db`.*");
  EXPECT_EQ(TAccountSql::grantObject("d", "t x"), "`d`.`t x`");
  EXPECT_EQ(TAccountSql::grantObject("", "t"), "*.*");  // a table without a database is ignored
  // The where clause of privilegesSql uses the same escaping as account(), and its column list
  // never names Password.
  EXPECT_TRUE(sql.privilegesSql("a'", "%").endsWith("from `mysql`.`user` where User = 'a\\'' and Host = '%'"));
  EXPECT_FALSE(sql.privilegesSql("a", "b").contains("Password"));
  EXPECT_EQ(sql.dropSql("u", "h", false), "DROP USER 'u'@'h'");
  EXPECT_EQ(sql.dropSql("r", "", true), "DROP ROLE 'r'");
  TUserRecord before, after;
  before.user = after.user = "u";
  before.host = after.host = "h";
  // sslType is the same on both sides, so only cipher and subject are sent, joined by AND in one
  // ALTER USER, with the quotes of the subject escaped.
  after.sslType = before.sslType = "SPECIFIED";
  after.sslCipher = "EDH-RSA";
  after.x509Subject = "CN='x'";
  EXPECT_EQ(sql.applySql(before, after), QStringList{"ALTER USER 'u'@'h' REQUIRE CIPHER 'EDH-RSA' AND SUBJECT 'CN=\\'x\\''"});
}

TEST(AccountSql, ApplySendsOnlyTheDifference) {
  const TAccountSql sql = sqlFor("10.11.6-MariaDB");
  TUserRecord before;
  before.user = "u";
  before.host = "h";
  // Every privilege column is set false first so that before is a complete record; applying it to
  // itself must then produce nothing.
  for (const TPrivilegeColumn& c : PrivilegeColumns()) before.privileges[c.column] = false;
  before.privileges["Delete_priv"] = true;
  before.maxQuestions = "0";
  EXPECT_TRUE(sql.applySql(before, before).isEmpty());
  TUserRecord after = before;
  // Expected order: new global privileges in one GRANT (Select_priv as SELECT, Show_db_priv as
  // SHOW DATABASES), then revokes, then the grant option through GRANT USAGE, then the expiry
  // interval, then the immediate expiry.
  after.privileges["Select_priv"] = after.privileges["Show_db_priv"] = after.privileges["Grant_priv"] = true;
  after.privileges["Delete_priv"] = false;
  after.maxQuestions = "";  // empty is 0: unchanged
  after.expiry = TPasswordExpiry::Interval;
  after.expiryDays = 30;
  after.expireNow = true;
  EXPECT_EQ(sql.applySql(before, after),
            QStringList({"GRANT SELECT, SHOW DATABASES ON *.* TO 'u'@'h'", "REVOKE DELETE ON *.* FROM 'u'@'h'",
                         "GRANT USAGE ON *.* TO 'u'@'h' WITH GRANT OPTION", "ALTER USER 'u'@'h' PASSWORD EXPIRE INTERVAL 30 DAY",
                         "ALTER USER 'u'@'h' PASSWORD EXPIRE"}));
  // The second step starts from the first result, so only the grant option, the role r and the
  // default role differ; an empty default role becomes NONE.
  before = after;
  // Clearing expireNow on both sides keeps it out of the difference.
  before.expireNow = after.expireNow = false;
  after.privileges["Grant_priv"] = false;
  after.roles = {};
  before.roles = {"r"};
  before.defaultRole = "r";
  after.defaultRole = "";
  EXPECT_EQ(sql.applySql(before, after),
            QStringList({"REVOKE GRANT OPTION ON *.* FROM 'u'@'h'", "REVOKE 'r' FROM 'u'@'h'", "SET DEFAULT ROLE NONE FOR 'u'@'h'"}));
}

TEST(AccountSql, PasswordsAreMaskedInEveryStatementThatCarriesThem) {
  // The secret holds a quote and a backslash so escaping changes its text; checking only for "s3"
  // catches it escaped or not.
  const QString secret = "s3'c\\ret";
  // These versions reach the IDENTIFIED BY, PASSWORD() and OLD_PASSWORD forms of a password
  // statement.
  for (const char* version : {"10.11.6-MariaDB", "10.1.48-MariaDB", "5.5.62"}) {
    const TAccountSql sql = sqlFor(version);
    TNewUser n;
    n.user = "u";
    n.password = secret;
    n.oldPassword = true;
    QStringList statements = sql.newUserSql(n);
    // passwordSql is added both without and with its fourth argument.
    statements << sql.passwordSql("u", "h", secret) << sql.passwordSql("u", "h", secret, true);
    for (const QString& s : statements) {
      const QString masked = MaskPasswords(s);
      EXPECT_FALSE(masked.contains("s3")) << masked.toStdString();
    }
  }
}

TEST(AccountSql, CreateUserTextAndLimits) {
  // The hash literal itself contains " ACCOUNT LOCK", so quoted text must be skipped: here only
  // the trailing clause locks, and in the next case nothing does.
  const TAccountState st = ParseCreateUser(
      "CREATE USER `u`@`%` IDENTIFIED BY PASSWORD '*AB ACCOUNT LOCK' PASSWORD EXPIRE INTERVAL 12 DAY ACCOUNT LOCK");
  EXPECT_TRUE(st.locked);
  EXPECT_EQ(st.expiry, TPasswordExpiry::Interval);
  EXPECT_EQ(st.expiryDays, 12);
  EXPECT_FALSE(ParseCreateUser("CREATE USER `u`@`%` IDENTIFIED BY PASSWORD ' ACCOUNT LOCK'").locked);
  // NEVER sets the Never expiry and UNLOCK leaves the account unlocked.
  EXPECT_EQ(ParseCreateUser("CREATE USER 'u'@'%' PASSWORD EXPIRE NEVER ACCOUNT UNLOCK").expiry, TPasswordExpiry::Never);
  EXPECT_FALSE(ParseCreateUser("CREATE USER 'u'@'%' PASSWORD EXPIRE NEVER ACCOUNT UNLOCK").locked);

  // The error text uses the caption without its colon, e.g. "MAX Updates must be a whole number!".
  const QStringList captions{"MAX Questions:", "MAX Updates:", "MAX Connections:"};
  // An empty field passes, and so does a number with spaces around it.
  EXPECT_EQ(CheckLimits(captions, {"", "10", " 7 "}), "");
  // Only MAX Updates is named in the message, although "-1" follows it.
  EXPECT_EQ(CheckLimits(captions, {"1", "ten", "-1"}), "ERROR!\r\n\r\nMAX Updates must be a whole number!");
  // Text after a number makes the field fail.
  EXPECT_EQ(CheckLimits(captions, {"1", "2", "3; drop"}), "ERROR!\r\n\r\nMAX Connections must be a whole number!");
}
