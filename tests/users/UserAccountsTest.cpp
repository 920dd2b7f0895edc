// The accounts of the test server through TUserAccounts: creating, granting, limits, passwords,
// deleting, roles, locking and expiry, with the logins that prove them.
#include "UsersFixture.h"

#include "users/UserAccounts.h"
#include "users/UserPrivileges.h"

#include <QRegularExpression>

namespace {

// Every account of these tests starts with tdb_uc, and the database is tdb_uc_db with its table t.
class UserAccountsTest : public UsersFixture {
protected:
  UserAccountsTest() : UsersFixture("tdb_uc") {}
  void SetUp() override {
    UsersFixture::SetUp();
    // The base SetUp must run first, since it fills rootNode with the test server's login that
    // accounts connects with.
    accounts.connectTo(rootNode);
  }
  // No host is set; the tests then read the account back with host "%".
  TNewUser newUser(const QString& user, const QString& password = {}) {
    TNewUser n;
    n.user = user;
    n.password = password;
    return n;
  }
  // An empty type is a plain account; the tests also look for "Administrator" and "Role".
  bool listed(const QString& user, const QString& type = "") {
    for (const TUserRow& r : accounts.list())
      if (r.user == user && r.type == type) return true;
    return false;
  }

  TMyConnection conn;
  // accounts is built from conn, which is declared first and so exists before it.
  TUserAccounts accounts{conn};
};

}  // namespace

TEST_F(UserAccountsTest, NewAccountsLogInWithTheirPasswordsWhichNeverReachTheLog) {
  // The log is made before any statement so it records every event of the test.
  MonitorLog log;
  // A quote, a backslash and a double quote all have to reach the server unchanged.
  const QString password = "it's a \\ pass\"word";
  TNewUser n = newUser("tdb_uc_1", password);
  n.privileges = {"Select", "Insert"};
  accounts.create(n);
  accounts.create(newUser("tdb_uc_2"));
  EXPECT_TRUE(canLogin("tdb_uc_1", password));
  // The same password with the backslash removed and its end cut off must be refused.
  EXPECT_FALSE(canLogin("tdb_uc_1", "it's a  pass"));
  // An account made without a password logs in with an empty one.
  EXPECT_TRUE(canLogin("tdb_uc_2", ""));
  const TUserRecord r = accounts.read("tdb_uc_1", "%", false);
  EXPECT_TRUE(r.privileges["Select_priv"] && r.privileges["Insert_priv"]);
  EXPECT_FALSE(r.privileges["Update_priv"] || r.privileges["Grant_priv"]);
  EXPECT_TRUE(listed("tdb_uc_1"));

  accounts.setPassword("tdb_uc_2", "%", "n3w'pass");
  EXPECT_TRUE(canLogin("tdb_uc_2", "n3w'pass"));
  // A failing statement with a password: the error is told without it.
  try {
    // No account tdb_uc_missing exists, so the statement fails; neither the message nor the
    // statement of the error may hold the new password.
    accounts.setPassword("tdb_uc_missing", "%", "n3w'pass");
    ADD_FAILURE() << "no error";
  } catch (const EMyError& e) {
    EXPECT_FALSE(e.message().contains("n3w") || e.statement().contains("n3w"));
  }
  // The log must hold events, so the check below cannot pass on an empty log.
  EXPECT_FALSE(log.events.isEmpty());
  EXPECT_FALSE(log.mentions("it's a") || log.mentions("n3w"));
  const QString grants = accounts.grants("tdb_uc_1", "%", false).join('\n');
  // The grants text shows the hash as '***' and nowhere in its 40-hex-digit form after a star.
  EXPECT_TRUE(grants.contains("IDENTIFIED BY PASSWORD '***'")) << grants.toStdString();
  EXPECT_FALSE(grants.contains(QRegularExpression("\\*[0-9A-F]{40}"))) << grants.toStdString();
}

