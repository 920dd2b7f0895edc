// Report pages: where the rows fall, what the placeholders print, and the PDF as other programs
// read it (poppler's pdfinfo, pdftotext, pdffonts, pdftoppm).
#include "ReportFakeData.h"

#include "windows/reports/ReportLayout.h"
#include "windows/reports/ReportPdf.h"
#include "windows/reports/ReportRenderer.h"
#include "windows/reports/ReportText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Reports;

namespace {

// A fixed moment, so the date and time placeholders print the same on every run.
const QDateTime kWhen(QDate(2026, 3, 1), QTime(14, 5, 9));

TReportObject textAt(const QString& text, double x, double width, double height = 6) {
  TReportObject o;
  // The rectangle is in millimetres relative to its band; the default height of 6 equals the data
  // band height the layout test uses.
  o.rect = QRectF(x, 0, width, height);
  o.text = text;
  return o;
}

// The blank template with the columns of the data in its data band and captions in the header.
TReportTemplate tableTemplate(const QStringList& columns) {
  TReportTemplate t = TReportTemplate::blank();
  // The printable width is shared evenly, so the columns sit side by side without overlapping.
  const double w = t.page.printableWidth() / columns.size();
  for (int i = 0; i < columns.size(); ++i) {
    // Captions are the column names in upper case, which lets tests tell a header text from a data
    // text.
    t.band(TBandKind::PageHeader).objects << textAt(columns[i].toUpper(), i * w, w);
    t.band(TBandKind::MasterData).objects << textAt("[" + columns[i] + "]", i * w, w);
  }
  return t;
}

// The texts painted on each page.
QList<QList<TTextRecorder::Text>> paintAll(const TReportRenderer& r) {
  QList<QList<TTextRecorder::Text>> pages;
  for (int p = 0; p < r.pageCount(); ++p) {
    // Each page paints into its own recorder, so the texts and their positions come back
    // separately per page.
    TTextRecorder rec;
    QPainter painter(&rec);
    r.paintPage(painter, p, 10);
    painter.end();
    pages << rec.texts;
  }
  return pages;
}

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // Waits up to 60 s and returns only standard output; a failing tool shows up as missing text in
  // the assertions that follow.
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(ReportLayout, PagesFollowFromTheRowCount) {
  // A4 with 10 mm margins: 277 mm; title 16, header 8, footer 9, data 6:
  // 40 rows on the first page, 43 on the others.
  const TReportTemplate t = TReportTemplate::blank();
  const struct {
    int rows, pages, lastPageRows;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {40, 1, 40}, {41, 2, 1}, {83, 2, 43}, {84, 3, 1}, {100000, 2326, 28}};
  for (const auto& c : cases) {
    const TReportLayout l(t, c.rows);
    EXPECT_EQ(l.rowsOnFirstPage(), 40);
    EXPECT_EQ(l.rowsPerPage(), 43);
    EXPECT_EQ(l.pageCount(), c.pages) << c.rows;
    EXPECT_EQ(l.rowCount(l.pageCount() - 1), c.lastPageRows) << c.rows;
    EXPECT_EQ(l.firstRow(l.pageCount() - 1) + c.lastPageRows, c.rows) << c.rows;
  }
  const TReportLayout l(t, 100);
  // Page 0's header sits under the 10 mm margin and the 16 mm title, at 26; later pages have no
  // title, so the header is at 10 and the data at 10 + 8 = 18.
  EXPECT_DOUBLE_EQ(l.headerTop(0), 26);
  EXPECT_DOUBLE_EQ(l.headerTop(1), 10);
  EXPECT_DOUBLE_EQ(l.dataTop(1), 18);
  EXPECT_DOUBLE_EQ(l.footerTop(), 297 - 10 - 9);
}

TEST(ReportText, PlaceholdersTakeColumnsAndTheSystemsValues) {
  TFakeReportData d;
  d.columns = {"id", "Name", "Date"};
  d.rows.push_back({"7", std::nullopt, "2020-01-02"});
  TTextContext c;
  c.data = &d;
  c.row = 0;
  c.page = 2;
  c.pages = 5;
  c.date = "01/03/2026";
  c.time = "14:05:09";
  c.reportName = "q1.v2";
  const struct {
    const char* text;
    bool dataBand;
    const char* expected;
  } cases[] = {
      {"#[id]: [name]!", true, "#7: !"},  // NULL prints empty; names match in any case
      {"Page [Page] of [Pages]", false, "Page 2 of 5"},
      {"[Date] [Time] [Report]", false, "01/03/2026 14:05:09 q1.v2"},
      {"[Date]", true, "2020-01-02"},  // in the data band the column wins
      {"[date]", false, "2020-01-02"},
      {"[nothing] stays [ empty", true, " stays [ empty"},
      {"[a[id]]", true, "[a7]"},
      {"no placeholders", true, "no placeholders"},
  };
  for (const auto& cs : cases)
    EXPECT_EQ(TCompiledText(cs.text, d.columns, cs.dataBand).expand(c), QString::fromUtf8(cs.expected)) << cs.text;
  // With row −1 a column placeholder has no cell to read and prints empty.
  c.row = -1;  // outside the data band there is no row
  EXPECT_EQ(TCompiledText("[id]", d.columns, false).expand(c), "");
  // Names that match a column in any case or a system value are left out; the rest come back in
  // the order they appear.
  EXPECT_EQ(UnknownPlaceholders("[id] [nothing] [Page] [NAME] [x y]", d.columns), QStringList({"nothing", "x y"}));
}

TEST(ReportRenderer, EveryRowOnceInOrderWithPageNumbers) {
  const TFakeReportData d = TFakeReportData::numbered(100);  // 40 + 43 + 17 rows
  const TReportTemplate t = tableTemplate(d.columns);
  const TReportRenderer r(t, d, "numbers", kWhen);
  ASSERT_EQ(r.pageCount(), 3);
  const auto pages = paintAll(r);
  QStringList names;
  for (int p = 0; p < 3; ++p) {
    QStringList texts;
    for (const auto& t : pages[p]) texts << t.text;
    EXPECT_EQ(texts.contains("numbers"), p == 0) << p;  // the title on the first page only
    EXPECT_TRUE(texts.contains("NAME")) << p;            // the page header on every page
    EXPECT_EQ(texts.last(), QStringLiteral("Page %1 of 3").arg(p + 1));
    // The footer band starts at 297 − 10 − 9 = 278 mm, and its text is expected about 5 mm lower,
    // within 3 mm.
    EXPECT_NEAR(pages[p].last().y, 297 - 10 - 9 + 5, 3);  // at the bottom margin
    for (const auto& t : pages[p])
      if (t.text.startsWith("name ")) names << t.text;
  }
  QStringList expected;
  for (int i = 1; i <= 100; ++i) expected << QStringLiteral("name %1").arg(i);
  // All hundred names, across the three pages, in one unbroken sequence, shows that no row is
  // lost, repeated or reordered at a page break.
  EXPECT_EQ(names, expected);
  // Rows stand one data band below the other.
  double previous = 0;
  for (const auto& t : pages[1])
    if (t.text.startsWith("name ")) {
      if (previous > 0) {
        // On the middle page, consecutive rows are one 6 mm data band apart.
        EXPECT_NEAR(t.y - previous, 6, 0.01);
      }
      previous = t.y;
    }
}

TEST(ReportRenderer, PaintingAPageReadsOnlyItsRows) {
  const TFakeReportData d = TFakeReportData::numbered(100000);
  const TReportRenderer r(tableTemplate(d.columns), d, "big", kWhen);
  // The counter is reset after the renderer is built, so only the reads made while painting are
  // counted.
  d.cellReads = 0;
  TTextRecorder rec;
  QPainter painter(&rec);
  r.paintPage(painter, r.pageCount() - 1, 10);
  painter.end();
  // Two columns times the last page's rows: painting touches no other row of the 100000.
  EXPECT_EQ(d.cellReads, 2 * r.layout().rowCount(r.pageCount() - 1));
  EXPECT_EQ(rec.strings().last(), QStringLiteral("Page %1 of %1").arg(r.pageCount()));
}

TEST(ReportRenderer, ReportWithoutRowsHasOnePageWithTitleHeaderAndFooter) {
  TFakeReportData d;
  d.columns = {"id", "name"};
  const TReportRenderer r(tableTemplate(d.columns), d, "empty", kWhen);
  ASSERT_EQ(r.pageCount(), 1);
  TTextRecorder rec;
  QPainter painter(&rec);
  r.paintPage(painter, 0, 10);
  painter.end();
  // The recorder lists the title, both captions and the footer, in the order they are painted.
  EXPECT_EQ(rec.strings(), QStringList({"empty", "ID", "NAME", "Page 1 of 1"}));
}

TEST(ReportRenderer, ATextWrapsInsideItsBoxAndIsCut) {
  TFakeReportData d;
  d.columns = {"note"};
  d.rows.push_back({"one two three four five six seven eight nine ten eleven twelve"});
  TReportTemplate t = TReportTemplate::blank();
  t.band(TBandKind::MasterData).height = 10;
  // 25 mm wide, room for two lines of 10 pt.
  t.band(TBandKind::MasterData).objects << textAt("[note]", 0, 25, 9);
  const TReportRenderer r(t, d, "wrap", kWhen);
  TTextRecorder rec;
  QPainter painter(&rec);
  r.paintPage(painter, 0, 10);
  painter.end();
  QStringList lines;
  for (const auto& x : rec.texts)
    if (x.y > 26 && x.y < 26 + 8 + 10 + 1) lines << x.text.trimmed();
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("one two")) << lines.join('|').toStdString();
  // Lines past the box's bottom are clipped by the painter; what is drawn starts at the top.
  EXPECT_FALSE(lines.join(' ').contains("one two three four five six seven eight nine ten eleven twelve"));
}

