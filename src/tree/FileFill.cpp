// Filling the sql and reports folders from the files of the SQL objects and reports folders.
// All objects of all servers and databases lie side by side in these two flat folders; the
// folder's TreePath in front of the file name tells them apart:
//   SQL object  <SQLFolder>/<server>.<database>.sql.<name>.sql
//   report      <ReportsFolder>/<server>.<database>.reports.<name>.rpt (and .sql, .sqlafter,
//               .fr3, .param beside it)
#include "app/Paths.h"
#include "tree/MainState.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeFillParts.h"
#include "tree/TreeOps.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <stdexcept>

namespace {

// The files of a folder whose names are treePath + "." + name + "." + extension, in name
// order, as (file name, object name) pairs. The folder's own path is matched literally, so
// captions with wildcard characters do no harm.
std::vector<std::pair<QString, QString>> ObjectFiles(const QString& folder, const QString& treePath,
                                                     const QString& extension) {
  std::vector<std::pair<QString, QString>> out;
  if (folder.isEmpty() || treePath.isEmpty()) return out;
  // Names with "%", "/" or "\\" are encoded in file names (EncodeFileNamePart); a file written
  // before that, under the plain name, is still found when the plain name can be a file name.
  QStringList prefixes{EncodeFileNamePart(treePath) + QLatin1Char('.')};
  if (prefixes.first() != treePath + QLatin1Char('.') && !treePath.contains(QLatin1Char('/')) &&
      !treePath.contains(QLatin1Char('\\')))
    prefixes << treePath + QLatin1Char('.');
  const QString suffix = QLatin1Char('.') + extension;
  const QStringList files =
      QDir(folder).entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  QSet<QString> names;
  for (const QString& prefix : prefixes) {
    for (const QString& file : files) {
      if (!file.startsWith(prefix) || !file.endsWith(suffix) || file.size() <= prefix.size() + suffix.size()) continue;
      const QString name = file.mid(prefix.size(), file.size() - prefix.size() - suffix.size());
      if (names.contains(name)) continue;  // the encoded file first
      names.insert(name);
      out.emplace_back(file, name);
    }
  }
  return out;
}

// The lines of a text file (ReadTextLines); throws when the file cannot be read.
QStringList ReadLines(const QString& path) {
  std::optional<QStringList> lines = ReadTextLines(path);
  if (!lines) throw std::runtime_error("unreadable file");
  return *std::move(lines);
}

}  // namespace

bool FillSqlObjects(TMainState& state, TTreeItem* sqlItem) {
  TSQLsNode* folder = sqlItem ? sqlItem->as<TSQLsNode>() : nullptr;
  if (!folder) return false;
  TTreeModel& tree = state.tree();
  if (folder->InitDone) {
    tree.expand(sqlItem);
    return true;
  }
  const QString sqlFolder = WithSlash(Settings().SQLFolder);
  // Objects added by an earlier, interrupted fill are not added twice.
  const QHash<QString, TTreeItem*> existing = ChildrenByName(sqlItem);
  bool allCreated = true;
  for (const auto& [file, name] : ObjectFiles(sqlFolder, folder->TreePath, QStringLiteral("sql"))) {
    if (existing.contains(name)) continue;
    try {
      auto node = std::make_unique<TSQLNode>();
      node->Name = name;
      // A file that cannot be shown as it is stays listed, and says why when it is opened.
      const TTextFileLines read = ReadTextFileLines(sqlFolder + file);
      node->SqlList = read.lines;
      node->LoadProblem = read.problem;
      node->TreePath = ObjectPath(sqlItem, QStringLiteral("TSQLNode"), name);
      tree.addChild(sqlItem, name, std::move(node), ImgSqlObject);
    } catch (...) {
      allCreated = false;
      break;
    }
  }
  folder->InitDone = allCreated;
  if (Settings().ExpandSql == 1) tree.expand(sqlItem);
  return allCreated;
}

bool FillReports(TMainState& state, TTreeItem* reportsItem) {
  TReportsNode* folder = reportsItem ? reportsItem->as<TReportsNode>() : nullptr;
  if (!folder) return false;
  TTreeModel& tree = state.tree();
  if (folder->InitDone) {
    tree.expand(reportsItem);
    return true;
  }
  const QString reportsFolder = WithSlash(Settings().ReportsFolder);
  const QHash<QString, TTreeItem*> existing = ChildrenByName(reportsItem);
  bool allCreated = true;
  for (const auto& [file, name] : ObjectFiles(reportsFolder, folder->TreePath, QStringLiteral("rpt"))) {
    if (existing.contains(name)) continue;
    try {
      const QString base = reportsFolder + file.left(file.size() - 3);  // ends in "."
      auto node = std::make_unique<TReportNode>();
      node->Name = name;
      node->DatabaseNode = DatabaseNodeOf(reportsItem);
      node->SqlFile = base + QStringLiteral("sql");
      node->SqlAfterFile = base + QStringLiteral("sqlafter");
      node->ReportFile = base + QStringLiteral("rpt");
      node->FrfFile = base + QStringLiteral("fr3");
      node->ParamFile = base + QStringLiteral("param");
      if (QFile::exists(node->SqlFile)) node->SqlList = ReadLines(node->SqlFile);
      if (QFile::exists(node->SqlAfterFile)) node->SqlListAfter = ReadLines(node->SqlAfterFile);
      node->TreePath = ObjectPath(reportsItem, QStringLiteral("TReportNode"), name);
      tree.addChild(reportsItem, name, std::move(node), ImgReport);
    } catch (...) {
      allCreated = false;
      break;
    }
  }
  folder->InitDone = allCreated;
  return allCreated;
}
