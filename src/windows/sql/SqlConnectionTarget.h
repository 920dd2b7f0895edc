#pragma once
// The database side of an SQL window's run: commands on the database's connection, queries on
// the window's own query object. The window adds the grid, the status bar and the buttons.
#include "db/MyQuery.h"
#include "windows/sql/SqlRun.h"

#include <QPointer>

class TMyConnection;

class TSqlConnectionTarget : public TSqlRunTarget {
public:
  explicit TSqlConnectionTarget(TMyConnection* connection) : connection_(connection), query_(connection) {}

  TMyConnection* connection() const { return connection_; }
  TMyQuery& query() { return query_; }

  void execCommand(const QString& sql) override;
  qint64 rowsAffected() override;
  void openQuery(const QString& sql) override;

protected:
  // The grid lets go of the query before it is reopened (nothing to do without a grid).
  virtual void detachGrid() {}

private:
  QPointer<TMyConnection> connection_;
  TMyQuery query_;
};
