/*
 * Builds a modal picker that lists the given structure rows in a four-column, read-only grid and
 * lets the user tick a Key check box per row. The items are not user-checkable, so a click on a
 * Key cell flips its state. Ask constructs the dialog and runs it. On acceptance it returns
 * checkedFields, which walks the rows in order and collects the Field text of each ticked row; on
 * cancel it returns no value.
 */
#include "windows/structure/ui/frmFields.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Index of the check-box column; the constructor, the click handler and checkedFields all reach
// the Key cell through it.
constexpr int kKeyColumn = 3;
}

TfrmFields::TfrmFields(const QString& caption, const QList<TStructureRow>& rows, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFields"));
  setWindowTitle(caption);
  grid = new QTableWidget(int(rows.size()), 4, this);
  grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Field"), QStringLiteral("Type"), QStringLiteral("Key")});
  grid->verticalHeader()->hide();
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < rows.size(); ++r) {
    auto* no = new QTableWidgetItem(QString::number(r + 1));
    no->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only enabled, so the cell can be neither selected nor edited; every cell gets the same
    // flags, which keeps the grid display-only.
    no->setFlags(Qt::ItemIsEnabled);
    grid->setItem(r, 0, no);
    auto* field = new QTableWidgetItem(rows[r].field);
    field->setFlags(Qt::ItemIsEnabled);
    grid->setItem(r, 1, field);
    auto* type = new QTableWidgetItem(rows[r].type);
    type->setFlags(Qt::ItemIsEnabled);
    grid->setItem(r, 2, type);
    auto* key = new QTableWidgetItem;
    key->setFlags(Qt::ItemIsEnabled);  // toggled by the click below only
    key->setCheckState(Qt::Unchecked);
    grid->setItem(r, kKeyColumn, key);
  }
  // A click anywhere on a row's Key cell toggles it.
  connect(grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column != kKeyColumn) return;
    QTableWidgetItem* item = grid->item(row, column);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  grid->resizeColumnsToContents();
  grid->horizontalHeader()->setStretchLastSection(true);
  // After fitting to contents, Field and Type are widened to at least 140 and 120 pixels, so short
  // names still get readable columns.
  grid->setColumnWidth(1, std::max(grid->columnWidth(1), 140));
  grid->setColumnWidth(2, std::max(grid->columnWidth(2), 120));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid);
  layout->addWidget(buttons);
  // Height grows 26 pixels per row over a base of 120, capped at 560: 5 rows give 250, while 20
  // rows would give 640 and get 560.
  resize(420, std::min(560, 120 + 26 * int(rows.size())));
}

QStringList TfrmFields::checkedFields() const {
  QStringList out;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, kKeyColumn)->checkState() == Qt::Checked) out << grid->item(r, 1)->text();
  return out;
}

std::optional<QStringList> TfrmFields::Ask(const QString& caption, const QList<TStructureRow>& rows, QWidget* parent) {
  TfrmFields dialog(caption, rows, parent);
  // Rejecting or closing the dialog gives nullopt, which the caller can tell apart from an
  // accepted empty list.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.checkedFields();
}
