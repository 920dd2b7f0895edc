#pragma once

#include <QString>

namespace Reports {

class TReportTemplate;

// The blank template every new report starts from: "myEmptyReport.fr3" in the program folder.
// Writes the built-in one there when it is missing. Returns its path, or "" when it can
// neither be found nor written.
QString EnsureBlankTemplate(const QString& programFolder);

// The blank template to start a report from: the program folder's when it reads, else the
// built-in one.
TReportTemplate BlankTemplate(const QString& programFolder);

// path + ".unreadable": where an unreadable template is kept when the report starts afresh.
QString UnreadableTemplatePath(const QString& path);

// Puts an unreadable template aside (renamed to UnreadableTemplatePath, replacing an older one
// kept there) and writes the blank template in its place. When the blank one cannot be written
// the old file comes back. False with the error text.
bool ReplaceWithBlankTemplate(const QString& path, const TReportTemplate& blank, QString* error);

}  // namespace Reports
