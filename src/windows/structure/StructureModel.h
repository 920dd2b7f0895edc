#pragma once
// The read-only grid model of a table's structure (TableStructure.h): texts in the text
// columns (a NULL default reads "NULL" in grey), check boxes in "Primary" and the key columns.
// For printing, check cells read as a mark instead.
#include "windows/structure/TableStructure.h"

#include <QAbstractTableModel>

class TStructureModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TStructureModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setStructure(const TTableStructure& structure);
  const TTableStructure& structure() const { return s_; }
  // Check cells read as "X" (checked) or "" in the display role.
  void setMarks(bool on) { marks_ = on; }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : s_.rowCount(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : s_.columnCount(); }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  TTableStructure s_;
  bool marks_ = false;
};
