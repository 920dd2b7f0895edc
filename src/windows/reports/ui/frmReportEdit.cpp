/*
 * The report editing window: it builds three tab pages (the two SQL memos, the parameter grid with
 * its own delegate, and the data grid with its buttons) and loads its own copies of the report's
 * SQL lists and parameter file. Unsaved state lives in the memos' document modified flags and in
 * paramsModified_; CloseQuery, OfferToSaveSql and the two save methods read these flags and clear
 * them after a successful write. Parameter edits change the model's underlying table through
 * mutableTable and then call reload, translating between grid rows and table rows with gridRow and
 * tableRow. Every action that touches the report goes through liveReport, because report_ is a
 * QPointer that becomes null when the node leaves the tree.
 */
#include "windows/reports/ui/frmReportEdit.h"

#include "app/Prompt.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "app/ui/Icons.h"
#include "db/MyQuery.h"
#include "grid/GridFit.h"
#include "grid/TableDataModel.h"
#include "tree/Nodes.h"
#include "tree/TreeDispatch.h"
#include "windows/reports/ReportParams.h"
#include "windows/reports/ReportParamsModel.h"
#include "windows/reports/ui/ReportCommands.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Prefix of both save-failure messages; SaveSql and SaveParams append two CRLF pairs and the
// writer's error text to it.
const QString kCantSave = QStringLiteral("Can't save report!");

// The editors of the parameter grid: the Type column offers its three types, the text
// columns take no more characters than their fields hold.
class TParamDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The Type column gets a combo box listing kTypes. Every other column keeps the default editor,
  // and when that editor is a line edit its length is capped by maxLength of that column.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == TReportParamsModel::ColType) {
      auto* box = new QComboBox(parent);
      box->addItems(TReportParamsModel::kTypes);
      return box;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(TReportParamsModel::maxLength(index.column()));
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // findText gives -1 for a stored value that is not in kTypes, such as the empty type of a
      // newly added row, so the combo falls back to the first type instead of showing no
      // selection.
      const int at = box->findText(index.data(Qt::EditRole).toString());
      box->setCurrentIndex(at < 0 ? 0 : at);
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // The combo's text is written back as EditRole, so a type chosen here is always one of the
      // kTypes strings.
      model->setData(index, box->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }
};

// SQL editors use the system fixed-width font and no line wrapping, so each SQL line stays on one
// visual line; the object name lets the memo be found by name.
QPlainTextEdit* SqlMemo(QWidget* parent, const QString& name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

}  // namespace

// Joined with '\n' into the read-only memo of the Params page and shown exactly as written.
const QStringList TfrmReportEdit::kExplanation = {
    QStringLiteral("Well, here is an explanation about report SQL parameters in Trellisa."),
    QString(),
    QStringLiteral("In the Options, you may set the delimiters to be used for marking parameters in the SQL statement. "
                   "The default values are "),
    QStringLiteral("<P>  and <\\P>. That means that any text within these markers will be considered as the parameter "
                   "and will be replaced with "),
    QStringLiteral("the value that is going to be entered by the user before the execution of the SQL statements."),
    QStringLiteral("Besides of the parameters entered by using parameter markers, ANY OTHER STRING ENTERED IN THE ABOVE "
                   "GRID into the "),
    QStringLiteral("Name column will be considered as the parameter to, so every appearance of the entered string will "
                   "be replaced with the user "),
    QStringLiteral("input."),
    QStringLiteral("Enclosing the parameters with the markers will help the SQL parser to find the parameters and fill "
                   "in the above grid."),
};

