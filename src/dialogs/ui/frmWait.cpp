/*
 * Builds the wait window and runs its small state machine. Cancel only raises the cancelled flag,
 * which the running work reads through cancelled(). finish() marks the work done, swaps Cancel for
 * the enabled "Finnished!" button and drops modality. closeEvent refuses user closes until then,
 * and the window deletes itself on close.
 */
#include "dialogs/ui/frmWait.h"

#include "dialogs/ui/CenterWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWait::TfrmWait(QWidget* over)
    : QWidget(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), over_(over) {
  setObjectName(QStringLiteral("frmWait"));
  setWindowTitle(QStringLiteral("Please wait!"));
  // Deleted on close, so no pointer to it may be used after it closes.
  setAttribute(Qt::WA_DeleteOnClose);

  lbText = new QLabel(QStringLiteral("Trellisa is performing requested operation!"), this);
  QFont f = lbText->font();
  f.setBold(true);
  lbText->setFont(f);
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  pbProgress->setMinimumWidth(380);
  lbMsg = new QLabel(this);
  lbMsg->setObjectName(QStringLiteral("lbMsg"));
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnFinnished = new QPushButton(QStringLiteral("Finnished!"), this);
  btnFinnished->setObjectName(QStringLiteral("btnFinnished"));
  btnFinnished->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnFinnished);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  layout->addWidget(lbText);
  layout->addWidget(pbProgress);
  layout->addWidget(lbMsg);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Cancel only sets a flag the work must poll; disabling the button shows that the request was
  // taken.
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    cancelled_ = true;
    btnCancel->setEnabled(false);
  });
  connect(btnFinnished, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmWait::setProgress(int percent, const QString& message) {
  // Clamped to 0..100, so 120 shows as 100; no events are processed here, only a repaint.
  pbProgress->setValue(qBound(0, percent, 100));
  lbMsg->setText(message);
  if (isVisible()) repaint();
}

void TfrmWait::finish() {
  finished_ = true;
  btnCancel->setVisible(false);
  btnFinnished->setEnabled(true);
  btnFinnished->setDefault(true);
  // Only a visible, modal window is hidden and shown again so the other windows take input again.
  if (isVisible() && windowModality() != Qt::NonModal) {
    // Modality changes only take effect on a hidden window.
    hide();
    setWindowModality(Qt::NonModal);
    show();
  }
  // Focus on "Finnished!" lets the keyboard close the window at once.
  btnFinnished->setFocus();
}

void TfrmWait::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CenterOnWindow(this, over_);
}

void TfrmWait::closeEvent(QCloseEvent* event) {
  // Only "Finnished!" closes the window while it is up for the user; the program closes it
  // itself (after finish or when the work goes without it).
  if (!finished_ && event->spontaneous()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
