#pragma once
// The one-time move of the user's files from the executable's folder (where earlier versions
// kept them) into the program folder (Paths.h), at start-up.
#include <QString>
#include <QStringList>

struct TProgramFilesMove {
  QStringList moved;     // names moved (e.g. "SQLsave", "Hide.bin")
  QStringList leftOver;  // names that stayed in the old folder (already present in the new one, or not movable)
  bool sqlFolderSetting = false;  // the stored SQLFolder pointed into the old folder and was changed

  // The message for the user when anything was moved ("" otherwise: items left over are told
  // once, together with the move).
  QString message(const QString& oldFolder, const QString& newFolder) const;
};

// The names that are moved: the inactivity table, the page-header picture, the report
// template, and the SQL objects, layouts, reports and designs folders.
QStringList ProgramFileNames();

// Moves every item of ProgramFileNames() that exists in oldFolder and not in newFolder (a
// folder with all it holds; copied and then removed when a rename across file systems is not
// possible; the old copy is removed only once the new one is complete). The stored SQLFolder
// setting is pointed at the new folder when it named the old one's "SQLsave/". Both folders
// end in "/".
TProgramFilesMove MoveProgramFiles(const QString& oldFolder, const QString& newFolder);

// At start-up: MoveProgramFiles from the executable's folder into ProgramFolder() unless the
// install is portable or the two are the same, and tells the user what was moved.
void MoveOldProgramFiles();
