/*
 * Maps each TLS mode to its stored name and caption through one table, lists the login methods a
 * link permits, and checks the files a TCP link with TLS will read. The three name functions scan
 * kModes linearly. AllowedLoginMethods adds methods as the link becomes enforced, then verified.
 * LinkFilesProblem returns only the first problem found, as a message ready to show, using
 * ReadProblem to test each file.
 */
#include "db/LinkSettings.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TModeNames {
  TTlsMode mode;
  const char* name;
  const char* caption;
};

constexpr TModeNames kModes[] = {
    {TTlsMode::Off, "Off", "Off"},
    {TTlsMode::Preferred, "Preferred", "Preferred"},
    {TTlsMode::Required, "Required", "Required"},
    {TTlsMode::VerifyCa, "VerifyCA", "Verify CA"},
    {TTlsMode::VerifyIdentity, "VerifyIdentity", "Verify identity"},
};

// "" when the file can be opened for reading, else the system's reason.
QString ReadProblem(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  struct stat st {};
  // stat comes first so a missing path reports the system's own reason, and a folder is named
  // separately because opening a directory read-only can succeed.
  if (::stat(local.constData(), &st) != 0) return QString::fromLocal8Bit(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder");
  const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  ::close(fd);
  return {};
}

}  // namespace

QString TlsModeName(TTlsMode mode) {
  for (const TModeNames& m : kModes)
    if (m.mode == mode) return QString::fromLatin1(m.name);
  return QStringLiteral("Off");
}

TTlsMode TlsModeFromName(const QString& name, TTlsMode fallback) {
  for (const TModeNames& m : kModes)
    if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0) return m.mode;
  return fallback;
}

QString TlsModeCaption(TTlsMode mode) {
  for (const TModeNames& m : kModes)
    if (m.mode == mode) return QString::fromLatin1(m.caption);
  return QStringLiteral("Off");
}

QStringList AllowedLoginMethods(const TLinkSettings& link) {
  QStringList methods{QStringLiteral("mysql_native_password"), QStringLiteral("client_ed25519")};
  // A Unix socket with mode Off still gets caching_sha2_password: three methods in all.
  if (link.socket || link.enforced()) methods << QStringLiteral("caching_sha2_password");
  if (link.verified())
    methods << QStringLiteral("sha256_password") << QStringLiteral("mysql_clear_password") << QStringLiteral("dialog");
  return methods;
}

QString LinkFilesProblem(const TLinkSettings& link) {
  // A socket link or mode Off presents no files, so none are checked.
  if (link.socket || link.tls == TTlsMode::Off) return {};
  if (link.tls == TTlsMode::VerifyCa && link.caFile.isEmpty())
    return QStringLiteral("The TLS mode Verify CA needs a CA file: choose the file of the CA that issued the "
                          "server's certificate in Properties.");
  struct TUse {
    const QString& path;
    const char* what;
    bool used;
  };
  const TUse uses[] = {
      {link.caFile, "CA file", link.tls >= TTlsMode::VerifyCa},
      {link.certFile, "client certificate", true},
      {link.keyFile, "client key", true},
  };
  for (const TUse& u : uses) {
    if (!u.used || u.path.isEmpty()) continue;
    const QString problem = ReadProblem(u.path);
    if (!problem.isEmpty())
      return QStringLiteral("The %1 '%2' cannot be read: %3").arg(QString::fromLatin1(u.what), u.path, problem);
  }
  // Runs only after every given file proved readable, so a bad path is reported before a missing
  // pair.
  if (link.certFile.isEmpty() != link.keyFile.isEmpty())
    return link.keyFile.isEmpty() ? QStringLiteral("The client certificate needs its key file: choose it in Properties.")
                                  : QStringLiteral("The client key needs its certificate file: choose it in Properties.");
  return {};
}
