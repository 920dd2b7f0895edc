// The commands of the table data window: export, print, New SQL, the BLOB viewer and the
// commands of the administration views' grid menu.
#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/ui/Icons.h"
#include "db/MyConnection.h"
#include "windows/data/AutoRefresh.h"
#include "app/WindowHost.h"
#include "grid/ExportRun.h"
#include "tree/Nodes.h"
#include "tree/TreeOps.h"
#include "windows/data/ui/AdminCommands.h"
#include "windows/data/ui/DataGrid.h"
#include "windows/data/ui/DataNavigator.h"
#include "windows/data/ui/DataToolbars.h"
#include "windows/data/ui/frmBlob.h"
#include "windows/data/ui/frmTable.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QScopedValueRollback>

#include <memory>

// Table windows keep dots in the proposed name, so "orders.2024" stays as it is, while result
// windows turn them into underscores as well, so a caption such as "Check db.t" becomes "Check
// db_t".
QString TfrmTable::proposedExportName() const {
  if (const TTableNode* node = tableNode()) {
    // The table's name, without the characters a file name cannot hold ("a/b" would point
    // into a folder "a").
    QString name = node->Name;
    for (QChar& c : name)
      if (QStringLiteral("/\\:*?\"<>|").contains(c)) c = '_';
    return name;
  }
  // Result windows: their caption, as a file name. Its dots go too: the file dialog adds the
  // export's extension only to a name without one.
  QString name = windowTitle();
  for (QChar& c : name)
    if (QStringLiteral("/\\:*?\"<>|.").contains(c)) c = '_';
  return name;
}

// grid_->commitEdit() runs before the model is read, as it does before printing and before the
// BLOB viewer.
void TfrmTable::ExportGrid(TExportFormat format) {
  grid_->commitEdit();
  const TExportDialogSetup setup = ExportDialogSetup(format);
  TFileRequest request;
  request.title = setup.title;
  request.defaultExt = setup.defaultExt;
  request.filter = setup.filter;
  request.proposedName = proposedExportName();
  QString path = prompter().saveFile(request);
  // An empty path ends the export with nothing written. If "orders.2024" is kept as proposed, its
  // suffix "2024" differs from the default extension, so ".<defaultExt>" is appended below. A
  // typed "x.csv" with default extension "csv" is left alone.
  if (path.isEmpty()) return;
  // The dialog adds its extension only to a name without a dot: the proposed name of a table
  // such as "orders.2024", taken as it was, gets it here.
  if (QFileInfo(path).suffix().isEmpty() ||
      (QFileInfo(path).fileName() == request.proposedName &&
       QFileInfo(path).suffix().compare(setup.defaultExt, Qt::CaseInsensitive) != 0))
    path += '.' + setup.defaultExt;
  // Only the visible columns are exported, in their on-screen order, each with its current width,
  // so the output follows the grid's layout.
  const QList<int> columns = grid_->visibleColumnsInOrder();
  QList<int> widths;
  for (int c : columns) widths << grid_->columnWidth(c);
  const TModelExportSource source(model_, columns, widths);
  QString error;
  // Only a Failed outcome shows a message; any other outcome ends silently.
  if (ExportWithProgress(format, path, source, proposedExportName(), &error) == TExportOutcome::Failed)
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + error);
}

// The columns and widths are taken the same way as for export. The footer stays empty once
// connection_ is null, which happens when the owning database item has left the tree.
TGridPrintJob TfrmTable::printJob() const {
  TGridPrintJob job;
  job.model = &model_;
  job.columns = grid_->visibleColumnsInOrder();
  for (int c : job.columns) job.widths << grid_->columnWidth(c);
  job.caption = windowTitle();
  // The connection of the window: the database node's for a table, the window's own for the
  // administration views.
  job.footer = connection_ ? PrintFooterText(connection_->username(), connection_->server(), QDateTime::currentDateTime())
                           : QString();
  job.logoPath = LogoPrintPath();
  return job;
}

void TfrmTable::acPrintExecute() {
  grid_->commitEdit();
  ShowPrintPreview(printJob(), this);
}

// A window with no tree node, or with no database above it, or without a host, gets the message
// instead of a new SQL window.
void TfrmTable::acNewSQLExecute() {
  TTreeItem* databaseItem = TreeNode() ? FindDatabaseNode(TreeNode()) : nullptr;
  TWindowHost* host = state_.host();
  if (!databaseItem || !host) {
    ShowMessage(QStringLiteral("New SQL needs a table of a database: this window has none."));
    return;
  }
  host->NewSqlWindowForDatabase(databaseItem, windowTitle(), this);
}

// The caller owns the returned viewer. If BlobColumn names no column of the model (columnOf gives
// a negative value), the focused column is used instead.
TfrmBlob* TfrmTable::CreateBlobViewer() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return nullptr;
  int column = model_.columnOf(BlobColumn);
  if (column < 0) column = current.column();
  return new TfrmBlob(model_, current.row(), column, this);
}

