/*
 * An MDI object window that edits SQL text, runs it through run_ on the database's connection, and
 * shows the last result set in a read-only grid. The constructor creates the editor, then the
 * actions, the toolbar, the body (editor above grid in a splitter) and the replace bar, in that
 * order, because each later part uses widgets or actions made earlier. Every run goes through
 * runInteractively, which keeps running_ set for the whole call. updateRunState derives all run
 * controls from running_ and from whether run_ still holds a paused run. A close asked for during
 * a call is deferred: closeEvent sets closeAfterRun_ and kills the query, and runInteractively
 * closes the window after the call returns.
 */
#include "windows/sql/ui/frmSql.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "app/ui/Icons.h"
#include "tree/Nodes.h"
#include "grid/ExportRun.h"
#include "grid/GridFit.h"
#include "grid/TableDataModel.h"
#include "grid/ui/GridActions.h"
#include "grid/ui/SortHeader.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "windows/sql/SqlCompletion.h"
#include "windows/sql/SqlText.h"
#include "windows/sql/StatementLocator.h"
#include "windows/sql/ui/SqlEditor.h"
#include "windows/sql/ui/SqlWindowNames.h"
#include "windows/sql/ui/SqlPrint.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the lowest height of the grid pane. AdjustEditorHeight reserves it below the editor and
// never gives the grid less.
constexpr int kGridMinHeight = 100;

// A glyph of the program's icons in one colour (the run commands stand out in the toolbar).
QIcon TintedIcon(const QString& glyph, const QColor& color) {
  QIcon icon;
  // There is one pixmap per size, so the icon stays sharp at 16, 24 and 32 pixels.
  for (int size : {16, 24, 32}) {
    QPixmap pm = ActionIcon(glyph).pixmap(size, size);
    QPainter p(&pm);
    // SourceIn keeps the glyph's alpha and replaces its colour, so only the drawn shape takes the
    // tint.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
    // The painter must end before the pixmap is added to the icon.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QString ExportTitle(TExportFormat format) {
  switch (format) {
    case TExportFormat::Excel: return QStringLiteral("Export dataset to MS Excel");
    case TExportFormat::Html: return QStringLiteral("Export dataset to HTML");
    case TExportFormat::Xml: return QStringLiteral("Export dataset to XML");
    case TExportFormat::Text: return QStringLiteral("Export dataset to Text file");
    case TExportFormat::Csv: return QStringLiteral("Export dataset to CSV file");
  }
  // This is reached only for a value that no case handles, and gives an empty title.
  return {};
}

}  // namespace

TfrmSql::TfrmSql(TMainState& state, TDatabaseNode* database, const QString& folderPath, TTreeItem* objectItem,
                 QWidget* parent)
    : TObjectWindow(TWindowKind::Sql, parent),
      TSqlConnectionTarget(database ? database->Connection() : nullptr),
      state_(state),
      database_(database),
      object_(folderPath, objectItem),
      run_(*this) {
  // Only a saved object's window is tied to a tree node; unlisted windows have none.
  if (objectItem) setTreeNode(objectItem);
  // Without a connection, the run starts with an empty working database.
  run_.setWorkingDatabase(database && database->Connection() ? database->Connection()->database() : QString());

  // The editor must exist before createActions, whose connects target it.
  editor = new TSqlEditor(Settings().SyntaxHighlight != 0, this);
  names_ = std::make_unique<TWindowNames>(*this);
  createActions();
  createToolBar();
  createBody();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar);
  // createReplaceBar connects to cmbFind, so it must run after createToolBar.
  createReplaceBar();
  layout->addWidget(replaceBar);
  layout->addWidget(splitter, 1);
  auto* statusBar = new QStatusBar(this);
  statusBar->setSizeGripEnabled(false);
  statusPanel = new QLabel(statusBar);
  statusPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusPanel->setTextFormat(Qt::PlainText);  // a statement's "<" is not markup
  // statusLater_ shows a status that arrives too soon after the last one once kPaintMs have passed
  // (see setStatus).
  statusLater_.setSingleShot(true);
  connect(&statusLater_, &QTimer::timeout, this, &TfrmSql::showStatus);
  statusBar->addWidget(statusPanel, 1);
  layout->addWidget(statusBar);

  // Only a saved object's lines are loaded here; unlisted windows get their text from whoever
  // opens them.
  if (objectItem)
    if (TSQLNode* node = objectItem->as<TSQLNode>()) editor->setTextLines(node->SqlList, /*loaded=*/true);

  connect(editor, &TSqlEditor::breakpointToggleRequested, this, &TfrmSql::ToggleBreakpoint);
  connect(editor, &TSqlEditor::completionRequested, this, &TfrmSql::acCompleteExecute);
  // Keeps run_'s caption in step when the title changes by any route other than setCaption.
  connect(this, &QWidget::windowTitleChanged, this, [this](const QString& title) { run_.setCaption(title); });
  // Sets the initial enabled states: not running and no paused run.
  updateRunState();
}

