#pragma once
// A new, closed connection with the same login as another one: for work that must not touch
// the other connection's session (a dump, an import, a database move).
#include <memory>

#include "db/MyConnection.h"

// Server, port, user, password, compression and link settings (socket, TLS) of `like`; its
// default database too when `withDatabase` is set.
inline std::unique_ptr<TMyConnection> CopyConnection(const TMyConnection& like, bool withDatabase = true) {
  auto c = std::make_unique<TMyConnection>();
  c->copyLogin(like);
  if (withDatabase) c->setDatabase(like.database());
  return c;
}