void TfrmTable::acShowBlobExecute() {
  grid_->commitEdit();
  // The unique_ptr frees the viewer when exec() returns. With no focused row it is null and
  // nothing opens.
  std::unique_ptr<TfrmBlob> viewer(CreateBlobViewer());
  if (viewer) viewer->exec();
}

// A second call returns early, so the action, the menu and the toolbar are built only once per
// window.
void TfrmTable::SetupAutoRefresh() {
  if (autoRefresh_) return;
  autoRefresh_ = new TAutoRefresh(this);
  autoRefresh_->setBusy([this] { return RefreshMustWait(); });
  autoRefresh_->setRefresh([this] { return AutoRefreshOnce(); });
  acAutoRefresh = new QAction(ActionIcon(QStringLiteral("media-playback-start")), QStringLiteral("Auto refresh"), this);
  acAutoRefresh->setObjectName(QStringLiteral("acAutoRefresh"));
  acAutoRefresh->setToolTip(QStringLiteral("Reload the list every few seconds"));
  acAutoRefresh->setCheckable(true);  // shown pressed while on
  auto* menu = new QMenu(this);
  menu->addSection(QStringLiteral("Auto refresh"));
  auto* group = new QActionGroup(menu);
  for (int seconds : TAutoRefresh::choices()) {
    QAction* choice = menu->addAction(TAutoRefresh::caption(seconds));
    choice->setCheckable(true);
    // The choices sit in an exclusive QActionGroup, and the 0-second choice starts checked.
    choice->setChecked(seconds == 0);
    choice->setData(seconds);
    group->addAction(choice);
    connect(choice, &QAction::triggered, autoRefresh_, [this, seconds] { autoRefresh_->setSeconds(seconds); });
  }
  acAutoRefresh->setMenu(menu);
  // This keeps the menu and the button in step with the seconds, whichever side changed them. For
  // example, 5 checks the "5" choice, presses the button and sets the text to "Auto refresh: "
  // plus caption(5); 0 unpresses it and restores the plain text.
  connect(autoRefresh_, &TAutoRefresh::secondsChanged, this, [this, menu](int seconds) {
    for (QAction* choice : menu->actions())
      if (choice->isCheckable()) choice->setChecked(choice->data().toInt() == seconds);
    acAutoRefresh->setChecked(seconds > 0);
    acAutoRefresh->setText(seconds > 0 ? QStringLiteral("Auto refresh: ") + TAutoRefresh::caption(seconds)
                                       : QStringLiteral("Auto refresh"));
  });
  // The toolbar is rebuilt with Auto refresh after Reload and then laid out again for the current
  // size.
  toolbars_->setActions({acBestFit, acReload, acAutoRefresh, btnEditEnable, acPrint}, navigator_->toolbarActions(),
                        {acExport, acNewSQL});
  toolbars_->arrange(size());
}

// Any one of the four conditions is enough to make the refresh wait.
bool TfrmTable::RefreshMustWait() const {
  return fetching_ || (connection_ && connection_->busy()) || model_.hasPending() ||
         QApplication::activeModalWidget() != nullptr;
}

// The focused row is remembered by the text of its first column. After the reload, the first row
// with the same text is focused again in the same column; if no row matches, the focus stays
// wherever the reload left it.
bool TfrmTable::AutoRefreshOnce() {
  const QModelIndex current = grid_->currentIndex();
  const QString id = current.isValid() ? model_.cellText(current.row(), 0) : QString();
  {
    // The rollback restores autoRefreshing_ even when acReloadExecute throws.
    const QScopedValueRollback<bool> keepSize(autoRefreshing_, true);
    acReloadExecute();
  }
  if (!id.isEmpty())
    for (int r = 0; r < model_.rowCount(); ++r)
      if (model_.cellText(r, 0) == id) {
        grid_->setCurrentIndex(model_.index(r, current.column()));
        break;
      }
  return connection_ && connection_->connected();
}

// The process list wins over the check result. Kill query shows only together with Kill process,
// and false means the menu has nothing to offer.
bool TfrmTable::PrepareGridMenu() {
  acKillProcess->setVisible(false);
  acRepairTable->setVisible(false);
  if (SystemProcesslist) acKillProcess->setVisible(true);
  else if (SystemCheck) acRepairTable->setVisible(true);
  acKillQuery->setVisible(acKillProcess->isVisible());
  return acKillProcess->isVisible() || acRepairTable->isVisible();
}

void TfrmTable::acKillProcessExecute() {
  if (SystemProcesslist) KillProcess(state_, *this);
}

void TfrmTable::acRepairTableExecute() {
  if (SystemCheck) RepairTables(state_, windows_, *this);
}
