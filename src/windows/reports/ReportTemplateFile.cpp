/*
 * Keeps the blank template in the program folder and sets unreadable templates aside.
 * EnsureBlankTemplate writes the built-in blank only when no file is there. BlankTemplate reads
 * that file and falls back to the built-in one. ReplaceWithBlankTemplate renames the old file to
 * its ".unreadable" path before writing and moves it back when the write fails.
 */
#include "windows/reports/ReportTemplateFile.h"

#include "windows/reports/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Reports {

QString EnsureBlankTemplate(const QString& programFolder) {
  const QString path = QDir(programFolder).filePath(QStringLiteral("myEmptyReport.fr3"));
  // An existing file is returned as it is, without reading it.
  if (QFileInfo::exists(path)) return path;
  return TReportTemplate::blank().save(path, nullptr) ? path : QString();
}

TReportTemplate BlankTemplate(const QString& programFolder) {
  TReportTemplate t;
  const QString path = QDir(programFolder).filePath(QStringLiteral("myEmptyReport.fr3"));
  if (TReportTemplate::load(path, t, nullptr)) return t;
  return TReportTemplate::blank();
}

QString UnreadableTemplatePath(const QString& path) { return path + QStringLiteral(".unreadable"); }

bool ReplaceWithBlankTemplate(const QString& path, const TReportTemplate& blank, QString* error) {
  const QString aside = UnreadableTemplatePath(path);
  if (QFile::exists(path)) {
    if (QFile::exists(aside) && !QFile::remove(aside)) {
      if (error) *error = QStringLiteral("Can't replace the file \"%1\"").arg(aside);
      return false;
    }
    if (!QFile::rename(path, aside)) {
      if (error) *error = QStringLiteral("Can't rename \"%1\" to \"%2\"").arg(path, aside);
      return false;
    }
  }
  if (!blank.save(path, error)) {
    // The old file is moved back only when the failed save left nothing at path; that rename's
    // result is not checked.
    if (QFile::exists(aside) && !QFile::exists(path)) QFile::rename(aside, path);
    return false;
  }
  return true;
}

}  // namespace Reports
