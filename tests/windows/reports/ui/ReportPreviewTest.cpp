// The report preview: opening (or refusing a damaged template), paging, zoom and the PDF export.
#include "../ReportFakeData.h"
#include "support/ScriptedPrompter.h"

#include "windows/reports/ReportRenderer.h"
#include "windows/reports/ReportTemplate.h"
#include "windows/reports/ReportTemplateFile.h"
#include "windows/reports/ui/ReportEngine.h"
#include "windows/reports/ui/ReportPageView.h"
#include "windows/reports/ui/frmReportPreview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace Reports;

namespace {

// Builds a blank template with a single MasterData object showing the "[name]" field, so each data
// row becomes one line of the report; the page counts asserted below follow from that one band.
TReportTemplate numberedTemplate() {
  TReportTemplate t = TReportTemplate::blank();
  TReportObject name;
  name.rect = QRectF(0, 0, 80, 6);
  name.text = "[name]";
  t.band(TBandKind::MasterData).objects << name;
  return t;
}

// Closes the modal window that opens within the next moments and tells its class; the tests
// never wait on one.
struct TModalCatcher {
  // Class name of the modal widget found when the timer fired; it stays empty if no modal window
  // was open at that moment.
  QString seen;
  // Binding the single shot to this member means the callback is dropped if the catcher is
  // destroyed first, so it never touches a dead catcher.
  QObject context;  // the timer goes with the catcher
  TModalCatcher() {
    // The shot runs only inside an event loop, such as the one a modal dialog runs; rejecting the
    // dialog ends that loop, so the call that opened it can return to the test.
    QTimer::singleShot(200, &context, [this] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        seen = QString::fromLatin1(w->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      }
    });
  }
};

// Runs the external pdfinfo tool on the file and returns the number on its "Pages:" line; if the
// tool cannot start or prints no such field, the output has no "Pages:" and the result is -1.
int pdfPages(const QString& path) {
  QProcess p;
  p.start("pdfinfo", {path});
  p.waitForFinished();
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const qsizetype at = out.indexOf("Pages:");
  // The number is taken from just after the six characters of "Pages:" up to the end of that line
  // and then trimmed, so "Pages:          3\n" gives 3.
  return at < 0 ? -1 : out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toInt();
}

}  // namespace

// Raises the version attribute of a valid template so it reads as damaged; it must be reported
// once, with its path, and a declined offer to start the design again must leave the file byte for
// byte as it was.
TEST(ReportPreview, DamagedTemplateIsToldAndNothingOpens) {
  QTemporaryDir dir;
  const QString path = dir.filePath("local.shop.reports.sales.fr3");
  QByteArray bytes = numberedTemplate().toXml();
  // Only the version marker changes; the rest of the XML stays valid.
  bytes.replace("version=\"1\"", "version=\"7\"");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  const TFakeReportData d = TFakeReportData::numbered(3);
  ScriptedPrompter prompter;
  TModalCatcher catcher;
  PreviewReport(nullptr, path, "sales", d, prompter);
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().contains(path));
  EXPECT_TRUE(prompter.lastMessage().contains("newer version of Trellisa"));
  QApplication::processEvents();
  EXPECT_EQ(catcher.seen, "");

  // Design offers to start again; No leaves the file as it is.
  prompter.answer(TAnswer::No);
  // Unlike the preview, the designer asks a question that names the ".unreadable" file; the
  // scripted No must rename nothing.
  DesignReport(nullptr, path, "sales", d, prompter);
  ASSERT_EQ(prompter.questions().size(), 1);
  EXPECT_TRUE(prompter.questions()[0].contains(path + ".unreadable"));
  QFile again(path);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), bytes);
  EXPECT_FALSE(QFile::exists(path + ".unreadable"));
}

