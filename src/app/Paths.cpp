/*
 * Works out where the program keeps its files and makes those folders. ProgramFolder uses the
 * executable's folder when a "portable" entry stands beside it, and otherwise a program folder
 * under the generic data location. Tests can override it, and the common data folder, through
 * file-scope strings. Folders made here get owner-only access, and file name parts are escaped so
 * they decode back exactly.
 */
#include "app/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString programFolderOverride;
QString commonDataFolderOverride;

}  // namespace

QString WithSlash(const QString& folder) {
  // An empty folder stays empty rather than becoming "/"; "/a" gives "/a/".
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
  return folder + QLatin1Char('/');
}

bool IsPortableInstall() {
  const QString exeFolder = QCoreApplication::applicationDirPath();
  return !exeFolder.isEmpty() && QFileInfo::exists(WithSlash(exeFolder) + QStringLiteral("portable"));
}

QString ProgramFolder() {
  if (!programFolderOverride.isEmpty()) return programFolderOverride;
  return ProgramFolderFor(WithSlash(QCoreApplication::applicationDirPath()));
}

QString ProgramFolderFor(const QString& exeFolder) {
  if (!exeFolder.isEmpty() && QFileInfo::exists(WithSlash(exeFolder) + QStringLiteral("portable")))
    return WithSlash(exeFolder);
  const QString data = WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
                       QStringLiteral("Trellisa/");
  CreateFolderPath(data);
  return data;
}

// Passing an empty string clears the override, since WithSlash keeps it empty.
void SetProgramFolderForTests(const QString& folder) { programFolderOverride = WithSlash(folder); }

QString CommonDataFolder() {
  if (!commonDataFolderOverride.isEmpty()) return commonDataFolderOverride;
  return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

void SetCommonDataFolderForTests(const QString& folder) { commonDataFolderOverride = WithSlash(folder); }

// This is built on CommonDataFolder, so the portable marker does not move it.
QString DataFolderPath() { return CommonDataFolder() + QStringLiteral("Trellisa/"); }

QString TempFilePath(const QString& dataFolder) { return dataFolder + QStringLiteral("Temp.bin"); }

namespace {

// The folders made for the program's files hold the user's settings, statements and designs:
// the user's alone.
void MakeOwnersOnly(const QString& folder) {
  // Read, write and search for the owner, nothing for anyone else.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

bool CreateFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  // mkdir makes a single level, so the parent must already exist.
  if (!QDir().mkdir(folder)) return false;
  MakeOwnersOnly(folder);
  return true;
}

bool CreateFolderPath(const QString& folder) {
  if (folder.isEmpty()) return false;
  // Folders that exist already keep their modes.
  QStringList missing;
  // Walks up from the target until a folder exists: with /a present, /a/b/c lists /a/b/c and /a/b,
  // and only those get owner-only modes after mkpath.
  for (QString dir = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo::exists(dir);
       dir = QFileInfo(dir).absolutePath())
    missing << dir;
  if (!QDir().mkpath(folder)) return false;
  for (const QString& dir : missing) MakeOwnersOnly(dir);
  return true;
}

QString DefaultSQLFolder() { return ProgramFolder() + QStringLiteral("SQLsave/"); }
QString LayoutsFolderPath() { return ProgramFolder() + QStringLiteral("Layouts/"); }
QString ReportsFolderPath() { return ProgramFolder() + QStringLiteral("Reports/"); }

QString FolderOfFile(const QString& filePath) {
  const QString path = QDir::fromNativeSeparators(filePath);
  // With no separator lastIndexOf gives -1 and the result is empty; "/x/f.sql" gives "/x/".
  return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString EncodeFileNamePart(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    // '%' is escaped too, so "a%2Fb" becomes "a%252Fb" and decodes back to "a%2Fb", not "a/b".
    if (c == u'%') out += QStringLiteral("%25");
    else if (c == u'/') out += QStringLiteral("%2F");
    else if (c == u'\\') out += QStringLiteral("%5C");
    else out += c;
  }
  return out;
}

QString DecodeFileNamePart(const QString& part) {
  QString out;
  out.reserve(part.size());
  for (qsizetype i = 0; i < part.size(); ++i) {
    const QStringView code = QStringView(part).mid(i, 3);
    // Codes match in either case, so "%2f" decodes too; near the end mid yields fewer than three
    // characters and nothing matches.
    if (code.compare(QStringLiteral("%25"), Qt::CaseInsensitive) == 0) out += u'%';
    else if (code.compare(QStringLiteral("%2F"), Qt::CaseInsensitive) == 0) out += u'/';
    else if (code.compare(QStringLiteral("%5C"), Qt::CaseInsensitive) == 0) out += u'\\';
    else {
      out += part[i];
      continue;
    }
    // Together with the loop's increment, this moves past all three characters of the code.
    i += 2;
  }
  return out;
}
