#pragma once
// The names of the SQL window's server as far as the tree knows them; the tables of a database
// the tree has not listed and the columns of a table are read from the server once and kept
// for the window's life. Nothing is read while a statement of the window runs.
#include "windows/sql/SqlCompletion.h"
#include "windows/sql/ui/frmSql.h"

#include <QHash>
#include <optional>

class TNode;
class TTreeItem;

class TfrmSql::TWindowNames : public TNameSource {
public:
  explicit TWindowNames(TfrmSql& window) : w_(window) {}

  QStringList databases() override;
  QStringList tables(const QString& database) override;
  QStringList columns(const QString& database, const QString& table) override;

private:
  TTreeItem* databaseItem() const;
  // The item of a node among the first levels below item (servers and their databases).
  static TTreeItem* find(TTreeItem* item, const TNode* node, int depth);
  // The tables of a database whose folder the tree has filled.
  std::optional<QStringList> listedTables(const QString& database) const;
  // The first column of a statement's rows (kept); an empty list when the server refuses it,
  // none when nothing can be asked now (neither is kept).
  std::optional<QStringList> column(const QString& sql);

  TfrmSql& w_;
  QHash<QString, QStringList> tables_;
  QHash<QString, QStringList> columns_;
};