TfrmSql::~TfrmSql() {
  // A run paused when the window closes ends here: the shared connection goes back to the
  // window's database.
  if (run_.active()) run_.Stop();
  // The grid lets go of the query before the query goes.
  if (model_) model_->setQuery(nullptr);
}

const QString TfrmSql::kStillRunning = QStringLiteral("A statement is still running. Stop it and close?");

QSize TfrmSql::sizeHint() const { return {820, 560}; }

void TfrmSql::setCaption(const QString& caption) {
  setWindowTitle(caption);
  run_.setCaption(caption);
}

// ---- construction

QAction* TfrmSql::action(const QString& caption, const QString& hint, const QKeySequence& key, const QString& icon) {
  // Each action is parented to and added to the window, so its shortcut works while the window or
  // a child has focus.
  auto* a = new QAction(caption, this);
  if (!hint.isEmpty()) a->setToolTip(hint);
  if (!key.isEmpty()) a->setShortcut(key);
  if (!icon.isEmpty()) a->setIcon(ActionIcon(icon));
  // Shortcuts act in the window that has the focus, not in every SQL window at once.
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(a);
  return a;
}

void TfrmSql::createActions() {
  // Execute SQL and Run Sql both call acExecuteSqlExecute; they differ only in shortcut, icon and
  // tooltip.
  acExecuteSql = action(QStringLiteral("Execute SQL"), QStringLiteral("Execute SQL"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                        QString());
  acExecuteSql->setIcon(TintedIcon(QStringLiteral("media-playback-start"), QColor(0x2e, 0x8b, 0x57)));
  acExecuteStatement = action(QStringLiteral("Execute current statement"),
                              QStringLiteral("Execute the statement under the cursor (Ctrl+Enter)"),
                              QKeySequence(Qt::CTRL | Qt::Key_Return), QString());
  // setShortcuts replaces the single shortcut that action() set, adding the keypad Enter key.
  acExecuteStatement->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  acExecuteStatement->setIcon(TintedIcon(QStringLiteral("go-next-skip"), QColor(0x2e, 0x8b, 0x57)));
  acRunSql = action(QStringLiteral("Run Sql"), QStringLiteral("Run"), QKeySequence(Qt::Key_F9), QString());
  acStopSql = action(QStringLiteral("Stop Sql"), QStringLiteral("Stop"), QKeySequence(Qt::CTRL | Qt::Key_F2), QString());
  acStopSql->setIcon(TintedIcon(QStringLiteral("media-playback-stop"), QColor(0xc0, 0x39, 0x2b)));
  acSaveSql = action(QStringLiteral("Save SQL"), QStringLiteral("Save SQL"), QKeySequence(Qt::CTRL | Qt::Key_S),
                     QStringLiteral("document-save"));
  acOpenSql = action(QStringLiteral("Open"), QStringLiteral("Open SQL file"), {}, QStringLiteral("document-open"));
  acPrint = action(QStringLiteral("Print"), QStringLiteral("Print"), {}, QStringLiteral("document-print"));
  acQuote = action(QStringLiteral("Quote"), QStringLiteral("Quote"), {}, QString());
  acUnQuote = action(QStringLiteral("UnQuote"), QStringLiteral("UnQuote"), {}, QString());
  acFix = action(QStringLiteral("Fix"),
                 QStringLiteral("Replaces #13#10 newline characters with regular newlines, make some basic formating "
                                "of the SQL syntax."),
                 {}, QString());
  acFindDown = action(QStringLiteral("Find"), QStringLiteral("Find"), QKeySequence(Qt::Key_F3), QStringLiteral("edit-find"));
  acFindUp = action(QStringLiteral("Find up"), QStringLiteral("Find up"), QKeySequence(Qt::CTRL | Qt::Key_F3), QString());
  acCtrlF = action(QStringLiteral("Find text"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F), QString());
  acReplace = action(QStringLiteral("Replace"), QStringLiteral("Find and replace"), QKeySequence(Qt::CTRL | Qt::Key_H),
                     QString());
  acGoToLine = action(QStringLiteral("Go to line"), QStringLiteral("Go to line"), QKeySequence(Qt::CTRL | Qt::Key_G),
                      QString());
  acComplete = action(QStringLiteral("Complete name"), QStringLiteral("Complete the name at the cursor"),
                      QKeySequence(Qt::CTRL | Qt::Key_Space), QString());
  acSelectAll = action(QStringLiteral("Select All"), QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), QString());
  acUndo = action(QStringLiteral("Undo"), QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("edit-undo"));
  // As above, this adds Alt+Backspace next to Ctrl+Z.
  acUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  acRedo = action(QStringLiteral("Redo"), QStringLiteral("Redo"), {}, QStringLiteral("edit-redo"));
  acBestFit = action(QStringLiteral("Best fit"), QStringLiteral("Apply best fit"), {}, QStringLiteral("zoom-fit-width"));
  acExportExcel = action(QStringLiteral("Excel"), QString(), {}, QString());
  acExportHTML = action(QStringLiteral("HTML"), QString(), {}, QString());
  acExportXML = action(QStringLiteral("XML"), QString(), {}, QString());
  acExportText = action(QStringLiteral("Text"), QString(), {}, QString());
  acExportCsv = action(QStringLiteral("CSV"), QString(), {}, QString());
  // Esc stops a running statement (and only then is it taken from the editor).
  acStopEsc = action(QStringLiteral("Stop statement"), QString(), QKeySequence(Qt::Key_Escape), QString());
  connect(acStopEsc, &QAction::triggered, this, &TfrmSql::acStopSqlExecute);

  connect(acExecuteSql, &QAction::triggered, this, &TfrmSql::acExecuteSqlExecute);
  connect(acRunSql, &QAction::triggered, this, &TfrmSql::acExecuteSqlExecute);
  connect(acExecuteStatement, &QAction::triggered, this, &TfrmSql::acExecuteStatementExecute);
  connect(acStopSql, &QAction::triggered, this, &TfrmSql::acStopSqlExecute);
  connect(acSaveSql, &QAction::triggered, this, &TfrmSql::acSaveSqlExecute);
  connect(acOpenSql, &QAction::triggered, this, &TfrmSql::acOpenSqlExecute);
  connect(acPrint, &QAction::triggered, this, &TfrmSql::acPrintExecute);
  connect(acQuote, &QAction::triggered, this, &TfrmSql::acQuoteExecute);
  connect(acUnQuote, &QAction::triggered, this, &TfrmSql::acUnQuoteExecute);
  connect(acFix, &QAction::triggered, this, &TfrmSql::acFixExecute);
  connect(acFindDown, &QAction::triggered, this, &TfrmSql::acFindDownExecute);
  connect(acFindUp, &QAction::triggered, this, &TfrmSql::acFindUpExecute);
  connect(acCtrlF, &QAction::triggered, this, &TfrmSql::acCtrlFExecute);
  connect(acReplace, &QAction::triggered, this, &TfrmSql::acReplaceExecute);
  connect(acGoToLine, &QAction::triggered, this, &TfrmSql::acGoToLineExecute);
  connect(acComplete, &QAction::triggered, this, &TfrmSql::acCompleteExecute);
  connect(acSelectAll, &QAction::triggered, editor, [this] { editor->selectAll(true); });
  // Undo and redo act directly on the editor's own history.
  connect(acUndo, &QAction::triggered, editor, &QsciScintilla::undo);
  connect(acRedo, &QAction::triggered, editor, &QsciScintilla::redo);
  connect(acBestFit, &QAction::triggered, this, &TfrmSql::acBestFitExecute);
  connect(acExportExcel, &QAction::triggered, this, [this] { Export(TExportFormat::Excel); });
  connect(acExportHTML, &QAction::triggered, this, [this] { Export(TExportFormat::Html); });
  connect(acExportXML, &QAction::triggered, this, [this] { Export(TExportFormat::Xml); });
  connect(acExportText, &QAction::triggered, this, [this] { Export(TExportFormat::Text); });
  connect(acExportCsv, &QAction::triggered, this, [this] { Export(TExportFormat::Csv); });
}

