/*
 * Paints the product picture into a pixmap of the requested size. The background is a diagonal
 * gradient plus a soft radial glow. A trellis and a vine fill the right 55% of the width, and the
 * name, version, subtitle and accent line sit on the left. Every length is a fraction of the
 * height or width, so the picture scales to any size. Font sizes have floors of 8 and 6 pixels.
 */
#include "dialogs/ui/ProductPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The lattice: two families of diagonal slats over the right part of the picture, fading
// towards the text on the left.
void PaintTrellis(QPainter& p, const QRectF& area) {
  // Six slat spacings per height: a 300-pixel area gives a step of 50.
  const qreal step = area.height() / 6.0;
  QLinearGradient fade(area.left(), 0, area.right(), 0);
  fade.setColorAt(0.0, QColor(255, 255, 255, 0));
  fade.setColorAt(0.45, QColor(255, 255, 255, 40));
  fade.setColorAt(1.0, QColor(255, 255, 255, 70));
  p.save();
  p.setClipRect(area);
  // The pen width is at least 1.5; for a height of 300 it is about 2.7.
  p.setPen(QPen(QBrush(fade), qMax<qreal>(1.5, area.height() / 110.0), Qt::SolidLine, Qt::RoundCap));
  // Starts one height to the left and ends one height to the right, so slats that begin outside
  // the area still cross it; the clip trims them.
  for (qreal x = area.left() - area.height(); x < area.right() + area.height(); x += step) {
    // Each slat runs one height across and one height up or down, so both families lie at 45
    // degrees.
    p.drawLine(QPointF(x, area.bottom()), QPointF(x + area.height(), area.top()));
    p.drawLine(QPointF(x, area.top()), QPointF(x + area.height(), area.bottom()));
  }
  p.restore();
}

void PaintLeaf(QPainter& p, const QPointF& at, qreal length, qreal angle, const QColor& color) {
  p.save();
  p.translate(at);
  p.rotate(angle);
  QPainterPath leaf;
  leaf.moveTo(0, 0);
  // Two cubics from the base to the tip at (length, 0) and back form the upper and lower edges,
  // which mirror each other across the midline.
  leaf.cubicTo(length * 0.3, -length * 0.45, length * 0.8, -length * 0.3, length, 0);
  leaf.cubicTo(length * 0.8, length * 0.3, length * 0.3, length * 0.45, 0, 0);
  QLinearGradient g(0, -length * 0.4, 0, length * 0.4);
  g.setColorAt(0, color.lighter(130));
  g.setColorAt(1, color.darker(120));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(leaf);
  p.setPen(QPen(color.darker(160), length / 18.0));
  // The midrib runs from 10% to 80% of the leaf length.
  p.drawLine(QPointF(length * 0.1, 0), QPointF(length * 0.8, 0));
  p.restore();
}

// A vine climbing from the bottom right, with leaves along it.
void PaintVine(QPainter& p, const QRectF& area) {
  const qreal w = area.width();
  const qreal h = area.height();
  QPainterPath stem;
  // The stem starts 2 pixels below the bottom edge, so it enters from outside the area.
  stem.moveTo(area.left() + w * 0.70, area.bottom() + 2);
  stem.cubicTo(area.left() + w * 0.60, area.top() + h * 0.70, area.left() + w * 0.92, area.top() + h * 0.55,
               area.left() + w * 0.80, area.top() + h * 0.30);
  stem.cubicTo(area.left() + w * 0.72, area.top() + h * 0.20, area.left() + w * 0.84, area.top() + h * 0.12,
               area.left() + w * 0.90, area.top() + h * 0.10);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x6b, 0x8e, 0x3a), h / 60.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(stem);
  const QColor leafColors[] = {QColor(0x5f, 0xa8, 0x3c), QColor(0x7c, 0xbf, 0x4a), QColor(0x4e, 0x92, 0x34)};
  const int leaves = 9;
  for (int i = 1; i <= leaves; ++i) {
    // t runs from 1/10 to 9/10, so no leaf sits at either end of the stem.
    const qreal t = qreal(i) / (leaves + 1);
    const QPointF at = stem.pointAtPercent(t);
    // angleAtPercent counts degrees counter-clockwise, while rotate() turns clockwise on screen,
    // hence the sign flip.
    const qreal tangent = -stem.angleAtPercent(t);
    // Leaves alternate sides, 55 degrees off the stem direction.
    const qreal side = (i % 2 == 0) ? 55 : -55;
    // Length shrinks upward, from 0.125h at t = 0.1 to 0.085h at t = 0.9 (37.5 to 25.5 pixels for
    // h = 300); colours cycle with i % 3.
    PaintLeaf(p, at, h * (0.13 - 0.05 * t), tangent + side, leafColors[i % 3]);
  }
  // A few small blossoms near the top.
  const QPointF blossoms[] = {stem.pointAtPercent(0.55), stem.pointAtPercent(0.82), stem.pointAtPercent(0.96)};
  for (const QPointF& b : blossoms) {
    const qreal r = h / 45.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf5, 0xb0, 0x41));
    // Five petals, 72 degrees apart, each centred r from the blossom point with radius 0.8r; a
    // centre disc of 0.6r is drawn over them.
    for (int k = 0; k < 5; ++k) {
      const qreal a = qDegreesToRadians(72.0 * k);
      p.drawEllipse(QPointF(b.x() + std::cos(a) * r, b.y() + std::sin(a) * r), r * 0.8, r * 0.8);
    }
    p.setBrush(QColor(0xff, 0xee, 0xc2));
    p.drawEllipse(b, r * 0.6, r * 0.6);
  }
  p.restore();
}

}  // namespace

