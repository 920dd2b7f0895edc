#pragma once
// A new, closed connection with the same login as another one: for work that must not touch
// the other connection's session (a dump, an import, a database move).
#include <memory>

#include "db/MyConnection.h"

// Server, port, user, password and compression of `like`; its default database too when
// `withDatabase` is set.
inline std::unique_ptr<TMyConnection> CopyConnection(const TMyConnection& like, bool withDatabase = true) {
  auto c = std::make_unique<TMyConnection>();
  c->setServer(like.server());
  c->setPort(like.port());
  c->setUsername(like.username());
  c->setPassword(like.password());
  if (withDatabase) c->setDatabase(like.database());
  c->setCompress(like.compress());
  return c;
}
