#include "windows/data/ui/frmTable.h"

#include "tree/MainState.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/Settings.h"
#include "app/ui/Icons.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "grid/GridFit.h"
#include "windows/data/ui/AdminCommands.h"
#include "windows/data/ui/DataGrid.h"
#include "grid/ui/GridActions.h"
#include "windows/data/ui/DataNavigator.h"
#include "windows/data/ui/DataToolbars.h"
#include "windows/data/ui/FilterLine.h"
#include "windows/data/ui/FilterPopup.h"
#include "windows/data/ui/frmFilterCondition.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QHeaderView>
#include <QPointer>
#include <QCoreApplication>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QAction* MakeAction(QObject* owner, const char* name, const QString& text, const QString& icon = {},
                    const QString& hint = {}) {
  auto* a = new QAction(text, owner);
  a->setObjectName(QString::fromLatin1(name));
  if (!icon.isEmpty()) a->setIcon(ActionIcon(icon));
  if (!hint.isEmpty()) a->setToolTip(hint);
  return a;
}

}  // namespace

TfrmTable::TfrmTable(TMainState& state, TObjectWindowManager* windows, QWidget* parent)
    : TObjectWindow(TWindowKind::Table, parent), state_(state), windows_(windows) {
  setObjectName(QStringLiteral("frmTable"));
  createActions();
  createLayout();
  resize(760, 480);
  connect(&model_, &TTableDataModel::filterChanged, this, [this](int passing) {
    setStatusCount(passing);
    updateFilterLine();
  });
  connect(&model_, &TTableDataModel::postRefused, this,
          [](const QString& message) { ShowError(QStringLiteral("ERROR!\r\n\r\n") + message); });
  connect(&model_, &TTableDataModel::pendingChanged, navigator_, &TDataNavigator::update);
  connect(&model_, &QAbstractItemModel::modelReset, navigator_, &TDataNavigator::update);
  connect(&model_, &QAbstractItemModel::rowsInserted, navigator_, &TDataNavigator::update);
  connect(&model_, &QAbstractItemModel::rowsRemoved, navigator_, &TDataNavigator::update);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmTable::currentRowChanged);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, navigator_, &TDataNavigator::update);
  connect(grid_, &TDataGrid::cellDoubleClicked, this, &TfrmTable::cellDoubleClicked);
  connect(grid_, &TDataGrid::cancelRowRequested, this, [this] {
    if (model_.hasPending()) CancelRow();
  });
  connect(grid_->filterHeader(), &TFilterHeader::filterDropDown, this,
          [this](int column) { showFilterDropDown(column); });
  grid_->filterHeader()->setFilteredTest(
      [this](int column) { return model_.filter().condition(model_.caption(column)) != nullptr; });
  navigator_->update();
}

TfrmTable::~TfrmTable() {
  // The grid goes before the model it shows, the query before the connection it uses.
  delete grid_;
  grid_ = nullptr;
  model_.setQuery(nullptr);
  query_.Close();
}

