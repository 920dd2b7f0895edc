#pragma once
// The working folders and files. Every path is built by joining texts; folder paths end in
// "/".
#include <QString>

// The program folder, where saved SQL, layouts, reports and the inactivity table live: the
// per-user data folder "$XDG_DATA_HOME/Trellisa/" (created when missing), or, for a portable
// install (a file named "portable" beside the executable), the executable's folder. Deleting
// a build tree or a fresh clone never takes the user's files with it.
QString ProgramFolder();
// True when a file "portable" stands beside the running executable.
bool IsPortableInstall();
// The rule above for an executable in exeFolder (ending in "/").
QString ProgramFolderFor(const QString& exeFolder);
// Tests point the program folder at a temporary folder; an empty text restores the rule above.
void SetProgramFolderForTests(const QString& folder);

// The system's common application-data folder (the per-user data folder on Linux).
QString CommonDataFolder();
void SetCommonDataFolderForTests(const QString& folder);

// The program's data folder: CommonDataFolder() + "Trellisa/".
QString DataFolderPath();
// The scratch file in a data folder: dataFolder + "Temp.bin".
QString TempFilePath(const QString& dataFolder);
// Creates a folder with every missing parent, each new one readable by the user alone; true
// when it exists afterwards.
bool CreateFolderPath(const QString& folder);
// Creates one folder (its parent must exist), readable by the user alone; true when it exists
// afterwards.
bool CreateFolder(const QString& folder);

// Folders beside the program.
QString DefaultSQLFolder();   // ProgramFolder() + "SQLsave/" (the default of SQLFolder)
QString LayoutsFolderPath();  // ProgramFolder() + "Layouts/"
QString ReportsFolderPath();  // ProgramFolder() + "Reports/"

// A folder path with its trailing "/" ("" stays "").
QString WithSlash(const QString& folder);

// The folder part of a file path, with its trailing "/" ("" when the path has no folder).
QString FolderOfFile(const QString& filePath);

// A name as a part of a file name, reversibly: "%" becomes "%25", "/" "%2F" and "\\" "%5C"
// (a database called "a/b" keeps its saved SQL in "server.a%2Fb.sql.name.sql"). Names without
// these characters are left as they are.
QString EncodeFileNamePart(const QString& name);
QString DecodeFileNamePart(const QString& part);
