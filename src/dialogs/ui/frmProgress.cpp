/*
 * Builds the progress window and keeps it current. Each setter changes one widget and then calls
 * refresh, which repaints at once and lets non-input events through only while the window is
 * visible. The window centres on `over` each time it shows.
 */
#include "dialogs/ui/frmProgress.h"

#include "dialogs/ui/CenterWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmProgress::TfrmProgress(QWidget* over)
    : QWidget(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), over_(over) {
  setObjectName(QStringLiteral("frmProgress"));

  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  pbProgress->setRange(0, 100);
  pbProgress->setValue(0);
  pbProgress->setMinimumWidth(340);

  lblText = new QLabel(this);
  lblText->setObjectName(QStringLiteral("lblText"));
  lblText->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(pbProgress);
  layout->addWidget(lblText);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmProgress::setCaption(const QString& caption) {
  setWindowTitle(caption);
  refresh();
}

void TfrmProgress::setMaximum(int max) {
  // A negative maximum becomes 0; a 0..0 range makes the bar show a busy indicator.
  pbProgress->setRange(0, max < 0 ? 0 : max);
  refresh();
}

void TfrmProgress::setPosition(int pos) {
  // Clamped to the current range: with a maximum of 200, a position of 250 shows as 200.
  pbProgress->setValue(qBound(pbProgress->minimum(), pos, pbProgress->maximum()));
  refresh();
}

void TfrmProgress::setText(const QString& text) {
  lblText->setText(text);
  lblText->setVisible(!text.isEmpty());
  refresh();
}

void TfrmProgress::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CenterOnWindow(this, over_);
}

void TfrmProgress::refresh() {
  // While hidden, setters only change the widgets, so calls made before show cost no repaint.
  if (!isVisible()) return;
  repaint();
  // Let the window system show the change; what the user types waits until the work ends.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
