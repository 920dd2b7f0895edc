// Report templates: the file round trip, the refusal of damaged and foreign files, the blank
// template in the program folder and starting afresh from it.
#include "app/AtomicFile.h"
#include "windows/reports/ReportTemplate.h"
#include "windows/reports/ReportTemplateFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Reports;

namespace {

// Builds a template that differs from the blank one in many stored values: a named page size
// turned landscape, a fractional margin, text with markup characters and non-ASCII letters, a
// font, style flags, an alignment and a line. A round trip that dropped any of these would fail
// the equality check.
TReportTemplate sample() {
  TReportTemplate t = TReportTemplate::blank();
  // setSize reports whether the size name was taken. EXPECT is used rather than ASSERT because
  // gtest's ASSERT macros only work in functions returning void.
  EXPECT_TRUE(t.page.setSize("Letter", true));
  t.page.left = 12.5;
  TReportObject text;
  text.rect = QRectF(3, 1, 40.25, 5);
  text.text = "[name] <&> \"Ελληνικά\" café";
  text.fontFamily = "DejaVu Serif";
  text.fontSize = 11.5;
  text.bold = text.italic = text.frame = true;
  text.align = THAlign::Right;
  text.lineWidth = 0.5;
  TReportObject up;
  up.kind = TReportObject::Kind::Line;
  // The start point (0,5) lies below the end point (30,0), in millimetres. Storing only a bounding
  // rectangle would lose the direction that the round-trip test checks.
  up.setLine(QLineF(0, 5, 30, 0));
  up.lineWidth = 1;
  t.band(TBandKind::MasterData).objects << text << up;
  return t;
}

// Returns an empty array when the file can't be opened, so a comparison with earlier content fails
// instead of throwing.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(ReportTemplate, RoundTripThroughTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("r.fr3");
  // The blank template and the sample go through the same file. The second save overwrites the
  // first, so the load after the loop reads the sample.
  for (const TReportTemplate& t : {TReportTemplate::blank(), sample()}) {
    QString error, reason;
    ASSERT_TRUE(t.save(path, &error)) << error.toStdString();
    TReportTemplate back;
    ASSERT_TRUE(TReportTemplate::load(path, back, &reason)) << reason.toStdString();
    EXPECT_EQ(back, t);
  }
  TReportTemplate back;
  // A null reason pointer must be accepted by load.
  ASSERT_TRUE(TReportTemplate::load(path, back, nullptr));
  // The line that goes up to the right keeps its direction.
  const QLineF l = back.band(TBandKind::MasterData).objects[1].line();
  EXPECT_EQ(l.p1(), QPointF(0, 5));
  EXPECT_EQ(l.p2(), QPointF(30, 0));
  // 279.4 mm is the 11-inch side of Letter (11 × 25.4), which becomes the width once landscape is
  // set.
  EXPECT_DOUBLE_EQ(back.page.width, 279.4);  // Letter, landscape
}

TEST(ReportTemplate, DamagedAndForeignFilesAreRefusedWithTheReason) {
  // Every damaged case is one edit away from these bytes, which do load.
  const QByteArray good = TReportTemplate::blank().toXml();
  // Checks that the text to replace is really there before replacing it. If the XML format changed
  // and the target vanished, the case would otherwise stay a valid file, and the failure would
  // point at the wrong cause.
  auto with = [&](const char* from, const char* to) {
    QByteArray b = good;
    EXPECT_TRUE(b.contains(from)) << from;
    return b.replace(from, to);
  };
  // Each case pairs bytes with a fragment that the reason must contain. Matching with contains
  // leaves the rest of the message free to vary.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"earlier version", with("version=\"1\"", "version=\"0\""), "earlier template format"},
      {"no version", with(" version=\"1\"", ""), "earlier template format"},
      {"newer version", with("version=\"1\"", "version=\"2\""), "newer version of Trellisa"},
      {"truncated", good.left(good.size() / 2), "truncated"},
      {"cut before the end tag", good.left(good.lastIndexOf("</TrellisaReport>")), "truncated"},
      {"zero-height data band", with("kind=\"masterData\" height=\"6\"", "kind=\"masterData\" height=\"0\""),
       "data band has no height"},
      {"data band taller than the page", with("kind=\"masterData\" height=\"6\"", "kind=\"masterData\" height=\"400\""),
       "master data band (400 mm) is taller than the page (277 mm"},
      {"bands leave no room", with("kind=\"masterData\" height=\"6\"", "kind=\"masterData\" height=\"250\""),
       "leave no room for a data row"},
      {"unknown band", with("kind=\"masterData\"", "kind=\"detail\""), "unknown or repeated band \"detail\""},
      {"no data band", with("<Band kind=\"masterData\" height=\"6\"/>", ""), "it has no data band"},
      {"bad number", with("kind=\"title\" height=\"16\"", "kind=\"title\" height=\"tall\""), "height=\"tall\""},
      {"another engine's XML",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"6.9\"><TfrxDataPage Name=\"Data\"/>"
       "</TfrxReport>",
       "not a report template of this program (it holds <TfrxReport>"},
      {"not XML", QByteArray("\x00\x01PK\x03\x04 binary", 14), "not a report template of this program"},
      {"empty", "", "the file is empty"},
      {"garbage after the end", good + "<x/>", "damaged"},
  };
  // Each case must both fail and explain why. Its name goes into the failure output to show which
  // one broke.
  for (const auto& c : cases) {
    TReportTemplate out;
    QString reason;
    EXPECT_FALSE(TReportTemplate::fromXml(c.bytes, out, &reason)) << c.name;
    EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << c.name << ": " << reason.toStdString();
  }
  TReportTemplate out;
  // The untouched bytes load, so the failures above come from the edits alone.
  EXPECT_TRUE(TReportTemplate::fromXml(good, out, nullptr));
  // The message puts the path in quotes, adds the reason after a colon and ends with a full stop.
  EXPECT_EQ(UnreadableTemplateMessage("/r/a.fr3", "the file is truncated"),
            "Can't use the report template \"/r/a.fr3\": the file is truncated.");
}

