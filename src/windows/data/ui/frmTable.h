#pragma once
// TfrmTable: the table data window. It shows the rows of one query in a grid and lets the
// user filter, edit, export and print them, and look into single cells (BLOB viewer). It has
// two uses: the data of a table node (OpenTableWindow, TableWindows.h), and the result
// windows of the server administration views (AdminCommands.h), which have no tree node;
// their flags switch on what belongs to each view.
//
// Toolbar, in order: "Best fit", "Reload", "Edit" (Ctrl+E, down while editing), "Print", the
// record navigator (DataNavigator.h), "Export" (Excel, HTML, XML, Text), "New SQL"; laid out
// after the window's size (DataToolbars.h). Under the
// grid: the filter line (the readable filter and its clear button, shown while a filter is
// set) and the status bar with the row count.
#include "tree/ui/ObjectWindow.h"
#include "db/MyQuery.h"
#include "windows/data/AdminViews.h"
#include "windows/data/ServerParams.h"
#include "grid/TableDataModel.h"
#include "grid/TableExport.h"
#include "grid/ui/GridPrint.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QToolButton;
class QMenu;
class TDataGrid;
class TDataNavigator;
class TDataToolbars;
class TFilterLine;
class TMainState;
class TObjectWindowManager;
class TTableNode;
class TfrmBlob;
class TAutoRefresh;

class TfrmTable : public TObjectWindow {
  Q_OBJECT
public:
  // windows: where the window opens its companions (repair results, New SQL); may be null.
  TfrmTable(TMainState& state, TObjectWindowManager* windows, QWidget* parent = nullptr);
  ~TfrmTable() override;

  // --- What the window shows
  // The connection of the query: a database node's (not owned) or one made for the window
  // (owned, closed with the window).
  void setConnection(TMyConnection* connection);
  void adoptConnection(std::unique_ptr<TMyConnection> connection);
  TMyConnection* connection() const { return connection_.data(); }
  // The server the window acts on (kill, repair).
  void setServer(const TServerParams& server) { server_ = server; }
  const TServerParams& server() const { return server_; }
  void setSql(const QString& sql) { sql_ = sql; }
  QString sql() const { return sql_; }
  // Caption and hint.
  void setCaption(const QString& caption);
  // The table node of a table window; null for the result windows.
  TTableNode* tableNode() const;

  bool SystemCheck = false;
  bool SystemProcesslist = false;
  bool SystemVariables = false;
  bool SystemStatus = false;
  QString BlobColumn;  // caption of the column last double-clicked
  // The tables a check window's statement names (repair finds their names here).
  std::vector<TTableRef> checkedTables;

  TMyQuery& query() { return query_; }
  TTableDataModel& model() { return model_; }
  TDataGrid* grid() const { return grid_; }
  TDataNavigator* navigator() const { return navigator_; }
  TDataToolbars* toolbars() const { return toolbars_; }
  QString keyField() const { return keyField_; }

  // --- Filling
  // Opens the query with grid updates suspended: the record count goes to the status bar,
  // the key field is the first field (or none), the columns come from the fields. Throws
  // EMyError; the grid is then empty.
  void OpenQuery(bool withKeyField);
  // Whether rows are being read now, and stopping that read (OpenQuery then throws).
  bool fetching() const { return fetching_; }
  void stopFetch();
  // Column widths from the captions (7 per character + 25).
  void BestFit();
  // The size a new window starts with inside the main window (before it shrinks).
  void ApplyDefaultSize();
  // The window shrinks to its content (never grows).
  void ShrinkToContent(bool afterReload);
  // Status and variables: the second column shows a text editor; the columns of the three
  // server views fill the grid's width (after a reload only those of status and variables).
  void SetupServerView(bool textViewerOnSecondColumn);
  // The process list refreshes itself when the user asks for it ("Auto refresh" on the
  // toolbar). Null in other windows.
  void SetupAutoRefresh();
  TAutoRefresh* autoRefresh() const { return autoRefresh_; }
  // One refresh of the auto refresh: Reload, keeping the focused process (by its id in the
  // first column). False when the connection is gone.
  bool AutoRefreshOnce();
  // Whether a refresh must wait: rows are being read, the connection runs a statement, a
  // changed row waits, or a question is open.
  bool RefreshMustWait() const;
  // Check results and the other administration views whose column widths come from their
  // captions: Best fit also widens text columns to their contents.
  bool FitTextToContents = false;
  // "Reload": runs the query again and shows the data again (filter file, columns, widths).
  void acReloadExecute();
  // The data shown again after a reload.
  void ShowDataAgain();
  // Check and repair windows cannot be edited.
  void DisableEditing();

