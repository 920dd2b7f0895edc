/*
 * Converts filter texts written as description|pattern pairs into the name filters that file
 * dialogs use, adds a default extension to a chosen name, and finds a start folder that exists.
 * patternFor turns a bare extension into a wildcard, and joinPatterns joins the
 * semicolon-separated patterns of one pair with blanks.
 */
#include "dialogs/FileFilter.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString patternFor(const QString& item) {
  QString p = item.trimmed();
  // ".sql" becomes "*.sql"; any other item, "*.txt" for one, is only trimmed.
  if (p.startsWith(QLatin1Char('.'))) return QLatin1Char('*') + p;
  return p;
}

QString joinPatterns(const QString& patterns) {
  QStringList parts;
  for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) parts << patternFor(p);
  return parts.join(QLatin1Char(' '));
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
  QStringList out;
  const QStringList items = filter.split(QLatin1Char('|'));
  // Items are read two at a time. With an odd count the last description has no pattern and serves
  // as its own, so "a|*.a|.b" gives "a (*.a)" and ".b (*.b)".
  for (qsizetype i = 0; i < items.size(); i += 2) {
    const QString description = items.at(i).trimmed();
    const QString patterns = i + 1 < items.size() ? items.at(i + 1) : description;
    const QString joined = joinPatterns(patterns);
    if (description.isEmpty() && joined.isEmpty()) continue;
    // The dialogs read the patterns from the last parentheses of each filter.
    out << QStringLiteral("%1 (%2)").arg(description.isEmpty() ? joined : description,
                                         joined.isEmpty() ? QStringLiteral("*") : joined);
  }
  if (out.isEmpty()) out << QStringLiteral("All files (*)");
  return out;
}

QString ApplyDefaultExt(const QString& path, const QString& defaultExt, TFileDialogMode mode) {
  QString ext = defaultExt.trimmed();
  while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (path.isEmpty() || ext.isEmpty()) return path;
  const QFileInfo info(path);
  // Any dot in the file name counts as an extension, so "v1.2" is returned unchanged.
  if (info.fileName().isEmpty() || info.fileName().contains(QLatin1Char('.'))) return path;
  const QString withExt = path + QLatin1Char('.') + ext;
  if (mode == TFileDialogMode::Save) return withExt;
  // For an open dialog the typed name is kept unless only the extended name exists.
  return !info.exists() && QFileInfo::exists(withExt) ? withExt : path;
}

QString FileDialogStartFolder(const QString& requested, const QString& lastChosenFile) {
  if (!requested.isEmpty()) return ExistingStartFolder(requested);
  if (lastChosenFile.isEmpty()) return {};
  return ExistingStartFolder(QFileInfo(lastChosenFile).path());
}

QString ExistingStartFolder(const QString& folder) {
  QString path = QDir::cleanPath(folder);
  // Walks up one parent at a time until a directory is found. When path() returns the same text,
  // the top was reached without finding a directory, and the result is empty.
  while (!path.isEmpty() && !QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) return {};
    path = parent;
  }
  return path;
}
