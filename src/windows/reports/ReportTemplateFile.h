#pragma once

#include <QString>

namespace Reports {

// The blank template every new report starts from: "myEmptyReport.fr3" in the program folder.
// Writes the built-in one there when it is missing. Returns its path, or "" when it can
// neither be found nor written.
QString EnsureBlankTemplate(const QString& programFolder);

}  // namespace Reports