void TfrmSql::createToolBar() {
  toolBar = new QToolBar(this);
  toolBar->setIconSize(QSize(16, 16));
  toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolBar->addAction(acExecuteSql);
  toolBar->addAction(acExecuteStatement);
  toolBar->addAction(acSaveSql);
  toolBar->addAction(acOpenSql);
  toolBar->addSeparator();
  toolBar->addAction(acPrint);
  toolBar->addSeparator();
  // Quote, UnQuote and Fix have no icon, so their buttons show their text instead.
  for (QAction* a : {acQuote, acUnQuote, acFix}) {
    toolBar->addAction(a);
    if (auto* b = qobject_cast<QToolButton*>(toolBar->widgetForAction(a))) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  toolBar->addSeparator();

  cbFont = new QFontComboBox(toolBar);
  cbFont->setToolTip(QStringLiteral("Font"));
  cbFont->setCurrentFont(QFont(TSqlEditor::DefaultFontFamily()));
  cbFont->setMaximumWidth(140);
  toolBar->addWidget(cbFont);
  edFontSize = new QSpinBox(toolBar);
  edFontSize->setToolTip(QStringLiteral("Font size"));
  edFontSize->setRange(4, 72);
  edFontSize->setValue(TSqlEditor::kDefaultFontSize);
  toolBar->addWidget(edFontSize);
  // Each control changes one property of the editor's current font and keeps the others.
  connect(cbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    QFont font = editor->editorFont();
    font.setFamily(f.family());
    editor->setEditorFont(font);
  });
  connect(edFontSize, &QSpinBox::valueChanged, this, [this](int size) {
    QFont font = editor->editorFont();
    font.setPointSize(size);
    editor->setEditorFont(font);
  });
  toolBar->addSeparator();

  // The Run button goes on with a paused run; acExecuteSql itself stays enabled.
  btnRun = new QToolButton(toolBar);
  btnRun->setIcon(TintedIcon(QStringLiteral("debug-run"), QColor(0x1f, 0x6f, 0xb8)));
  btnRun->setToolTip(QStringLiteral("Run"));
  connect(btnRun, &QToolButton::clicked, this, &TfrmSql::acExecuteSqlExecute);
  toolBar->addWidget(btnRun);
  btnStop = new QToolButton(toolBar);
  // btnStop follows acStopSql's enabled state through its default action. btnRun is wired to the
  // handler directly, so its enabled state can differ from acExecuteSql's.
  btnStop->setDefaultAction(acStopSql);
  toolBar->addWidget(btnStop);
  toolBar->addSeparator();

  cmbFind = new QComboBox(toolBar);
  cmbFind->setEditable(true);
  cmbFind->setInsertPolicy(QComboBox::NoInsert);  // the history grows by Ctrl+F
  cmbFind->setMinimumWidth(120);
  cmbFind->setToolTip(QStringLiteral("Find"));
  cmbFind->lineEdit()->setPlaceholderText(QStringLiteral("Find"));
  // Return in the Find box searches downward.
  connect(cmbFind->lineEdit(), &QLineEdit::returnPressed, this, &TfrmSql::acFindDownExecute);
  toolBar->addWidget(cmbFind);
  toolBar->addAction(acFindDown);
  toolBar->addSeparator();
  toolBar->addAction(acUndo);
  toolBar->addAction(acRedo);
}

