/*
 * Builds a fixed-size about dialog: a picture with no margin above it, then the product name with
 * the version from a build macro, a one-line description, and a centred Ok button that accepts.
 */
#include "dialogs/ui/AboutBox.h"

#include "dialogs/ui/ProductPicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Trellisa"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);

  auto* picture = new QLabel(this);
  const QSize size(440, 250);
  // The picture is rendered at 440x250 times the device pixel ratio and then tagged with that
  // ratio, so on a 2x screen an 880x500 pixmap fills 440x250 logical pixels sharply.
  QPixmap pm = ProductPicture(size * devicePixelRatioF());
  pm.setDevicePixelRatio(devicePixelRatioF());
  picture->setPixmap(pm);
  layout->addWidget(picture);

  auto* product = new QLabel(QStringLiteral("<b>Trellisa</b> &nbsp;Version %1").arg(QStringLiteral(TRELLISA_VERSION)), this);
  product->setObjectName(QStringLiteral("lblProduct"));
  product->setAlignment(Qt::AlignCenter);
  auto* info = new QLabel(QStringLiteral("Administration and browsing of MySQL and MariaDB servers"), this);
  info->setAlignment(Qt::AlignCenter);
  layout->addSpacing(6);
  layout->addWidget(product);
  layout->addWidget(info);
  layout->addSpacing(6);

  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addStretch();
  layout->addLayout(buttons);
  // SetFixedSize makes the dialog exactly the size its layout needs and keeps the user from
  // resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
