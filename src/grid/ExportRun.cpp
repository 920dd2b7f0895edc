/*
 * Runs an export behind the wait window. For Excel, a non-empty split notice is asked first, and
 * any answer but OK ends the export before a file is written. The progress callback checks Cancel
 * and moves the bar by whole percents. The outcome separates a user cancel from a failure.
 */
#include "grid/ExportRun.h"

#include "app/Prompt.h"
#include "grid/XlsWriter.h"

TExportOutcome ExportWithProgress(TExportFormat format, const QString& path, const TExportSource& source,
                                  const QString& title, QString* error) {
  const int rows = source.rowCount();
  if (format == TExportFormat::Excel) {
    const QString notice = TXlsWriter::splitNotice(rows, title);
    if (!notice.isEmpty() && prompter().question(notice, TQuestionButtons::OkCancel) != TAnswer::Ok)
      return TExportOutcome::Cancelled;
  }
  std::unique_ptr<TWait> wait = prompter().wait(QStringLiteral("Exporting..."));
  bool cancelled = false;
  int shownPercent = -1;
  const TExportProgress progress = [&](int done) {
    if (wait->cancelRequested()) {
      cancelled = true;
      return false;
    }
    // The bar moves by whole percents: at most a hundred repaints, however long the grid.
    const int percent = rows > 0 ? int(qint64(done) * 100 / rows) : 100;
    if (percent != shownPercent) {
      shownPercent = percent;
      wait->setProgress(percent, QStringLiteral("%1 of %2 rows").arg(done).arg(rows));
    }
    // The callback returns false only after Cancel was pressed.
    return true;
  };
  QString reason;
  const bool ok = ExportToFile(format, path, source, title, &reason, progress);
  if (ok) return TExportOutcome::Done;
  // Checked after ok, so an export that finished despite a late Cancel counts as Done.
  if (cancelled) return TExportOutcome::Cancelled;
  // error may be null; the reason is then dropped.
  if (error) *error = reason;
  return TExportOutcome::Failed;
}
