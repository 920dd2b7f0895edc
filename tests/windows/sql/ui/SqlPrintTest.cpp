/*
 * Tests the print jobs by rendering them to a PDF file in a temporary directory and checking the
 * page count that render returns. PdfPrinter prepares a printer as the grid job does and then
 * sends its output to a file, so no device is needed. The tests cover a plain text job, a grid job
 * with the editor text as its title, and the footer and title helpers.
 */
#include "../QtPrinters.h"

#include "db/MyConnection.h"
#include "windows/sql/ui/SqlPrint.h"

#include <QPrinter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test makes a new instance per render, so every page count comes from a fresh printer and
// file.
struct PdfPrinter {
  QTemporaryDir dir;
  QPrinter printer{QPrinter::HighResolution};
  PdfPrinter() {
    TGridPrintJob::setupPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
  }
};

TEST(SqlPrint, TextPagesFollowTheLength) {
  PdfPrinter one;
  // Two short lines, joined by CR LF, fit on one page.
  EXPECT_EQ(SqlTextPrintJob("local.shop.q1", "footer", "select 1;\r\nselect 2").render(one.printer), 1);
  QString many;
  // 300 short lines; the page count is checked against a range, not an exact value.
  for (int i = 0; i < 300; ++i) many += "select " + QString::number(i) + ";\n";
  PdfPrinter more;
  const int pages = SqlTextPrintJob("local.shop.q1", "footer", many).render(more.printer);
  EXPECT_GE(pages, 3);
  EXPECT_LE(pages, 6);
  // A line longer than the page is wrapped, not cut: it takes more room.
  PdfPrinter wide;
  QString longLines;
  for (int i = 0; i < 300; ++i) longLines += QString(400, 'x') + "\n";
  // The same number of lines, but each 400 characters long and wrapped over several printed lines,
  // so strictly more pages than the short lines took.
  EXPECT_GT(SqlTextPrintJob("c", "f", longLines).render(wide.printer), pages);
}

TEST(SqlPrint, TheEditorTextStandsAboveTheGrid) {
  QStandardItemModel model(0, 2);
  model.setHorizontalHeaderLabels({"id", "name"});
  TGridPrintJob job;
  job.model = &model;
  job.columns = {0, 1};
  job.widths = {39, 53};
  job.caption = "SQL";
  PdfPrinter probe;
  // Exactly as many rows as fit on one page, so any extra lines above the grid push rows onto a
  // second page.
  const int perPage = job.rowsPerPage(probe.printer);
  for (int r = 0; r < perPage; ++r) model.appendRow({new QStandardItem(QString::number(r)), new QStandardItem("x")});

  PdfPrinter plain;
  EXPECT_EQ(job.render(plain.printer), 1);
  job.title = "select *\nfrom t";
  PdfPrinter titled;
  EXPECT_EQ(job.render(titled.printer), 2);  // the title's lines push the last rows over
}

TEST(SqlPrint, FooterNamesUserAndServer) {
  TMyConnection conn;
  conn.setUsername("ann");
  conn.setServer("db.example");
  // Only the start is checked: user, " @ ", server, a comma and two blanks; the rest of the footer
  // may vary.
  EXPECT_TRUE(SqlPrintFooter(&conn).startsWith("ann @ db.example,  ")) << SqlPrintFooter(&conn).toStdString();
  // The trailing CR LF of the SQL text does not reach the title.
  const TGridPrintJob job = SqlGridPrintJob("c", "f", "select 1\r\n", nullptr, {});
  EXPECT_EQ(job.title, "select 1");
}

}  // namespace
