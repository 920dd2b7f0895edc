/*
 * Shows the modal field dialog and turns its five inputs into a TFieldSpec; Ask returns nothing on
 * Cancel.
 */
#include "windows/structure/ui/frmField.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace TableStruct {

TfrmField::TfrmField(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmField"));
  setWindowTitle(QStringLiteral("Field edit"));
  auto* form = new QFormLayout;
  edName = new QLineEdit(this);
  edType = new QLineEdit(this);
  edType->setPlaceholderText(QStringLiteral("e.g. varchar(40)"));
  cbNull = new QComboBox(this);
  // Yes comes first, so a new field allows NULL unless the user picks No.
  cbNull->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
  edDefault = new QLineEdit(this);
  edExtra = new QLineEdit(this);
  edExtra->setPlaceholderText(QStringLiteral("e.g. auto_increment"));
  form->addRow(QStringLiteral("Name:"), edName);
  form->addRow(QStringLiteral("Type:"), edType);
  form->addRow(QStringLiteral("Null value:"), cbNull);
  form->addRow(QStringLiteral("Default value:"), edDefault);
  form->addRow(QStringLiteral("Extra:"), edExtra);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(360);
}

TFieldSpec TfrmField::value() const {
  // notNull is true only for the exact text "No"; default and Extra texts pass unchanged, and
  // AddField adds a default clause only when the default is non-empty.
  return TFieldSpec{edName->text(), edType->text(), cbNull->currentText() == QLatin1String("No"), edDefault->text(),
                    edExtra->text()};
}

std::optional<TFieldSpec> TfrmField::Ask(QWidget* parent) {
  // The dialog lives on the stack for one exec, and its value is read before it goes away.
  TfrmField dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.value();
}

}  // namespace TableStruct
