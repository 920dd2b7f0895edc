/*
 * Names and finds the files of a report, and carries out the report commands on tree items. Every
 * file of a report shares one base: the reports folder, the encoded folder path, the report name
 * and a dot. SetFiles and BaseOf can therefore turn a node's marker path back into all of its
 * files. NewReport writes the marker and fills the folder again. acAssignQueryExecute arms assign
 * mode on TMainState, and the next tree click, passed to AssignModeClick, either ends it or hands
 * the SQL item to AssignQuery. DeleteReport renames the files aside and removes the item.
 */
#include "windows/reports/ReportFiles.h"

#include "app/IniFile.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "app/WindowHost.h"
#include "tree/MainState.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ReportFiles {

QString Base(const QString& reportsFolder, const QString& folderPath, const QString& name) {
  // With E the encoded folder path, folder "/r/" and name "q1" give "/r/" + E + ".q1.". The
  // trailing dot lets each file add just its extension, and a name holding dots stays whole
  // because nothing here splits it.
  return WithSlash(reportsFolder) + EncodeFileNamePart(folderPath) + u'.' + name + u'.';
}

bool IsValidName(const QString& name) {
  if (name.isEmpty()) return false;
  static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
  for (QChar c : name)
    if (forbidden.contains(c)) return false;
  return true;
}

void SetFiles(TReportNode& node, const QString& base) {
  node.SqlFile = base + QStringLiteral("sql");
  node.SqlAfterFile = base + QStringLiteral("sqlafter");
  node.ReportFile = base + QStringLiteral("rpt");
  node.FrfFile = base + QStringLiteral("fr3");
  node.ParamFile = base + QStringLiteral("param");
}

// Chops the three characters of "rpt", so "…q1.rpt" gives "…q1.". qMin stops chopped from being
// asked for more characters than a short ReportFile holds, which gives an empty base instead.
QString BaseOf(const TReportNode& node) { return node.ReportFile.chopped(qMin<qsizetype>(3, node.ReportFile.size())); }

}  // namespace ReportFiles

TTreeItem* NewReport(TMainState& state, TTreeItem* reportsItem) {
  auto* folder = reportsItem ? reportsItem->as<TReportsNode>() : nullptr;
  if (!folder) return nullptr;
  TTextInputRequest request;
  request.caption = QStringLiteral("Enter report name");
  request.value = QStringLiteral("reportname");
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted) return nullptr;
  const QString name = answer.value;
  if (!ReportFiles::IsValidName(name)) {
    ShowError(QStringLiteral("Empty name or illegal character in name!!"));
    return nullptr;
  }
  const QString reportsFolder = WithSlash(Settings().ReportsFolder);
  if (!QFileInfo(reportsFolder).isDir() && !CreateFolder(reportsFolder)) {
    ShowError(QStringLiteral("Can't create Reports save folder!!"));
    return nullptr;
  }
  const QString marker = ReportFiles::Base(reportsFolder, folder->TreePath, name) + QStringLiteral("rpt");
  TIniFile ini;
  if (QFileInfo::exists(marker)) {
    if (prompter().question(QStringLiteral("Overwrite existing?"), TQuestionButtons::OkCancel) != TAnswer::Ok)
      return nullptr;
    ini.load(marker);  // the other keys stay
  }
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  ini.setValue(QStringLiteral("GLOBAL"), QStringLiteral("Created"),
               locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::LongFormat));
  QString error;
  if (!ini.save(marker, &error)) {
    ShowError(QStringLiteral("Can't create report!\r\n\r\n") + error);
    return nullptr;
  }
  // The folder is marked not initialised and filled again, which is where the new report's item
  // comes from; the loop below then finds it by Name.
  folder->InitDone = false;
  FillReports(state, reportsItem);
  state.tree().expand(reportsItem);  // the new report in sight
  for (int i = 0; i < reportsItem->childCount(); ++i)
    if (auto* report = reportsItem->child(i)->as<TReportNode>(); report && report->Name == name)
      return reportsItem->child(i);
  // Null when no child of that Name appeared after the refill.
  return nullptr;
}

void acAssignQueryExecute(TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  if (!item || !item->as<TReportNode>()) return;
  // Only a report item starts assign mode; AssignNode holds it until AssignModeClick takes the
  // next click.
  state.AssignMode = true;
  state.AssignNode = item;
}

bool AssignModeClick(TMainState& state, TTreeItem* clicked) {
  if (!state.AssignMode) return false;
  // Mode and AssignNode are cleared before any check, so any click ends assign mode, even one on a
  // non-SQL item.
  state.AssignMode = false;
  TTreeItem* report = state.AssignNode;
  state.AssignNode = nullptr;
  if (!report || !clicked || !clicked->as<TSQLNode>()) return false;
  return AssignQuery(report, clicked);
}

bool AssignQuery(TTreeItem* reportItem, TTreeItem* sqlItem) {
  auto* report = reportItem ? reportItem->as<TReportNode>() : nullptr;
  auto* sql = sqlItem ? sqlItem->as<TSQLNode>() : nullptr;
  if (!report || !sql) return false;
  const QString cant = QStringLiteral("Can't assign SQL query to report!");
  // An object whose file could not be read as text holds no lines to give.
  if (!sql->LoadProblem.isEmpty()) {
    ShowError(cant + QStringLiteral("\r\n\r\n") + sql->LoadProblem);
    return false;
  }
  TDatabaseNode* database = DatabaseNodeOf(sqlItem);
  if (!database) {
    ShowError(cant);
    return false;
  }
  // A scratch node takes the file names, so the report's own fields stay as they were if the SQL
  // file can't be written. They are set on the report only after the write succeeds.
  TReportNode files;
  ReportFiles::SetFiles(files, ReportFiles::BaseOf(*report));
  QString error;
  if (!WriteTextLines(files.SqlFile, sql->SqlList, &error)) {
    ShowError(cant + QStringLiteral("\r\n\r\n") + error);
    return false;
  }
  ReportFiles::SetFiles(*report, ReportFiles::BaseOf(*report));
  report->DatabaseNode = database;
  report->SqlList = sql->SqlList;
  return true;
}

bool DeleteReport(TMainState& state, TTreeItem* reportItem) {
  auto* report = reportItem ? reportItem->as<TReportNode>() : nullptr;
  if (!report) return false;
  bool moved = true;
  // ParamFile is not in this list, so the parameter file keeps its name. After a failed rename the
  // later files keep theirs too.
  for (const QString& file : {report->SqlFile, report->SqlAfterFile, report->ReportFile, report->FrfFile}) {
    if (file.isEmpty() || !QFileInfo::exists(file)) continue;
    if (!QFile::rename(file, file + QStringLiteral(".deleted"))) {
      moved = false;
      break;
    }
  }
  if (report->ReportShown && state.host()) state.host()->closeWindow(report->TreePath);
  // Cleared before the item is deleted, so CurrentNode never names the removed item; the item goes
  // even when a rename failed.
  if (state.CurrentNode == reportItem) state.CurrentNode = nullptr;
  state.tree().deleteItem(reportItem);
  if (!moved) ShowError(QStringLiteral("Problems occured while deleting report!"));
  return moved;
}
