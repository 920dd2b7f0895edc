#pragma once
// The working folders and files. Every path is built by joining texts; folder paths end in
// "/".
#include <QString>

// The program folder: the folder of the running program when it may be written to (a
// portable install, as in the build tree), otherwise the per-user application data folder
// (created when missing).
QString ProgramFolder();
// Tests point the program folder at a temporary folder; an empty text restores the rule above.
void SetProgramFolderForTests(const QString& folder);

// The system's common application-data folder (the per-user data folder on Linux).
QString CommonDataFolder();
void SetCommonDataFolderForTests(const QString& folder);

// The program's data folder: CommonDataFolder() + "Trellisa/".
QString DataFolderPath();
// The scratch file in a data folder: dataFolder + "Temp.bin".
QString TempFilePath(const QString& dataFolder);
// Creates a folder with every missing parent; true when it exists afterwards.
bool CreateFolderPath(const QString& folder);

// Folders beside the program.
QString DefaultSQLFolder();   // ProgramFolder() + "SQLsave/" (the default of SQLFolder)
QString LayoutsFolderPath();  // ProgramFolder() + "Layouts/"
QString ReportsFolderPath();  // ProgramFolder() + "Reports/"

// A folder path with its trailing "/" ("" stays "").
QString WithSlash(const QString& folder);

// The folder part of a file path, with its trailing "/" ("" when the path has no folder).
QString FolderOfFile(const QString& filePath);
