/*
 * A self-deleting object window that may veto its close through CloseQuery and then emits
 * windowClosing once.
 */
#include "tree/ui/ObjectWindow.h"

#include <QCloseEvent>

TObjectWindow::TObjectWindow(TWindowKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void TObjectWindow::closeEvent(QCloseEvent* event) {
  const bool ask = askOnClose_;
  // Skipping the question covers one close attempt only.
  askOnClose_ = true;
  if (ask && notifyOnClose_ && !notified_ && !CloseQuery()) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
  if (event->isAccepted() && notifyOnClose_ && !notified_) {
    notified_ = true;
    emit windowClosing(this);
  }
}
