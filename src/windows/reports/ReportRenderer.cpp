/*
 * Paints report pages onto any paged device. The constructor compiles each band object's text
 * against the data's column names and builds its font once. paintPage sets up a text context for
 * one page and paints the title, page header, data rows and footer at the positions TReportLayout
 * gives. printPages runs paintPage over a range of pages. Positions are kept in millimetres,
 * scaled to kUnitsPerMm units, which paintPage maps to device dots.
 */
#include "windows/reports/ReportRenderer.h"

#include "windows/reports/ReportData.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <cmath>

namespace Reports {

namespace {

// Millimetres per typographic point (1/72 inch).
constexpr double kPointMm = 25.4 / 72;
constexpr double kPadMm = 0.5;  // inside a text's box

QRectF toUnits(const QRectF& mm, double dx, double dy) {
  return QRectF((mm.x() + dx) * kUnitsPerMm, (mm.y() + dy) * kUnitsPerMm, mm.width() * kUnitsPerMm,
                mm.height() * kUnitsPerMm);
}

}  // namespace

QFont ReportFont(const TReportObject& o) {
  QFont f(o.fontFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : o.fontFamily);
  // Points go to mm and then to units, rounded, with at least 1; 10 pt is about 3.53 mm.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(o.fontSize * kPointMm * kUnitsPerMm))));
  f.setBold(o.bold);
  f.setItalic(o.italic);
  // The same line breaks on screen, paper and PDF.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

namespace {

int alignFlags(THAlign a) {
  switch (a) {
    case THAlign::Center: return Qt::AlignHCenter;
    case THAlign::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

// A text in its box: wrapped at word boundaries (or anywhere in a word longer than the box).
// The lines that fit the box whole stand in its middle; the ones below them are left out, so
// that no line is shown cut in half (only a first line taller than the box is cut). The text
// is shaped once, for measuring and painting alike.
void drawBoxText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, THAlign align) {
  QString lines = text;
  // QTextLayout breaks lines at QChar::LineSeparator, so CR is dropped and each LF becomes one.
  // Text without either is kept as it is.
  if (lines.contains(u'\n') || lines.contains(u'\r')) {
    lines.remove(u'\r');
    lines.replace(u'\n', QChar::LineSeparator);
  }
  QTextLayout layout(lines, font, p.device());
  QTextOption option(Qt::Alignment(alignFlags(align)));
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  double height = 0;  // of the lines that fit whole
  int fit = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(box.width());
    line.setPosition(QPointF(0, height));
    // The 1e-6 lets a line that fits exactly stay. The first line that overflows ends the layout,
    // so no further lines are created.
    if (height + line.height() > box.height() + 1e-6) break;  // this one and the rest stay out
    height += line.height();
    ++fit;
  }
  layout.endLayout();
  if (layout.lineCount() == 0) return;
  // Not even the first line fits, so it is drawn from the box's top and clipped to the box.
  if (fit == 0) {
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    layout.lineAt(0).draw(&p, box.topLeft());
    p.restore();
    return;
  }
  // The fitting lines are centred vertically: a box 10 units high holding two lines of 4 gets a
  // top offset of 1.
  const QPointF origin(box.left(), box.top() + (box.height() - height) / 2);
  if (fit == layout.lineCount()) {
    layout.draw(&p, origin);
    return;
  }
  // Some lines overflow, so only those that fit are drawn.
  for (int i = 0; i < fit; ++i) layout.lineAt(i).draw(&p, origin);
}

}  // namespace

TReportRenderer::TReportRenderer(const TReportTemplate& tpl, const TReportData& data, const QString& reportName,
                                 const QDateTime& when)
    : tpl_(tpl), data_(data), layout_(tpl_, data.rowCount()), reportName_(reportName),
      date_(ReportDateText(when)), time_(ReportTimeText(when)) {
  QStringList columns;
  for (int c = 0; c < data.columnCount(); ++c) columns << data.columnName(c);
  for (int b = 0; b < kBandCount; ++b) {
    const bool dataBand = b == static_cast<int>(TBandKind::MasterData);
    for (const TReportObject& o : tpl_.bands[b].objects)
      prepared_[b].push_back({&o, o.isLine() ? TCompiledText() : TCompiledText(o.text, columns, dataBand),
                              ReportFont(o)});
  }
}

void TReportRenderer::paintBand(QPainter& p, TBandKind kind, double top, TTextContext& c) const {
  const double left = tpl_.page.left;
  for (const TPrepared& prep : prepared_[static_cast<int>(kind)]) {
    const TReportObject& o = *prep.object;
    if (o.isLine()) {
      // Widths under 0.05 mm are raised to 0.05, so a zero width still draws a thin line.
      p.setPen(QPen(Qt::black, std::max(0.05, o.lineWidth) * kUnitsPerMm, Qt::SolidLine, Qt::FlatCap));
      const QLineF l = o.line();
      // Line ends are in mm relative to the band, moved by the left margin and the band's top.
      p.drawLine(QLineF((l.x1() + left) * kUnitsPerMm, (l.y1() + top) * kUnitsPerMm, (l.x2() + left) * kUnitsPerMm,
                        (l.y2() + top) * kUnitsPerMm));
      continue;
    }
    const QRectF box = toUnits(o.rect, left, top);
    // The frame is drawn even when the text below turns out empty.
    if (o.frame) {
      p.setPen(QPen(Qt::black, std::max(0.05, o.lineWidth) * kUnitsPerMm));
      p.setBrush(Qt::NoBrush);
      p.drawRect(box);
    }
    const QString text = prep.text.expand(c);
    if (text.isEmpty()) continue;
    // Half a millimetre of padding on the left and right only; a box that leaves no room inside
    // draws no text.
    const QRectF inner = box.adjusted(kPadMm * kUnitsPerMm, 0, -kPadMm * kUnitsPerMm, 0);
    if (inner.width() <= 0 || inner.height() <= 0) continue;
    p.setPen(Qt::black);
    drawBoxText(p, inner, text, prep.font, o.align);
  }
}

void TReportRenderer::paintPage(QPainter& p, int page, double dotsPerMm) const {
  if (page < 0 || page >= pageCount()) return;
  p.save();
  // Scales from units to device dots, so everything below is painted in units.
  p.scale(dotsPerMm / kUnitsPerMm, dotsPerMm / kUnitsPerMm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  TTextContext c;
  c.data = &data_;
  // The page index here is counted from 0; the context's page is counted from 1.
  c.page = page + 1;
  c.pages = pageCount();
  c.date = date_;
  c.time = time_;
  c.reportName = reportName_;
  if (page == 0 && tpl_.band(TBandKind::Title).height > 0) paintBand(p, TBandKind::Title, layout_.titleTop(), c);
  if (tpl_.band(TBandKind::PageHeader).height > 0) paintBand(p, TBandKind::PageHeader, layout_.headerTop(page), c);
  const double rowHeight = tpl_.band(TBandKind::MasterData).height;
  const int first = layout_.firstRow(page), count = layout_.rowCount(page);
  const double top = layout_.dataTop(page);
  for (int i = 0; i < count; ++i) {
    c.row = first + i;
    paintBand(p, TBandKind::MasterData, top + i * rowHeight, c);
  }
  // The footer is painted outside any data row.
  c.row = -1;
  if (tpl_.band(TBandKind::PageFooter).height > 0) paintBand(p, TBandKind::PageFooter, layout_.footerTop(), c);
  p.restore();
}

void TReportRenderer::setupDevice(QPagedPaintDevice& device) const {
  const QPageSize size(QSizeF(tpl_.page.landscape ? tpl_.page.height : tpl_.page.width,
                              tpl_.page.landscape ? tpl_.page.width : tpl_.page.height),
                       QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
  // Zero margins, because the layout and paintBand add the template's margins themselves.
  device.setPageLayout(QPageLayout(size, tpl_.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool TReportRenderer::printPages(QPagedPaintDevice& device, int from, int to,
                                 const std::function<bool(int)>& step) const {
  from = std::max(0, from);
  to = std::min(pageCount() - 1, to);
  QPainter p;
  if (!p.begin(&device)) return false;
  // 600 dpi gives about 23.6 dots per mm.
  const double dotsPerMm = device.logicalDpiX() / 25.4;
  for (int page = from; page <= to; ++page) {
    // Each page after the first starts with newPage; a failure ends the painter and returns false.
    if (page > from && !device.newPage()) {
      p.end();
      return false;
    }
    paintPage(p, page, dotsPerMm);
    // step gets the count of pages done in this range, not the page index.
    if (step && !step(page - from + 1)) {
      p.end();
      return false;
    }
  }
  return p.end();
}

}  // namespace Reports