void TfrmSql::createReplaceBar() {
  replaceBar = new QWidget(this);
  auto* row = new QHBoxLayout(replaceBar);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(6);
  auto* label = new QLabel(replaceBar);
  label->setTextFormat(Qt::PlainText);
  // The label names what is replaced: the Find box's text.
  auto showNeedle = [label](const QString& needle) {
    // Long needles are cut to 40 characters plus an ellipsis; for example, a 50-character search
    // shows its first 40 characters followed by "…".
    label->setText(needle.isEmpty() ? QStringLiteral("Type the text to replace in the Find box, then replace it with:")
                                    : QStringLiteral("Replace \"%1\" with:")
                                          .arg(needle.size() > 40 ? needle.left(40) + QChar(0x2026) : needle));
  };
  // Sets the label text before any edit arrives.
  showNeedle(QString());
  // The label is the context object, so this link ends with the label.
  connect(cmbFind, &QComboBox::editTextChanged, label, showNeedle);
  edReplace = new QLineEdit(replaceBar);
  edReplace->setMinimumWidth(160);
  label->setBuddy(edReplace);
  auto button = [this](const QString& caption, const QString& hint) {
    auto* b = new QToolButton(replaceBar);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  btnReplace = button(QStringLiteral("Replace"), QStringLiteral("Replace the selected match and select the next one"));
  btnReplaceAll = button(QStringLiteral("Replace all"), QStringLiteral("Replace every match"));
  auto* close = button(QStringLiteral("Close"), QStringLiteral("Hide the replace bar"));
  close->setIcon(ActionIcon(QStringLiteral("window-close")));
  close->setToolButtonStyle(Qt::ToolButtonIconOnly);
  connect(btnReplace, &QToolButton::clicked, this, &TfrmSql::ReplaceNext);
  connect(btnReplaceAll, &QToolButton::clicked, this, &TfrmSql::ReplaceAll);
  // Return in the replacement field does one replacement, like the Replace button.
  connect(edReplace, &QLineEdit::returnPressed, this, &TfrmSql::ReplaceNext);
  connect(close, &QToolButton::clicked, this, [this] {
    replaceBar->hide();
    editor->setFocus();
  });
  row->addWidget(label);
  row->addWidget(edReplace, 1);
  row->addWidget(btnReplace);
  row->addWidget(btnReplaceAll);
  row->addStretch(1);
  row->addWidget(close);
  // The bar starts hidden; its Close button hides it again and gives the focus back to the editor.
  replaceBar->hide();
}

void TfrmSql::createBody() {
  splitter = new QSplitter(Qt::Vertical, this);
  // Neither pane can be dragged down to nothing; the grid pane keeps kGridMinHeight.
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(editor);

  auto* lower = new QWidget(splitter);
  lower->setMinimumHeight(kGridMinHeight);
  auto* row = new QHBoxLayout(lower);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  gridBar = new QToolBar(lower);
  gridBar->setOrientation(Qt::Vertical);
  gridBar->setIconSize(QSize(16, 16));
  gridBar->addAction(acBestFit);
  auto* exportMenu = new QMenu(QStringLiteral("Export"), gridBar);
  exportMenu->addActions({acExportExcel, acExportHTML, acExportXML, acExportText, acExportCsv});
  auto* exportButton = new QToolButton(gridBar);
  exportButton->setIcon(ActionIcon(QStringLiteral("document-export")));
  exportButton->setToolTip(QStringLiteral("Export"));
  exportButton->setMenu(exportMenu);
  exportButton->setPopupMode(QToolButton::InstantPopup);
  gridBar->addWidget(exportButton);
  row->addWidget(gridBar);

  grid = new QTableView(lower);
  grid->setHorizontalHeader(new TSortHeader(grid));
  model_ = new TTableDataModel(grid);
  grid->setModel(model_);
  grid->setAlternatingRowColors(true);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);  // query results are read-only
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->verticalHeader()->setVisible(false);
  grid->horizontalHeader()->setHighlightSections(false);
  gridActions_ = new TGridActions(grid, model_);
  // The grid actions ask for the connection each time, so they follow whichever connection query()
  // has at that moment.
  gridActions_->setConnection([this]() -> TMyConnection* { return query().connection(); });
  row->addWidget(grid, 1);

  splitter->addWidget(lower);
  // Extra height from resizing the window goes to the grid, and the editor keeps its height.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // These are the starting sizes; AdjustEditorHeight may give the editor more.
  splitter->setSizes({220, 260});
}