void TfrmTable::createActions() {
  acBestFit = MakeAction(this, "acBestFit", QStringLiteral("Best fit"), QStringLiteral("zoom-fit-width"),
                         QStringLiteral("Apply best fit"));
  acReload = MakeAction(this, "acReload", QStringLiteral("Reload"), QStringLiteral("view-refresh"),
                        QStringLiteral("Reload"));
  btnEditEnable = MakeAction(this, "btnEditEnable", QStringLiteral("Edit"), QStringLiteral("document-edit"),
                             QStringLiteral("Start/Stop Edit"));
  btnEditEnable->setCheckable(true);
  btnEditEnable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  btnEditEnable->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  acPrint = MakeAction(this, "acPrint", QStringLiteral("Print"), QStringLiteral("document-print-preview"));
  acExportExcel = MakeAction(this, "acExportExcel", QStringLiteral("Excel"));
  acExportHTML = MakeAction(this, "acExportHTML", QStringLiteral("HTML"));
  acExportXML = MakeAction(this, "acExportXML", QStringLiteral("XML"));
  acExportText = MakeAction(this, "acExportText", QStringLiteral("Text"));
  acExportCsv = MakeAction(this, "acExportCsv", QStringLiteral("CSV"));
  acExport = MakeAction(this, "acExport", QStringLiteral("Export"), QStringLiteral("document-export"),
                        QStringLiteral("Export data"));
  auto* exportMenu = new QMenu(this);
  exportMenu->addActions({acExportExcel, acExportHTML, acExportXML, acExportText, acExportCsv});
  acExport->setMenu(exportMenu);
  acNewSQL = MakeAction(this, "acNewSQL", QStringLiteral("New SQL"), QStringLiteral("text-x-script"));
  acShowBlob = MakeAction(this, "acShowBlob", QStringLiteral("Show BLOB"));
  acKillProcess = MakeAction(this, "acKillProcess", QStringLiteral("Kill process"));
  acKillQuery = MakeAction(this, "acKillQuery", QStringLiteral("Kill query"));
  acRepairTable = MakeAction(this, "acRepairTable", QStringLiteral("Repair table(s)"));
  for (QAction* a : {acBestFit, acReload, btnEditEnable, acPrint, acNewSQL}) addAction(a);

  connect(acBestFit, &QAction::triggered, this, &TfrmTable::BestFit);
  connect(acReload, &QAction::triggered, this, &TfrmTable::acReloadExecute);
  connect(btnEditEnable, &QAction::toggled, this, [this](bool on) {
    if (!setEditing(on)) {
      const QSignalBlocker block(btnEditEnable);
      btnEditEnable->setChecked(editing());
    }
  });
  connect(acPrint, &QAction::triggered, this, &TfrmTable::acPrintExecute);
  connect(acExportExcel, &QAction::triggered, this, [this] { ExportGrid(TExportFormat::Excel); });
  connect(acExportHTML, &QAction::triggered, this, [this] { ExportGrid(TExportFormat::Html); });
  connect(acExportXML, &QAction::triggered, this, [this] { ExportGrid(TExportFormat::Xml); });
  connect(acExportText, &QAction::triggered, this, [this] { ExportGrid(TExportFormat::Text); });
  connect(acExportCsv, &QAction::triggered, this, [this] { ExportGrid(TExportFormat::Csv); });
  connect(acNewSQL, &QAction::triggered, this, &TfrmTable::acNewSQLExecute);
  connect(acShowBlob, &QAction::triggered, this, &TfrmTable::acShowBlobExecute);
  connect(acKillProcess, &QAction::triggered, this, &TfrmTable::acKillProcessExecute);
  connect(acKillQuery, &QAction::triggered, this, [this] {
    if (SystemProcesslist) KillQuery(state_, *this);
  });
  connect(acRepairTable, &QAction::triggered, this, &TfrmTable::acRepairTableExecute);
}

