/*
 * Writes a renderer's pages to a PDF through TAtomicFile and commits only when every requested
 * page was painted. A stop or a failure therefore never replaces an existing file.
 */
#include "windows/reports/ReportPdf.h"

#include "app/AtomicFile.h"
#include "windows/reports/ReportRenderer.h"

#include <QPdfWriter>

namespace Reports {

bool WriteReportPdf(const TReportRenderer& renderer, const QString& path, const QString& title, QString* error,
                    const std::function<bool(int)>& step, int from, int to) {
  if (error) error->clear();
  TAtomicFile file(path);
  if (!file.open()) {
    if (error) *error = file.errorText();
    return false;
  }
  // stopped tells a stop asked for by step apart from a failed print; a stop returns false with
  // the error left cleared.
  bool stopped = false;
  {
    QPdfWriter pdf(&file.device());
    pdf.setResolution(600);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Trellisa"));
    renderer.setupDevice(pdf);
    const bool done = renderer.printPages(pdf, from, to < 0 ? renderer.pageCount() - 1 : to, [&](int n) {
      if (step && !step(n)) stopped = true;
      return !stopped;
    });
    if (!done && !stopped) {
      if (error) *error = QStringLiteral("Can't write the file \"%1\": the PDF could not be made").arg(path);
      return false;
    }
  }
  // The writer's block has ended here, so the PDF is finished before any commit.
  if (stopped) return false;
  if (!file.commit()) {
    if (error) *error = file.errorText();
    return false;
  }
  return true;
}

QString ProposedPdfName(const QString& reportName) { return reportName + QStringLiteral(".pdf"); }

}  // namespace Reports
