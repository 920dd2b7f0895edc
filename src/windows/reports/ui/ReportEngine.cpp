#include "windows/reports/ui/ReportEngine.h"

#include "app/Prompt.h"

// Placeholders until the report engine's windows are built.
namespace Reports {

void DesignReport(QWidget*, const QString&, const QString&, const TReportData&, TPrompter& prompter) {
  prompter.message("The report designer is not available yet.");
}

void PreviewReport(QWidget*, const QString&, const QString&, const TReportData&, TPrompter& prompter) {
  prompter.message("The report preview is not available yet.");
}

}  // namespace Reports
