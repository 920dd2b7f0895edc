#pragma once
// "Table structure - <table>": the column rows of a design table in an editable grid, always
// on a copy. Apply (and Ok) copy the rows and the storage choice back into the table; Cancel
// drops what was not applied. Move up (Ctrl+K) and Move down (Ctrl+M) exchange Order numbers,
// Insert adds a column through the field dialog, Ctrl+Del deletes the current row.
#include "designer/Design.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QTableView;

class TMemTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TMemTableModel(TMemTable& table, QObject* parent = nullptr) : QAbstractTableModel(parent), table_(table) { reset(); }
  // Rows shown sorted by Order; RecId is not shown.
  void reset();
  int rowOf(int shown) const { return rows_.value(shown, -1); }
  int shownOf(int row) const { return int(rows_.indexOf(row)); }
  int fieldOf(int column) const { return fields_.value(column, -1); }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(fields_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  TMemTable& table_;
  QList<int> rows_;
  QList<int> fields_;
};

class TfrmDBTableStruct : public QDialog {
  Q_OBJECT
public:
  TfrmDBTableStruct(TDesignTable& table, QWidget* parent = nullptr);

  void acApplyExecute();
  void acMoveUpExecute();
  void acMoveDownExecute();
  void acAddFieldExecute();
  void acDeleteRowExecute();
  bool applied() const { return applied_; }
  TMemTable& rows() { return rows_; }
  int currentRow() const;  // index into rows(), -1 without one
  void setCurrentRow(int row);

  QTableView* grid;
  QComboBox* cbStorage;

private:
  void rebuild(int currentRow);

  TDesignTable& table_;
  TMemTable rows_;
  TMemTableModel* model_;
  bool applied_ = false;
};
