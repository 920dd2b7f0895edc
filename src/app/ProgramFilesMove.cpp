/*
 * Moves the user's files from the executable's folder into the program folder at start-up.
 * MoveOldProgramFiles works out both folders and passes them to MoveProgramFiles. That function
 * walks the fixed list from ProgramFileNames and moves each item through MoveItem, which renames
 * it or falls back to CopyTree then RemoveTree. It sorts the names into moved and left over, then
 * repoints the stored SQLFolder setting through TRegistry. The resulting TProgramFilesMove builds
 * the one message the user sees.
 */
#include "app/ProgramFilesMove.h"

#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/RegistryKeys.h"
#include "app/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies a file or a folder with everything in it; false when anything failed.
bool CopyTree(const QString& from, const QString& to) {
  const QFileInfo info(from);
  // A single file is copied with QFile::copy, which does not replace an existing target, so
  // copying onto a file that is already there fails.
  if (!info.isDir()) return QFile::copy(from, to);
  if (!QDir().mkpath(to)) return false;
  const QDir dir(from);
  // Hidden and system entries are included and "." and ".." are left out, so the copy holds
  // everything the folder holds; the first failure stops the walk and is passed up.
  for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (!CopyTree(entry.filePath(), to + u'/' + entry.fileName())) return false;
  }
  return true;
}

bool RemoveTree(const QString& path) {
  return QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
}

bool MoveItem(const QString& from, const QString& to) {
  // A rename works within one file system; across file systems it fails and the copy path below
  // runs instead.
  if (QDir().rename(from, to)) return true;
  // Another file system: copy all, then remove the old one; a failed copy is taken back.
  if (!CopyTree(from, to)) {
    // The partial copy is removed so the target does not exist, and the next start finds the item
    // still in the old folder and tries the move again.
    RemoveTree(to);
    return false;
  }
  RemoveTree(from);
  return true;
}

QString Names(const QStringList& names) { return names.join(QStringLiteral(", ")); }

}  // namespace

QStringList ProgramFileNames() {
  return {QStringLiteral("SQLsave"),  QStringLiteral("Layouts"),      QStringLiteral("Reports"),
          QStringLiteral("Designs"),  QStringLiteral("Hide.bin"),     QStringLiteral("LogoPrint.bmp"),
          QStringLiteral("myEmptyReport.fr3")};
}

QString TProgramFilesMove::message(const QString& oldFolder, const QString& newFolder) const {
  if (moved.isEmpty()) return {};
  QString text = QStringLiteral("Trellisa keeps its files in \"%1\" now, no longer beside the program.")
                     .arg(QDir::toNativeSeparators(newFolder));
  if (!moved.isEmpty())
    text += QStringLiteral("\r\n\r\nMoved there from \"%1\": %2.").arg(QDir::toNativeSeparators(oldFolder), Names(moved));
  if (!leftOver.isEmpty())
    text += QStringLiteral("\r\n\r\nLeft in \"%1\" (the new folder has its own, or they could not be moved): %2.")
                .arg(QDir::toNativeSeparators(oldFolder), Names(leftOver));
  return text;
}

TProgramFilesMove MoveProgramFiles(const QString& oldFolder, const QString& newFolder) {
  TProgramFilesMove result;
  // Nothing is done when either folder is unknown or both name the same folder; they are compared
  // as QDir objects, not as raw text.
  if (oldFolder.isEmpty() || newFolder.isEmpty() || QDir(oldFolder) == QDir(newFolder)) return result;
  CreateFolderPath(newFolder);
  for (const QString& name : ProgramFileNames()) {
    const QString from = oldFolder + name;
    if (!QFileInfo::exists(from)) continue;
    const QString to = newFolder + name;
    // An item already present in the new folder is never overwritten: it counts as left over, as
    // does one whose move failed.
    if (!QFileInfo::exists(to) && MoveItem(from, to)) result.moved << name;
    else result.leftOver << name;
  }
  // The saved SQL folder setting follows its files.
  TRegistry reg;
  if (reg.KeyExists(RegOptionsKey) && reg.OpenKey(RegOptionsKey, false)) {
    const QString stored = reg.ReadString(QStringLiteral("SQLFolder"));
    const QString oldSql = oldFolder + QStringLiteral("SQLsave/");
    // The setting is rewritten only when it named the old SQLsave folder and that folder was
    // really moved; a custom SQLFolder elsewhere is left alone. Example: with oldFolder "/opt/x/",
    // a stored "/opt/x/SQLsave/" becomes newFolder + "SQLsave/".
    if (!stored.isEmpty() && QDir(stored) == QDir(oldSql) && result.moved.contains(QStringLiteral("SQLsave"))) {
      reg.WriteString(QStringLiteral("SQLFolder"), newFolder + QStringLiteral("SQLsave/"));
      result.sqlFolderSetting = true;
    }
  }
  return result;
}

void MoveOldProgramFiles() {
  if (IsPortableInstall()) return;
  QString oldFolder = QCoreApplication::applicationDirPath();
  if (oldFolder.isEmpty()) return;
  // applicationDirPath gives no trailing "/", so one is added to meet the rule that both folders
  // passed to MoveProgramFiles end in "/".
  if (!oldFolder.endsWith(u'/')) oldFolder += u'/';
  const QString newFolder = ProgramFolder();
  const TProgramFilesMove move = MoveProgramFiles(oldFolder, newFolder);
  // message() is empty when nothing was moved, so a start with nothing to move shows no window.
  if (const QString text = move.message(oldFolder, newFolder); !text.isEmpty()) ShowMessage(text);
}
