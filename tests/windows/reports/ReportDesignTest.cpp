// The designer's edits on a template: band heights within the page, fields, moves across bands
// with snapping, deleting and undo.
#include "windows/reports/ReportDesign.h"

#include <gtest/gtest.h>

using namespace Reports;

namespace {
TReportObject text(const QString& s, const QRectF& r) {
  TReportObject o;
  o.text = s;
  o.rect = r;
  return o;
}
}  // namespace

TEST(ReportDesign, BandHeightsStayPrintable) {
  TReportTemplate t = TReportTemplate::blank();  // 277 mm inside the margins: 16 + 8 + 6 + 9
  const struct {
    TBandKind band;
    double asked, got;
  } cases[] = {
      {TBandKind::MasterData, 0, 1},        // the data band keeps a height
      {TBandKind::MasterData, 7.4, 7},      // snapped to whole millimetres
      {TBandKind::MasterData, 500, 244},    // 277 - 16 - 8 - 9
      {TBandKind::Title, 0, 0},             // other bands may vanish
      {TBandKind::PageFooter, -3, 0},
  };
  for (const auto& c : cases) {
    TReportTemplate x = t;
    EXPECT_DOUBLE_EQ(SetBandHeight(x, c.band, c.asked), c.got) << c.asked;
    EXPECT_EQ(x.layoutProblem(), "") << c.asked;
  }
  // A page the bands no longer fit is refused.
  SetBandHeight(t, TBandKind::MasterData, 200);
  TReportPage landscape = t.page;
  ASSERT_TRUE(landscape.setSize("A4", true));
  EXPECT_FALSE(SetPage(t, landscape));
  EXPECT_FALSE(t.page.landscape);
  SetBandHeight(t, TBandKind::MasterData, 6);
  EXPECT_TRUE(SetPage(t, landscape));
  EXPECT_DOUBLE_EQ(t.page.width, 297);
}

TEST(ReportDesign, AddAllFieldsPutsCaptionsAndValuesAcrossThePage) {
  TReportTemplate t = TReportTemplate::blank();
  t.band(TBandKind::PageHeader).height = 0;
  AddAllFields(t, {"id", "name", "email"});
  const auto& header = t.band(TBandKind::PageHeader).objects;
  const auto& data = t.band(TBandKind::MasterData).objects;
  ASSERT_EQ(header.size(), 3);
  ASSERT_EQ(data.size(), 3);
  EXPECT_GE(t.band(TBandKind::PageHeader).height, 6);
  EXPECT_EQ(header[1].text, "name");
  EXPECT_TRUE(header[1].bold);
  EXPECT_EQ(data[2].text, "[email]");
  EXPECT_NEAR(data[2].rect.right(), t.page.printableWidth(), 1e-9);
  EXPECT_NEAR(data[1].rect.left(), data[0].rect.right(), 1e-9);
  EXPECT_EQ(t.layoutProblem(), "");
}

TEST(ReportDesign, MovesSnapAndCrossIntoTheBandBelow) {
  TReportTemplate t = TReportTemplate::blank();  // header 8 mm, data 6 mm
  t.band(TBandKind::PageHeader).objects = {text("a", {10, 1, 20, 5}), text("b", {40, 1, 20, 5}),
                                           text("c", {70, 1, 20, 5})};
  QList<TObjectRef> refs = {{1, 0}, {1, 2}};
  MoveObjects(t, refs, QPointF(1.4, 0.6), 3);
  EXPECT_EQ(t.band(TBandKind::PageHeader).objects[0].rect, QRectF(11, 2, 20, 5));
  EXPECT_EQ(t.band(TBandKind::PageHeader).objects[2].rect, QRectF(71, 2, 20, 5));
  // Down by 10 mm: "a" (middle at 4.5 mm) lands 10 mm lower: past the 8 mm header and the 3 mm
  // gap, in the data band.
  refs = {{1, 0}};
  MoveObjects(t, refs, QPointF(0, 10), 3);
  ASSERT_EQ(refs, QList<TObjectRef>({{2, 0}}));
  EXPECT_EQ(t.band(TBandKind::PageHeader).objects.size(), 2);
  EXPECT_EQ(t.band(TBandKind::MasterData).objects[0].text, "a");
  // Kept inside its new band: 6 mm high, the text 5 mm.
  EXPECT_DOUBLE_EQ(t.band(TBandKind::MasterData).objects[0].rect.top(), 1);
  // Not past the right margin.
  refs = {{2, 0}};
  MoveObjects(t, refs, QPointF(500, 0), 3);
  EXPECT_DOUBLE_EQ(t.band(TBandKind::MasterData).objects[0].rect.right(), t.page.printableWidth());

  DeleteObjects(t, {{1, 0}, {1, 1}, {1, 0}});
  EXPECT_TRUE(t.band(TBandKind::PageHeader).objects.isEmpty());
}

TEST(ReportDesign, UndoKeepsEarlierStatesAndMergesTyping) {
  TReportTemplate t = TReportTemplate::blank();
  TUndoList undo;
  undo.push(t);
  const TReportTemplate start = t;
  SetBandHeight(t, TBandKind::Title, 20);
  const TReportTemplate afterTitle = t;
  undo.push(t, "text 1.0");
  t.band(TBandKind::Title).objects[0].text = "R";
  undo.push(t, "text 1.0");  // merged with the step before
  t.band(TBandKind::Title).objects[0].text = "Re";
  EXPECT_EQ(undo.pop(), afterTitle);
  EXPECT_EQ(undo.pop(), start);
  EXPECT_FALSE(undo.canUndo());
}
