/*
 * Runs the design and preview commands for a report node inside RunGuarded. Run first checks the
 * template, refusing or locating the blank one. It then prepares and opens the report's query and
 * copies the blank in if the template is still missing. The rows go to the engine call held by
 * ReportEngineCalls, and the run-after SQL follows.
 */
#include "windows/reports/ui/ReportCommands.h"

#include "app/Paths.h"
#include "app/Prompt.h"
#include "db/MyQuery.h"
#include "tree/Nodes.h"
#include "tree/TreeDispatch.h"
#include "windows/reports/ReportRun.h"
#include "windows/reports/ReportTemplateFile.h"
#include "windows/reports/ui/ReportEngine.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kNoTemplate = QStringLiteral("ERROR!\r\n\r\nCan't find report template!");
const QString kNoReportFile = QStringLiteral("ERROR!\r\n\r\nCan't find report file!");

enum class TEngineWindow { Designer, Preview };

// The blank template, "" (after the message) when there is none to copy.
QString BlankTemplate() {
  const QString blank = Reports::EnsureBlankTemplate(ProgramFolder());
  if (blank.isEmpty()) ShowError(kNoTemplate);
  return blank;
}

void Run(QWidget* parent, TReportNode& node, TEngineWindow window, TMissingTemplate missing) {
  RunGuarded([&] {
    // The template is looked at before anything is asked or sent.
    QString blank;
    // The blank template's path is settled before any query is prepared, so a missing blank stops
    // the command before SQL runs.
    if (!QFileInfo::exists(node.FrfFile)) {
      if (missing == TMissingTemplate::Refuse) {
        ShowError(kNoReportFile);
        return;
      }
      blank = BlankTemplate();
      if (blank.isEmpty()) return;
    }
    const std::optional<TReportQuery> prepared = PrepareReportQuery(node);
    if (!prepared) return;
    // The run-after SQL follows once the rows have been used, also when showing them failed.
    TRunAfterGuard after(*prepared);
    const std::unique_ptr<TMyQuery> query = OpenReportQuery(*prepared);
    // The copy comes after the query is opened and only if the file is still missing; QFile::copy
    // does not overwrite an existing file.
    if (!blank.isEmpty() && !QFileInfo::exists(node.FrfFile) && !QFile::copy(blank, node.FrfFile)) {
      ShowError(kNoTemplate);
      return;
    }
    const QString templateFile = node.FrfFile;
    const QString name = node.Name;
    const TQueryReportData data(*query);
    const TReportEngineCalls& engine = ReportEngineCalls();
    if (window == TEngineWindow::Designer) engine.design(parent, templateFile, name, data, prompter());
    else engine.preview(parent, templateFile, name, data, prompter());
    // An early return or throw above leaves the run-after SQL to TRunAfterGuard; this is the
    // normal path.
    after.run();
  });
}

}  // namespace

TReportEngineCalls& ReportEngineCalls() {
  // A function-local static, so calls a test puts in design or preview stay for every later
  // command.
  static TReportEngineCalls calls{&Reports::DesignReport, &Reports::PreviewReport};
  return calls;
}

void DesignReportNode(QWidget* parent, TReportNode& node) {
  Run(parent, node, TEngineWindow::Designer, TMissingTemplate::CopyBlank);
}

void ExecuteReportNode(QWidget* parent, TReportNode& node, TMissingTemplate missing) {
  Run(parent, node, TEngineWindow::Preview, missing);
}