// ---- run state

void TfrmSql::updateRunState() {
  // A run is paused when run_ still holds a run but no call is under way.
  const bool paused = run_.active() && !running_;
  // Run only goes on with a paused run.
  btnRun->setEnabled(paused);
  acExecuteSql->setEnabled(!running_);
  acExecuteStatement->setEnabled(!running_);
  acRunSql->setEnabled(!running_);
  acStopSql->setEnabled(paused || running_);
  // Esc is taken from the editor only while a statement runs, so at other times it keeps its
  // normal meaning there.
  acStopEsc->setEnabled(running_);
  // The paused marker goes on the line of the first statement left in run_; -1 clears it.
  editor->setPausedLine(paused && !run_.statements().isEmpty() ? run_.statements().first().line : -1);
}

void TfrmSql::acExecuteSqlExecute() {
  // Guards against re-entry: events go on being handled during the wait in runInteractively, so a
  // second request can arrive mid-call.
  if (running_) return;
  // The Run button also calls this, to go on with a paused run.
  runInteractively([this] { run_.Execute(editor->textLines(), editor->breakpoints()); });
}

void TfrmSql::acExecuteStatementExecute() {
  if (running_) return;
  // A single statement is refused while a run is paused, so the two never mix.
  if (run_.active()) {
    prompter().beep();
    setStatus(QStringLiteral("A run is paused: Run goes on with it, Stop ends it."));
    // The message is shown at once rather than through the throttle.
    showStatus();
    return;
  }
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  std::optional<TSqlStatement> statement;
  try {
    // Finds the statement that contains the cursor position (line, index) in the current text.
    statement = TStatementLocator(editor->textLines()).at({line, index});
  } catch (const EMyError& e) {
    ShowError(e.message());  // a "delimiter" line without a separator
    return;
  }
  // When no statement is found at the cursor, the window only beeps.
  if (!statement) {
    prompter().beep();
    return;
  }
  // statement is captured by reference, which holds because runInteractively calls the lambda
  // before it returns.
  runInteractively([this, &statement] { run_.ExecuteStatement(*statement); });
}

