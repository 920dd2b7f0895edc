#pragma once
// The files of a report and the commands on report items of the tree.
//
// The report N of the database whose "reports" folder has the path R (server.database.reports)
// lives in the reports folder (Settings().ReportsFolder) under the base B = R + "." + N + "."
// (R encoded as a file name part, see EncodeFileNamePart); names may hold dots (q1.v2):
//   B + "rpt"       marker, an INI file: [GLOBAL] Created=<date and time>   (New report)
//   B + "sql"       the report SQL, lines ended by CR LF, UTF-8              (Assign query, Save)
//   B + "sqlafter"  the SQL run after the report, the same form             (Save)
//   B + "param"     the parameter table (ReportParams.h)                    (Save)
//   B + "fr3"       the layout template                                     (the designer)
// Deleting a report renames its files to + ".deleted" (the parameter file stays).
#include <QString>

class TMainState;
class TReportNode;
class TTreeItem;

namespace ReportFiles {

// reportsFolder + R + "." + name + ".".
QString Base(const QString& reportsFolder, const QString& folderPath, const QString& name);
// Not empty and none of \ / : * ? " < > |.
bool IsValidName(const QString& name);
// Points SqlFile, SqlAfterFile, ReportFile, FrfFile and ParamFile at base + their extension.
void SetFiles(TReportNode& node, const QString& base);
// The node's base (its ReportFile without "rpt").
QString BaseOf(const TReportNode& node);

}  // namespace ReportFiles

// "New report" on a reports folder item: asks the name ("Enter report name", proposed
// "reportname"), refuses an empty name or one with an illegal character, creates the reports
// folder when missing, asks "Overwrite existing?" (OK/Cancel) for an existing report (OK only
// writes the creation time again: its SQL, parameters and template stay), writes the marker
// and fills the folder again. Returns the report's item; null when cancelled or refused.
TTreeItem* NewReport(TMainState& state, TTreeItem* reportsItem);

// "Assign query": assign mode starts for the report item at CurrentNode.
void acAssignQueryExecute(TMainState& state);
// A click on the tree ends assign mode; a click on a saved SQL object assigns its lines to the
// report (AssignQuery). Returns whether a query was assigned.
bool AssignModeClick(TMainState& state, TTreeItem* clicked);
// The report takes the SQL object's lines and runs on the object's database from now on; the
// lines are written to the report's SQL file first ("Can't assign SQL query to report!" when
// that or anything else fails, and nothing changes).
bool AssignQuery(TTreeItem* reportItem, TTreeItem* sqlItem);

// "Delete report", without a question: the SQL, run-after SQL, marker and template files are
// renamed to + ".deleted" in this order, stopping at the first that fails; the report's edit
// window closes without asking; the item goes; "Problems occured while deleting report!" when
// a rename failed. False then.
bool DeleteReport(TMainState& state, TTreeItem* reportItem);
