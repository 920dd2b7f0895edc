#pragma once
// Where a link between two table columns runs. A link leaves its source table at the row of
// its source column and enters the target at the row of its target column, each end with a
// horizontal stub of 10 pixels; which sides it uses depends on how the tables lie:
//   source wholly right of the target        -> source left side, target right side
//   source left edge at or right of target's -> both left sides
//   target within the source's span          -> both left sides
//   target wholly right of the source        -> source right side, target left side
//   otherwise (overlapping, target further right) -> both right sides
#include <QPointF>
#include <QRectF>
#include <array>

enum class TLinkRoute { LeftToRight, LeftToLeft, RightToLeft, RightToRight };

using TLinkPoints = std::array<QPointF, 4>;

constexpr double kLinkStub = 10;
constexpr double kLinkHitTolerance = 3;

TLinkRoute ChooseRoute(double left1, double width1, double left2, double width2);
// src and dst: the tables' rectangles; srcY and dstY: the rows' heights on the canvas.
TLinkPoints LinkPoints(const QRectF& src, double srcY, const QRectF& dst, double dstY);
// Whether p lies on one of the three segments: inside the segment's bounding rectangle grown
// by the tolerance on every side, and no farther than the tolerance from its line.
bool LinkHit(const TLinkPoints& points, const QPointF& p, double tolerance = kLinkHitTolerance);