void TfrmSql::runInteractively(const std::function<void()>& call) {
  // self becomes null if the window is deleted during the call; after that, no member may be
  // touched.
  QPointer<TfrmSql> self(this);
  {
    // The user may work on (and press Stop) while the statements wait for the server; the
    // window stays alive meanwhile (closing waits for the run, see closeEvent).
    TInteractiveWait interactive(connection());
    running_ = true;
    // Only a new run clears the last failure's mark; going on with a paused run keeps it.
    if (!run_.active()) editor->clearFailedMark();  // a new run
    updateRunState();
    // The inner scope ends the interactive wait before the run state is reset below.
    call();
  }
  if (!self) return;
  running_ = false;
  showStatus();
  updateRunState();
  // A close asked for during the call happens here. skipCloseQuery is used because the question
  // was already answered in closeEvent.
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    skipCloseQuery();
    // Inside an MDI area the frame is closed so that it goes too; a window without a frame closes
    // itself.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame) frame->close();
    else close();
  }
}

void TfrmSql::killRunning() {
  TMyConnection* c = connection();
  // With no connection, or nothing running on it, there is nothing to kill.
  if (!c || !c->busy()) return;
  try {
    c->KillQuery();
  } catch (const EMyError& e) {
    // A failed kill is only shown; the run goes on waiting for its statement.
    ShowError(e.message());
  }
}

void TfrmSql::acStopSqlExecute() {
  if (running_) {
    // The statement fails with the server's message and the run ends as after any failure.
    killRunning();
    return;
  }
  // When not running, this ends a paused run, if there is one.
  run_.Stop();
  updateRunState();
}

void TfrmSql::closeEvent(QCloseEvent* event) {
  if (!running_) {
    TObjectWindow::closeEvent(event);
    return;
  }
  // The run's call is still on the stack: the window stays until the statement has stopped
  // and the run has ended (acExecuteSqlExecute closes it then).
  event->ignore();
  // A second close while one is pending adds nothing.
  if (closeAfterRun_) return;
  // stopAsked_ means CloseQuery already ran and agreed during this call, so the question is not
  // asked twice. It is used once, then cleared.
  const bool asked = stopAsked_;
  stopAsked_ = false;
  if (!asked && !CloseQuery()) return;
  closeAfterRun_ = true;
  // Killing makes the statement fail; the run ends, and runInteractively then closes the window.
  killRunning();
}

void TfrmSql::ToggleBreakpoint(int line) {
  // Breakpoints cannot change while run_ holds a run.
  if (run_.active()) return;
  editor->toggleBreakpoint(line);
}

void TfrmSql::removeBreakpoint(int line) { editor->removeBreakpoint(line); }

void TfrmSql::detachGrid() { model_->setQuery(nullptr); }

