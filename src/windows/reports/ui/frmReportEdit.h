#pragma once
// TfrmReportEdit: the window in which the user edits one report: its SQL and run-after SQL
// (page "SQL"), its parameters (page "Params") and where the data is tried out and the layout
// designed or the report run (page "Data"). Captioned with the report's TreePath.
//
// The window works on its own copies (the two memos, the parameter list); the report changes
// only on Save, by page: "SQL" writes both SQL files, "Params" the parameter file, "Data"
// nothing. Run SQL!, Design report and Execute report always use what was saved.
#include "tree/ui/ObjectWindow.h"
#include "windows/reports/ReportRun.h"

#include <QPointer>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class TMyQuery;
class TReportNode;
class TReportParamsModel;
class TTableDataModel;

class TfrmReportEdit : public TObjectWindow {
  Q_OBJECT
public:
  static const QStringList kExplanation;  // the lines of the " Explanation " box

  // Opening: the memos get the report's SQL and run-after SQL, the parameter list the rows of
  // its parameter file (a damaged file is said and the list starts empty).
  explicit TfrmReportEdit(TTreeItem* reportItem, QWidget* parent = nullptr);
  ~TfrmReportEdit() override;

  TReportNode* report() const;
  QSize sizeHint() const override { return {780, 580}; }
  TReportParamsModel& params() { return *params_; }
  TTableDataModel& result() { return *result_; }

  // Whether the SQL memos or the parameter list hold changes not saved.
  bool sqlModified() const;
  bool paramsModified() const { return paramsModified_; }
  // Closing by the user with unsaved changes asks "Save changes to <caption>?" (Yes saves every
  // page and keeps the window open when that fails, No discards, Cancel keeps it open).
  bool CloseQuery() override;

  // --- handlers
  // Save by the active page; false when writing failed ("Can't save report!").
  bool acSaveExecute();
  bool SaveSql();
  bool SaveParams();
  void acEditExecute();
  void acAddParamExecute();
  void acRemoveParamExecute();
  void btnUpClick();
  void btnDownClick();
  // Run SQL!, Design report and Execute report use the saved SQL. With changes in the SQL memos
  // the user is asked first whether to save them (Yes saves, No runs the saved SQL); false when
  // saving failed.
  bool OfferToSaveSql();
  void acRunSqlExecute();
  void acDesignReportExecute();
  void acExecuteReportExecute();
  // The tag scan of the report SQL memo (run when the "Params" page is chosen).
  void ScanTags();

  // --- components
  QToolBar* toolBar = nullptr;
  QTabWidget* pages = nullptr;
  QWidget* tsSql = nullptr;
  QWidget* tsParams = nullptr;
  QWidget* tsData = nullptr;
  QPlainTextEdit* memoSql = nullptr;
  QPlainTextEdit* memoSqlAfter = nullptr;
  QSplitter* splitter = nullptr;
  QTableView* gridParams = nullptr;
  QPlainTextEdit* memoExplanation = nullptr;
  QTableView* grid = nullptr;
  QLabel* gridFooter = nullptr;
  QPushButton* btnUp = nullptr;
  QPushButton* btnDown = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnEdit = nullptr;
  QPushButton* btnRunSql = nullptr;
  QPushButton* btnDesign = nullptr;
  QPushButton* btnExecute = nullptr;

  QAction* acSave = nullptr;
  QAction* acEdit = nullptr;
  QAction* acAddParam = nullptr;
  QAction* acRemoveParam = nullptr;
  QAction* acRunSql = nullptr;
  QAction* acDesignReport = nullptr;
  QAction* acExecuteReport = nullptr;

private:
  QWidget* createSqlPage();
  QWidget* createParamsPage();
  QWidget* createDataPage();
  QAction* action(const QString& caption, const QString& name, const QString& icon);
  QPushButton* button(QAction* action, const QString& name);
  // The report, or null after saying that it has gone from the tree.
  TReportNode* liveReport();
  void moveCurrent(int delta);
  void selectTableRow(int tableRow);
  void commitParamEditor();

  QPointer<TReportNode> report_;
  TReportParamsModel* params_ = nullptr;
  TTableDataModel* result_ = nullptr;
  std::unique_ptr<TMyQuery> query_;
  bool paramsModified_ = false;
};
