/*
 * Snapshots a server node's connection values and later replays them onto a connection, which is
 * closed first and then optionally reopened.
 */
#include "windows/data/ServerParams.h"

#include "db/MyConnection.h"
#include "tree/Nodes.h"

TServerParams TServerParams::of(const TServerNode* server) {
  TServerParams p;
  // A null node leaves valid false, so applyTo and connect throw later instead of connecting
  // anywhere.
  if (!server) return p;
  p.HostName = server->HostName;
  p.HostIP = server->HostIP;
  p.HostPort = server->HostPort;
  p.HostUser = server->HostUser;
  p.HostPass = server->HostPass;
  p.Compress = server->Compresion;
  p.Link = server->Link;
  p.valid = true;
  return p;
}

void TServerParams::applyTo(TMyConnection& c, const QString& database) const {
  if (!valid) throw EMyError(QStringLiteral("No server is known for this window"));
  // Closing first makes the new server, port and default database take effect on the next connect,
  // even when the connection was open to another server.
  c.setConnected(false);
  c.setServer(HostIP);
  c.setPort(PortFromText(HostPort));
  c.setUsername(HostUser);
  c.setPassword(HostPass);
  c.setCompress(Compress);
  c.setLink(Link);
  c.setDatabase(database);
}

void TServerParams::connect(TMyConnection& c, const QString& database) const {
  applyTo(c, database);
  c.setConnected(true);
}