void TfrmTable::createLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  grid_ = new TDataGrid(this);
  grid_->setDataModel(&model_);
  navigator_ = new TDataNavigator(this);
  toolbars_ = new TDataToolbars(this);
  toolbars_->setActions({acBestFit, acReload, btnEditEnable, acPrint}, navigator_->toolbarActions(),
                        {acExport, acNewSQL});
  layout->addWidget(toolbars_);

  layout->addWidget(grid_, 1);
  pmGrid = new QMenu(this);
  pmGrid->addActions({acKillProcess, acRepairTable});
  acKillProcess->setVisible(false);
  acRepairTable->setVisible(false);
  // The grid's own cell menu, then the window's commands for admin views.
  grid_->gridActions()->addWindowActions({acKillProcess, acKillQuery, acRepairTable});
  acKillQuery->setVisible(false);
  grid_->gridActions()->setBeforeMenu([this] { PrepareGridMenu(); });
  grid_->gridActions()->setDeleteRows([this] { DeleteSelectedRows(); });
  grid_->gridActions()->setConnection([this] { return connection(); });

  // The filter line: the readable filter, its edit and clear buttons.
  filterLine_ = new TFilterLine(this);
  connect(filterLine_, &TFilterLine::editRequested, this, &TfrmTable::EditFilterLine);
  connect(filterLine_, &TFilterLine::clearRequested, this, &TfrmTable::clearFilter);
  layout->addWidget(filterLine_);

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  statusLabel_ = new QLabel(QStringLiteral("0"), status);
  statusLabel_->setObjectName(QStringLiteral("lblStatus"));
  statusLabel_->setMinimumWidth(60);
  status->addWidget(statusLabel_);
  btnStopFetch_ = new QToolButton(status);
  btnStopFetch_->setObjectName(QStringLiteral("btnStopFetch"));
  btnStopFetch_->setText(QStringLiteral("Stop"));
  btnStopFetch_->setToolTip(QStringLiteral("Stop reading the rows and keep those shown before"));
  btnStopFetch_->setAutoRaise(true);
  btnStopFetch_->hide();
  connect(btnStopFetch_, &QToolButton::clicked, this, &TfrmTable::stopFetch);
  status->addWidget(btnStopFetch_);
  layout->addWidget(status);
}

// --- What the window shows ----------------------------------------------------------------------

void TfrmTable::setConnection(TMyConnection* connection) {
  connection_ = connection;
  query_.setConnection(connection);
}

void TfrmTable::adoptConnection(std::unique_ptr<TMyConnection> connection) {
  model_.setQuery(nullptr);
  query_.setConnection(nullptr);
  ownConnection_ = std::move(connection);
  setConnection(ownConnection_.get());
}

void TfrmTable::setCaption(const QString& caption) {
  setWindowTitle(caption);
  setToolTip(caption);
}

TTableNode* TfrmTable::tableNode() const { return TreeNode() ? TreeNode()->as<TTableNode>() : nullptr; }

QWidget* TfrmTable::frameWidget() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return this;
}

// --- Filling ----------------------------------------------------------------------------------

void TfrmTable::OpenQuery(bool withKeyField) {
  if (fetching_) throw EMyError(QStringLiteral("The rows of this window are still being read."));
  if (!connection_) {
    query_.Close();
    model_.setQuery(&query_);
    setStatusCount(0);
    throw EMyError(QStringLiteral("The connection of this window is closed: its database is no longer open in the tree."));
  }
  // The new rows are read into a second query: the grid shows the old ones (and stays usable)
  // until the new result is complete, and keeps them when the read fails or is stopped.
  TMyQuery fresh(connection_);
  fresh.setSQL(sql_);
  QPointer<TfrmTable> self(this);
  const QString shown = statusLabel_->text();
  // A window not shown yet (the first open) reads under the wait window and its Cancel.
  std::unique_ptr<TWait> wait;
  const int expected = expectedRows();
  fresh.setFetchProgress([this, self, &wait, expected](int rows) {
    if (!self) return false;
    QString text = QStringLiteral("Reading rows: %L1").arg(rows);
    if (expected > 0) text += QStringLiteral(" of %L1").arg(expected);
    if (!isVisible()) {
      if (!wait) wait = prompter().wait(QStringLiteral("Opening ") + windowTitle());
      wait->setProgress(expected > 0 ? int(std::min<qint64>(99, qint64(rows) * 100 / expected)) : 0, text);
      if (wait->cancelRequested()) stopFetch_ = true;
      return !stopFetch_;
    }
    statusLabel_->setText(text);
    btnStopFetch_->show();
    // Rows arriving without pause never let the wait run the event loop: the window answers here.
    QCoreApplication::processEvents();
    return self && !stopFetch_;
  });
  fetching_ = true;
  stopFetch_ = false;
  // A server working long before (or between) rows: the Stop button shows all the same.
  QTimer::singleShot(300, this, [this, expected] {
    if (!fetching_ || !isVisible() || btnStopFetch_->isVisible()) return;
    statusLabel_->setText(expected > 0 ? QStringLiteral("Reading rows of %L1...").arg(expected)
                                       : QStringLiteral("Reading rows..."));
    btnStopFetch_->show();
  });
  try {
    TInteractiveWait interactive(connection_);
    fresh.Open();
  } catch (const EMyError& e) {
    if (!self) throw;
    fetching_ = false;
    btnStopFetch_->hide();
    // Stopped by the user (the server's "interrupted" included), or a server that cannot be
    // reached: the rows shown before stay (a table is not shown empty because the server is
    // down). A failed statement: the grid shows no rows, as its statement has none now.
    const bool byUser = stopFetch_ || e.message() == QString::fromLatin1(TMyQuery::kFetchStopped);
    if (byUser || e.connectionFailed()) {
      statusLabel_->setText(shown);
    } else {
      query_.Close();
      model_.setQuery(&query_);
      setStatusCount(0);
    }
    finishFetch();
    if (byUser) throw EMyError(QString::fromLatin1(TMyQuery::kFetchStopped));
    throw;
  }
  if (!self) return;
  fetching_ = false;
  btnStopFetch_->hide();
  grid_->setUpdatesEnabled(false);
  const auto resume = qScopeGuard([this] { grid_->setUpdatesEnabled(true); });
  keyField_.clear();
  query_.swapResult(fresh);
  model_.setQuery(&query_);
  setStatusCount(model_.recordCount());
  if (withKeyField && query_.FieldCount() > 0) keyField_ = query_.FieldName(0);
  finishFetch();
}

