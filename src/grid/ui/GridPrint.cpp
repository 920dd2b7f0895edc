#include "grid/ui/GridPrint.h"

#include "app/Paths.h"

#include <QBrush>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Page geometry in points (1/72 inch) of the painter's coordinate system set up in render().
constexpr double kHeaderHeight = 34;
constexpr double kFooterHeight = 20;
constexpr double kRowHeight = 15;
constexpr double kGap = 6;
constexpr double kCellPad = 3;
// Columns are narrowed together to fit the page down to this share of their width; a grid that
// would need more is printed in bands of columns, each band on pages of its own.
constexpr double kMinScale = 0.6;

struct TLayout {
  QRectF page;           // printable area, in points
  QRectF header, footer, body;
  int rowsPerPage = 1;
};

TLayout layoutFor(QPrinter& printer) {
  TLayout l;
  const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
  l.page = QRectF(0, 0, paper.width(), paper.height());
  l.header = QRectF(0, 0, l.page.width(), kHeaderHeight);
  l.footer = QRectF(0, l.page.height() - kFooterHeight, l.page.width(), kFooterHeight);
  l.body = QRectF(0, kHeaderHeight + kGap, l.page.width(), l.footer.top() - kGap - (kHeaderHeight + kGap));
  l.rowsPerPage = std::max(1, int(std::floor(l.body.height() / kRowHeight)) - 1);  // minus the caption row
  return l;
}

}  // namespace

QString PrintFooterText(const QString& user, const QString& server, const QDateTime& when) {
  const QLocale locale = QLocale::system();
  return user + QStringLiteral(" @ ") + server + QStringLiteral(",  ") +
         locale.toString(when.date(), QLocale::ShortFormat) + ' ' + locale.toString(when.time(), QLocale::LongFormat);
}

TTitleFit FitPageTitle(QPainter& p, const QRectF& rect, const QString& caption, const QFont& font) {
  TTitleFit fit{font, Qt::AlignLeft | Qt::AlignVCenter};
  const auto fits = [&](int flags) {
    p.save();
    p.setFont(fit.font);
    const QRectF needed = p.boundingRect(rect, flags, caption);
    p.restore();
    return needed.width() <= rect.width() + 0.5 && needed.height() <= rect.height() + 0.5;
  };
  if (fits(fit.flags)) return fit;
  fit.flags |= Qt::TextWrapAnywhere;
  // Down to half the size; below that the caption is left to the clipping of the header.
  for (int step = 0; step < 6 && !fits(fit.flags); ++step) fit.font.setPointSizeF(fit.font.pointSizeF() * 0.88);
  return fit;
}

QString LogoPrintPath() { return ProgramFolder() + QStringLiteral("LogoPrint.bmp"); }

void TGridPrintJob::setupPrinter(QPrinter& printer) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

int TGridPrintJob::rowsPerPage(QPrinter& printer) const { return layoutFor(printer).rowsPerPage; }

