/*
 * Builds the create-all-databases dialog in code: a non-wrapping text box for the names, a hint
 * label tied to it, and OK/Cancel wired to accept and reject. Ask runs it modally and returns the
 * box's lines, split by MemoLines, only on OK. The box is never cleared, so the last text appears
 * again next time.
 */
#include "commands/ui/frmCreateAllDatabases.h"

#include "commands/DatabaseCommands.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCreateAllDatabases::TfrmCreateAllDatabases(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCreateAllDatabases"));
  setWindowTitle(QStringLiteral("Create databases"));
  setModal(true);

  memoTables = new QPlainTextEdit(this);
  memoTables->setObjectName(QStringLiteral("memoTables"));
  memoTables->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoTables->setMinimumSize(320, 240);

  auto* buttons = new QDialogButtonBox(this);
  btnOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* hint = new QLabel(QStringLiteral("One database name per line:"), this);
  hint->setBuddy(memoTables);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addWidget(memoTables);
  layout->addWidget(buttons);
  // It starts hidden; it is only shown by the exec inside Ask.
  hide();
}

QStringList TfrmCreateAllDatabases::names() const { return MemoLines(memoTables->toPlainText()); }

std::optional<QStringList> TfrmCreateAllDatabases::Ask() {
  memoTables->setFocus();
  // exec blocks until OK or Cancel. Closing the window counts as rejected and so also gives
  // nullopt.
  const bool accepted = exec() == QDialog::Accepted;
  hide();
  if (!accepted) return std::nullopt;
  return names();
}
