#pragma once

#include <QString>

class QWidget;
class TPrompter;
class TReportData;

// The two windows of the report engine, both modal so that nothing they show goes away under
// them. Each reads the template file itself; a damaged or foreign file is told through the
// prompter (naming the file and the reason) and nothing opens.
namespace Reports {

// The layout designer on templateFile, with the data's columns to place. Saving writes the file.
void DesignReport(QWidget* parent, const QString& templateFile, const QString& reportName,
                  const TReportData& data, TPrompter& prompter);

// The preview of the report (pages, zoom, print, PDF export).
void PreviewReport(QWidget* parent, const QString& templateFile, const QString& reportName,
                   const TReportData& data, TPrompter& prompter);

}  // namespace Reports
