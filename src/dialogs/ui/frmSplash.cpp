/*
 * Caches the product picture painted once at device resolution and draws it with a dark one-pixel
 * border. showNow forces an immediate paint, closeAfter schedules the close, and WA_DeleteOnClose
 * frees the window once it closes.
 */
#include "dialogs/ui/frmSplash.h"

#include "dialogs/ui/CenterWindow.h"
#include "dialogs/ui/ProductPicture.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setAttribute(Qt::WA_DeleteOnClose);
  const QSize size(520, 300);
  setFixedSize(size);
  // At a pixel ratio of 2, the pixmap is 1040×600 and draws as 520×300 logical pixels.
  picture_ = ProductPicture(size * devicePixelRatioF());
  picture_.setDevicePixelRatio(devicePixelRatioF());
}

void TfrmSplash::showNow() {
  CenterOnScreen(this);
  show();
  raise();
  repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmSplash::closeAfter(int periodMs) {
  if (periodMs <= 0) {
    close();
    return;
  }
  // With this as context, the timer is dropped if the window is deleted first.
  QTimer::singleShot(periodMs, this, &QWidget::close);
}

void TfrmSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, picture_);
  p.setPen(QColor(0x0b, 0x1c, 0x29));
  // Shrunk by one pixel so the right and bottom border lines fall inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