void TfrmTable::stopFetch() {
  if (!fetching_ || stopFetch_) return;
  stopFetch_ = true;
  // The server may be working without sending rows (a long scan, a sleep): the statement is
  // stopped there now, not at the next row.
  if (connection_ && connection_->busy()) {
    try {
      connection_->KillQuery();
    } catch (const EMyError&) {
      // The read still ends at the next row.
    }
  }
}

int TfrmTable::expectedRows() const {
  // The count the tree shows after the table's name ("orders  (300)"), when there is one.
  const TTreeItem* item = TreeNode();
  if (!item) return 0;
  const QString text = item->text();
  if (!text.endsWith(QLatin1Char(')'))) return 0;
  const qsizetype open = text.lastIndexOf(QLatin1Char('('));
  return open < 0 ? 0 : text.mid(open + 1, text.size() - open - 2).toInt();
}

void TfrmTable::finishFetch() {
  if (!closeAfterFetch_) return;
  closeAfterFetch_ = false;
  QTimer::singleShot(0, this, [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
  });
}

void TfrmTable::BestFit() {
  grid_->setColumnWidths(BestFitWidths(model_.captions()));
  if (FitTextToContents) grid_->fitTextColumns(std::max(width(), grid_->viewport()->width()));
}

void TfrmTable::ApplyDefaultSize() {
  QSize size(760, 480);
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // A window that opens maximised (another one is maximised) fills the area: resizing it would
  // leave it marked maximised in a corner beside an empty area.
  if (sub && (sub->isMaximized() || sub->isMinimized())) return;
  if (sub && sub->mdiArea() && sub->mdiArea()->isVisible())
    size = size.boundedTo(sub->mdiArea()->viewport()->size() - QSize(16, 16));
  QWidget* frame = frameWidget();
  frame->resize(size.expandedTo(QSize(200, 120)));
  // The main window places a new window where it overlaps others least, which can be partly
  // outside its area: the window is moved back inside (it only shrinks afterwards).
  if (sub && sub->mdiArea() && sub->mdiArea()->isVisible() && !sub->isMaximized()) {
    const QSize area = sub->mdiArea()->viewport()->size();
    const QPoint at(std::max(0, std::min(frame->x(), area.width() - frame->width())),
                    std::max(0, std::min(frame->y(), area.height() - frame->height())));
    if (at != frame->pos()) frame->move(at);
  }
}

