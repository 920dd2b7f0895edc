#pragma once
// The connection values of a registered server as a result window keeps them: the window
// that shows a server's process list or check result acts on that server (kill, repair)
// whatever the tree's selection is by then.
#include "db/LinkSettings.h"

#include <QString>

class TMyConnection;
class TServerNode;

struct TServerParams {
  QString HostName;  // the registration's name (captions and messages)
  QString HostIP;
  QString HostPort;
  QString HostUser;
  QString HostPass;
  bool Compress = false;
  TLinkSettings Link;
  bool valid = false;

  static TServerParams of(const TServerNode* server);
  // Closes the connection and points it at the server with the given default database.
  // Throws EMyError for a port that is not a number.
  void applyTo(TMyConnection& connection, const QString& database = {}) const;
  // applyTo, then connects; throws EMyError on failure.
  void connect(TMyConnection& connection, const QString& database = {}) const;
};
