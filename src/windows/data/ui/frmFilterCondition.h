#pragma once
// The custom filter condition of a column: the column, the comparison ("equals", "contains",
// "greater than", "is empty", ...) and the value (typed, or picked from the column's values).
#include "grid/RowFilter.h"

#include <QDialog>

class QComboBox;

class TfrmFilterCondition : public QDialog {
  Q_OBJECT
public:
  // values(column) gives a column's values for the value box.
  TfrmFilterCondition(const QStringList& columns, std::function<QStringList(const QString&)> values,
                      QWidget* parent = nullptr);

  void setCondition(const TFilterCondition& condition);
  TFilterCondition condition() const;

  QComboBox* cbColumn = nullptr;
  QComboBox* cbOperator = nullptr;
  QComboBox* cbValue = nullptr;

private:
  void columnChanged();
  void operatorChanged();

  std::function<QStringList(const QString&)> values_;
};
