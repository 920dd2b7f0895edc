#pragma once
// The kind and number of a server's version, read from its version text:
//   "10.11.6-MariaDB-0+deb12u1"  -> MariaDB 10.11.6
//   "5.5.5-10.3.39-MariaDB-log"  -> MariaDB 10.3.39 (the "5.5.5-" prefix of older protocols)
//   "8.0.36"                     -> MySQL 8.0.36
//   "5.7.44-log"                 -> MySQL 5.7.44
#include <QString>

class TMyConnection;

struct TServerVersion {
  bool mariadb = false;
  int major = 0;
  int minor = 0;
  int patch = 0;

  static TServerVersion parse(const QString& versionText);
  // The open connection's server (its version override included); 0.0.0 MySQL while closed.
  static TServerVersion of(const TMyConnection& connection);

  // Whether this is a server of the given kind at that version or later.
  bool atLeast(int maj, int min, int pat = 0) const;
  bool mariaDbAtLeast(int maj, int min, int pat = 0) const { return mariadb && atLeast(maj, min, pat); }
  bool mySqlAtLeast(int maj, int min, int pat = 0) const { return !mariadb && atLeast(maj, min, pat); }
};
