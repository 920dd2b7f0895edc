/*
 * Opens the report engine's two modal windows on a template file. DesignReport reads the file
 * through loadForDesign, which can swap a damaged file for the blank template before the designer
 * opens. PreviewReport shows a load failure through the prompter and opens nothing. Each window
 * runs with exec, so the template and data on the calling frame live until it closes.
 */
#include "windows/reports/ui/ReportEngine.h"

#include "app/Paths.h"
#include "app/Prompt.h"
#include "windows/reports/ReportData.h"
#include "windows/reports/ReportRenderer.h"
#include "windows/reports/ReportTemplate.h"
#include "windows/reports/ReportTemplateFile.h"
#include "windows/reports/ui/frmReportDesign.h"
#include "windows/reports/ui/frmReportPreview.h"

namespace Reports {

namespace {

// Reads the template; on failure Design offers to start again from the blank one.
bool loadForDesign(const QString& file, TReportTemplate& tpl, TPrompter& prompter) {
  QString reason;
  // On failure load leaves the cause in reason, which the question quotes.
  if (TReportTemplate::load(file, tpl, &reason)) return true;
  const QString question = UnreadableTemplateMessage(file, reason) +
                           QStringLiteral("\r\n\r\nStart again from the blank template? The file is kept as "
                                          "\"%1\".")
                               .arg(UnreadableTemplatePath(file));
  // Any answer but Yes, including closing the question, opens nothing.
  if (prompter.question(question, TQuestionButtons::YesNo) != TAnswer::Yes) return false;
  const TReportTemplate blank = BlankTemplate(ProgramFolder());
  QString error;
  // The blank template goes to disk before the designer opens; if that write fails, its error is
  // shown and the designer stays closed.
  if (!ReplaceWithBlankTemplate(file, blank, &error)) {
    prompter.message(error, TMsgKind::Error);
    return false;
  }
  // tpl only takes the blank after the file holds it, so the designer starts from what is on disk.
  tpl = blank;
  return true;
}

}  // namespace

void DesignReport(QWidget* parent, const QString& templateFile, const QString& reportName, const TReportData& data,
                  TPrompter& prompter) {
  TReportTemplate tpl;
  if (!loadForDesign(templateFile, tpl, prompter)) return;
  TfrmReportDesign designer(tpl, templateFile, reportName, data, prompter, parent);
  designer.exec();
}

void PreviewReport(QWidget* parent, const QString& templateFile, const QString& reportName, const TReportData& data,
                   TPrompter& prompter) {
  TReportTemplate tpl;
  QString reason;
  if (!TReportTemplate::load(templateFile, tpl, &reason)) {
    prompter.message(UnreadableTemplateMessage(templateFile, reason), TMsgKind::Error);
    return;
  }
  // tpl and data stay alive on this frame until the preview's exec returns.
  const TReportRenderer renderer(tpl, data, reportName);
  TfrmReportPreview preview(renderer, reportName, prompter, parent);
  preview.exec();
}

}  // namespace Reports
