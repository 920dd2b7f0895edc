/*
 * Parses a server's version text into its kind and three numbers, and compares versions by major,
 * then minor, then patch.
 */
#include "db/ServerVersion.h"

#include "db/MyConnection.h"

#include <QRegularExpression>

TServerVersion TServerVersion::parse(const QString& versionText) {
  TServerVersion v;
  QString text = versionText.trimmed();
  v.mariadb = text.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
  // The prefix is dropped only for MariaDB: "5.5.5-10.3.39-MariaDB-log" becomes
  // "10.3.39-MariaDB-log", parsed as 10.3.39.
  if (v.mariadb && text.startsWith(QLatin1String("5.5.5-"))) text = text.mid(6);
  static const QRegularExpression number(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
  const QRegularExpressionMatch m = number.match(text);
  if (m.hasMatch()) {
    v.major = m.captured(1).toInt();
    // A part that is absent captures empty text and toInt gives 0, so "8" reads as 8.0.0; no match
    // at all leaves 0.0.0.
    v.minor = m.captured(2).toInt();
    v.patch = m.captured(3).toInt();
  }
  return v;
}

TServerVersion TServerVersion::of(const TMyConnection& connection) { return parse(connection.serverVersion()); }

bool TServerVersion::atLeast(int maj, int min, int pat) const {
  // Example: 10.3.39 against atLeast(10, 4) compares minor 3 with 4 and answers false.
  if (major != maj) return major > maj;
  if (minor != min) return minor > min;
  return patch >= pat;
}
