// The whole design as a picture (PNG or SVG) and on paper (A4, fitted, with a preview).
#include "app/Prompt.h"
#include "designer/ui/DesignTableItem.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/frmDBDesigner.h"

#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>

QRectF TfrmDBDesigner::designRect() const {
  QRectF r;
  // Union of every visible item's scene bounds except the link drag line.
  for (QGraphicsItem* i : scene->items())
    if (i != dragLine_ && i->isVisible()) r = r.united(i->sceneBoundingRect());
  // An empty rect stays empty, so callers can tell there is nothing to draw; otherwise a 10-unit
  // margin is added on each side.
  return r.isEmpty() ? r : r.adjusted(-10, -10, 10, 10);
}

namespace {

// Paints the design. The tables paint themselves rather than their screen pictures, so that an
// SVG holds their texts as text and paper gets the printer's resolution.
void Render(QGraphicsScene* scene, QPainter& painter, const QRectF& target, const QRectF& source) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QList<QGraphicsItem*> cached;
  // Caching is switched off while rendering so that each item paints afresh onto this painter,
  // then DeviceCoordinateCache is set again afterwards.
  for (QGraphicsItem* i : scene->items())
    if (i->cacheMode() != QGraphicsItem::NoCache) {
      cached << i;
      i->setCacheMode(QGraphicsItem::NoCache);
    }
  // KeepAspectRatio scales the source into the target without distortion.
  scene->render(&painter, target, source, Qt::KeepAspectRatio);
  for (QGraphicsItem* i : cached) i->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

}  // namespace

bool TfrmDBDesigner::exportPicture(const QString& fileName, QString* error) {
  const QRectF source = designRect();
  if (source.isEmpty()) {
    if (error) *error = QStringLiteral("The design has no tables.");
    return false;
  }
  // The drag line is hidden so it cannot appear in the picture, although designRect already leaves
  // it out.
  if (dragLine_) dragLine_->hide();
  // The suffix alone picks the format, and any name not ending in .svg is saved as PNG.
  if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
    QSvgGenerator svg;
    svg.setFileName(fileName);
    // Size and view box both equal the source size, so one scene unit is one SVG unit.
    svg.setSize(source.size().toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
    svg.setTitle(design_.Name);
    QPainter painter;
    if (!painter.begin(&svg)) {
      if (error) *error = QStringLiteral("Can't write ") + fileName;
      return false;
    }
    painter.fillRect(QRectF(QPointF(0, 0), source.size()), Qt::white);
    Render(scene, painter, QRectF(QPointF(0, 0), source.size()), source);
    painter.end();
    // The result of end() is not checked, so the file's existence serves as the test of the write.
    if (!QFileInfo::exists(fileName)) {
      if (error) *error = QStringLiteral("Can't write ") + fileName;
      return false;
    }
    return true;
  }
  // The image is one pixel per scene unit; items spanning 800x600 give an 820x620 picture once
  // designRect's margins are added.
  QImage image(source.size().toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Render(scene, painter, QRectF(image.rect()), source);
  painter.end();
  if (!image.save(fileName, "PNG")) {
    if (error) *error = QStringLiteral("Can't write ") + fileName;
    return false;
  }
  return true;
}

void TfrmDBDesigner::acExportPictureExecute() {
  TFileRequest request;
  request.title = QStringLiteral("Export picture");
  request.defaultExt = QStringLiteral("png");
  request.filter = QStringLiteral("PNG picture (*.png)|*.png|SVG picture (*.svg)|*.svg");
  request.proposedName = design_.Name + QStringLiteral(".png");
  const QString file = prompter().saveFile(request);
  if (file.isEmpty()) return;
  QString error;
  if (!exportPicture(file, &error)) ShowError(QStringLiteral("Error!\r\n\r\n") + error);
}

void TfrmDBDesigner::printTo(QPrinter& printer) {
  const QRectF source = designRect();
  QPainter painter;
  if (!painter.begin(&printer)) return;
  if (!source.isEmpty()) {
    // The page's paintable area in device pixels at the printer's resolution; Render fits the
    // design into it, keeping the aspect ratio.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    Render(scene, painter, QRectF(QPointF(0, 0), page.size()), source);
  }
  painter.end();
}

void TfrmDBDesigner::acPrintExecute() {
  QPrinter printer(QPrinter::HighResolution);
  const QRectF source = designRect();
  // The orientation follows the design's shape (wider than tall prints landscape), with 10 mm
  // margins.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                    source.width() > source.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(QStringLiteral("Print preview - ") + windowTitle());
  preview.resize(900, 700);
  // The preview asks for pages through printTo each time it redraws.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printTo(*p); });
  RunDesignerDialog(preview);
}
