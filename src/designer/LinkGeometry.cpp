/*
 * Computes where a link between two table rectangles runs and whether a canvas point hits it.
 * ChooseRoute picks the sides from the rectangles' horizontal extents. LinkPoints turns that
 * choice into four points: source edge, source stub end, target stub end and target edge. LinkHit
 * tests the three segments between those points.
 */
#include "designer/LinkGeometry.h"

#include <cmath>

TLinkRoute ChooseRoute(double l1, double w1, double l2, double w2) {
  if (l1 > l2 + w2) return TLinkRoute::LeftToRight;
  if (l1 >= l2) return TLinkRoute::LeftToLeft;
  // This is reached only with l1 < l2. Example: a source spanning 0..100 and a target spanning
  // 50..80 give 100 > 80, so both ends use the left sides.
  if (l1 + w1 > l2 + w2) return TLinkRoute::LeftToLeft;
  if (l1 + w1 <= l2) return TLinkRoute::RightToLeft;
  return TLinkRoute::RightToRight;
}

TLinkPoints LinkPoints(const QRectF& src, double srcY, const QRectF& dst, double dstY) {
  const TLinkRoute route = ChooseRoute(src.left(), src.width(), dst.left(), dst.width());
  const bool srcLeft = route == TLinkRoute::LeftToRight || route == TLinkRoute::LeftToLeft;
  const bool dstLeft = route == TLinkRoute::LeftToLeft || route == TLinkRoute::RightToLeft;
  TLinkPoints p;
  const double sx = srcLeft ? src.left() : src.left() + src.width();
  p[0] = QPointF(sx, srcY);
  p[1] = QPointF(srcLeft ? sx - kLinkStub : sx + kLinkStub, srcY);
  const double dx = dstLeft ? dst.left() : dst.left() + dst.width();
  p[2] = QPointF(dstLeft ? dx - kLinkStub : dx + kLinkStub, dstY);
  p[3] = QPointF(dx, dstY);
  return p;
}

bool LinkHit(const TLinkPoints& pts, const QPointF& p, double tol) {
  for (int i = 0; i < 3; ++i) {
    const QPointF a = pts[i], b = pts[i + 1];
    const QRectF box = QRectF(a, b).normalized().adjusted(-tol, -tol, tol, tol);
    if (!box.contains(p)) continue;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    // For a segment of nonzero length, the cross product divided by the length is p's distance
    // from the segment's infinite line, and the box test above keeps the hit near the segment
    // itself. A zero-length segment falls back to the distance from its single point.
    const double dist = len == 0 ? std::hypot(p.x() - a.x(), p.y() - a.y())
                                 : std::abs(dy * (p.x() - a.x()) - dx * (p.y() - a.y())) / len;
    if (dist <= tol) return true;
  }
  return false;
}