int TfrmSql::showResult() {
  // Painting is off while the model takes the query and the columns are fitted. Resume turns it
  // back on at scope end, also when an exception leaves the scope.
  grid->setUpdatesEnabled(false);
  struct Resume {
    QTableView* g;
    ~Resume() { g->setUpdatesEnabled(true); }
  } resume{grid};
  model_->setQuery(&query());
  model_->refresh();
  acBestFitExecute();
  // Returns the number of records in the new result.
  return model_->recordCount();
}

void TfrmSql::setStatus(const QString& text) {
  statusText_ = text;
  // A status is shown at once if it is the first, or if at least kPaintMs have passed since the
  // last one. Otherwise one timer shows it after the remaining time. A later call before the timer
  // fires only replaces statusText_, so the timer shows the newest text.
  if (!statusShown_.isValid() || statusShown_.elapsed() >= kPaintMs) showStatus();
  else if (!statusLater_.isActive()) statusLater_.start(int(kPaintMs - statusShown_.elapsed()));
}

void TfrmSql::showStatus() {
  // Any pending timer is dropped and the clock restarts from this showing.
  statusLater_.stop();
  statusShown_.start();
  // Identical text causes no repaint.
  if (statusPanel->text() != statusText_) statusPanel->setText(statusText_);
}

QString TfrmSql::status() const { return statusText_; }
QString TfrmSql::statusText() const { return statusText_; }

void TfrmSql::setResumeEnabled(bool enabled) {
  // During a call, Run stays off and Stop stays on, whatever enabled says.
  btnRun->setEnabled(enabled && !running_);
  acStopSql->setEnabled(enabled || running_);
}

void TfrmSql::refreshView() {
  // Before a statement that may take a while the user sees it, but a quick script is not
  // repainted per statement: at most every kPaintMs (the wait for a slow answer paints too).
  if (painted_.isValid() && painted_.elapsed() < kPaintMs) return;
  painted_.start();
  showStatus();
  // repaint paints at once, because the event loop may not run again before the next statement.
  statusPanel->repaint();
}

void TfrmSql::statementFailed(const TSqlStatement& statement) {
  // A statement whose start line lies outside the editor's lines is not marked.
  if (statement.from.line < 0 || statement.from.line >= editor->lines()) return;
  editor->markFailed(statement.from.line, statement.to.line);
  editor->setCursorPosition(statement.from.line, statement.from.column);
  // The end is made visible first and the start last, so the start stays in view when both cannot
  // fit.
  editor->ensureLineVisible(statement.to.line);
  editor->ensureLineVisible(statement.from.line);
}

// ---- editor height

void TfrmSql::AdjustEditorHeight() {
  QWidget* top = window();
  const int mainHeight = top ? top->height() : height();
  const int lines = int(editor->textLines().size());
  // The editor gets 14 pixels per line plus one more line, capped at the top window's height minus
  // 200. For example, 10 lines in a 900-pixel window give min(154, 700) = 154.
  const int wanted = qMin(14 * lines + 14, mainHeight - 200);
  if (wanted < splitter->sizes().value(0)) return;  // it never shrinks
  // Room for the editor and the grid below it: the window grows when it must, as far as the
  // client area allows.
  const int needed = wanted + splitter->handleWidth() + kGridMinHeight - splitter->height();
  if (needed > 0) {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* outer = frame ? static_cast<QWidget*>(frame) : this;
    int limit = outer->height() + needed;
    // The frame may grow only down to the bottom of the MDI area's viewport.
    if (frame && frame->mdiArea()) limit = qMin(limit, frame->mdiArea()->viewport()->height() - frame->y());
    if (limit > outer->height()) outer->resize(outer->width(), limit);
    // Activating the layout makes splitter->height() below reflect the new size.
    if (layout()) layout()->activate();
  }
  const int total = splitter->height() - splitter->handleWidth();
  // The rest of the height goes to the grid, never less than kGridMinHeight.
  splitter->setSizes({wanted, qMax(kGridMinHeight, total - wanted)});
}

// ---- commands

void TfrmSql::acSaveSqlExecute() { SaveSql(); }