void TfrmTable::ShrinkToContent(bool afterReload) {
  // A maximised or minimised window keeps its state: resizing it would leave it marked
  // maximised with a small frame beside an empty area.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && (sub->isMaximized() || sub->isMinimized()))
    return;
  QList<int> widths;
  for (int c : grid_->visibleColumnsInOrder()) widths << grid_->columnWidth(c);
  QWidget* frame = frameWidget();
  frame->resize(::ShrinkToContent(frame->size(), widths, model_.rowCount(), afterReload, chromeSize(widths),
                                  grid_->verticalHeader()->defaultSectionSize()));
}

QSize TfrmTable::chromeSize(const QList<int>& columnWidths) {
  // Everything around the cells: the frame's border and title, the toolbars, filter line and
  // status line, the grid's own frame, its headers and a vertical scroll bar.
  // (Only a shown window has its parts laid out.)
  QWidget* frame = frameWidget();
  if (!frame->isVisible()) return {};
  if (frame->layout()) frame->layout()->activate();
  if (layout()) layout()->activate();
  const int bar = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
  // (The row header is laid out wider than its size hint says.)
  const QHeaderView* rows = grid_->verticalHeader();
  const int rowHeader = rows->isHidden() ? 0 : std::max(rows->width(), rows->sizeHint().width());
  const int columnHeader = grid_->horizontalHeader()->isHidden() ? 0 : grid_->horizontalHeader()->sizeHint().height();
  const QSize around = frame->size() - grid_->size() + QSize(2 * grid_->frameWidth(), 2 * grid_->frameWidth());
  QSize chrome(around.width() + rowHeader + bar + 2, around.height() + columnHeader + 2);
  // Columns wider than the window bring a horizontal scroll bar.
  int cells = chrome.width();
  for (int w : columnWidths) cells += w;
  if (cells > frame->width()) chrome.rheight() += bar;
  return chrome;
}

void TfrmTable::SetupServerView(bool textViewerOnSecondColumn) {
  textViewer_ = textViewerOnSecondColumn;
  if (textViewer_ && model_.columnCount() > 1) {
    model_.setViewerColumn(1);
    grid_->setTextViewerColumn(1);
  }
  grid_->setFillWidth(true);
}

void TfrmTable::DisableEditing() { btnEditEnable->setEnabled(false); }

void TfrmTable::acReloadExecute() {
  if (fetching_) return;
  // A changed row is posted first: a reload must not drop what the user typed.
  grid_->commitEdit();
  if (model_.hasPending() && !model_.postPending()) return;
  // 1. The query again.
  try {
    OpenQuery(true);
  } catch (const EMyError& e) {
    // Stopped by the user: the rows shown before stay, nothing to report.
    if (e.message() != QString::fromLatin1(TMyQuery::kFetchStopped)) ShowError(e.message());  // the default error report
    return;
  }
  // 2. A table window's record count and tree caption.
  if (TTableNode* node = tableNode()) {
    const int count = model_.recordCount();
    if (count != node->RecNum) {
      node->RecNum = count;
      if (TTreeItem* item = TreeNode()) {
        if (TTreeModel* tree = item->model()) tree->setText(item, node->Name + QStringLiteral("  (") + QString::number(count) + ')');
      }
    }
  }
  // 3. The data shown again.
  ShowDataAgain();
}

