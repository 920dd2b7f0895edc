#pragma once
// TfrmSql: the SQL editor window. The user writes SQL for one database, runs it statement by
// statement with breakpoints (TSqlRun), and sees the rows of the last query in the grid below
// the editor. Top to bottom: the toolbar, the editor, a splitter, the result grid (at least
// 100 pixels high) with a small vertical toolbar on its left (Best fit, Export), and a status
// bar with one panel.
//
// Every statement runs on the connection of the window's database node, shared with the tree
// and the other windows of that database. While a statement runs the program goes on (menus,
// other windows, repaint); Stop (or Esc in the editor) stops the statement on the server and
// the run ends as a failed statement. Closing the window during a run asks
// "A statement is still running. Stop it and close?"; the window closes once the statement
// has stopped. The window's saved object (TSqlWindowObject) ties
// it to an item of the database's "sql" folder once it has been saved or when it was opened
// from one.
#include "tree/ui/ObjectWindow.h"
#include "grid/TableExport.h"
#include "windows/sql/SavedSql.h"
#include "windows/sql/SqlConnectionTarget.h"
#include "windows/sql/SqlRun.h"
#include "windows/sql/SqlText.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <QPointer>
#include <QTimer>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;
class TDatabaseNode;
class TMainState;
class TSqlEditor;
class TTableDataModel;
class TGridActions;

class TfrmSql : public TObjectWindow, private TSqlConnectionTarget {
  Q_OBJECT
public:
  // A window on the database's connection whose saved objects live in folderPath (the path of
  // the database's "sql" folder). objectItem: the saved object it shows, or null for a new
  // window with a fresh, unnamed object.
  TfrmSql(TMainState& state, TDatabaseNode* database, const QString& folderPath, TTreeItem* objectItem,
          QWidget* parent = nullptr);
  ~TfrmSql() override;

  // Sets the caption (also the history log's run header).
  void setCaption(const QString& caption);
  // The editor height rule: min(14 × lines + 14, main window height − 200) pixels, taken only
  // when not less than the editor's current height.
  void AdjustEditorHeight();

  TSqlRun& run() { return run_; }
  TSqlWindowObject& sqlObject() { return object_; }
  TDatabaseNode* databaseNode() const { return database_; }
  QString statusText() const;
  QSize sizeHint() const override;

  // Whether the user changed the text since the window was opened, last saved or last loaded
  // (text a generator put in counts as unchanged).
  bool Modified() const;
  // Closing by the user: a window with changed, non-empty text asks "Save the SQL text of <caption>?"
  // (Yes saves as Save SQL does, No discards, Cancel keeps it open; so does a failed or
  // cancelled save).
  bool CloseQuery() override;
  // Whether a statement of the window's run is waiting for the server now.
  bool Running() const { return running_; }
  static const QString kStillRunning;

  // --- handlers
  void acExecuteSqlExecute();
  // Ctrl+Enter: the statement under the caret alone (TStatementLocator); a beep when the
  // text holds none or a run is paused.
  void acExecuteStatementExecute();
  void acStopSqlExecute();
  void acSaveSqlExecute();
  // Save SQL; false when cancelled or refused.
  bool SaveSql();
  void acOpenSqlExecute();
  void acPrintExecute();
  void acQuoteExecute();
  void acUnQuoteExecute();
  void acFixExecute();
  void acFindDownExecute();
  void acFindUpExecute();
  void acCtrlFExecute();
  // Ctrl+H: the replace bar below the toolbar (the Find box's text is what is replaced).
  void acReplaceExecute();
  // Replace: a selected match of the Find text is replaced, then the next one is selected.
  void ReplaceNext();
  // Replace all: every match at once, one step Undo takes back; the count in the status bar.
  void ReplaceAll();
  // Ctrl+G: asks for a line number and puts the caret at the start of that line.
  void acGoToLineExecute();
  // Ctrl+Space (and a "." typed): the names fitting at the caret (TSqlCompletion) in a list.
  void acCompleteExecute();
  void acBestFitExecute();
  void Export(TExportFormat format);
  // A breakpoint toggle from the gutter or F5: ignored while a run is active.
  void ToggleBreakpoint(int line);