// report_ stays null when no item is given; in that case the memos and the parameter list start
// empty and every report action ends in liveReport's message.
TfrmReportEdit::TfrmReportEdit(TTreeItem* reportItem, QWidget* parent) : TObjectWindow(TWindowKind::Report, parent) {
  setObjectName(QStringLiteral("frmReportEdit"));
  setTreeNode(reportItem);
  report_ = reportItem ? reportItem->as<TReportNode>() : nullptr;
  if (report_) setWindowTitle(report_->TreePath);

  // The actions must exist before the pages are built, because createParamsPage and createDataPage
  // make their buttons from acAddParam, acRemoveParam, acEdit, acRunSql, acDesignReport and
  // acExecuteReport.
  acSave = action(QStringLiteral("Save"), QStringLiteral("acSave"), QStringLiteral("document-save"));
  acSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  // WidgetWithChildrenShortcut makes Ctrl+S fire only while focus is inside this window, so it
  // does not trigger in other windows.
  acSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(acSave);
  acEdit = action(QStringLiteral("Edit"), QStringLiteral("acEdit"), QStringLiteral("document-edit"));
  acAddParam = action(QStringLiteral("Add"), QStringLiteral("acAddParam"), QStringLiteral("list-add"));
  acRemoveParam = action(QStringLiteral("Remove"), QStringLiteral("acRemoveParam"), QStringLiteral("list-remove"));
  acRunSql = action(QStringLiteral("Run SQL!"), QStringLiteral("acRunSql"), QStringLiteral("debug-run"));
  acDesignReport = action(QStringLiteral("Design report"), QStringLiteral("acDesignReport"), QStringLiteral("office-report"));
  acExecuteReport =
      action(QStringLiteral("Execute report"), QStringLiteral("acExecuteReport"), QStringLiteral("document-print-preview"));
  // Wrapped in a lambda because acSaveExecute returns a bool that the signal has no use for.
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
  connect(acEdit, &QAction::triggered, this, &TfrmReportEdit::acEditExecute);
  connect(acAddParam, &QAction::triggered, this, &TfrmReportEdit::acAddParamExecute);
  connect(acRemoveParam, &QAction::triggered, this, &TfrmReportEdit::acRemoveParamExecute);
  connect(acRunSql, &QAction::triggered, this, &TfrmReportEdit::acRunSqlExecute);
  connect(acDesignReport, &QAction::triggered, this, &TfrmReportEdit::acDesignReportExecute);
  connect(acExecuteReport, &QAction::triggered, this, &TfrmReportEdit::acExecuteReportExecute);

  toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("toolBar"));
  toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolBar->setIconSize(QSize(16, 16));
  toolBar->addAction(acSave);

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  tsSql = createSqlPage();
  tsParams = createParamsPage();
  tsData = createDataPage();
  pages->addTab(tsSql, QStringLiteral("SQL"));
  pages->addTab(tsParams, QStringLiteral("Params"));
  pages->addTab(tsData, QStringLiteral("Data"));
  // Each switch to the Params tab rescans the report SQL memo for parameter tags, so parameters
  // typed into the SQL appear in the grid before it is edited.
  connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
    if (pages->tabText(index) == QLatin1String("Params")) ScanTags();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(toolBar);
  layout->addWidget(pages, 1);

  // The window's own copies of what the report has saved.
  if (report_) {
    // Joined with '\n' here, and SaveSql splits on '\n' again, so the lines come back unchanged
    // after an unedited save.
    memoSql->setPlainText(report_->SqlList.join(u'\n'));
    memoSqlAfter->setPlainText(report_->SqlListAfter.join(u'\n'));
    // A missing parameter file leaves the list empty without a message; a file that cannot be read
    // shows the error and also leaves the list empty.
    if (QFileInfo::exists(report_->ParamFile)) {
      TMemTable table;
      QString error;
      if (ReportParams::ReadFile(report_->ParamFile, table, &error)) params_->setTable(table);
      else ShowError(error);
    }
  }
  // Filling the memos sets their modified flags, so the flags are cleared afterwards; otherwise
  // CloseQuery would ask about changes the user never made.
  memoSql->document()->setModified(false);
  memoSqlAfter->document()->setModified(false);
  pages->setCurrentWidget(tsSql);
  resize(sizeHint());
}

TfrmReportEdit::~TfrmReportEdit() {
  // The model lives on as a child of the grid after query_ is destroyed with the members, so it is
  // detached here first and never keeps a pointer to a deleted query.
  if (result_) result_->setQuery(nullptr);
}

// Actions are owned by the window and carry an object name, so they can be found by name.
QAction* TfrmReportEdit::action(const QString& caption, const QString& name, const QString& icon) {
  auto* a = new QAction(ActionIcon(icon), caption, this);
  a->setObjectName(name);
  return a;
}

QPushButton* TfrmReportEdit::button(QAction* action, const QString& name) {
  auto* b = new QPushButton(action->icon(), action->text(), this);
  b->setObjectName(name);
  // The button only triggers the action, so the button, the toolbar and the shortcut all share one
  // handler.
  connect(b, &QPushButton::clicked, action, &QAction::trigger);
  return b;
}

