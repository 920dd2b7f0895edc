/*
 * Caches one connection per account key, made of host, port, user and password joined by newlines,
 * in a hash of shared accounts. connectionFor creates the account on first use and logs in only
 * when the connection is not open. On an access-denied error it asks once per account for a
 * password. A remembered password goes to the password store and into the design tables that
 * match, and the account is inserted again under its new key. Several keys can therefore point to
 * one account, which is why count counts distinct accounts and closeAll disconnects each account
 * before clearing the hash.
 */
#include "designer/SyncConnections.h"

#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "designer/DesignPasswords.h"
#include "tree/PasswordStore.h"
#include "tree/ServerRegistry.h"

#include <QSet>

namespace {

// The server's error code for a refused login; no other code leads to the password question.
constexpr int kAccessDenied = 1045;

QString AccountKey(const TDesignTable& t, int port) {
  return t.TableHost + u'\n' + QString::number(port) + u'\n' + t.TableUser + u'\n' + t.TablePassword;
}

}  // namespace

TSyncConnections::~TSyncConnections() { closeAll(); }

void TSyncConnections::closeAll() {
  for (auto& a : accounts_)
    if (a->conn && a->conn->connected()) a->conn->setConnected(false);
  accounts_.clear();
}

int TSyncConnections::count() const {
  QSet<const TAccount*> distinct;
  for (const auto& a : accounts_) distinct.insert(a.get());
  return int(distinct.size());
}

TMyConnection* TSyncConnections::connectionFor(TDesignTable& t) {
  const int port = PortFromText(t.TablePort);
  const QString key = AccountKey(t, port);
  std::shared_ptr<TAccount> account = accounts_.value(key);
  if (!account) {
    account = std::make_shared<TAccount>();
    account->conn = std::make_unique<TMyConnection>();
    account->conn->setServer(t.TableHost);
    account->conn->setPort(port);
    account->conn->setUsername(t.TableUser);
    account->conn->setPassword(t.TablePassword);
    account->conn->setLink(RegisteredLinkFor(t.TableHost, port, t.TableUser));
    accounts_.insert(key, account);
  }
  TMyConnection* conn = account->conn.get();
  if (!conn->connected()) {
    conn->setDatabase(QString());  // the database is chosen below, once the login worked
    try {
      conn->setConnected(true);
    } catch (const EMyError& e) {
      // Any other error, or a refusal after this account was already asked once, goes to the
      // caller unchanged.
      if (e.code() != kAccessDenied || account->asked) throw;
      account->asked = true;
      TTextInputRequest request;
      request.caption = QStringLiteral("Password for ") + t.TableUser + u'@' + t.TableHost + u':' + QString::number(port);
      request.masked = true;
      request.showRemember = true;
      const TTextInputResult answer = prompter().inputText(request);
      if (!answer.accepted) throw;
      conn->setPassword(answer.value);
      conn->setConnected(true);  // a second refusal ends here
      if (answer.remember) {
        // The design keeps the new password (its save puts it into the keyring); the tables of
        // this account find the same connection under their new key.
        TPasswordStore::write(DesignPasswordKey(t.TableUser, t.TableHost, t.TablePort), answer.value);
        // The old password is kept before t changes, so the other tables are matched on the values
        // they still hold.
        const QString oldPassword = t.TablePassword;
        auto same = [&](const TDesignTable& o) {
          return o.TableHost == t.TableHost && o.TableUser == t.TableUser && o.TablePort == t.TablePort &&
                 o.TablePassword == oldPassword;
        };
        if (design_)
          for (auto& other : design_->Tables)
            if (other.get() != &t && same(*other)) other->TablePassword = answer.value;
        t.TablePassword = answer.value;
        accounts_.insert(AccountKey(t, port), account);
      }
    }
  }
  // The database is switched only when it differs, so consecutive tables of one database reuse the
  // current default.
  if (conn->database() != t.TableDatabase) conn->setDatabase(t.TableDatabase);
  return conn;
}
