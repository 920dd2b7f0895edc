/*
 * Commands go straight to the connection and queries open on the owned query object; each throws
 * EMyError once the guarded connection pointer has become null.
 */
#include "windows/sql/SqlConnectionTarget.h"

#include "db/MyConnection.h"
#include "db/MyError.h"

namespace {
TMyConnection* Require(TMyConnection* c) {
  if (!c) throw EMyError(QStringLiteral("The database connection is gone."));
  return c;
}
}  // namespace

void TSqlConnectionTarget::execCommand(const QString& sql) { Require(connection_)->ExecSQL(sql); }

qint64 TSqlConnectionTarget::rowsAffected() { return connection_ ? connection_->rowsAffected() : 0; }

void TSqlConnectionTarget::openQuery(const QString& sql) {
  // The old result is closed and the grid detached before the connection check, so a throw leaves
  // no stale result open.
  query_.Close();
  query_.setSQL(sql);
  detachGrid();
  Require(connection_);
  query_.Open();
}
