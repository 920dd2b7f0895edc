/*
 * A modal preview dialog that shows a report's pages one at a time. It holds a toolbar, plus a
 * scroll area around a TReportPageView that does the painting. Navigation actions, the page spin
 * box and the zoom combo box all end in showPage or setZoomText. Those two update the view and
 * then resync the controls with their signals blocked, so the controls never call back into
 * themselves. Print and Export PDF send pages from the shared renderer to a printer or a PDF file,
 * and the step helper drives a cancellable wait window.
 */
#include "windows/reports/ui/frmReportPreview.h"

#include "app/Prompt.h"
#include "app/ui/Icons.h"
#include "windows/reports/ReportPdf.h"
#include "windows/reports/ReportRenderer.h"
#include "windows/reports/ui/ReportPageView.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace Reports {

namespace {
// The zoom box's items. The first two are fit modes that are recomputed on every resize; the rest
// are percentages that setZoomText parses like typed text.
const char* const kZooms[] = {"Page", "Width", "50 %", "75 %", "100 %", "150 %", "200 %", "400 %"};

// The wait window while pages go to a printer or a file: moved when the percentage changes.
bool step(TWait& wait, int done, int total) {
  // max(1, total) keeps a zero total from dividing by zero.
  const int percent = done * 100 / std::max(1, total);
  // Updates only when the whole percentage changes. With 300 pages, pages 1 and 2 both update (2
  // gives 0 % then 3 gives 1 %), while page 4 is still 1 % and is skipped.
  if (done == 1 || percent != (done - 1) * 100 / std::max(1, total))
    wait.setProgress(percent, QStringLiteral("Page %1 of %2").arg(done).arg(total));
  // The renderer and the PDF writer receive this as their callback, and false tells them to stop.
  return !wait.cancelRequested();
}
}

TfrmReportPreview::TfrmReportPreview(const TReportRenderer& renderer, const QString& reportName,
                                     TPrompter& prompter, QWidget* parent)
    : QDialog(parent), renderer_(renderer), reportName_(reportName), prompter_(prompter) {
  setWindowTitle(QStringLiteral("Preview - %1").arg(reportName));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setModal(true);

  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setIconSize(QSize(16, 16));
  acFirst = bar->addAction(ActionIcon("go-first"), QStringLiteral("First"));
  acPrior = bar->addAction(ActionIcon("go-previous"), QStringLiteral("Prior"));
  acNext = bar->addAction(ActionIcon("go-next"), QStringLiteral("Next"));
  acLast = bar->addAction(ActionIcon("go-last"), QStringLiteral("Last"));
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral(" Page "), bar));
  pageBox_ = new QSpinBox(bar);
  // The box counts pages from 1, while the view and showPage count from 0.
  pageBox_->setRange(1, renderer.pageCount());
  // Without keyboard tracking, valueChanged fires only when an edit is committed, so typing "12"
  // does not jump to page 1 first.
  pageBox_->setKeyboardTracking(false);
  pageBox_->setAccelerated(true);
  bar->addWidget(pageBox_);
  ofLabel_ = new QLabel(QStringLiteral(" of %1 ").arg(renderer.pageCount()), bar);
  bar->addWidget(ofLabel_);
  bar->addSeparator();
  bar->addWidget(new QLabel(QStringLiteral(" Zoom "), bar));
  zoomBox_ = new QComboBox(bar);
  zoomBox_->setEditable(true);
  // Typed text never becomes a new item; it only sets zoomMode_ through setZoomText, which then
  // writes the normalised text back.
  zoomBox_->setInsertPolicy(QComboBox::NoInsert);
  for (const char* z : kZooms) zoomBox_->addItem(QString::fromLatin1(z));
  zoomBox_->setMinimumContentsLength(6);
  bar->addWidget(zoomBox_);
  bar->addSeparator();
  acPrint = bar->addAction(ActionIcon("document-print"), QStringLiteral("Print"));
  acExportPdf = bar->addAction(ActionIcon("document-export"), QStringLiteral("Export PDF"));
  bar->addSeparator();
  QAction* acClose = bar->addAction(ActionIcon("window-close"), QStringLiteral("Close"));

  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignCenter);
  view_ = new TReportPageView(renderer, scroll_);
  scroll_->setWidget(view_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(scroll_, 1);

  connect(acFirst, &QAction::triggered, this, [this] { showPage(0); });
  // Prior and Next can go out of range only when disabled; updateControls disables them on the
  // first and last page.
  connect(acPrior, &QAction::triggered, this, [this] { showPage(page() - 1); });
  connect(acNext, &QAction::triggered, this, [this] { showPage(page() + 1); });
  connect(acLast, &QAction::triggered, this, [this] { showPage(renderer_.pageCount() - 1); });
  // Converts the 1-based box value back to a 0-based page.
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
  connect(zoomBox_, &QComboBox::textActivated, this, &TfrmReportPreview::setZoomText);
  // Handles typed zoom text. textActivated covers picking an item from the list.
  connect(zoomBox_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { setZoomText(zoomBox_->lineEdit()->text()); });
  connect(acPrint, &QAction::triggered, this, &TfrmReportPreview::print);
  connect(acExportPdf, &QAction::triggered, this, &TfrmReportPreview::exportPdf);
  connect(acClose, &QAction::triggered, this, &QDialog::accept);

  const std::pair<QAction*, QKeySequence> keys[] = {{acFirst, QKeySequence(Qt::CTRL | Qt::Key_Home)},
                                                    {acPrior, QKeySequence(Qt::Key_PageUp)},
                                                    {acNext, QKeySequence(Qt::Key_PageDown)},
                                                    {acLast, QKeySequence(Qt::CTRL | Qt::Key_End)},
                                                    {acPrint, QKeySequence(Qt::CTRL | Qt::Key_P)}};
  for (const auto& [action, key] : keys) {
    action->setShortcut(key);
    // WindowShortcut makes the keys work from any widget of the dialog, including the focused
    // scroll area.
    action->setShortcutContext(Qt::WindowShortcut);
  }

  resize(900, 760);
  scroll_->setFocus();
  // zoomMode_ starts as "Page", so the dialog opens fitted to the whole page. resizeEvent redoes
  // the fit whenever the dialog's size changes.
  applyZoom();
  updateControls();
}