void TfrmTable::ShowDataAgain() {
  grid_->setUpdatesEnabled(false);
  auto resume = qScopeGuard([this] { grid_->setUpdatesEnabled(true); });
  try {
    // The filter goes through the filter file named after the caption while the columns are
    // made again.
    const TRowFilter current = model_.filter();
    const QString path = filterFilePath();
    CreateFolderPath(FolderOfFile(path));
    const bool saved = current.save(path);
    model_.setFilter(TRowFilter());
    setStatusCount(model_.recordCount());
    if (textViewer_ && model_.columnCount() > 1) model_.setViewerColumn(1);
    resume.dismiss();
    grid_->setUpdatesEnabled(true);
    BestFit();
    // An automatic refresh leaves the window's size to the user.
    if (!autoRefreshing_) ShrinkToContent(true);
    TRowFilter back;
    if (saved && QFile::exists(path)) {
      if (!back.load(path)) throw EMyError(QStringLiteral("The filter file ") + path + QStringLiteral(" cannot be read"));
    } else {
      back = current;  // the file could not be written: the filter stays anyway
    }
    if (!back.isEmpty()) setFilter(back);
    // Status and variables keep their width-filling columns; every other window (the process
    // list too) gets Best fit again.
    if (SystemVariables || SystemStatus) {
      grid_->setFillWidth(true);
    } else {
      grid_->setFillWidth(false);
      BestFit();
    }
  } catch (const std::exception& e) {
    grid_->setUpdatesEnabled(true);
    ShowError(QString::fromLatin1(TDataMsg::ShowingFailed) + QString::fromUtf8(e.what()));
  }
}

QString TfrmTable::statusText() const { return statusLabel_->text(); }

void TfrmTable::setStatusCount(int count) { statusLabel_->setText(QString::number(count)); }

// --- Filter -----------------------------------------------------------------------------------

QString TfrmTable::filterFilePath() const {
  const QString folder = Settings().LayoutsFolder.isEmpty() ? LayoutsFolderPath() : Settings().LayoutsFolder;
  return FilterFilePath(folder, windowTitle());
}

void TfrmTable::setFilter(const TRowFilter& filter) {
  grid_->commitEdit();
  const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
  model_.setFilter(filter);
  grid_->filterHeader()->viewport()->update();
  grid_->focusCell(0, column);
}

void TfrmTable::setColumnCondition(const TFilterCondition& condition) {
  TRowFilter f = model_.filter();
  f.setCondition(condition);
  setFilter(f);
}

void TfrmTable::clearColumnCondition(const QString& column) {
  TRowFilter f = model_.filter();
  f.removeCondition(column);
  setFilter(f);
}

void TfrmTable::clearFilter() { setFilter(TRowFilter()); }

QString TfrmTable::filterText() const { return model_.filter().text(); }

bool TfrmTable::filterLineVisible() const { return !filterLine_->isHidden(); }

void TfrmTable::updateFilterLine() { filterLine_->setFilterText(model_.filter().text()); }

QWidget* TfrmTable::showFilterDropDown(int column) {
  if (column < 0 || column >= model_.columnCount()) return nullptr;
  const QString name = model_.caption(column);
  auto* popup = new TFilterPopup(name, model_.distinctValues(column), model_.filter().condition(name), this);
  connect(popup, &TFilterPopup::conditionChosen, this, &TfrmTable::setColumnCondition);
  connect(popup, &TFilterPopup::cleared, this, [this, name] { clearColumnCondition(name); });
  connect(popup, &TFilterPopup::customRequested, this, [this, column] { EditCondition(column); });
  // Under the column, from its left edge.
  TFilterHeader* header = grid_->filterHeader();
  popup->move(header->mapToGlobal(QPoint(std::max(0, header->sectionViewportPosition(column)), header->height())));
  popup->show();
  return popup;
}

void TfrmTable::EditCondition(int column) {
  if (model_.columnCount() == 0) return;
  column = std::clamp(column, 0, model_.columnCount() - 1);
  const QString name = model_.caption(column);
  TFilterCondition c;
  if (const TFilterCondition* current = model_.filter().condition(name)) c = *current;
  else {
    c.column = name;
    c.op = TFilterOp::Contains;
  }
  bool accepted = false;
  if (conditionDialog) {
    accepted = conditionDialog(c, model_.captions());
  } else {
    TfrmFilterCondition dialog(model_.captions(), [this](const QString& col) {
      return model_.distinctValues(model_.columnOf(col), 500);
    }, this);
    dialog.setCondition(c);
    accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) c = dialog.condition();
  }
  if (accepted && !c.column.isEmpty()) setColumnCondition(c);
}

void TfrmTable::acFilterExecute() {
  EditCondition(grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0);
}

