/*
 * Pins down the pure geometry of links between design tables and the row-ordering helpers of a
 * table's structure. ChooseRoute picks which sides of two horizontal spans a link leaves and
 * enters. LinkPoints turns two rectangles and two row heights into a four-point path, and LinkHit
 * tests a point against such a path. The structure tests build tables with InitStructureFields and
 * AddExtraField, then check that moving and adding rows only rewrites Order values.
 */
#include "designer/LinkGeometry.h"
#include "designer/StructureRows.h"
#include "designer/Design.h"

#include <gtest/gtest.h>

TEST(LinkGeometry, Routes) {
  struct Case { double l1, w1, l2, w2; TLinkRoute route; const char* name; };
  // Each case gives the source's left edge and width, then the target's. Touching edges count
  // differently on the two sides. A target ending at 300, where the source starts (100 + 200),
  // still gets LeftToLeft. A target starting at 200, where the source ends (100 + 100), gets
  // RightToLeft.
  const Case cases[] = {
      {500, 100, 100, 200, TLinkRoute::LeftToRight, "target wholly left"},
      {301, 100, 100, 200, TLinkRoute::LeftToRight, "one pixel past the target's right edge"},
      {300, 100, 100, 200, TLinkRoute::LeftToLeft, "touching: left edge at the target's right edge"},
      {100, 100, 100, 300, TLinkRoute::LeftToLeft, "equal left edges"},
      {100, 300, 150, 100, TLinkRoute::LeftToLeft, "target within the source's span"},
      {100, 100, 200, 100, TLinkRoute::RightToLeft, "target wholly right, touching"},
      {100, 100, 400, 100, TLinkRoute::RightToLeft, "target wholly right"},
      {100, 200, 150, 300, TLinkRoute::RightToRight, "overlapping, target further right"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseRoute(c.l1, c.w1, c.l2, c.w2), c.route) << c.name;
}

TEST(LinkGeometry, PointsPerRoute) {
  // The left box spans x 100 to 300 and the right box 500 to 600. The second argument of each call
  // is the y of the linked row, and it is carried unchanged into both points at that end.
  const QRectF left(100, 50, 200, 150), right(500, 80, 100, 100);
  // The path leaves the chosen source edge and steps 10 pixels outward. It then crosses to 10
  // pixels outside the chosen target edge and ends on that edge: x 300, 310, 490, 500.
  TLinkPoints p = LinkPoints(left, 70, right, 120);  // Right-to-Left
  EXPECT_EQ(p, (TLinkPoints{QPointF(300, 70), QPointF(310, 70), QPointF(490, 120), QPointF(500, 120)}));
  p = LinkPoints(right, 120, left, 70);  // swapped: Left-to-Right
  EXPECT_EQ(p, (TLinkPoints{QPointF(500, 120), QPointF(490, 120), QPointF(310, 70), QPointF(300, 70)}));
  p = LinkPoints(QRectF(100, 0, 100, 50), 10, QRectF(100, 300, 300, 50), 320);  // Left-to-Left
  EXPECT_EQ(p, (TLinkPoints{QPointF(100, 10), QPointF(90, 10), QPointF(90, 320), QPointF(100, 320)}));
  // The target spans 150 to 450, so its stub is at 460 and the path ends on its right edge at 450.
  p = LinkPoints(QRectF(100, 0, 200, 50), 10, QRectF(150, 300, 300, 50), 320);  // Right-to-Right
  EXPECT_EQ(p, (TLinkPoints{QPointF(300, 10), QPointF(310, 10), QPointF(460, 320), QPointF(450, 320)}));
}

TEST(LinkGeometry, HitTest) {
  // The middle segment runs at 45 degrees from (310, 70) to (410, 170). A point's distance to it
  // is its horizontal offset divided by the square root of two: an offset of 2 gives about 1.4,
  // and 5 gives about 3.5.
  const TLinkPoints p{QPointF(300, 70), QPointF(310, 70), QPointF(410, 170), QPointF(420, 170)};
  struct Case { QPointF at; bool hit; const char* name; };
  // The tolerance is 3 pixels to each side and also beyond each end: 297 is 3 before the path
  // starts at x 300, while 296 is 4 before it.
  const Case cases[] = {
      {{305, 70}, true, "on the first stub"},
      {{305, 73}, true, "3 pixels off"},
      {{305, 74}, false, "4 pixels off"},
      {{297, 70}, true, "3 pixels before the end"},
      {{296, 70}, false, "past the grown rectangle"},
      {{360, 120}, true, "on the diagonal"},
      {{362, 120}, true, "within 3 of the diagonal (1.4)"},
      {{365, 120}, false, "3.5 from the diagonal"},
      {{418, 168}, true, "near the last stub"},
      {{100, 100}, false, "far away"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkHit(p, c.at), c.hit) << c.name;
}

namespace {

// RecId is left null, Order comes from the list, and Field is c1, c2, ... in row order. Extra is
// added after the rows, so it ends up as the last field.
TMemTable Rows(const QList<int>& orders) {
  TMemTable t;
  InitStructureFields(t);
  for (int i = 0; i < orders.size(); ++i) t.appendRow({QVariant(), orders[i], QStringLiteral("c%1").arg(i + 1)});
  AddExtraField(t);
  return t;
}

// Reads Order in physical row order, not in displayed order.
QList<int> Orders(const TMemTable& t) {
  QList<int> out;
  for (int r = 0; r < t.rowCount(); ++r) out << t.integer(r, "Order");
  return out;
}

}  // namespace

TEST(StructureRows, MoveUpAndDownExchangeOrderWithTheRowShownNext) {
  struct Case { QList<int> orders; int row; bool up; QList<int> after; bool changed; const char* name; };
  // Rows never change places; only the Order values of the moved row and its neighbour in Order
  // are exchanged. With orders 3, 1, 2 the rows show as c2, c3, c1, so moving c1 up swaps it with
  // c3 and gives 2, 1, 3.
  const Case cases[] = {
      {{1, 2, 3}, 1, true, {2, 1, 3}, true, "up"},
      {{1, 2, 3}, 0, true, {1, 2, 3}, false, "up on the first row shown"},
      {{1, 2, 3}, 2, false, {1, 2, 3}, false, "down on the last row shown"},
      {{1, 2, 3}, 0, false, {2, 1, 3}, true, "down"},
      {{3, 1, 2}, 0, true, {2, 1, 3}, true, "rows kept in place; the one shown above is moved"},
      {{1, 3, 3}, 2, true, {1, 3, 2}, true, "a shared number: the row goes past the other"},
  };
  for (const Case& c : cases) {
    TMemTable t = Rows(c.orders);
    EXPECT_EQ(c.up ? MoveRowUp(t, c.row) : MoveRowDown(t, c.row), c.changed) << c.name;
    EXPECT_EQ(Orders(t), c.after) << c.name;
    // The row index still holds its own column name, which shows the move did not reorder the
    // table physically.
    EXPECT_EQ(t.text(c.row, "Field"), QStringLiteral("c%1").arg(c.row + 1)) << c.name;
  }
}

TEST(StructureRows, NewStructureAndAddedColumns) {
  TMemTable t;
  NewStructure(t);
  ASSERT_EQ(t.rowCount(), 1);
  EXPECT_TRUE(t.isNull(0, t.fieldIndex("Field")));
  EXPECT_EQ(t.field(t.fieldCount() - 1).name, "Extra");

  TMemTable r = Rows({1, 2, 3});
  // The row placed after c2 takes Order 3 and c3 keeps 3, so two rows share a number. The Yes
  // given for NULL is stored, and the after clause does not end up in Extra.
  int row = AddColumnRow(r, "x", "int", "Yes", "5", "after c2");
  EXPECT_EQ(r.integer(row, "Order"), 3);  // c3 keeps 3
  EXPECT_EQ(r.integer(2, "Order"), 3);
  EXPECT_EQ(r.text(row, "NULL"), "Yes");
  EXPECT_EQ(r.text(row, "Extra"), "");
  // Without a usable after clause, the new row's Order is one more than the rows already present:
  // 4 rows give 5 here, and 5 rows give 6 below. No for NULL is stored as empty text.
  row = AddColumnRow(r, "y", "int", "No", "", "auto_increment");
  EXPECT_EQ(r.integer(row, "Order"), 5);
  EXPECT_EQ(r.text(row, "NULL"), "");
  EXPECT_EQ(r.text(row, "Extra"), "auto_increment");
  row = AddColumnRow(r, "z", "int", "No", "", "after nothing");
  EXPECT_EQ(r.integer(row, "Order"), 6);
}