QPixmap ProductPicture(const QSize& size) {
  // The pixmap starts uninitialised; the first fillRect covers all of it.
  QPixmap pm(size);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  const qreal h = r.height();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  // The gradient runs from the top-left corner to (0.4 × width, height).
  QLinearGradient bg(0, 0, r.width() * 0.4, h);
  bg.setColorAt(0, QColor(0x12, 0x2b, 0x3f));
  bg.setColorAt(1, QColor(0x1f, 0x4d, 0x5c));
  p.fillRect(r, bg);
  QRadialGradient glow(QPointF(r.width() * 0.78, h * 0.35), h * 0.9);
  glow.setColorAt(0, QColor(0x3f, 0x8f, 0x8a, 90));
  glow.setColorAt(1, QColor(0x3f, 0x8f, 0x8a, 0));
  p.fillRect(r, glow);

  const QRectF art(r.width() * 0.45, 0, r.width() * 0.55, h);
  PaintTrellis(p, art);
  PaintVine(p, art);

  // The name and version.
  QFont title(QStringLiteral("DejaVu Sans"));
  // For a height of 300 the title is 57 pixels.
  title.setPixelSize(qMax(8, int(h * 0.19)));
  title.setWeight(QFont::DemiBold);
  title.setLetterSpacing(QFont::PercentageSpacing, 102);
  p.setFont(title);
  const QFontMetricsF tm(title);
  // The baseline sits at half height, 7% of the width in from the left.
  const QPointF base(r.width() * 0.07, h * 0.50);
  p.setPen(QColor(0xf4, 0xf7, 0xf5));
  p.drawText(base, QStringLiteral("Trellisa"));
  QFont version = title;
  version.setPixelSize(qMax(6, int(h * 0.11)));
  version.setWeight(QFont::Normal);
  p.setFont(version);
  p.setPen(QColor(0xf5, 0xb0, 0x41));
  // Placed after the name's advance plus a gap of 0.03h; the advance is measured with the title
  // metrics taken before the font changed.
  p.drawText(QPointF(base.x() + tm.horizontalAdvance(QStringLiteral("Trellisa")) + h * 0.03, base.y()),
             QStringLiteral("4.1"));

  QFont sub(QStringLiteral("DejaVu Sans"));
  sub.setPixelSize(qMax(6, int(h * 0.055)));
  p.setFont(sub);
  p.setPen(QColor(0xb8, 0xd0, 0xd6));
  // The subtitle sits 0.11h below the baseline, shifted 2 pixels right to line up with the name's
  // first stroke.
  p.drawText(QPointF(base.x() + 2, base.y() + h * 0.11), QStringLiteral("MySQL and MariaDB administration"));

  // A thin accent line under the name.
  p.setPen(QPen(QColor(0xf5, 0xb0, 0x41, 200), qMax<qreal>(1.0, h / 150.0)));
  // The accent line lies 0.035h below the baseline and ends 0.35h from the text start, in the same
  // colour as the version.
  p.drawLine(QPointF(base.x() + 2, base.y() + h * 0.035), QPointF(base.x() + h * 0.35, base.y() + h * 0.035));
  // Painting is ended before the pixmap is returned.
  p.end();
  return pm;
}
