#pragma once
// The parameter list of a report's edit window: the window's own copy of the parameter table,
// shown sorted by Order in four columns (Name, Type, "Default value", "Input text"), editable
// only while editing is switched on. Values longer than their field are cut.
#include "app/MemTable.h"

#include <QAbstractTableModel>

namespace ReportParams {

// The tag scan: every name written between the begin tag and the next end tag in text that no
// row has yet (case counts) is appended as a Text parameter; rows are only added. Returns how
// many were added.
int ScanTags(TMemTable& table, const QString& text, const QString& beginTag, const QString& endTag);

// Up (delta -1) and Down (delta +1) on a row: it takes the Order next to its own, and the row
// that had that Order, if any, takes its old one. Nothing happens on the first row (Up) or the
// last row (Down) of the sorted list. Returns whether anything changed.
bool MoveRow(TMemTable& table, int row, int delta);

}  // namespace ReportParams

class TReportParamsModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { ColName, ColType, ColDefault, ColInput, ColumnCount };
  static const QStringList kTypes;  // "Text", "Number", "Date"

  explicit TReportParamsModel(QObject* parent = nullptr);

  const TMemTable& table() const { return table_; }
  // Replaces the rows (a new window's load).
  void setTable(const TMemTable& table);
  // The table changed underneath (a scan, Add, Remove, Up, Down): sorted again.
  void reload();
  TMemTable& mutableTable() { return table_; }

  bool editing() const { return editing_; }
  void setEditing(bool on) { editing_ = on; }

  // The table row shown at a grid row, and back (-1 when none).
  int tableRow(int gridRow) const { return gridRow >= 0 && gridRow < order_.size() ? order_[gridRow] : -1; }
  int gridRow(int tableRow) const { return int(order_.indexOf(tableRow)); }
  // The maximum characters of a column's editor.
  static int maxLength(int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
  // A cell was changed by the user.
  void edited();

private:
  static QString fieldOf(int column);
  TMemTable table_;
  QList<int> order_;
  bool editing_ = false;
};