QWidget* TfrmReportEdit::createSqlPage() {
  auto* page = new QWidget(this);
  memoSql = SqlMemo(page, QStringLiteral("memoSql"));
  memoSqlAfter = SqlMemo(page, QStringLiteral("memoSqlAfter"));
  auto* top = new QWidget(page);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(new QLabel(QStringLiteral("Report SQL"), top));
  topLayout->addWidget(memoSql, 1);
  auto* bottom = new QWidget(page);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(new QLabel(QStringLiteral("Run after SQL"), bottom));
  bottomLayout->addWidget(memoSqlAfter, 1);
  splitter = new QSplitter(Qt::Vertical, page);
  splitter->setObjectName(QStringLiteral("splitter"));
  splitter->addWidget(top);
  splitter->addWidget(bottom);
  // A 3:1 stretch gives the report SQL three quarters of any extra height and the run-after SQL
  // one quarter.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  return page;
}

QWidget* TfrmReportEdit::createParamsPage() {
  auto* page = new QWidget(this);
  params_ = new TReportParamsModel(this);
  // Any edit reported by the model marks the parameters as unsaved.
  connect(params_, &TReportParamsModel::edited, this, [this] { paramsModified_ = true; });
  gridParams = new QTableView(page);
  gridParams->setObjectName(QStringLiteral("gridParams"));
  gridParams->setModel(params_);
  gridParams->setItemDelegate(new TParamDelegate(gridParams));
  gridParams->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridParams->setSelectionMode(QAbstractItemView::SingleSelection);
  // With AnyKeyPressed, typing on a selected cell opens its editor directly.
  gridParams->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  gridParams->verticalHeader()->setDefaultSectionSize(20);
  gridParams->verticalHeader()->setVisible(false);
  gridParams->horizontalHeader()->setStretchLastSection(true);
  gridParams->setColumnWidth(TReportParamsModel::ColName, 160);
  gridParams->setColumnWidth(TReportParamsModel::ColType, 90);
  gridParams->setColumnWidth(TReportParamsModel::ColDefault, 140);

  btnUp = new QPushButton(QStringLiteral("Up"), page);
  btnUp->setObjectName(QStringLiteral("btnUp"));
  btnDown = new QPushButton(QStringLiteral("Down"), page);
  btnDown->setObjectName(QStringLiteral("btnDown"));
  connect(btnUp, &QPushButton::clicked, this, &TfrmReportEdit::btnUpClick);
  connect(btnDown, &QPushButton::clicked, this, &TfrmReportEdit::btnDownClick);
  btnAdd = button(acAddParam, QStringLiteral("btnAdd"));
  btnRemove = button(acRemoveParam, QStringLiteral("btnRemove"));
  btnEdit = button(acEdit, QStringLiteral("btnEdit"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnUp);
  buttons->addWidget(btnDown);
  buttons->addStretch();
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnRemove);
  buttons->addWidget(btnEdit);

  auto* box = new QGroupBox(QStringLiteral(" Explanation "), page);
  memoExplanation = new QPlainTextEdit(box);
  memoExplanation->setObjectName(QStringLiteral("memoExplanation"));
  memoExplanation->setReadOnly(true);
  memoExplanation->setPlainText(kExplanation.join(u'\n'));
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(4, 4, 4, 4);
  boxLayout->addWidget(memoExplanation);

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(gridParams, 3);
  layout->addLayout(buttons);
  layout->addWidget(box, 2);
  return page;
}

QWidget* TfrmReportEdit::createDataPage() {
  auto* page = new QWidget(this);
  btnRunSql = button(acRunSql, QStringLiteral("btnRunSql"));
  grid = new QTableView(page);
  grid->setObjectName(QStringLiteral("grid"));
  result_ = new TTableDataModel(grid);
  grid->setModel(result_);
  grid->setAlternatingRowColors(true);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);  // the rows are only looked at
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setResizeContentsPrecision(100);  // widths from the first rows
  gridFooter = new QLabel(page);
  gridFooter->setObjectName(QStringLiteral("gridFooter"));
  btnDesign = button(acDesignReport, QStringLiteral("btnDesign"));
  btnExecute = button(acExecuteReport, QStringLiteral("btnExecute"));
  auto* top = new QHBoxLayout;
  top->addWidget(btnRunSql);
  top->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnDesign);
  bottom->addWidget(btnExecute);
  bottom->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addWidget(grid, 1);
  layout->addWidget(gridFooter);
  layout->addLayout(bottom);
  return page;
}

TReportNode* TfrmReportEdit::report() const { return report_; }

