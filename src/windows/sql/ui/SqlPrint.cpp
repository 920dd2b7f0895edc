/*
 * Lays out an SQL window's editor text on printer pages, or hands the window to the grid printout
 * when its grid has rows. render scales the painter to points, cuts every line to the body width,
 * splits the pieces into pages, and paints on each page a header (logo, caption, rule), the body
 * lines, and a footer (rule, text). The builders normalise line ends and fill in the caption,
 * footer and logo path. PrintSqlWindow picks the job and runs the modal preview, which calls
 * render whenever it needs pages.
 */
#include "windows/sql/ui/SqlPrint.h"

#include "db/MyConnection.h"
#include "grid/TableDataModel.h"
#include "windows/sql/ui/SqlEditor.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

// Page geometry in points, as the grid printout has it.
constexpr double kHeaderHeight = 34;
constexpr double kFooterHeight = 20;
constexpr double kGap = 6;
constexpr double kTextPointSize = 8;

// A line cut into pieces that fit the width (at least one character each).
QStringList Wrapped(const QString& line, const QFontMetricsF& fm, double width) {
  // The piece shrinks one character at a time from the whole rest until it fits. A single
  // character is taken even when wider than width, so the loop always advances. An empty line
  // still takes one printed row.
  if (line.isEmpty()) return {QString()};
  QStringList out;
  QString rest = line;
  while (!rest.isEmpty()) {
    int n = int(rest.size());
    while (n > 1 && fm.horizontalAdvance(rest.left(n)) > width) --n;
    out << rest.left(n);
    rest = rest.mid(n);
  }
  return out;
}

}  // namespace

int TTextPrintJob::render(QPrinter& printer) const {
  QPainter p;
  if (!p.begin(&printer)) return 0;
  const double dpi = printer.resolution();
  // After this scale one painter unit is one point; at 1200 dpi, for example, the factor is
  // 1200/72, about 16.7.
  p.scale(dpi / 72.0, dpi / 72.0);
  const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
  // The painter's origin on the printer is already the corner of the printable area, so the page
  // rect starts at 0,0.
  const QRectF page(0, 0, paper.width(), paper.height());
  const QRectF header(0, 0, page.width(), kHeaderHeight);
  const QRectF footerRect(0, page.height() - kFooterHeight, page.width(), kFooterHeight);
  // For an 800-point page, the footer starts at 780 and the body runs from 40 to 774, which is 734
  // points high.
  const QRectF body(0, kHeaderHeight + kGap, page.width(), footerRect.top() - kGap - (kHeaderHeight + kGap));

  // The painter works in points: font sizes are given in its units (a point size would be
  // scaled by the device's resolution on top of the painter's scale).
  const double pt = 72.0 / dpi;
  QFont text(TSqlEditor::DefaultFontFamily());
  text.setStyleHint(QFont::Monospace);
  text.setPointSizeF(kTextPointSize * pt);
  p.setFont(text);
  const QFontMetricsF fm = p.fontMetrics();
  const double lineHeight = fm.lineSpacing();
  QStringList printed;
  // Tabs become four blanks before wrapping, so each width is measured as it will print.
  for (const QString& line : lines) printed << Wrapped(QString(line).replace(u'\t', QStringLiteral("    ")), fm, body.width());
  // There is at least one line per page and one page even for no text. For example, 734 points at
  // a 10-point line spacing fit 73 lines, so 150 pieces need 3 pages.
  const int perPage = std::max(1, int(std::floor(body.height() / lineHeight)));
  const int pages = std::max(1, int((printed.size() + perPage - 1) / perPage));

  QImage logo;
  // A missing or unreadable logo leaves a null image, and the header then shows only the caption.
  if (!logoPath.isEmpty() && QFile::exists(logoPath)) logo.load(logoPath);
  QFont title;
  title.setPointSizeF(12 * pt);
  title.setBold(true);
  QFont small;
  small.setPointSizeF(8 * pt);

  for (int page = 0; page < pages; ++page) {
    if (page > 0) printer.newPage();
    // The logo is stretched over the whole header rect and painted under the caption.
    if (!logo.isNull()) p.drawImage(header, logo);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(header.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.setPen(QPen(Qt::black, 0.8));
    p.drawLine(header.bottomLeft(), header.bottomRight());

    p.setFont(text);
    const int first = page * perPage;
    const int last = std::min(int(printed.size()), first + perPage);
    for (int i = first; i < last; ++i)
      p.drawText(QRectF(0, body.top() + (i - first) * lineHeight, body.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 printed[i]);

    p.setPen(QPen(Qt::black, 0.8));
    p.drawLine(footerRect.topLeft(), footerRect.topRight());
    p.setFont(small);
    p.drawText(footerRect.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, footer);
  }
  p.end();
  return pages;
}

QString SqlPrintFooter(TMyConnection* connection) {
  // A null connection gives an empty user and server.
  return PrintFooterText(connection ? connection->username() : QString(), connection ? connection->server() : QString(),
                         QDateTime::currentDateTime());
}

TTextPrintJob SqlTextPrintJob(const QString& caption, const QString& footer, const QString& editorText) {
  QString text = editorText;
  // Only CR LF is replaced here, so a lone CR stays inside its line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  TTextPrintJob job;
  job.lines = text.split(u'\n');
  job.caption = caption;
  job.footer = footer;
  job.logoPath = LogoPrintPath();
  return job;
}

TGridPrintJob SqlGridPrintJob(const QString& caption, const QString& footer, const QString& editorText,
                              const TTableDataModel* model, const QList<int>& columnWidths) {
  TGridPrintJob job;
  job.model = model;
  for (int c = 0; model && c < model->columnCount(); ++c) job.columns << c;
  job.widths = columnWidths;
  job.caption = caption;
  job.footer = footer;
  job.logoPath = LogoPrintPath();
  QString title = editorText;
  title.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  while (title.endsWith(u'\n')) title.chop(1);
  // Trailing line breaks have been dropped, so the title ends at its last text line.
  job.title = title;
  return job;
}

void PrintSqlWindow(const QString& caption, TMyConnection* connection, const QString& editorText,
                    TTableDataModel* model, const QList<int>& columnWidths, QWidget* parent) {
  const QString footer = SqlPrintFooter(connection);
  // A grid with rows goes to the grid preview, with the editor text as its title; otherwise the
  // text alone is printed.
  if (model && model->rowCount() > 0) {
    ShowPrintPreview(SqlGridPrintJob(caption, footer, editorText, model, columnWidths), parent);
    return;
  }
  const TTextPrintJob job = SqlTextPrintJob(caption, footer, editorText);
  QPrinter printer(QPrinter::HighResolution);
  TGridPrintJob::setupPrinter(printer);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Print preview - ") + caption);
  preview.resize(900, 1000);
  // The lambda holds job by reference; job lives in this frame until exec returns, and every
  // repaint of the preview calls render again.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&job](QPrinter* pr) { job.render(*pr); });
  preview.exec();
}