TfrmReportPreview::~TfrmReportPreview() = default;

int TfrmReportPreview::page() const { return view_->page(); }

void TfrmReportPreview::showPage(int page) {
  view_->setPage(page);
  // A new page is shown from its top, whatever the previous page's scroll position was.
  scroll_->verticalScrollBar()->setValue(0);
  updateControls();
}

void TfrmReportPreview::updateControls() {
  // With one page, last is 0, so all four navigation actions are disabled.
  const int last = renderer_.pageCount() - 1;
  acFirst->setEnabled(page() > 0);
  acPrior->setEnabled(page() > 0);
  acNext->setEnabled(page() < last);
  acLast->setEnabled(page() < last);
  // Without the blocker, setValue would emit valueChanged and call showPage again from inside
  // showPage.
  const QSignalBlocker block(pageBox_);
  pageBox_->setValue(page() + 1);
}

void TfrmReportPreview::setZoomText(const QString& text) {
  const QString t = text.trimmed();
  // The fit modes are matched without regard to case, so "width" becomes "Width".
  if (t.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0) {
    zoomMode_ = QStringLiteral("Page");
  } else if (t.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0) {
    zoomMode_ = QStringLiteral("Width");
  } else {
    // A percentage may be typed with or without "%": "120 %" becomes 120, and "30" is clamped to
    // 50, giving "50 %". Text that is not a number leaves zoomMode_ unchanged, and applyZoom then
    // puts the current mode's text back into the box.
    QString digits = t;
    digits.remove(u'%');
    bool ok = false;
    const int percent = digits.trimmed().toInt(&ok);
    if (ok) zoomMode_ = QString::number(std::clamp(percent, 50, 400)) + QStringLiteral(" %");
  }
  applyZoom();
}

void TfrmReportPreview::applyZoom() {
  // The room without scroll bars; the whole page needs none.
  const QSize viewport = scroll_->maximumViewportSize() - QSize(2, 2);
  if (zoomMode_ == QLatin1String("Page"))
    view_->setZoom(view_->pageFitZoom(viewport));
  else if (zoomMode_ == QLatin1String("Width"))
    view_->setZoom(view_->widthFitZoom(viewport));
  else
    view_->setZoom(zoomMode_.section(u' ', 0, 0).toInt() / 100.0);
  // Blocked so that rewriting the edit text does not re-enter the zoom handlers.
  const QSignalBlocker block(zoomBox_);
  zoomBox_->setEditText(zoomMode_);
}

void TfrmReportPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Only the fit modes depend on the viewport size; a fixed percentage stays as it is.
  if (zoomMode_ == QLatin1String("Page") || zoomMode_ == QLatin1String("Width")) applyZoom();
}

bool TfrmReportPreview::printTo(QPrinter& printer, int from, int to) {
  // The wait object lives until printTo returns.
  std::unique_ptr<TWait> wait = prompter_.wait();
  // from and to are 0-based and inclusive, so 2..4 gives a total of 3 for the progress text.
  const int total = to - from + 1;
  return renderer_.printPages(printer, from, to, [&](int done) { return step(*wait, done, total); });
}

void TfrmReportPreview::print() {
  QPrinter printer(QPrinter::HighResolution);
  renderer_.setupDevice(printer);
  printer.setFullPage(true);
  printer.setDocName(reportName_);
  // The dialog starts out offering every page, numbered from 1.
  printer.setFromTo(1, renderer_.pageCount());
  QPrintDialog dlg(&printer, this);
  dlg.setMinMax(1, renderer_.pageCount());
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dlg.exec() != QDialog::Accepted) return;
  // Printing all pages is the default when the range is neither a page range nor the current page.
  int from = 0, to = renderer_.pageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange) {
    // Converts the dialog's 1-based range to 0-based and clamps it to the report. With 5 pages,
    // 3..7 becomes 2..4, and a To below From is raised to From.
    from = std::max(1, printer.fromPage()) - 1;
    to = std::min(renderer_.pageCount(), std::max(printer.toPage(), printer.fromPage())) - 1;
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    // The current page is the one on screen in the view.
    from = to = page();
  }
  printTo(printer, from, to);
}

void TfrmReportPreview::exportPdf() {
  TFileRequest request;
  request.title = QStringLiteral("Export PDF");
  request.defaultExt = QStringLiteral("pdf");
  request.filter = QStringLiteral("PDF files (pdf)|*.pdf");
  request.proposedName = ProposedPdfName(reportName_);
  request.startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = prompter_.saveFile(request);
  // An empty path means the save-file request was cancelled, and nothing is written.
  if (path.isEmpty()) return;
  std::unique_ptr<TWait> wait = prompter_.wait();
  // The progress total counts every page, because the PDF writer is given the whole renderer.
  const int total = renderer_.pageCount();
  QString error;
  const bool ok =
      WriteReportPdf(renderer_, path, reportName_, &error, [&](int done) { return step(*wait, done, total); });
  // The wait object is destroyed before any error message is shown.
  wait.reset();
  // A false result with an empty error text shows no message.
  if (!ok && !error.isEmpty()) prompter_.message(error, TMsgKind::Error);
}

}  // namespace Reports