int TGridPrintJob::render(QPrinter& printer) const {
  const TLayout l = layoutFor(printer);
  const int rows = model ? model->rowCount() : 0;
  // The report title takes its lines and one blank row of the first page (at most all but two
  // of its rows); the grid follows it.
  const QStringList titleLines = title.isEmpty() ? QStringList() : title.split(QLatin1Char('\n'));
  const int titleRows = titleLines.isEmpty() ? 0 : std::min(int(titleLines.size()) + 1, std::max(0, l.rowsPerPage - 2));
  const int firstRows = std::max(1, l.rowsPerPage - titleRows);
  const int rowPages = rows <= firstRows ? 1 : 1 + (rows - firstRows + l.rowsPerPage - 1) / l.rowsPerPage;
  QPainter p;
  if (!p.begin(&printer)) return 0;
  // Work in points whatever the printer's resolution.
  const double dpi = printer.resolution();
  p.scale(dpi / 72.0, dpi / 72.0);

  QImage logo;
  if (!logoPath.isEmpty() && QFile::exists(logoPath)) logo.load(logoPath);
  QFont normal = p.font();
  // The painter works in points: a font's point size would be scaled twice (by the device's
  // resolution and by the painter's scale), so sizes are given in the painter's units.
  normal.setPointSizeF(8 * 72.0 / dpi);
  QFont bold = normal;
  bold.setBold(true);
  QFont title = normal;
  title.setPointSizeF(12 * 72.0 / dpi);
  title.setBold(true);

  // Column widths: wide enough for the caption and the texts of the first rows (at least the
  // width on screen, at most 45% of the page), narrowed together when the page is too small.
  QList<double> colW;
  double total = 0;
  {
    const int sample = std::min(rows, 300);
    for (int i = 0; i < columns.size(); ++i) {
      p.setFont(bold);
      double w = p.fontMetrics().horizontalAdvance(
          model->headerData(columns[i], Qt::Horizontal, Qt::DisplayRole).toString());
      p.setFont(normal);
      for (int r = 0; r < sample; ++r)
        w = std::max<double>(w, p.fontMetrics().horizontalAdvance(
                                    model->data(model->index(r, columns[i]), Qt::DisplayRole).toString().left(200)));
      w = std::max(w + 2 * kCellPad + 2, widths.value(i) * 0.75);
      w = std::min(w, l.page.width() * 0.45);
      colW << w;
      total += w;
    }
  }
  // Bands of columns ([first, end) into columns): one band, narrowed when a little too wide;
  // otherwise as many bands of whole columns as the page width needs.
  QList<QPair<int, int>> bands;
  if (total <= l.page.width() || total * kMinScale <= l.page.width()) {
    if (total > l.page.width())
      for (double& w : colW) w *= l.page.width() / total;
    bands.append({0, int(columns.size())});
  } else {
    int first = 0;
    double used = 0;
    for (int i = 0; i < columns.size(); ++i) {
      if (i > first && used + colW[i] > l.page.width()) {
        bands.append({first, i});
        first = i;
        used = 0;
      }
      used += colW[i];
    }
    bands.append({first, int(columns.size())});
  }
  const int pages = rowPages * int(bands.size());

  for (int page = 0; page < pages; ++page) {
    if (page > 0) printer.newPage();
    const int rowPage = page / int(bands.size());
    const QPair<int, int> band = bands[page % int(bands.size())];
    QList<double> xs;  // left edge of each column of the band
    double x = 0;
    for (int i = band.first; i < band.second; ++i) {
      xs << x;
      x += colW[i];
    }
    const double tableWidth = x;
    // Header: the picture stretched behind the caption.
    if (!logo.isNull()) p.drawImage(l.header, logo);
    const QRectF titleRect = l.header.adjusted(4, 0, -4, 0);
    const TTitleFit titleFit = FitPageTitle(p, titleRect, caption, title);
    p.setFont(titleFit.font);
    p.setPen(Qt::black);
    p.drawText(titleRect, titleFit.flags, caption);
    p.setPen(QPen(Qt::black, 0.8));
    p.drawLine(l.header.bottomLeft(), l.header.bottomRight());

    double y = l.body.top();
    if (rowPage == 0 && titleRows > 0) {
      p.setFont(normal);
      p.setPen(Qt::black);
      for (int i = 0; i < titleRows - 1 && i < titleLines.size(); ++i)
        p.drawText(QRectF(0, y + i * kRowHeight, l.page.width(), kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(titleLines[i], Qt::ElideRight, int(l.page.width())));
      y += titleRows * kRowHeight;
    }
    const double top = y;

    // The caption row.
    p.setFont(bold);
    p.fillRect(QRectF(0, y, tableWidth, kRowHeight), QColor(230, 230, 230));
    for (int i = band.first; i < band.second; ++i) {
      const QRectF cell(xs[i - band.first], y, colW[i], kRowHeight);
      const QString text = model->headerData(columns[i], Qt::Horizontal, Qt::DisplayRole).toString();
      p.setPen(Qt::black);
      p.drawText(cell.adjusted(kCellPad, 0, -kCellPad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(text, Qt::ElideRight, int(cell.width() - 2 * kCellPad)));
    }
    y += kRowHeight;

    // Rows.
    p.setFont(normal);
    const int first = rowPage == 0 ? 0 : firstRows + (rowPage - 1) * l.rowsPerPage;
    const int last = std::min(rows, first + (rowPage == 0 ? firstRows : l.rowsPerPage));
    for (int r = first; r < last; ++r) {
      if ((r - first) % 2 == 1) p.fillRect(QRectF(0, y, tableWidth, kRowHeight), QColor(245, 245, 245));
      for (int i = band.first; i < band.second; ++i) {
        const QModelIndex index = model->index(r, columns[i]);
        const QRectF cell(xs[i - band.first], y, colW[i], kRowHeight);
        const QVariant fg = model->data(index, Qt::ForegroundRole);
        p.setPen(fg.canConvert<QBrush>() ? fg.value<QBrush>().color() : QColor(Qt::black));
        QString text = model->data(index, Qt::DisplayRole).toString();
        text.replace('\n', ' ').replace('\r', ' ');
        p.drawText(cell.adjusted(kCellPad, 0, -kCellPad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, int(cell.width() - 2 * kCellPad)));
      }
      y += kRowHeight;
    }
    // Grid lines.
    p.setPen(QPen(QColor(150, 150, 150), 0.4));
    for (double ly = top; ly <= y + 0.1; ly += kRowHeight) p.drawLine(QPointF(0, ly), QPointF(tableWidth, ly));
    for (int i = 0; i <= xs.size(); ++i) {
      const double lx = i < xs.size() ? xs[i] : tableWidth;
      p.drawLine(QPointF(lx, top), QPointF(lx, y));
    }

    // Footer.
    p.setPen(QPen(Qt::black, 0.8));
    p.drawLine(l.footer.topLeft(), l.footer.topRight());
    p.setFont(normal);
    p.drawText(l.footer.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, footer);
  }
  p.end();
  return pages;
}

void ShowPrintPreview(const TGridPrintJob& job, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  TGridPrintJob::setupPrinter(printer);
  QPrintPreviewDialog preview(&printer, parent);
  // The whole page in sight at first.
  if (auto* view = preview.findChild<QPrintPreviewWidget*>()) view->setZoomMode(QPrintPreviewWidget::FitInView);
  preview.setWindowTitle(QStringLiteral("Print preview - ") + job.caption);
  QSize size(900, 1000);
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.9);
  preview.resize(size);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&job](QPrinter* p) { job.render(*p); });
  preview.exec();
}
