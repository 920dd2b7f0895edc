/*
 * Shows a design table's column rows in an editable grid, through a model that maps shown rows to
 * table rows sorted by Order and hides the RecId field. The dialog edits rows_, a copy of the
 * table's mdStruct. Apply and Ok write that copy and the storage choice back, and Cancel leaves
 * the table as it was last applied. Each structural command (move, add, delete) changes rows_ and
 * then calls rebuild, which resets the model and puts the cursor back on a given table row.
 */
#include "designer/ui/frmDBTableStruct.h"

#include "designer/StructureRows.h"
#include "designer/ui/DesignerDialogs.h"
#include "dialogs/ui/CenterWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// rows_ holds table row indexes in Order sequence, and fields_ holds field indexes. Field 0 is
// skipped only when the table has a RecId, so with the fields RecId, Name and Type the grid shows
// two columns, mapped to fields 1 and 2.
void TMemTableModel::reset() {
  beginResetModel();
  rows_ = RowsByOrder(table_);
  fields_.clear();
  for (int f = 0; f < table_.fieldCount(); ++f)
    if (!(f == 0 && table_.hasRecId())) fields_ << f;
  endResetModel();
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
  // The index's row and column pass through both maps; an index out of range maps to -1 and yields
  // an empty variant.
  const int r = rowOf(index.row()), f = fieldOf(index.column());
  if (r < 0 || f < 0) return {};
  // Boolean fields are shown only as check boxes: they answer CheckStateRole and return nothing
  // for display, so no text appears beside the box.
  const bool boolean = table_.field(f).type == TMemFieldType::Boolean;
  if (boolean && role == Qt::CheckStateRole) return table_.value(r, f).toBool() ? Qt::Checked : Qt::Unchecked;
  if (boolean) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return table_.value(r, f);
  return {};
}

