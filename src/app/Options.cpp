/*
 * Brings the in-memory settings in line with the settings store at start-up. Each sync helper
 * reads a value the store holds or writes the in-memory default back, so after a first full run
 * the store lists every option. The order of the calls fixes which settings are reached when the
 * layouts folder step fails. Save problems gathered by the store are taken and shown through
 * ReportSettingsSaveProblem, so each is shown once.
 */
#include "app/Options.h"

#include "db/MyConnection.h"

#include "app/HistoryLog.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/RegistryKeys.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"

#include <QDir>

namespace {

// Read when present, otherwise write the in-memory value back as the stored default.
void syncInteger(TRegistry& reg, const QString& name, int& value) {
  if (reg.ValueExists(name))
    value = reg.ReadInteger(name, value);
  else
    reg.WriteInteger(name, value);
}

void syncString(TRegistry& reg, const QString& name, QString& value) {
  if (reg.ValueExists(name))
    value = reg.ReadString(name, value);
  else
    reg.WriteString(name, value);
}

void syncBool(TRegistry& reg, const QString& name, bool& value) {
  if (reg.ValueExists(name))
    value = reg.ReadBool(name, value);
  else
    reg.WriteBool(name, value);
}

}  // namespace

bool LoadOptions() {
  TSettings& s = Settings();
  // Filling the default before syncing means a store without SQLFolder receives the real default
  // path, not an empty one.
  if (s.SQLFolder.isEmpty()) s.SQLFolder = DefaultSQLFolder();

  TRegistry reg;
  const bool opened = reg.OpenKey(RegOptionsKey, true);
  // A damaged, unreadable or read-only store file is told once, as the settings are first read.
  if (const QString problem = TRegistry::TakeLoadProblem(); !problem.isEmpty()) ShowError(problem);
  if (!opened) return false;

  syncInteger(reg, QStringLiteral("Idiotic"), s.Idiotic);
  syncString(reg, QStringLiteral("SQLFolder"), s.SQLFolder);
  syncInteger(reg, QStringLiteral("SyntaxHighlight"), s.SyntaxHighlight);
  syncInteger(reg, QStringLiteral("ExpandSql"), s.ExpandSql);
  syncInteger(reg, QStringLiteral("HideInactive"), s.HideInactive);
  syncInteger(reg, QStringLiteral("HidePeriod"), s.HidePeriod);
  syncInteger(reg, QStringLiteral("SplashPeriod"), s.SplashPeriod);

  s.LayoutsFolder = LayoutsFolderPath();
  s.ReportsFolder = ReportsFolderPath();

  // The layouts folder is made one level deep, beside the program.
  if (!QDir(s.LayoutsFolder).exists() && !CreateFolder(s.LayoutsFolder)) {
    ShowError(QStringLiteral("Can't create Layout save folder!!"));
    // Defaults written above may have failed to save; that is reported before giving up.
    ReportSettingsSaveProblem();
    return false;
  }

  syncString(reg, QStringLiteral("KeyPrefix"), s.KeyPrefix);
  syncString(reg, QStringLiteral("ParamBegin"), s.ParamBegin);
  syncString(reg, QStringLiteral("ParamEnd"), s.ParamEnd);
  syncInteger(reg, QStringLiteral("FireReport"), s.FireReport);
  syncBool(reg, QStringLiteral("PopupStruct"), s.PopupStruct);
  syncInteger(reg, QStringLiteral("QueryTimeout"), s.QueryTimeout);
  TMyConnection::setQueryTimeout(s.QueryTimeout);
  // The history length is kept only in the log, so a local that starts at the log's default
  // carries it through the store.
  int historyLines = THistoryLog::kDefaultMaxLines;
  syncInteger(reg, QStringLiteral("HistoryLines"), historyLines);
  THistoryLog::instance().setMaxLines(historyLines);
  ReportSettingsSaveProblem();
  return true;
}

bool ReportSettingsSaveProblem() {
  const QString problem = TRegistry::TakeSaveProblem();
  if (problem.isEmpty()) return false;
  ShowError(problem + QStringLiteral("\r\n\r\nThe change is kept only until the program ends."));
  return true;
}