bool TfrmSql::SaveSql() {
  const QString text = editor->text();
  QString caption;
  if (!SaveSqlObject(state_.tree(), object_, editor->textLines(), text, &caption)) return false;
  // After a first save, object_ may have gained a tree node, and the window is tied to it.
  if (object_.treeNode()) setTreeNode(object_.treeNode());
  setCaption(caption);
  editor->clearChangeMarks();
  editor->setModified(false);
  return true;
}

bool TfrmSql::Modified() const { return editor->isModified(); }

bool TfrmSql::CloseQuery() {
  // If the user declines to stop the running statement, the window stays.
  if (running_ && !AskYesNo(kStillRunning)) return false;
  bool close = true;
  // Text that is blank after trimming closes without the save question.
  if (Modified() && !editor->text().trimmed().isEmpty()) {
    const TAnswer answer =
        prompter().question(QStringLiteral("Save the SQL text of ") + windowTitle() + QStringLiteral("?"),
                            TQuestionButtons::YesNoCancel);
    // Yes closes only if saving works; No closes without saving; Cancel keeps the window.
    close = answer == TAnswer::Yes ? SaveSql() : answer == TAnswer::No;
  }
  // Records the agreement so that closeEvent does not ask again during this call.
  stopAsked_ = close && running_;
  return close;
}

void TfrmSql::acOpenSqlExecute() {
  TFileRequest request;
  request.title = QStringLiteral("Open SQL file");
  request.filter = QStringLiteral("SQL files (*.sql)|*.SQL|All files (*.*)|*.*");
  const QString path = prompter().openFile(request);
  if (path.isEmpty()) return;
  QString problem;
  const std::optional<QStringList> lines = ReadTextLines(path, &problem);
  if (!lines) {
    ShowError(problem.isEmpty() ? QStringLiteral("Can't load from file!")
                                : QStringLiteral("Can't load from file!\r\n\r\n") + problem);
    return;
  }
  editor->setTextLines(*lines);
  editor->setModified(false);  // the file's text, not yet the user's
}

void TfrmSql::acQuoteExecute() {
  const QStringList lines = editor->textLines();
  // With Idiotic at 1 and some line already quoted, the user must confirm first.
  if (Settings().Idiotic == 1 && HasQuotedLine(lines) &&
      !AskYesNo(QStringLiteral("Some lines are already quoted! Continue anyway?")))
    return;
  editor->replaceLinesInPlace(QuoteLines(lines));
}

void TfrmSql::acUnQuoteExecute() { editor->replaceLinesInPlace(UnQuoteLines(editor->textLines())); }

void TfrmSql::acFixExecute() {
  const std::optional<QString> fixed = FixText(editor->text());
  // When FixText gives nothing, the text stays as it is.
  if (!fixed) return;
  editor->setPlainText(*fixed);
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  // After the text is replaced, the cursor goes to the start of its line.
  editor->setCursorPosition(line, 0);
}

QList<int> TfrmSql::columnWidths() const {
  QList<int> widths;
  // The current widths, including any the user set, go to export and print.
  for (int c = 0; c < model_->columnCount(); ++c) widths << grid->columnWidth(c);
  return widths;
}

void TfrmSql::acBestFitExecute() {
  // The widths are computed from the column captions only.
  const QList<int> widths = BestFitWidths(model_->captions());
  for (int c = 0; c < widths.size(); ++c) grid->setColumnWidth(c, widths[c]);
}

void TfrmSql::Export(TExportFormat format) {
  const TExportDialogSetup setup = ExportDialogSetup(format);
  TFileRequest request;
  request.title = ExportTitle(format);
  request.defaultExt = setup.defaultExt;
  request.filter = setup.filter;
  request.proposedName = object_.name();
  const QString path = prompter().saveFile(request);
  if (path.isEmpty()) return;
  QString error;
  // A window with no saved object uses its title as the export title.
  const QString title = object_.name().isEmpty() ? windowTitle() : object_.name();
  // Outcomes other than Failed show nothing.
  if (ExportWithProgress(format, path, TModelExportSource(*model_, {}, columnWidths()), title, &error) ==
      TExportOutcome::Failed)
    ShowError(error);
}

void TfrmSql::acPrintExecute() {
  // The database's own connection is used when there is one; otherwise the window's connection.
  TMyConnection* conn = database_ ? database_->Connection() : connection();
  PrintSqlWindow(windowTitle(), conn, editor->text(), model_, columnWidths(), this);
}