TEST(ReportPdf, ThreePagesAsOtherProgramsReadThem) {
  // A missing tool fails the test rather than skipping it, so the PDF checks are never silently
  // left out.
  for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_FAIL() << tool << " is missing: scripts/install-deps.sh installs poppler-utils";
  TFakeReportData d;
  d.columns = {"id", "city", "note"};
  for (int i = 1; i <= 100; ++i)
    d.rows.push_back({QString::number(i), QStringLiteral("Zürich-%1 Ελληνικά").arg(i),
                      i % 10 == 0 ? std::optional<QString>() : QStringLiteral("crème brûlée №%1 αβγ").arg(i)});
  const TReportTemplate t = tableTemplate(d.columns);
  const TReportRenderer r(t, d, "cities.v2", kWhen);
  ASSERT_EQ(r.pageCount(), 3);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(ProposedPdfName("cities.v2"));
  EXPECT_TRUE(pdf.endsWith("cities.v2.pdf"));
  QString error;
  int steps = 0;
  // The callback gets the number of pages done and returns true to go on; since ++steps must equal
  // done each time, it must be called once per page, with 1, 2 and 3.
  ASSERT_TRUE(WriteReportPdf(r, pdf, "cities.v2", &error, [&](int done) { return ++steps == done; }))
      << error.toStdString();
  EXPECT_EQ(steps, 3);

  const QString info = run("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
  // 595 × 841 or 842 points is A4 at 72 points per inch.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")))
      << info.toStdString();

  const QString text = run("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
  qsizetype at = 0;
  for (int i = 1; i <= 100; ++i) {
    const QString city = QStringLiteral("Zürich-%1 Ελληνικά").arg(i);
    // Each city is searched for from the end of the one before, so a row found earlier in the text
    // counts as out of order.
    const qsizetype found = text.indexOf(city, at);
    ASSERT_GE(found, 0) << "row " << i << " missing or out of order";
    at = found + city.size();
    if (i % 10 != 0) {
      EXPECT_TRUE(text.contains(QStringLiteral("crème brûlée №%1 αβγ").arg(i))) << i;
    }
  }
  qsizetype footer = 0;
  for (int p = 1; p <= 3; ++p) {
    footer = text.indexOf(QStringLiteral("Page %1 of 3").arg(p), footer);
    EXPECT_GE(footer, 0) << p;
  }
  // The report name appears once, which keeps it out of the headers and footers of the three
  // pages.
  EXPECT_EQ(text.count(QStringLiteral("cities.v2")), 1);  // the title, on page 1

  const QStringList fonts = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(fonts.size(), 3) << fonts.join('\n').toStdString();  // two heading lines, then fonts
  for (const QString& line : fonts.mid(2)) {
    const QStringList cols = line.simplified().split(' ');
    // name type [encoding words...] emb sub uni object ID: "emb" is the fifth column from the end.
    ASSERT_GE(cols.size(), 6);
    // Every font line must say "yes" in the embedded column, so the text reads the same on
    // machines without these fonts.
    EXPECT_EQ(cols[cols.size() - 5], "yes") << line.toStdString();
  }

  // Page 1 is rendered in grey at 40 dpi, and pixels darker than mid-grey are counted.
  run("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", "-gray", pdf, dir.filePath("page")});
  QImage page(dir.filePath("page-1.pgm"));
  ASSERT_FALSE(page.isNull());
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
  // More than 500 dark pixels means glyphs were really drawn, not just text objects stored.
  EXPECT_GT(dark, 500);
}

TEST(ReportPdf, AStoppedExportLeavesNoFile) {
  const TFakeReportData d = TFakeReportData::numbered(100);
  const TReportRenderer r(tableTemplate(d.columns), d, "x", kWhen);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("x.pdf");
  QString error = "unchanged";
  // The callback returns false once page 2 is done, which stops the export.
  EXPECT_FALSE(WriteReportPdf(r, pdf, "x", &error, [](int done) { return done < 2; }));
  // A stop is not an error, so the error text is cleared to empty, and no partial file is left
  // behind.
  EXPECT_EQ(error, "");
  EXPECT_FALSE(QFile::exists(pdf));
}