bool TMemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int r = rowOf(index.row()), f = fieldOf(index.column());
  if (r < 0 || f < 0) return false;
  // A Boolean cell accepts only a change of check state; a text edit of it is refused.
  if (table_.field(f).type == TMemFieldType::Boolean) {
    if (role != Qt::CheckStateRole) return false;
    table_.setValue(r, f, value.toInt() == Qt::Checked);
  } else if (role == Qt::EditRole) {
    if (table_.field(f).type == TMemFieldType::Integer) {
      bool ok = false;
      // An Integer cell parses the edited text with toInt. Text such as "12a" fails, so the call
      // returns false and the old value stays.
      const int v = value.toString().toInt(&ok);
      if (!ok) return false;
      table_.setValue(r, f, v);
    } else {
      table_.setValue(r, f, value.toString());
    }
  } else {
    return false;
  }
  // dataChanged is emitted only after a value was stored, and only for that single cell.
  emit dataChanged(index, index);
  return true;
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const int f = fieldOf(section);
  return f < 0 ? QVariant() : QVariant(table_.field(f).name);
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const {
  const int f = fieldOf(index.column());
  if (f < 0) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Boolean columns are checkable and all others editable in place; a column beyond fields_ gets
  // no flags.
  return flags | (table_.field(f).type == TMemFieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

TfrmDBTableStruct::TfrmDBTableStruct(TDesignTable& table, QWidget* parent)
    : QDialog(parent), table_(table), rows_(table.mdStruct) {
  setObjectName(QStringLiteral("frmDBTableStruct"));
  setWindowTitle(QStringLiteral("Table structure - ") + table.TableName);
  auto* layout = new QVBoxLayout(this);
  grid = new QTableView;
  grid->setObjectName(QStringLiteral("grid"));
  model_ = new TMemTableModel(rows_, this);
  grid->setModel(model_);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  layout->addWidget(grid);

  auto add = [this](const QString& caption, const QKeySequence& key, void (TfrmDBTableStruct::*slot)()) {
    auto* a = new QAction(caption, this);
    a->setShortcut(key);
    // With WidgetWithChildrenShortcut the keys work only while focus is in the grid or in its cell
    // editor. Adding each action to the grid also lists it in the grid's context menu, because of
    // ActionsContextMenu.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, slot);
    grid->addAction(a);
    return a;
  };
  add(QStringLiteral("Move up"), QKeySequence(Qt::CTRL | Qt::Key_K), &TfrmDBTableStruct::acMoveUpExecute);
  add(QStringLiteral("Move down"), QKeySequence(Qt::CTRL | Qt::Key_M), &TfrmDBTableStruct::acMoveDownExecute);
  add(QStringLiteral("Add field"), QKeySequence(Qt::Key_Insert), &TfrmDBTableStruct::acAddFieldExecute);
  add(QStringLiteral("Delete field"), QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmDBTableStruct::acDeleteRowExecute);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Storage engine:")));
  cbStorage = new QComboBox;
  cbStorage->addItems({QStringLiteral("MyISAM"), QStringLiteral("InnoDB")});
  // The stored engine name is matched without regard to case.
  cbStorage->setCurrentIndex(cbStorage->findText(table.TableStorage, Qt::MatchFixedString));
  bottom->addWidget(cbStorage);
  bottom->addStretch();
  auto* buttons = new QDialogButtonBox;
  QPushButton* apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(apply, &QPushButton::clicked, this, &TfrmDBTableStruct::acApplyExecute);
  // Ok applies before it accepts, so it keeps exactly what Apply would keep.
  connect(ok, &QPushButton::clicked, this, [this] {
    acApplyExecute();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  resize(640, 360);
  // The cursor starts on the row with the lowest Order, or on no row when the table has none,
  // since value(0, -1) then gives -1.
  setCurrentRow(RowsByOrder(rows_).value(0, -1));
}

int TfrmDBTableStruct::currentRow() const {
  const QModelIndex i = grid->currentIndex();
  // Converts the grid's shown row into a table row index, or -1 when no cell is current.
  return i.isValid() ? model_->rowOf(i.row()) : -1;
}

void TfrmDBTableStruct::setCurrentRow(int row) {
  const int shown = model_->shownOf(row);
  // A row that is not shown, such as -1, leaves the current index untouched.
  if (shown >= 0) grid->setCurrentIndex(model_->index(shown, 0));
}

void TfrmDBTableStruct::rebuild(int currentRow) {
  model_->reset();
  setCurrentRow(currentRow);
}

void TfrmDBTableStruct::acApplyExecute() {
  // A pending cell edit is posted first.
  if (QWidget* editor = QApplication::focusWidget(); editor && grid->viewport()->isAncestorOf(editor))
    QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget*, editor));
  // mdStruct is replaced whole by the copy, so all moves, additions and deletions since the last
  // Apply land at once. applied_ tells the caller that at least one Apply happened, even if Cancel
  // closes the dialog afterwards.
  table_.TableStorage = cbStorage->currentText();
  table_.mdStruct = rows_;
  applied_ = true;
}

void TfrmDBTableStruct::acMoveUpExecute() {
  const int row = currentRow();
  // MoveRowUp works on the table row index and reports whether anything moved. rebuild then sorts
  // by Order again and keeps the same row current, now one place higher.
  if (MoveRowUp(rows_, row)) rebuild(row);
}

void TfrmDBTableStruct::acMoveDownExecute() {
  const int row = currentRow();
  if (MoveRowDown(rows_, row)) rebuild(row);
}

void TfrmDBTableStruct::acAddFieldExecute() {
  TfrmField field(this);
  CenterOnWindow(&field, this);
  // A cancelled field dialog adds nothing.
  if (RunDesignerDialog(field) != QDialog::Accepted) return;
  // AddColumnRow returns the new row's index, and that row becomes current after the rebuild.
  const int row = AddColumnRow(rows_, field.edName->text(), field.edType->text(), field.cbNull->currentText(),
                               field.edDefault->text(), field.edExtra->text());
  rebuild(row);
}

void TfrmDBTableStruct::acDeleteRowExecute() {
  const int row = currentRow();
  if (row < 0) return;
  rows_.removeRow(row);
  // Removing a row shifts the table row indexes, so the cursor goes back to the first row by Order
  // rather than to a neighbour.
  rebuild(RowsByOrder(rows_).value(0, -1));
}
