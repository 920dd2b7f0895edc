/*
 * Gives database nodes their own connection, plus helpers that reach shared fields across node
 * classes through qobject_cast.
 */
#include "tree/Nodes.h"

#include "db/MyConnection.h"
#include "db/MyError.h"

TDatabaseNode::TDatabaseNode() : connection_(std::make_unique<TMyConnection>()) {}

TDatabaseNode::~TDatabaseNode() = default;

void TDatabaseNode::setConnection(std::unique_ptr<TMyConnection> connection) {
  if (connection) connection_ = std::move(connection);
}

// Connection errors and statement errors are caught alike, so the caller gets -1 without an
// exception.
int TDatabaseNode::ExecSilent(const QString& sql) {
  try {
    if (!connection_->connected()) connection_->setConnected(true);
    connection_->ExecSQL(sql);
    return 0;
  } catch (...) {
    return -1;
  }
}

bool TDatabaseNode::Disconnect() {
  try {
    connection_->setConnected(false);
    return true;
  } catch (...) {
    return false;
  }
}

// A null connection counts as not connected.
bool TDatabaseNode::connected() const { return connection_ && connection_->connected(); }

// The pointer lets callers set the flag in place. TRoutineNode covers triggers, procedures and
// functions because they derive from it.
bool* ShownFlag(TNode* node) {
  if (auto* t = qobject_cast<TTableNode*>(node)) return &t->TableShown;
  if (auto* s = qobject_cast<TSQLNode*>(node)) return &s->SQLShown;
  if (auto* r = qobject_cast<TReportNode*>(node)) return &r->ReportShown;
  if (auto* x = qobject_cast<TRoutineNode*>(node)) return &x->Shown;
  return nullptr;
}

QString TreePathOf(const TNode* node) {
  if (auto* t = qobject_cast<const TTableNode*>(node)) return t->TreePath;
  if (auto* s = qobject_cast<const TSQLNode*>(node)) return s->TreePath;
  if (auto* r = qobject_cast<const TReportNode*>(node)) return r->TreePath;
  if (auto* x = qobject_cast<const TRoutineNode*>(node)) return x->TreePath;
  // TFolderNode covers all five folder classes derived from it.
  if (auto* f = qobject_cast<const TFolderNode*>(node)) return f->TreePath;
  return {};
}
