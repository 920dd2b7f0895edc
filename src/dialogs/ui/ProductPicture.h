#pragma once
// The product picture shown by the splash window and the about box: the name "Trellisa 4.1"
// over a climbing vine on a garden trellis, painted in code at any size.
#include <QPixmap>
#include <QSize>

QPixmap ProductPicture(const QSize& size);
