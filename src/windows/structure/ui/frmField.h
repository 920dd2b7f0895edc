#pragma once
// The field dialog of the table structure window ("Field edit"): "Name:", "Type:", "Null
// value:" (Yes or No, Yes at first), "Default value:" and "Extra:", with "OK" and "Cancel".
// In a namespace of its own: the designer has a field dialog of the same name.
#include "windows/structure/StructureSql.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;

namespace TableStruct {

class TfrmField : public QDialog {
  Q_OBJECT
public:
  explicit TfrmField(QWidget* parent = nullptr);
  TFieldSpec value() const;
  // Shows the dialog modally; nothing when cancelled.
  static std::optional<TFieldSpec> Ask(QWidget* parent = nullptr);

  QLineEdit* edName;
  QLineEdit* edType;
  QComboBox* cbNull;
  QLineEdit* edDefault;
  QLineEdit* edExtra;
};

}  // namespace TableStruct
