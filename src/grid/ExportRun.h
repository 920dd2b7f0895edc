#pragma once
// An export as a window runs it, after the user chose the file: a grid too long for one Excel
// sheet is first explained (which rows go to which sheet, "Sheet t (2)" ...) and may be
// called off; then the wait window shows the rows written and has Cancel. A cancelled export
// leaves no file under the chosen name.
#include "grid/TableExport.h"

enum class TExportOutcome { Done, Cancelled, Failed };

// Failed: the reason in *error.
TExportOutcome ExportWithProgress(TExportFormat format, const QString& path, const TExportSource& source,
                                  const QString& title, QString* error);
