/*
 * Edits a TTabImport's field mapping. fillGrid copies import_.fields into the three-column grid
 * and readGrid copies the edits back, so each button reads the grid first. Import hands the
 * mapping and the skip choice to run() under the wait window and shows the message it returns.
 */
#include "transfer/ui/frmTabImport.h"

#include "app/Prompt.h"
#include "transfer/TabImport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

TfrmTabImport::TfrmTabImport(TTabImport& import, QWidget* parent) : QDialog(parent), import_(import) {
  setObjectName(QStringLiteral("frmTabImport"));
  setWindowTitle(QStringLiteral("Tab delimited text import"));

  // Columns: table column name, file column number, comma-to-dot check.
  mdFields = new QTableWidget(0, 3, this);
  mdFields->setObjectName(QStringLiteral("mdFields"));
  mdFields->setHorizontalHeaderLabels({QStringLiteral("Field name"), QStringLiteral("Column"), QStringLiteral(", -> .")});
  mdFields->verticalHeader()->setVisible(false);
  mdFields->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  mdFields->setColumnWidth(1, 70);
  mdFields->setColumnWidth(2, 50);
  lbFileColumns = new QListWidget(this);
  lbFileColumns->setObjectName(QStringLiteral("lbFileColumns"));
  lbFileColumns->addItems(import_.fileColumns());
  btnClear = new QPushButton(QStringLiteral("Clear"), this);
  btnClear->setObjectName(QStringLiteral("btnClear"));
  btnImport = new QPushButton(QStringLiteral("Import data!"), this);
  btnImport->setObjectName(QStringLiteral("btnImport"));
  cbSkipFirstRow = new QCheckBox(QStringLiteral("skip first row"), this);
  cbSkipFirstRow->setObjectName(QStringLiteral("cbSkipFirstRow"));
  for (QPushButton* b : {btnClear, btnImport}) b->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Fields in a table:"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Columns in a file:"), this), 0, 1);
  grid->addWidget(mdFields, 1, 0);
  grid->addWidget(lbFileColumns, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnClear);
  buttons->addWidget(cbSkipFirstRow);
  buttons->addStretch();
  buttons->addWidget(btnImport);
  grid->addLayout(buttons, 2, 0, 1, 2);
  fillGrid();
  setFixedSize(640, 420);

  connect(btnClear, &QPushButton::clicked, this, &TfrmTabImport::btnClearClick);
  connect(btnImport, &QPushButton::clicked, this, &TfrmTabImport::btnImportClick);
}

// One grid row per field in order: the name is read-only, the column cell holds an int in its edit
// role, and the third cell is only a check box.
void TfrmTabImport::fillGrid() {
  mdFields->setRowCount(int(import_.fields.size()));
  for (int r = 0; r < mdFields->rowCount(); ++r) {
    const TImportField& f = import_.fields[r];
    auto* name = new QTableWidgetItem(f.name);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    auto* column = new QTableWidgetItem;
    column->setData(Qt::EditRole, f.column);
    auto* comma = new QTableWidgetItem;
    comma->setFlags((comma->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    comma->setCheckState(f.commaToDot ? Qt::Checked : Qt::Unchecked);
    mdFields->setItem(r, 0, name);
    mdFields->setItem(r, 1, column);
    mdFields->setItem(r, 2, comma);
  }
}

// Stops at the shorter of grid and fields; a negative or non-numeric column becomes 0, leaving
// that table column out.
void TfrmTabImport::readGrid() {
  for (int r = 0; r < mdFields->rowCount() && r < import_.fields.size(); ++r) {
    import_.fields[r].column = qMax(0, mdFields->item(r, 1)->data(Qt::EditRole).toInt());
    import_.fields[r].commaToDot = mdFields->item(r, 2)->checkState() == Qt::Checked;
  }
}

// Reading the grid first keeps comma choices edited but not yet stored, since clear() resets only
// the columns.
void TfrmTabImport::btnClearClick() {
  readGrid();
  import_.clear();
  fillGrid();
}

void TfrmTabImport::btnImportClick() {
  readGrid();
  QString message;
  {
    // The wait window lives only in this block, so it is gone before the result message appears.
    std::unique_ptr<TWait> wait = prompter().wait();
    message = import_.run(cbSkipFirstRow->isChecked(), wait.get());
  }
  // Info only when the text begins with run()'s success message; every failure or cancel text
  // shows as an error.
  prompter().message(message, message.startsWith(QLatin1String("Data import finnished!")) ? TMsgKind::Info : TMsgKind::Error);
}
