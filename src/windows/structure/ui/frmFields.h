#pragma once
// The fields picker of the table structure window: caption "Fields" + what the caller adds,
// a grid of the table's columns (row number, "Field", "Type", and the "Key" check box the user
// ticks), "Ok" and "Cancel".
#include "windows/structure/TableStructure.h"

#include <QDialog>
#include <optional>

class QTableWidget;

class TfrmFields : public QDialog {
  Q_OBJECT
public:
  TfrmFields(const QString& caption, const QList<TStructureRow>& rows, QWidget* parent = nullptr);
  // The Fields ticked, in row order.
  QStringList checkedFields() const;
  static std::optional<QStringList> Ask(const QString& caption, const QList<TStructureRow>& rows, QWidget* parent = nullptr);

  QTableWidget* grid;
};
