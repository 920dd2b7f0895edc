/*
 * Moves design passwords between designs and the system keyring under the key user@host:port. A
 * save stores each non-empty password and gives the file an empty text; if the keyring write
 * fails, the password itself goes into the file. A load fills only the passwords that are still
 * empty, asking the keyring once per key.
 */
#include "designer/DesignPasswords.h"

#include "app/Prompt.h"
#include "tree/PasswordStore.h"

#include <QHash>

namespace {
// Set on the first failed keyring write, so the fallback message appears once, until
// ResetDesignPasswordNotice clears it.
bool g_fallbackTold = false;
}

QString DesignPasswordKey(const QString& user, const QString& host, const QString& port) {
  return user + u'@' + host + u':' + port;
}

QString SavePasswordToKeyring(const QString& user, const QString& host, const QString& port, const QString& password) {
  if (password.isEmpty()) return password;
  if (TPasswordStore::write(DesignPasswordKey(user, host, port), password) == TKeyringStatus::Ok) return QString();
  if (!g_fallbackTold) {
    g_fallbackTold = true;
    ShowMessage(QStringLiteral("No system keyring could be reached, so design passwords are written into the design files "
                               "as they are."));
  }
  return password;
}

void ReadPasswordsFromKeyring(TDesign& design) {
  QHash<QString, QString> known;  // one keyring question per key
  auto fill = [&](QString& password, const QString& user, const QString& host, const QString& port) {
    if (!password.isEmpty()) return;
    const QString key = DesignPasswordKey(user, host, port);
    if (!known.contains(key)) {
      QString stored;
      // A failed read is cached as an empty text, so that password stays empty and the key is not
      // asked again.
      known.insert(key, TPasswordStore::read(key, &stored) == TKeyringStatus::Ok ? stored : QString());
    }
    password = known.value(key);
  };
  fill(design.Pass, design.User, design.Host, design.Port);
  for (auto& t : design.Tables) fill(t->TablePassword, t->TableUser, t->TableHost, t->TablePort);
}

void ResetDesignPasswordNotice() { g_fallbackTold = false; }
