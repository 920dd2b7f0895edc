#include "windows/reports/ReportTemplateFile.h"

#include <QFileInfo>

namespace Reports {

// Placeholder until the report engine's templates are built: finds an existing blank template.
QString EnsureBlankTemplate(const QString& programFolder) {
  const QString path = programFolder + "/myEmptyReport.fr3";
  return QFileInfo::exists(path) ? path : QString();
}

}  // namespace Reports