// Every report action calls this first; the message names the window caption because the node
// itself is gone.
TReportNode* TfrmReportEdit::liveReport() {
  if (!report_)
    ShowError(QStringLiteral("The report %1 is no longer in the tree (deleted, or its folder was filled again): "
                             "close this window and open the report again.")
                  .arg(windowTitle()));
  return report_;
}

bool TfrmReportEdit::sqlModified() const {
  return memoSql->document()->isModified() || memoSqlAfter->document()->isModified();
}

bool TfrmReportEdit::CloseQuery() {
  // Nothing unsaved, so the window closes without asking.
  if (!sqlModified() && !paramsModified_) return true;
  const TAnswer answer = prompter().question(QStringLiteral("Save changes to ") + windowTitle() + QStringLiteral("?"),
                                             TQuestionButtons::YesNoCancel);
  // Only the parts that have changes are written. The && stops at the first failure, so a failed
  // SQL save skips the parameter save, returns false and keeps the window open.
  if (answer == TAnswer::Yes) return (!sqlModified() || SaveSql()) && (!paramsModified_ || SaveParams());
  // No closes and discards the changes; Cancel returns false and keeps the window open.
  return answer == TAnswer::No;
}

bool TfrmReportEdit::acSaveExecute() {
  if (pages->currentWidget() == tsSql) return SaveSql();
  if (pages->currentWidget() == tsParams) return SaveParams();
  return true;  // the Data page has nothing to save
}

bool TfrmReportEdit::SaveSql() {
  TReportNode* r = liveReport();
  if (!r) return false;
  // split on '\n' turns an empty memo into one empty line, not an empty list.
  const QStringList sql = memoSql->toPlainText().split(u'\n');
  const QStringList after = memoSqlAfter->toPlainText().split(u'\n');
  QString error;
  // The SQL file is written first; if it fails, the run-after file is not tried. If only the
  // run-after write fails, the SQL file is already written but the lists and the modified flags
  // stay as they were.
  if (!WriteTextLines(r->SqlFile, sql, &error) || !WriteTextLines(r->SqlAfterFile, after, &error)) {
    ShowError(kCantSave + QStringLiteral("\r\n\r\n") + error);
    return false;
  }
  // The report's in-memory lists change only after both files have been written.
  r->SqlList = sql;
  r->SqlListAfter = after;
  memoSql->document()->setModified(false);
  memoSqlAfter->document()->setModified(false);
  return true;
}

bool TfrmReportEdit::SaveParams() {
  TReportNode* r = liveReport();
  if (!r) return false;
  // An open cell editor is committed first, so the text being typed is part of what gets written.
  commitParamEditor();
  QString error;
  if (!ReportParams::WriteFile(r->ParamFile, params_->table(), &error)) {
    ShowError(kCantSave + QStringLiteral("\r\n\r\n") + error);
    return false;
  }
  paramsModified_ = false;
  return true;
}

void TfrmReportEdit::acEditExecute() {
  // Each call switches editing mode; the bold Edit button shows that editing is on.
  const bool on = !params_->editing();
  if (!on) commitParamEditor();  // the cell being edited is taken before editing goes off
  params_->setEditing(on);
  QFont font = btnEdit->font();
  font.setBold(on);
  btnEdit->setFont(font);
  // Switching off keeps what was typed: the parameters are saved as Save does on this page.
  if (!on && paramsModified_ && pages->currentWidget() == tsParams) acSaveExecute();
}

void TfrmReportEdit::commitParamEditor() {
  // Leaving the current cell makes the grid take an open editor's text and close it.
  const QModelIndex current = gridParams->currentIndex();
  if (!current.isValid()) return;
  // Clearing the current index and then setting it back makes the view take the open editor's text
  // and close it.
  gridParams->setCurrentIndex(QModelIndex());
  gridParams->setCurrentIndex(params_->index(current.row(), current.column()));
}

void TfrmReportEdit::selectTableRow(int tableRow) {
  // gridRow maps a table row to its grid row; a negative result leaves the selection as it is.
  const int row = params_->gridRow(tableRow);
  if (row >= 0) gridParams->setCurrentIndex(params_->index(row, 0));
}

void TfrmReportEdit::acAddParamExecute() {
  // The new row has an empty name. The model is reloaded before the row is selected so that the
  // grid row exists.
  const int row = ReportParams::AddRow(params_->mutableTable(), QString());
  params_->reload();
  paramsModified_ = true;
  selectTableRow(row);
}

