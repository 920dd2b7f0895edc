#pragma once
// Design report and Execute report: the report's saved SQL is run (ReportRun.h), its rows
// handed to the report engine's designer or preview on the report's template, and the
// run-after SQL sent once the engine's window has closed.
#include "windows/reports/ReportData.h"

#include <QString>

#include <functional>

class QWidget;
class TPrompter;
class TReportNode;

// The two windows of the report engine. Tests replace them to see what would be shown.
struct TReportEngineCalls {
  using TCall = std::function<void(QWidget* parent, const QString& templateFile, const QString& reportName,
                                   const TReportData& data, TPrompter& prompter)>;
  TCall design;
  TCall preview;
};
// The calls in use (the engine's own unless a test set others).
TReportEngineCalls& ReportEngineCalls();

// What to do when the report has no template file yet.
enum class TMissingTemplate {
  CopyBlank,  // copy the blank template to it (Design; Execute from the report's window)
  Refuse,     // "ERROR!\r\n\r\nCan't find report file!" (Execute from the tree)
};

// Design report: the designer on the report's template (the blank template copied to it when
// missing). Messages and errors are shown; nothing is thrown.
void DesignReportNode(QWidget* parent, TReportNode& node);
// Execute report: the preview of the report.
void ExecuteReportNode(QWidget* parent, TReportNode& node, TMissingTemplate missing);
