#pragma once
// The process-wide settings, held in memory after start-up. Every part of the program reads
// the value at the moment it needs it, so a change made in the options dialog takes effect at
// the next use. Only LoadOptions and the options dialog write them.
#include <QString>

struct TSettings {
  int Idiotic = 0;            // 1: "Are you sure?" questions are asked
  QString SQLFolder;          // folder of saved SQL objects, ending in "/"
  int SyntaxHighlight = 0;    // not 0: SQL windows highlight syntax
  int ExpandSql = 1;          // 1: sql/triggers/procedures/functions folders expand when filled
  int HideInactive = 1;       // 1: hide databases and tables unused for HidePeriod days
  int HidePeriod = 1;         // days
  int SplashPeriod = 1500;    // milliseconds the splash window stays up
  QString KeyPrefix;          // prefix proposed for key and index names
  QString ParamBegin = QStringLiteral("<P>");
  QString ParamEnd = QStringLiteral("<\\P>");
  int FireReport = 1;         // double-click on a report: 1 edit, 2 design, 3 execute
  bool PopupStruct = true;    // table structure pops up over table nodes
  int QueryTimeout = 0;       // seconds a statement may go without an answer; 0: no limit

  QString LayoutsFolder;      // program folder + "Layouts/" (empty until LoadOptions)
  QString ReportsFolder;      // program folder + "Reports/" (empty until LoadOptions)

  // The confirmation rule shared by every destructive command.
  bool confirmationsOn() const { return Idiotic == 1; }
};

// The one settings instance of the process.
TSettings& Settings();
