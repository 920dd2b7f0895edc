/*
 * A dialog for editing one column's filter condition: a column box, an operator box filled from a
 * fixed list, and an editable value box whose suggestions come from the values_ callback for the
 * chosen column. Changing the column refills the suggestions but keeps the typed text. Changing
 * the operator enables the value box only for operators that take a value. setCondition loads a
 * condition into the boxes, and condition() reads them back.
 */
#include "windows/data/ui/frmFilterCondition.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The order the operators appear in the combo. InList is not listed, so a condition using it falls
// back to the first entry when loaded.
const TFilterOp kOps[] = {TFilterOp::Equals,   TFilterOp::NotEquals, TFilterOp::Contains,
                          TFilterOp::NotContains, TFilterOp::BeginsWith, TFilterOp::Greater,
                          TFilterOp::GreaterOrEqual, TFilterOp::Less, TFilterOp::LessOrEqual,
                          TFilterOp::IsEmpty, TFilterOp::IsNotEmpty};

}  // namespace

TfrmFilterCondition::TfrmFilterCondition(const QStringList& columns,
                                         std::function<QStringList(const QString&)> values, QWidget* parent)
    : QDialog(parent), values_(std::move(values)) {
  setWindowTitle(QStringLiteral("Custom filter"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  cbColumn = new QComboBox(this);
  cbColumn->addItems(columns);
  cbOperator = new QComboBox(this);
  for (TFilterOp op : kOps) cbOperator->addItem(FilterOpName(op), int(op));
  cbValue = new QComboBox(this);
  cbValue->setEditable(true);
  cbValue->setInsertPolicy(QComboBox::NoInsert);
  cbValue->setMinimumWidth(220);
  form->addRow(QStringLiteral("Column:"), cbColumn);
  form->addRow(QStringLiteral("Condition:"), cbOperator);
  form->addRow(QStringLiteral("Value:"), cbValue);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(cbColumn, &QComboBox::currentIndexChanged, this, &TfrmFilterCondition::columnChanged);
  connect(cbOperator, &QComboBox::currentIndexChanged, this, &TfrmFilterCondition::operatorChanged);
  // Fills the suggestions for the first column once. The value box's enabled state is only set on
  // later operator changes.
  columnChanged();
}

void TfrmFilterCondition::columnChanged() {
  // clear() also wipes the edit text, so it is saved first and put back afterwards.
  const QString text = cbValue->currentText();
  cbValue->clear();
  if (values_) cbValue->addItems(values_(cbColumn->currentText()));
  cbValue->setEditText(text);
}

void TfrmFilterCondition::operatorChanged() {
  cbValue->setEnabled(FilterOpNeedsValue(TFilterOp(cbOperator->currentData().toInt())));
}

void TfrmFilterCondition::setCondition(const TFilterCondition& c) {
  cbColumn->setCurrentText(c.column);
  const int i = cbOperator->findData(int(c.op));
  // Changing the index fires operatorChanged, so the isEnabled check below already matches the
  // loaded operator.
  cbOperator->setCurrentIndex(i >= 0 ? i : 0);
  // An InList condition shows only its first value.
  cbValue->setEditText(c.op == TFilterOp::InList ? c.values.value(0) : c.value);
  // The value is what the user came to type.
  if (cbValue->isEnabled()) {
    cbValue->setFocus();
    cbValue->lineEdit()->selectAll();
  }
}

TFilterCondition TfrmFilterCondition::condition() const {
  TFilterCondition c;
  c.column = cbColumn->currentText();
  c.op = TFilterOp(cbOperator->currentData().toInt());
  // Operators such as IsEmpty leave the value empty, even if text remains in the disabled box.
  if (FilterOpNeedsValue(c.op)) c.value = cbValue->currentText();
  return c;
}