void TfrmReportEdit::acRemoveParamExecute() {
  // No current cell, or a grid row that maps to no table row, gives a negative row and nothing is
  // removed.
  const int row = params_->tableRow(gridParams->currentIndex().row());
  if (row < 0) return;
  const int gridRow = gridParams->currentIndex().row();
  params_->mutableTable().removeRow(row);
  params_->reload();
  paramsModified_ = true;
  // The selection stays at the same grid position, clamped to the last row. For example, removing
  // grid row 4 out of 5 selects row 3, and removing the only row selects nothing.
  if (params_->rowCount() > 0) gridParams->setCurrentIndex(params_->index(std::min(gridRow, params_->rowCount() - 1), 0));
}

void TfrmReportEdit::moveCurrent(int delta) {
  const int row = params_->tableRow(gridParams->currentIndex().row());
  if (row < 0) return;
  // Repaints are held off across the reload and the reselection, and turned back on at the end.
  gridParams->setUpdatesEnabled(false);
  // When MoveRow returns false the table is unchanged, so there is no reload and the unsaved flag
  // is not set.
  if (ReportParams::MoveRow(params_->mutableTable(), row, delta)) {
    params_->reload();
    paramsModified_ = true;
  }
  selectTableRow(row);
  gridParams->setUpdatesEnabled(true);
}

void TfrmReportEdit::btnUpClick() { moveCurrent(-1); }
void TfrmReportEdit::btnDownClick() { moveCurrent(+1); }

void TfrmReportEdit::ScanTags() {
  // The tags are found using the parameter delimiters from Settings. The model reloads and the
  // list is marked unsaved only when the scan returns a count above zero.
  if (ReportParams::ScanTags(params_->mutableTable(), memoSql->toPlainText(), Settings().ParamBegin,
                             Settings().ParamEnd) > 0) {
    params_->reload();
    paramsModified_ = true;
  }
}

bool TfrmReportEdit::OfferToSaveSql() {
  // Without SQL changes, or when the user answers No, the caller goes on with the saved SQL; after
  // Yes, it goes on only if SaveSql succeeds.
  if (!sqlModified()) return true;
  if (!AskYesNo(QStringLiteral("The SQL of %1 has changes that are not saved, and the report runs its saved SQL. "
                               "Save the changes first?")
                    .arg(windowTitle())))
    return true;
  return SaveSql();
}

void TfrmReportEdit::acRunSqlExecute() {
  if (!OfferToSaveSql()) return;
  RunGuarded([this] {
    TReportNode* r = liveReport();
    if (!r) return;
    const std::optional<TReportQuery> prepared = PrepareReportQuery(*r);
    if (!prepared) return;
    TRunAfterGuard after(*prepared);
    // The model is detached before query_ is reset, so it never points at a destroyed query, and
    // the old record count is cleared from the footer.
    result_->setQuery(nullptr);
    query_.reset();
    gridFooter->clear();
    query_ = OpenReportQuery(*prepared);
    // Repaints are held off while the model refreshes and the column widths are worked out.
    grid->setUpdatesEnabled(false);
    result_->setQuery(query_.get());
    result_->refresh();
    // Columns as wide as their caption or their first rows' texts, up to a limit.
    const QList<int> widths = BestFitWidths(result_->captions());
    grid->resizeColumnsToContents();
    // Each column's content width is raised to at least its best-fit width and capped at 320
    // pixels. For example, content 500 and best fit 80 give 320; content 40 and best fit 90 give
    // 90.
    for (int c = 0; c < widths.size(); ++c) grid->setColumnWidth(c, std::clamp(grid->columnWidth(c), widths[c], 320));
    grid->setUpdatesEnabled(true);
    // The footer shows the new result's record count.
    gridFooter->setText(QStringLiteral("Records: %1").arg(result_->recordCount()));
    after.run();
  });
}

void TfrmReportEdit::acDesignReportExecute() {
  if (!OfferToSaveSql()) return;
  // Designing uses the saved report node, not the memos' text.
  if (TReportNode* r = liveReport()) DesignReportNode(this, *r);
}

void TfrmReportEdit::acExecuteReportExecute() {
  if (!OfferToSaveSql()) return;
  // Executing also works on the saved report and passes TMissingTemplate::CopyBlank.
  if (TReportNode* r = liveReport()) ExecuteReportNode(this, *r, TMissingTemplate::CopyBlank);
}
