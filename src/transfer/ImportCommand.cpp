/*
 * Starts the tab-separated import for the table item at CurrentNode. It asks for a file, opens a
 * TTabImport against the table's database connection, and hands it to the caller's window only
 * when opening succeeded.
 */
#include "transfer/ImportCommand.h"

#include "tree/MainState.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "db/MyError.h"
#include "transfer/TabFile.h"
#include "transfer/TabImport.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QDir>
#include <QFileInfo>

void acImportFromTabSeparatedFileExecute(TMainState& state, const TShowImportWindow& showWindow) {
  TTreeItem* item = state.CurrentNode;
  auto* table = item ? item->as<TTableNode>() : nullptr;
  TTreeItem* dbItem = table ? FindDatabaseNode(item) : nullptr;
  auto* db = dbItem ? dbItem->as<TDatabaseNode>() : nullptr;
  // Only a table item that is itself CurrentNode, with a database above it, starts the import.
  if (!table || !db) return;

  TFileRequest request;
  request.title = QStringLiteral("Import data from Tab separated file");
  request.defaultExt = QStringLiteral("txt");
  request.filter = QStringLiteral("Tab separated text file(*.txt)|*.TXT");
  request.startFolder = ProgramFolder();
  const QString path = prompter().openFile(request);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;

  TTabImport import(db->Connection(), db->Name, table->Name, path);
  try {
    // open returning false means the file held no record to import. Server errors and file read
    // errors are reported apart.
    if (!import.open()) {
      ShowMessage(QStringLiteral("The file is empty."));
      return;
    }
  } catch (const EMyError& e) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message());
    return;
  } catch (const TTabFileError& e) {
    ShowError(QStringLiteral("Can't read ") + QDir::toNativeSeparators(path) + QStringLiteral(":\r\n\r\nLine ") +
              QString::number(e.line) + QStringLiteral(": ") + e.reason + u'.');
    return;
  }
  showWindow(import);
}
