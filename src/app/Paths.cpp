#include "app/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString programFolderOverride;
QString commonDataFolderOverride;

}  // namespace

QString WithSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

QString ProgramFolder() {
  if (!programFolderOverride.isEmpty()) return programFolderOverride;
  const QString exeFolder = QCoreApplication::applicationDirPath();
  if (!exeFolder.isEmpty() && QFileInfo(exeFolder).isWritable()) return WithSlash(exeFolder);
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
  return WithSlash(data);
}

void SetProgramFolderForTests(const QString& folder) { programFolderOverride = WithSlash(folder); }

QString CommonDataFolder() {
  if (!commonDataFolderOverride.isEmpty()) return commonDataFolderOverride;
  return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void SetCommonDataFolderForTests(const QString& folder) { commonDataFolderOverride = WithSlash(folder); }

QString DataFolderPath() { return CommonDataFolder() + QStringLiteral("Trellisa/"); }

QString TempFilePath(const QString& dataFolder) { return dataFolder + QStringLiteral("Temp.bin"); }

bool CreateFolderPath(const QString& folder) { return !folder.isEmpty() && QDir().mkpath(folder); }

QString DefaultSQLFolder() { return ProgramFolder() + QStringLiteral("SQLsave/"); }
QString LayoutsFolderPath() { return ProgramFolder() + QStringLiteral("Layouts/"); }
QString ReportsFolderPath() { return ProgramFolder() + QStringLiteral("Reports/"); }

QString FolderOfFile(const QString& filePath) {
  const QString path = QDir::fromNativeSeparators(filePath);
  return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}