  // --- Status bar
  QString statusText() const;

  // --- Filter
  void setFilter(const TRowFilter& filter);
  const TRowFilter& filter() const { return model_.filter(); }
  void setColumnCondition(const TFilterCondition& condition);
  void clearColumnCondition(const QString& column);
  void clearFilter();
  QString filterText() const;
  bool filterLineVisible() const;
  // The filter file of this window (layouts folder + caption + ".filter").
  QString filterFilePath() const;
  // The drop-down of a column's values (a popup; returns it for tests).
  QWidget* showFilterDropDown(int column);
  // The custom condition of a column; by default the modal dialog (tests replace it).
  std::function<bool(TFilterCondition& condition, const QStringList& columns)> conditionDialog;
  void EditCondition(int column);
  // The navigator's "Filter": the custom condition of the focused column.
  void acFilterExecute();
  // The filter line's "Edit...": the condition of the focused column when it has one, else the
  // first condition of the filter shown.
  void EditFilterLine();

  // --- Editing
  QAction* btnEditEnable = nullptr;
  bool editing() const { return model_.editing(); }
  // The Edit button; false (and a message) when the result cannot be edited or a changed row
  // cannot be posted when editing stops.
  bool setEditing(bool on);
  void AppendRow();             // a new row, focused in its first cell
  bool PostRow();               // posts the pending row; the server's message when refused
  void CancelRow();
  void DeleteSelectedRows();    // after the "Are you sure?" rule
  void EditCell();              // opens the focused cell's editor

  // --- Commands
  QAction* acBestFit = nullptr;
  QAction* acReload = nullptr;
  QAction* acPrint = nullptr;
  QAction* acExportExcel = nullptr;
  QAction* acExportHTML = nullptr;
  QAction* acExportXML = nullptr;
  QAction* acExportText = nullptr;
  QAction* acExportCsv = nullptr;
  QAction* acExport = nullptr;  // the Export submenu
  QAction* acNewSQL = nullptr;
  QAction* acShowBlob = nullptr;
  QAction* acKillProcess = nullptr;
  QAction* acKillQuery = nullptr;
  QAction* acRepairTable = nullptr;
  // The process list's "Auto refresh" (a menu of TAutoRefresh::choices()); null elsewhere.
  QAction* acAutoRefresh = nullptr;
  QMenu* pmGrid = nullptr;

  void ExportGrid(TExportFormat format);
  QString proposedExportName() const;
  TGridPrintJob printJob() const;
  void acPrintExecute();
  void acNewSQLExecute();
  // Builds the BLOB viewer for the focused row and the BLOB column (null without a row);
  // acShowBlobExecute shows it modally and frees it.
  TfrmBlob* CreateBlobViewer();
  void acShowBlobExecute();
  void acKillProcessExecute();
  void acRepairTableExecute();
  // The grid's context menu as it opens: "Kill process" in a process list, "Repair table(s)"
  // in a check result, nothing otherwise.
  bool PrepareGridMenu();

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void createActions();
  void createLayout();
  void setStatusCount(int count);
  void updateFilterLine();
  void updateEditTriggers();
  void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);
  void cellDoubleClicked(const QModelIndex& index);
  QWidget* frameWidget();
  // The frame's size less the cells' area, for columns of these widths.
  QSize chromeSize(const QList<int>& columnWidths);

  TMainState& state_;
  TObjectWindowManager* windows_;
  std::unique_ptr<TMyConnection> ownConnection_;
  // Null once the database item that owned it is gone from the tree.
  QPointer<TMyConnection> connection_;
  TServerParams server_;
  TAutoRefresh* autoRefresh_ = nullptr;
  bool autoRefreshing_ = false;
  QString sql_;
  QString keyField_;
  TMyQuery query_;
  TTableDataModel model_;

  TDataToolbars* toolbars_ = nullptr;
  TDataGrid* grid_ = nullptr;
  TDataNavigator* navigator_ = nullptr;
  TFilterLine* filterLine_ = nullptr;
  void finishFetch();
  int expectedRows() const;
  QLabel* statusLabel_ = nullptr;
  // Reading rows: the count so far shows in the status bar beside a Stop button; the grid keeps
  // the rows it had until the new ones are complete.
  QToolButton* btnStopFetch_ = nullptr;
  bool fetching_ = false;
  bool stopFetch_ = false;
  bool closeAfterFetch_ = false;
  bool textViewer_ = false;
  bool returningToPending_ = false;
};
