// Registers the local demo server under the given name, so that scripts/run.sh leaves Trellisa
// one double-click away from it. A registration of that name for the same host is brought up
// to date (the demo server may have had to move to another port); one for another host is
// left alone.
//   trellisa-register-demo <name> <host> <port> <user> <password-file> [<socket> <socket-user>]
// The password is read from a file (never from the command line, where other users could
// see it) and is remembered in the keyring. Without a keyring it is not kept at all (nobody is
// there to agree to an obfuscated copy): given a socket, the demo is registered over it for the
// socket user, who logs in without a password (unix_socket); otherwise Trellisa asks for the
// password at the first connect.
#include "app/RegistryKeys.h"
#include "app/SettingsStore.h"
#include "tree/PasswordStore.h"
#include "tree/ServerRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Trellisa"));
  if (argc != 6 && argc != 8) {
    std::fprintf(stderr, "usage: %s <name> <host> <port> <user> <password-file> [<socket> <socket-user>]\n", argv[0]);
    return 2;
  }
  QFile passwordFile(QString::fromLocal8Bit(argv[5]));
  if (!passwordFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[5]);
    return 2;
  }
  TServerValues values;
  values.HostName = QString::fromLocal8Bit(argv[1]);
  values.HostIP = QString::fromLocal8Bit(argv[2]);
  values.HostPort = QString::fromLocal8Bit(argv[3]);
  values.HostUser = QString::fromLocal8Bit(argv[4]);
  values.HostPass = QString::fromUtf8(passwordFile.readAll()).trimmed();
  TPasswordStore::setFallbackAllowed(false);
  values.RememberPass = TPasswordStore::mayRemember();
  if (!values.RememberPass) {
    values.HostPass.clear();
    if (argc == 8) {
      values.Link.socket = true;
      values.Link.socketPath = QString::fromLocal8Bit(argv[6]);
      values.HostUser = QString::fromLocal8Bit(argv[7]);
      values.RememberPass = true;  // the empty password: nothing secret is kept
      std::printf("No keyring can be reached: the demo is registered over its socket for %s (no password).\n", argv[7]);
    } else {
      std::printf("No keyring can be reached: the password is not stored; Trellisa asks for it at the first connect.\n");
    }
  }

  TRegistry reg;
  QStringList keyNames;
  if (reg.OpenKey(RegServersKey, true)) keyNames = reg.GetKeyNames();
  reg.CloseKey();
  for (const QString& keyName : keyNames) {
    TServerValues existing;
    if (!ReadServerRegistration(keyName, &existing) || existing.HostName != values.HostName) continue;
    if (existing.HostIP != values.HostIP) {
      std::printf("A server named \"%s\" is registered for another host; left alone.\n", argv[1]);
      return 0;
    }
    existing.HostPort = values.HostPort;
    existing.HostUser = values.HostUser;
    existing.HostPass = values.HostPass;
    existing.RememberPass = values.RememberPass;
    existing.Link = values.Link;
    WriteServerRegistration(ServerKeyPath(keyName), existing);
    std::printf("Registration \"%s\" points at %s:%s.\n", argv[1], argv[2], argv[3]);
    return 0;
  }
  const QString keyPath = ServerKeyPath(NextServerKeyName(keyNames));
  if (!WriteServerRegistration(keyPath, values)) {
    std::fprintf(stderr, "could not write the registration\n");
    return 1;
  }
  std::printf("Registered \"%s\" (%s:%s).\n", argv[1], argv[2], argv[3]);
  return 0;
}