TEST_F(UserAccountsTest, DatabaseAndTableGrantsAndTheGrantOption) {
  TNewUser db = newUser("tdb_uc_d", "p");
  db.database = database;
  db.privileges = {"Select", "Delete"};
  db.grantOption = true;
  accounts.create(db);
  TNewUser table = newUser("tdb_uc_t", "p");
  table.database = database;
  table.table = "t";
  table.allPrivileges = true;
  accounts.create(table);
  // The privileges are granted on the database only, while read reports Grant_priv for the grant
  // option.
  EXPECT_TRUE(accounts.grants("tdb_uc_d", "%", false).join("\n").contains("GRANT SELECT, DELETE ON `tdb_uc_db`.* TO `tdb_uc_d`@`%`"))
      << accounts.grants("tdb_uc_d", "%", false).join("\n").toStdString();
  EXPECT_TRUE(accounts.read("tdb_uc_d", "%", false).privileges["Grant_priv"]);
  EXPECT_TRUE(accounts.grants("tdb_uc_t", "%", false).join('\n').contains("GRANT ALL PRIVILEGES ON `tdb_uc_db`.`t` TO `tdb_uc_t`@`%`"));
  // The account with the grant option is listed with type "Administrator".
  EXPECT_TRUE(listed("tdb_uc_d", "Administrator"));
}

TEST_F(UserAccountsTest, EachLimitAlone) {
  struct Case {
    QString user;
    // Each case pairs the field set on the request with the field read back; maxQueries is read as
    // maxQuestions.
    QString TNewUser::*field;
    QString TUserRecord::*read;
  };
  const Case cases[] = {{"tdb_uc_q", &TNewUser::maxQueries, &TUserRecord::maxQuestions},
                        {"tdb_uc_u", &TNewUser::maxUpdates, &TUserRecord::maxUpdates},
                        {"tdb_uc_c", &TNewUser::maxConnections, &TUserRecord::maxConnections}};
  for (const Case& c : cases) {
    TNewUser n = newUser(c.user);
    n.*c.field = "7";
    accounts.create(n);
    const TUserRecord r = accounts.read(c.user, "%", false);
    EXPECT_EQ(r.*c.read, "7") << c.user.toStdString();
    // The two limits not set must read "0", not empty.
    for (QString TUserRecord::*other : {&TUserRecord::maxQuestions, &TUserRecord::maxUpdates, &TUserRecord::maxConnections})
      if (other != c.read) {
        EXPECT_EQ(r.*other, "0");
      }
  }
}

TEST_F(UserAccountsTest, AFailingGrantLeavesNoAccount) {
  TNewUser n = newUser("tdb_uc_fail", "p");
  n.database = database;
  // Granting File on a database fails on the server, so create throws.
  n.privileges = {"File"};  // a global privilege on a database
  EXPECT_THROW(accounts.create(n), EMyError);
  // After the failure no row of the account remains and it cannot log in.
  EXPECT_TRUE(accountsNamed("tdb_uc_fail").isEmpty());
  EXPECT_FALSE(canLogin("tdb_uc_fail", "p"));
}

TEST_F(UserAccountsTest, ApplyPrivilegeSslAndLimitThenDelete) {
  accounts.create(newUser("tdb_uc_a", "p"));
  const TUserRecord before = accounts.read("tdb_uc_a", "%", false);
  TUserRecord after = before;
  after.privileges["Select_priv"] = true;
  after.privileges["Grant_priv"] = true;
  // Two privileges, an SSL type and a limit change in one apply.
  after.sslType = "X509";
  after.maxUpdates = "12";
  accounts.apply(before, after);
  TUserRecord again = accounts.read("tdb_uc_a", "%", false);
  EXPECT_TRUE(again.privileges["Select_priv"] && again.privileges["Grant_priv"]);
  EXPECT_EQ(again.sslType, "X509");
  EXPECT_EQ(again.maxUpdates, "12");
  after = again;
  after.privileges["Grant_priv"] = false;
  // Clearing sslType removes the requirement, so the login below works without SSL.
  after.sslType = "";
  accounts.apply(again, after);
  again = accounts.read("tdb_uc_a", "%", false);
  EXPECT_FALSE(again.privileges["Grant_priv"]);
  EXPECT_EQ(again.sslType, "");
  EXPECT_TRUE(canLogin("tdb_uc_a", "p"));

  accounts.drop("tdb_uc_a", "%", false);
  EXPECT_FALSE(canLogin("tdb_uc_a", "p"));  // at once, without a flush
  EXPECT_TRUE(accountsNamed("tdb_uc_a").isEmpty());
}

