#pragma once
// File dialog rules shared by the real dialogs: the program writes its filters as
// "Description|*.ext|Description 2|*.e2" (pairs separated by "|"); the dialogs want
// "Description (*.ext);;Description 2 (*.e2)".
#include <QString>
#include <QStringList>

// The name filters of a filter text, one per pair. A description without a pattern after it
// is taken as its own pattern: ".sql" gives ".sql (*.sql)", "*.txt" gives "*.txt (*.txt)".
// Several patterns of one pair ("*.a;*.b") are joined with blanks. An empty filter gives
// "All files (*)".
QStringList QtNameFilters(const QString& filter);
inline QString QtFilterText(const QString& filter) { return QtNameFilters(filter).join(QStringLiteral(";;")); }

// The chosen file with the default extension added when the user typed a name without any
// extension ("report" -> "report.xls"). For an open dialog the extension is only added when
// the bare name does not exist and the name with the extension does.
enum class TFileDialogMode { Open, Save };
QString ApplyDefaultExt(const QString& path, const QString& defaultExt, TFileDialogMode mode);

// The folder a file dialog starts in: the given one, or the nearest folder above it that
// exists (the SQL objects folder, for one, is only made when something is saved in it); ""
// when none does.
QString ExistingStartFolder(const QString& folder);
// The folder a file dialog starts in when the command names none: the folder of the file last
// chosen in a file dialog of this run (as far as it still exists), else "" (the current folder).
QString FileDialogStartFolder(const QString& requested, const QString& lastChosenFile);