  // --- components
  TSqlEditor* editor = nullptr;
  QToolBar* toolBar = nullptr;
  QSplitter* splitter = nullptr;
  QTableView* grid = nullptr;
  QToolBar* gridBar = nullptr;
  QLabel* statusPanel = nullptr;
  QFontComboBox* cbFont = nullptr;
  QSpinBox* edFontSize = nullptr;
  QComboBox* cmbFind = nullptr;
  QToolButton* btnRun = nullptr;
  QToolButton* btnStop = nullptr;
  QWidget* replaceBar = nullptr;
  QLineEdit* edReplace = nullptr;
  QToolButton* btnReplace = nullptr;
  QToolButton* btnReplaceAll = nullptr;

  QAction* acExecuteSql = nullptr;
  QAction* acExecuteStatement = nullptr;
  QAction* acRunSql = nullptr;
  QAction* acStopSql = nullptr;
  QAction* acSaveSql = nullptr;
  QAction* acOpenSql = nullptr;
  QAction* acPrint = nullptr;
  QAction* acQuote = nullptr;
  QAction* acUnQuote = nullptr;
  QAction* acFix = nullptr;
  QAction* acFindDown = nullptr;
  QAction* acFindUp = nullptr;
  QAction* acCtrlF = nullptr;
  QAction* acReplace = nullptr;
  QAction* acGoToLine = nullptr;
  QAction* acComplete = nullptr;
  QAction* acSelectAll = nullptr;
  QAction* acUndo = nullptr;
  QAction* acRedo = nullptr;
  QAction* acBestFit = nullptr;
  QAction* acExportExcel = nullptr;
  QAction* acExportHTML = nullptr;
  QAction* acExportXML = nullptr;
  QAction* acExportText = nullptr;
  QAction* acExportCsv = nullptr;
  QAction* acStopEsc = nullptr;

private:
  // TSqlRunTarget (the window side of a run)
  void removeBreakpoint(int line) override;
  int showResult() override;
  void setStatus(const QString& text) override;
  QString status() const override;
  void setResumeEnabled(bool enabled) override;
  void refreshView() override;
  // The failed statement's lines marked, the caret at its start.
  void statementFailed(const TSqlStatement& statement) override;
  void detachGrid() override;
  // The status panel shows statusText_ at most every kPaintMs while a run goes on (a script of
  // thousands of statements is not slowed by relabelling and repainting per statement), and
  // the last text once the run ends.
  void showStatus();
  static constexpr int kPaintMs = 50;

  void createActions();
  void createToolBar();
  void createBody();
  void createReplaceBar();
  QAction* action(const QString& caption, const QString& hint, const QKeySequence& key, const QString& icon);
  void closeEvent(QCloseEvent* event) override;
  void updateRunState();
  // Runs one call of the run state while the user may work on; closes the window afterwards
  // when that was asked for meanwhile.
  void runInteractively(const std::function<void()>& call);
  // Stops the running statement on the server (errors shown).
  void killRunning();
  // A search's outcome: the match selected and scrolled to three lines below the top; no
  // match: a beep, no selection, and the caret at restart.
  void showFound(const std::optional<TTextMatch>& match, TTextPos restart);
  QList<int> columnWidths() const;

  TMainState& state_;
  QPointer<TDatabaseNode> database_;
  TSqlWindowObject object_;
  TSqlRun run_;
  TTableDataModel* model_ = nullptr;
  TGridActions* gridActions_ = nullptr;
  bool running_ = false;
  bool closeAfterRun_ = false;
  bool stopAsked_ = false;  // CloseQuery was answered Yes for the running statement
  QString statusText_;
  QElapsedTimer statusShown_;  // since the status panel last changed
  QElapsedTimer painted_;      // since the last repaint a run asked for
  QTimer statusLater_;
  // Where completion takes its names from: the tree, and what is read from the server once.
  class TWindowNames;
  std::unique_ptr<TWindowNames> names_;
};
