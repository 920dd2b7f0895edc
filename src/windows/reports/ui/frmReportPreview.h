#pragma once
// The report's preview (modal): one page at a time with First, Prior, Next, Last, the page box
// "of N", the zoom (whole page, page width, 50 to 400 %), Print (the system's print dialog, with
// a page range) and Export PDF. Only the page in sight is painted; the rows stay in the query.
#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class TPrompter;

namespace Reports {

class TReportPageView;
class TReportRenderer;

class TfrmReportPreview : public QDialog {
  Q_OBJECT
public:
  TfrmReportPreview(const TReportRenderer& renderer, const QString& reportName, TPrompter& prompter,
                    QWidget* parent = nullptr);
  ~TfrmReportPreview() override;

  int page() const;  // from 0
  void showPage(int page);
  // "Page", "Width" or a percentage from 50 to 400.
  void setZoomText(const QString& text);
  TReportPageView* pageView() const { return view_; }

  // Export PDF: asks the file through the prompter and writes every page.
  void exportPdf();
  // Prints pages from..to (from 0) on a printer already set up; false when stopped or failed.
  bool printTo(QPrinter& printer, int from, int to);

  QAction* acFirst = nullptr;
  QAction* acPrior = nullptr;
  QAction* acNext = nullptr;
  QAction* acLast = nullptr;
  QAction* acPrint = nullptr;
  QAction* acExportPdf = nullptr;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void print();
  void applyZoom();
  void updateControls();

  const TReportRenderer& renderer_;
  QString reportName_;
  TPrompter& prompter_;
  QScrollArea* scroll_ = nullptr;
  TReportPageView* view_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QLabel* ofLabel_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QString zoomMode_ = QStringLiteral("Page");
};

}  // namespace Reports