TEST_F(UserAccountsTest, RolesGrantedMadeDefaultAndRevoked) {
  accounts.createRole("tdb_uc_r1");
  accounts.create(newUser("tdb_uc_r", "p"));
  EXPECT_TRUE(listed("tdb_uc_r1", "Role"));
  EXPECT_TRUE(accounts.roles().contains("tdb_uc_r1"));
  // A role's privileges are edited like an account's.
  const TUserRecord role = accounts.read("tdb_uc_r1", "", true);
  TUserRecord roleAfter = role;
  roleAfter.privileges["Select_priv"] = true;
  accounts.apply(role, roleAfter);
  EXPECT_TRUE(accounts.read("tdb_uc_r1", "", true).privileges["Select_priv"]);

  const TUserRecord before = accounts.read("tdb_uc_r", "%", false);
  TUserRecord after = before;
  after.roles = {"tdb_uc_r1"};
  after.defaultRole = "tdb_uc_r1";
  accounts.apply(before, after);
  TUserRecord again = accounts.read("tdb_uc_r", "%", false);
  EXPECT_EQ(again.roles, QStringList{"tdb_uc_r1"});
  EXPECT_EQ(again.defaultRole, "tdb_uc_r1");
  // The role grant appears in the grants text with backticks.
  EXPECT_TRUE(accounts.grants("tdb_uc_r", "%", false).join('\n').contains("GRANT `tdb_uc_r1` TO `tdb_uc_r`@`%`"));
  after = again;
  after.roles.clear();
  after.defaultRole.clear();
  accounts.apply(again, after);
  again = accounts.read("tdb_uc_r", "%", false);
  EXPECT_TRUE(again.roles.isEmpty());
  EXPECT_EQ(again.defaultRole, "");
  // The third argument true drops a role rather than an account.
  accounts.drop("tdb_uc_r1", "", true);
  EXPECT_FALSE(accounts.roles().contains("tdb_uc_r1"));
}

TEST_F(UserAccountsTest, LockAndExpiry) {
  accounts.create(newUser("tdb_uc_l", "p"));
  const TUserRecord before = accounts.read("tdb_uc_l", "%", false);
  EXPECT_FALSE(before.locked);
  TUserRecord after = before;
  after.locked = true;
  after.expiry = TPasswordExpiry::Interval;
  after.expiryDays = 30;
  accounts.apply(before, after);
  TUserRecord again = accounts.read("tdb_uc_l", "%", false);
  EXPECT_TRUE(again.locked);
  EXPECT_EQ(again.expiry, TPasswordExpiry::Interval);
  EXPECT_EQ(again.expiryDays, 30);
  // A locked account is refused even with the right password.
  EXPECT_FALSE(canLogin("tdb_uc_l", "p"));
  after = again;
  after.locked = false;
  after.expiry = TPasswordExpiry::Never;
  accounts.apply(again, after);
  again = accounts.read("tdb_uc_l", "%", false);
  EXPECT_FALSE(again.locked);
  EXPECT_EQ(again.expiry, TPasswordExpiry::Never);
  // Unlocked again, the same password works.
  EXPECT_TRUE(canLogin("tdb_uc_l", "p"));
  after = again;
  after.expireNow = true;
  accounts.apply(again, after);
  // The immediate expiry is read straight from mysql.user, where password_expired must be Y.
  EXPECT_TRUE(TestServer::get().value("select password_expired from mysql.user where User = 'tdb_uc_l'") == "Y");
}

TEST_F(UserAccountsTest, AdministratorTestAndOldPassword) {
  // rootNode.HostUser is the test server's own login.
  EXPECT_TRUE(accounts.isAdministrator(rootNode.HostUser));
  accounts.create(newUser("tdb_uc_plain", "p"));
  EXPECT_FALSE(accounts.isAdministrator("tdb_uc_plain"));
  EXPECT_TRUE(accounts.isAdministrator("tdb_uc_nobody"));  // no row: the buttons stay
  EXPECT_FALSE(accounts.oldPasswordUsable());            // secure_auth is on
}