void TfrmTable::EditFilterLine() {
  int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
  const std::vector<TFilterCondition>& conditions = model_.filter().conditions();
  if (!conditions.empty() && !model_.filter().condition(model_.caption(column))) {
    const int filtered = model_.columnOf(conditions.front().column);
    if (filtered >= 0) column = filtered;
  }
  EditCondition(column);
}

// --- Editing ----------------------------------------------------------------------------------

bool TfrmTable::setEditing(bool on) {
  if (on == editing()) {
    btnEditEnable->setChecked(on);
    return true;
  }
  if (!on) {
    grid_->commitEdit();
    if (model_.hasPending() && !model_.postPending()) return false;  // the message is shown
  }
  try {
    model_.setEditing(on);
  } catch (const EMyError& e) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message());
    return false;
  }
  {
    const QSignalBlocker block(btnEditEnable);
    btnEditEnable->setChecked(on);
  }
  updateEditTriggers();
  navigator_->update();
  return true;
}

void TfrmTable::updateEditTriggers() {
  if (editing())
    grid_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  else if (textViewer_)
    grid_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  else
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TfrmTable::AppendRow() {
  if (!editing()) return;
  grid_->commitEdit();
  const int row = model_.appendRow();
  if (row < 0) return;  // the pending row could not be posted (message shown)
  const QList<int> cols = grid_->visibleColumnsInOrder();
  grid_->focusCell(row, cols.isEmpty() ? 0 : cols.first());
  grid_->edit(grid_->currentIndex());
}

bool TfrmTable::PostRow() {
  grid_->commitEdit();
  return model_.postPending();
}

void TfrmTable::CancelRow() {
  grid_->cancelEdit();
  model_.cancelPending();
}

void TfrmTable::DeleteSelectedRows() {
  if (!editing()) return;
  const QList<int> rows = grid_->selectedRowsInOrder();
  if (rows.isEmpty()) return;
  if (!Confirm(QStringLiteral("You are going to delete %1 row(s)!\r\n\r\nAre you sure?").arg(rows.size()))) return;
  grid_->cancelEdit();
  const int focus = rows.first();
  try {
    model_.deleteRows(rows);
  } catch (const EMyError& e) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message());
  }
  grid_->focusCell(std::min(focus, model_.rowCount() - 1));
}

void TfrmTable::EditCell() {
  if (editing() && grid_->currentIndex().isValid()) grid_->edit(grid_->currentIndex());
}

void TfrmTable::currentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Moving off a changed row posts it; when the server refuses, the focus goes back to it.
  // A row being cancelled is left, not posted.
  if (returningToPending_ || model_.cancelling() || !model_.hasPending() || !previous.isValid()) return;
  const int pending = model_.pendingRow();
  if (previous.row() != pending || current.row() == pending) return;
  if (model_.postPending()) return;
  const int column = previous.column();
  QTimer::singleShot(0, this, [this, column] {
    if (!model_.hasPending()) return;
    returningToPending_ = true;
    grid_->focusCell(model_.pendingRow(), column);
    returningToPending_ = false;
  });
}

void TfrmTable::cellDoubleClicked(const QModelIndex& index) {
  BlobColumn = model_.caption(index.column());
  acShowBlobExecute();
}

void TfrmTable::closeEvent(QCloseEvent* event) {
  if (fetching_) {
    // The read is on the stack: it stops first, then the window closes.
    event->ignore();
    closeAfterFetch_ = true;
    stopFetch();
    return;
  }
  grid_->commitEdit();
  if (model_.hasPending() && !model_.postPending() &&
      !AskYesNo(QStringLiteral("The changed row could not be saved.\r\n\r\nClose the window and lose the change?"))) {
    event->ignore();
    return;
  }
  TObjectWindow::closeEvent(event);
}

void TfrmTable::resizeEvent(QResizeEvent* event) {
  toolbars_->arrange(event->size());
  TObjectWindow::resizeEvent(event);
}
