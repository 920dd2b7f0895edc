/*
 * Builds the dump dialog in code: a checkable table list on the left, and All/None, six switches
 * and Ok/Cancel on the right. Ok gathers the list's names and check states, lets DumpTableList
 * decide the tables, and stores them with the switches in choice_ before accepting. Ask shows the
 * dialog modally and returns that choice only when it was accepted.
 */
#include "transfer/ui/frmDumpTables.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A check box with the given caption, object name and starting state, owned by parent.
QCheckBox* Box(const QString& caption, const char* name, bool checked, QWidget* parent) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setChecked(checked);
  return b;
}

// Not auto-default, so Enter goes to the one button made default rather than to whichever has
// focus.
QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TfrmDumpTables::TfrmDumpTables(const QStringList& tables, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDumpTables"));
  setWindowTitle(QStringLiteral("Choose tables to dump"));

  clbTables = new QListWidget(this);
  clbTables->setObjectName(QStringLiteral("clbTables"));
  // Every table starts checked.
  for (const QString& t : tables) {
    auto* item = new QListWidgetItem(t, clbTables);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  clbTables->setMinimumSize(260, 320);
  btnAll = Button(QStringLiteral("All"), "btnAll", this);
  btnNone = Button(QStringLiteral("None"), "btnNone", this);
  cbProcedures = Box(QStringLiteral("dump procedures!"), "cbProcedures", false, this);
  cbTriggers = Box(QStringLiteral("dump triggers!"), "cbTriggers", false, this);
  cbDrop = Box(QStringLiteral("add drop table"), "cbDrop", true, this);
  cbLock = Box(QStringLiteral("add lock table"), "cbLock", true, this);
  cbDisableKeys = Box(QStringLiteral("disable keys"), "cbDisableKeys", false, this);
  cbUseDelayedIns = Box(QStringLiteral("use delayed insert"), "cbUseDelayedIns", false, this);
  btnOk = Button(QStringLiteral("Ok"), "btnOk", this);
  btnOk->setDefault(true);
  btnCancel = Button(QStringLiteral("Cancel"), "btnCancel", this);

  auto* side = new QVBoxLayout;
  auto* allNone = new QHBoxLayout;
  allNone->addWidget(btnAll);
  allNone->addWidget(btnNone);
  side->addLayout(allNone);
  side->addSpacing(8);
  // The switches stack in this order under All and None; the stretch after them pushes Ok and
  // Cancel to the bottom.
  for (QCheckBox* b : {cbProcedures, cbTriggers, cbDrop, cbLock, cbDisableKeys, cbUseDelayedIns}) side->addWidget(b);
  side->addStretch();
  auto* okCancel = new QHBoxLayout;
  okCancel->addWidget(btnOk);
  okCancel->addWidget(btnCancel);
  side->addLayout(okCancel);
  auto* layout = new QHBoxLayout(this);
  // Stretch factor 1: the list takes all extra width when the dialog grows.
  layout->addWidget(clbTables, 1);
  layout->addLayout(side);

  connect(btnAll, &QPushButton::clicked, this, [this] { checkAll(true); });
  connect(btnNone, &QPushButton::clicked, this, [this] { checkAll(false); });
  connect(btnOk, &QPushButton::clicked, this, &TfrmDumpTables::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets every item's check; All and None both call it.
void TfrmDumpTables::checkAll(bool on) {
  for (int i = 0; i < clbTables->count(); ++i) clbTables->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Names and check states go to DumpTableList as two lists of equal length, index i of one matching
// index i of the other.
void TfrmDumpTables::btnOkClick() {
  QStringList items;
  QList<bool> checked;
  for (int i = 0; i < clbTables->count(); ++i) {
    items << clbTables->item(i)->text();
    checked << (clbTables->item(i)->checkState() == Qt::Checked);
  }
  const std::optional<QStringList> tables = DumpTableList(items, checked);
  if (!tables) return;  // nothing checked: the dialog stays open
  choice_.tables = *tables;
  choice_.procedures = cbProcedures->isChecked();
  choice_.triggers = cbTriggers->isChecked();
  choice_.drop = cbDrop->isChecked();
  choice_.lock = cbLock->isChecked();
  choice_.disableKeys = cbDisableKeys->isChecked();
  choice_.delayed = cbUseDelayedIns->isChecked();
  accept();
}

// The dialog lives on the stack for the modal exec, and choice() is read before it is destroyed.
std::optional<TDumpChoice> TfrmDumpTables::Ask(const QStringList& tables, QWidget* parent) {
  TfrmDumpTables dialog(tables, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}