// A valid template opens the preview modally; the catcher closes it and reports its class, which
// shows that the window really opened and raised no message.
TEST(ReportPreview, OpensOnTheFirstPageOfAGoodTemplate) {
  QTemporaryDir dir;
  const QString path = EnsureBlankTemplate(dir.path());
  const TFakeReportData d = TFakeReportData::numbered(3);
  ScriptedPrompter prompter;
  TModalCatcher catcher;
  PreviewReport(nullptr, path, "sales", d, prompter);
  EXPECT_EQ(catcher.seen, "Reports::TfrmReportPreview");
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST(ReportPreview, PagingZoomAndOnlyThePageInSightIsPainted) {
  // At 43 rows a page, 23 full pages take 989 rows and the 11 left fill page 24, so the renderer
  // must report 24 pages.
  const TFakeReportData d = TFakeReportData::numbered(1000);  // 40 + 23 pages of 43
  const TReportTemplate t = numberedTemplate();
  const TReportRenderer r(t, d, "numbers");
  ASSERT_EQ(r.pageCount(), 24);
  ScriptedPrompter prompter;
  TfrmReportPreview w(r, "numbers", prompter);
  w.show();
  EXPECT_EQ(w.page(), 0);
  EXPECT_FALSE(w.acPrior->isEnabled());
  w.acNext->trigger();
  EXPECT_EQ(w.page(), 1);
  w.acLast->trigger();
  EXPECT_EQ(w.page(), 23);
  EXPECT_FALSE(w.acNext->isEnabled());
  w.acPrior->trigger();
  EXPECT_EQ(w.page(), 22);
  w.acFirst->trigger();
  EXPECT_EQ(w.page(), 0);
  // A page past the end is clamped to the last index, 23.
  w.showPage(99);
  EXPECT_EQ(w.page(), 23);

  const double perMm = w.pageView()->logicalDpiX() / 25.4;
  // The zoom text is read as a percentage with or without a "%" sign and with optional blanks, and
  // it is clamped to the range 50 % to 400 %: "30" becomes 0.5 and "900%" becomes 4.0.
  w.setZoomText("200 %");
  EXPECT_NEAR(w.pageView()->zoom(), 2.0, 1e-9);
  w.setZoomText("30");
  EXPECT_NEAR(w.pageView()->zoom(), 0.5, 1e-9);  // 50 % at the least
  w.setZoomText("900%");
  EXPECT_NEAR(w.pageView()->zoom(), 4.0, 1e-9);
  // "Width" fits the page to the window: without a 32-pixel margin it is narrower than the window
  // but wider than 70 % of it; "Page" fits its whole height.
  w.setZoomText("Width");
  EXPECT_LT(w.pageView()->width() - 32, w.width());
  EXPECT_GT((w.pageView()->width() - 32) / perMm, 0.7 * w.width() / perMm);
  w.setZoomText("Page");
  EXPECT_LE(w.pageView()->height(), w.height());

  // A page is painted from its own rows only.
  QApplication::processEvents();
  // Pending paints were flushed just above, so the reads counted from here on come only from the
  // grab, which paints the page in sight; at most 43 reads means only that page's rows are
  // touched.
  d.cellReads = 0;
  const QImage shot = w.grab().toImage();
  EXPECT_LE(d.cellReads, 43);
  EXPECT_GT(d.cellReads, 0);
  // Setting REPORT_SHOTS to a folder keeps the captured image for a look by eye.
  if (!qEnvironmentVariableIsEmpty("REPORT_SHOTS")) shot.save(qEnvironmentVariable("REPORT_SHOTS") + "/preview.png");
}

// With 100 rows the export must hold 3 pages: 43 and 43, then 14.
TEST(ReportPreview, ExportPdfProposesTheReportNameAndWritesEveryPage) {
  const TFakeReportData d = TFakeReportData::numbered(100);
  const TReportRenderer r(numberedTemplate(), d, "q1.v2");
  ScriptedPrompter prompter;
  TfrmReportPreview w(r, "q1.v2", prompter);
  QTemporaryDir dir;

  // An empty file name from the prompter counts as a cancelled dialog, yet it still records the
  // request, so the proposed name and extension can be checked.
  prompter.file("");  // cancelled: nothing written
  w.acExportPdf->trigger();
  ASSERT_EQ(prompter.fileRequests.size(), 1u);
  // The proposed name is the report name with ".pdf" added, even though the report name already
  // contains dots.
  EXPECT_EQ(prompter.fileRequests[0].proposedName, "q1.v2.pdf");
  EXPECT_EQ(prompter.fileRequests[0].defaultExt, "pdf");

  const QString pdf = dir.filePath("q1.v2.pdf");
  prompter.file(pdf);
  w.acExportPdf->trigger();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(pdfPages(pdf), 3);
  // The progress the prompter saw must end at 100.
  EXPECT_EQ(prompter.waitPercents.last(), 100);

  // A file that cannot be written is told, naming it.
  prompter.file(dir.filePath("no/such/folder/x.pdf"));
  w.acExportPdf->trigger();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().contains("no/such/folder/x.pdf"));
}

// The renderer sets up the printer first, then the test switches it to full-page PDF output, so a
// range of pages 1 to 2 can be counted in the file that results.
TEST(ReportPreview, PrintingAPageRange) {
  const TFakeReportData d = TFakeReportData::numbered(100);
  const TReportRenderer r(numberedTemplate(), d, "numbers");
  ScriptedPrompter prompter;
  TfrmReportPreview w(r, "numbers", prompter);
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  r.setupDevice(printer);
  printer.setFullPage(true);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("printed.pdf"));
  ASSERT_TRUE(w.printTo(printer, 1, 2));
  EXPECT_EQ(pdfPages(dir.filePath("printed.pdf")), 2);
}