TEST(ReportTemplate, AFailedSaveLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("r.fr3");
  // This first save runs without a forced failure; it is the file that must survive.
  ASSERT_TRUE(TReportTemplate::blank().save(path, nullptr));
  const QByteArray before = readAll(path);
  // The forced failure is process-wide, so it is cleared right after the failing save. If it
  // stayed set, every later save in this and other tests would fail.
  SetAtomicWriteFailureForTests("No space left on device");
  QString error;
  EXPECT_FALSE(sample().save(path, &error));
  SetAtomicWriteFailureForTests("");
  // The error carries both the system's reason and the path.
  EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
  EXPECT_TRUE(error.contains(path));
  // The file is unchanged byte for byte, so the failed write left neither partial content nor a
  // replacement.
  EXPECT_EQ(readAll(path), before);
}

TEST(ReportTemplateFile, BlankTemplateIsWrittenToTheProgramFolderWhenMissing) {
  QTemporaryDir dir;
  // Returns the path of the blank template in the given folder, writing the file first when it is
  // absent.
  const QString path = EnsureBlankTemplate(dir.path());
  EXPECT_EQ(path, QDir(dir.path()).filePath("myEmptyReport.fr3"));
  TReportTemplate t;
  ASSERT_TRUE(TReportTemplate::load(path, t, nullptr));
  EXPECT_EQ(t, TReportTemplate::blank());
  // The blank template is A4 portrait, with a title text and a footer text built from bracketed
  // placeholders.
  EXPECT_EQ(t.page.size, "A4");
  EXPECT_FALSE(t.page.landscape);
  EXPECT_EQ(t.band(TBandKind::Title).objects[0].text, "[Report]");
  EXPECT_EQ(t.band(TBandKind::PageFooter).objects.back().text, "Page [Page] of [Pages]");

  // One that is there stays as the user made it.
  ASSERT_TRUE(sample().save(path, nullptr));
  // A second call returns the same path without rewriting, so BlankTemplate reads back the user's
  // saved sample.
  EXPECT_EQ(EnsureBlankTemplate(dir.path()), path);
  EXPECT_EQ(BlankTemplate(dir.path()), sample());

  // A folder that doesn't exist gives an empty path.
  EXPECT_EQ(EnsureBlankTemplate(dir.filePath("no/such/folder")), "");
}

TEST(ReportTemplateFile, StartingAfreshKeepsTheUnreadableFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("local.shop.reports.q1.v2.fr3");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A foreign XML fragment that load refuses.
  f.write("<TfrxReport>");
  f.close();
  QString error;
  // The refused file is moved aside, keeping its bytes under the name plus ".unreadable", and the
  // given template is written in its place.
  ASSERT_TRUE(ReplaceWithBlankTemplate(path, TReportTemplate::blank(), &error)) << error.toStdString();
  EXPECT_EQ(UnreadableTemplatePath(path), dir.filePath("local.shop.reports.q1.v2.fr3.unreadable"));
  EXPECT_EQ(readAll(UnreadableTemplatePath(path)), "<TfrxReport>");
  TReportTemplate t;
  EXPECT_TRUE(TReportTemplate::load(path, t, nullptr));

  // When the blank one cannot be written, the old file comes back.
  SetAtomicWriteFailureForTests("No space left on device");
  EXPECT_FALSE(ReplaceWithBlankTemplate(path, sample(), &error));
  SetAtomicWriteFailureForTests("");
  EXPECT_TRUE(TReportTemplate::load(path, t, nullptr));
  EXPECT_EQ(t, TReportTemplate::blank());
}
