/*
 * Builds the main window: actions, menus, a three-part splitter and a status bar. The splitter
 * holds the server tree, the client area with the bottom button strip, and the history panel. The
 * constructor then loads settings and servers and hands object windows to TObjectWindowManager, to
 * which most window commands forward. The history is shown or hidden only through splitter sizes:
 * a width of 0 means hidden, and the width it had when hidden is kept in historyWidth_ for the
 * next show. The status bar's path label follows the tree panel's width through an event filter
 * and the splitter's moves.
 */
#include "mainwindow/frmMain.h"

#include "app/HistoryLog.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/Settings.h"
#include "db/MySQLMonitor.h"
#include "app/ui/BottomPanel.h"
#include "app/ui/HistoryPanel.h"
#include "app/ui/Icons.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"
#include "mainwindow/KeyboardShortcuts.h"
#include "tree/ui/frmAddServer.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// kTreeWidth is the tree panel's starting width, applied again on the first show.
// kBottomStripHeight is the fixed height of the window-button strip.
constexpr int kTreeWidth = 260;
constexpr int kBottomStripHeight = 24;

// Creates an action owned by owner, with an object name, and with an icon only when an icon name
// is given.
QAction* MakeAction(QObject* owner, const char* name, const QString& text, const QString& icon = {}) {
  auto* a = new QAction(text, owner);
  a->setObjectName(QString::fromLatin1(name));
  if (!icon.isEmpty()) a->setIcon(ActionIcon(icon));
  return a;
}

// A small title bar over a side panel.
QWidget* PanelHeader(const QString& title, QWidget* parent) {
  auto* header = new QWidget(parent);
  header->setObjectName(QStringLiteral("panelHeader"));
  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(8, 3, 3, 3);
  layout->setSpacing(2);
  auto* label = new QLabel(title, header);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  layout->addWidget(label);
  layout->addStretch();
  return header;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Trellisa 4.1"));
  resize(1280, 800);
  state_.setHost(this);
  // createActions must run before createMenus and createPanels, which put the actions into menus
  // and buttons. createPanels creates tvMain and the splitter that later steps use.
  createActions();
  createMenus();
  createPanels();
  wireTree();

  // Start-up, in this order: the inactivity table, the settings, the server list behind the
  // splash window; then the main-window state and the object-window notifications, the data
  // folder, the structure popup, the hidden-mode count, the bottom strip, and the history
  // panel collapsed.
  LoadHideTable();
  LoadOptions();
  LoadServerList();

  state_.reset();
  wireHistory();

  state_.DataFolder = DataFolderPath();
  CreateFolderPath(state_.DataFolder);
  state_.TempFile = TempFilePath(state_.DataFolder);

  CreateStructurePopup();
  state_.KeySeqCount = 0;

  // The bottom-strip manager and the window manager need pnlBottom, mdiArea, mnuWindow and
  // windowFixedEntries_, so they come after createPanels and createMenus.
  bottomPanel_ = new TmyBottomPanelManager(pnlBottom, TmyBottomPanelManager::kDefaultButtonWidth, this);
  windows_ = std::make_unique<TObjectWindowManager>(mdiArea, mnuWindow, windowFixedEntries_, bottomPanel_, &tree());
  connect(windows_.get(), &TObjectWindowManager::treeRepaintNeeded, this, [this] { tvMain->viewport()->update(); });
  BindContextCommands();

  // The splitter already gives the history 0 width, so this only unchecks the toggle and sizes the
  // path label.
  setHistoryVisible(false);
  updateConnectHint();
  // The connect hint is recomputed on every insertion or removal of tree rows, at any level.
  connect(&tree(), &QAbstractItemModel::rowsInserted, this, &TfrmMain::updateConnectHint);
  connect(&tree(), &QAbstractItemModel::rowsRemoved, this, &TfrmMain::updateConnectHint);
}

void TfrmMain::updateConnectHint() { stbInfo->setText(ConnectHint(tree().root())); }

TfrmMain::~TfrmMain() {
  // Windows still open go without their notifications (the tree goes with the state).
  if (windows_) windows_->destroyAllSilently();
}

void TfrmMain::createActions() {
  acOptions = MakeAction(this, "acOptions", QStringLiteral("&Options"), QStringLiteral("configure"));
  acAddServer = MakeAction(this, "acAddServer", QStringLiteral("&Add server"), QStringLiteral("list-add"));
  acRemoveServer = MakeAction(this, "acRemoveServer", QStringLiteral("Remove server"), QStringLiteral("list-remove"));
  acEditServer = MakeAction(this, "acEditServer", QStringLiteral("Properties"), QStringLiteral("document-properties"));
  acExitApp = MakeAction(this, "acExitApp", QStringLiteral("E&xit"), QStringLiteral("application-exit"));
  acNewDesign = MakeAction(this, "acNewDesign", QStringLiteral("&New DB design"), QStringLiteral("document-new"));
  acOpenDesign = MakeAction(this, "acOpenDesign", QStringLiteral("&Open DB design"), QStringLiteral("document-open"));
  acPreferences = MakeAction(this, "acPreferences", QStringLiteral("&Preferences"), QStringLiteral("configure"));
  acCloseAllWindows = MakeAction(this, "acCloseAllWindows", QStringLiteral("Close &all"), QStringLiteral("window-close"));
  acCascadeWindows = MakeAction(this, "acCascadeWindows", QStringLiteral("&Cascade"), QStringLiteral("window-duplicate"));
  acLoadLayout = MakeAction(this, "acLoadLayout", QStringLiteral("&Load layout"), QStringLiteral("document-open"));
  acSaveLayout = MakeAction(this, "acSaveLayout", QStringLiteral("&Save layout"), QStringLiteral("document-save"));
  acAbout = MakeAction(this, "acAbout", QStringLiteral("&About..."), QStringLiteral("help-about"));
  acClearHistory = MakeAction(this, "acClearHistory", QStringLiteral("Clear"), QStringLiteral("edit-clear-history"));
  acCloseWindow = MakeAction(this, "acCloseWindow", QStringLiteral("Close &window"), QStringLiteral("window-close"));
  // Ctrl+F4 closes the active object window. Ctrl+Tab and Ctrl+Shift+Tab step through the object
  // windows forward and back.
  acCloseWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  acNextWindow = MakeAction(this, "acNextWindow", QStringLiteral("&Next window"));
  acNextWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  // X11 reports Shift+Tab as Backtab.
  acPreviousWindow = MakeAction(this, "acPreviousWindow", QStringLiteral("&Previous window"));
  acPreviousWindow->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
  acShortcuts = MakeAction(this, "acShortcuts", QStringLiteral("&Keyboard shortcuts"));
  miAddServer = MakeAction(this, "miAddServer", QStringLiteral("Add server"), QStringLiteral("list-add"));

  connect(acOptions, &QAction::triggered, this, &TfrmMain::acOptionsExecute);
  connect(acAddServer, &QAction::triggered, this, &TfrmMain::acAddServerExecute);
  // The tree menu's entry has no handler of its own. It triggers acAddServer, so
  // acAddServerExecute runs once for either.
  connect(miAddServer, &QAction::triggered, acAddServer, &QAction::trigger);
  connect(acRemoveServer, &QAction::triggered, this, &TfrmMain::acRemoveServerExecute);
  connect(acEditServer, &QAction::triggered, this, &TfrmMain::acEditServerExecute);
  // Exit closes the main window, so a close event is delivered as for the title-bar button.
  connect(acExitApp, &QAction::triggered, this, &QWidget::close);
  connect(acNewDesign, &QAction::triggered, this, &TfrmMain::acNewDBDesignExecute);
  connect(acOpenDesign, &QAction::triggered, this, &TfrmMain::acOpenDBDesignExecute);
  // "Preferences" has no effect.
  connect(acCloseAllWindows, &QAction::triggered, this, &TfrmMain::acCloseAllWindowsExecute);
  connect(acCascadeWindows, &QAction::triggered, this, &TfrmMain::acCascadeWindowsExecute);
  connect(acLoadLayout, &QAction::triggered, this, &TfrmMain::acLayoutLoadExecute);
  connect(acSaveLayout, &QAction::triggered, this, &TfrmMain::acLayoutSaveExecute);
  connect(acAbout, &QAction::triggered, this, &TfrmMain::acAboutExecute);
  connect(acClearHistory, &QAction::triggered, this, &TfrmMain::acClearHistoryExecute);
  // windows_ is created later in the constructor, before the window is shown and before the event
  // loop can deliver these triggers.
  connect(acCloseWindow, &QAction::triggered, this, [this] { windows_->closeActive(); });
  connect(acNextWindow, &QAction::triggered, this, [this] { windows_->activateNext(1); });
  connect(acPreviousWindow, &QAction::triggered, this, [this] { windows_->activateNext(-1); });
  connect(acShortcuts, &QAction::triggered, this, &TfrmMain::acShortcutsExecute);
}

void TfrmMain::createMenus() {
  mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
  mnuFile->addAction(acOptions);
  mnuFile->addAction(acAddServer);
  mnuFile->addSeparator();
  mnuFile->addAction(acExitApp);

  mnuDesigner = menuBar()->addMenu(QStringLiteral("&Designer"));
  mnuDesigner->addAction(acNewDesign);
  mnuDesigner->addAction(acOpenDesign);
  mnuDesigner->addAction(acPreferences);

  // Object-window entries go above the separator of the fixed entries.
  mnuWindow = menuBar()->addMenu(QStringLiteral("&Window"));
  windowFixedEntries_ = mnuWindow->addSeparator();
  mnuWindow->addAction(acCloseWindow);
  mnuWindow->addAction(acNextWindow);
  mnuWindow->addAction(acPreviousWindow);
  mnuWindow->addSeparator();
  mnuWindow->addAction(acCloseAllWindows);
  mnuWindow->addAction(acCascadeWindows);
  mnuWindow->addSeparator();
  mnuWindow->addAction(acLoadLayout);
  mnuWindow->addAction(acSaveLayout);

  mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuHelp->addAction(acShortcuts);
  mnuHelp->addSeparator();
  mnuHelp->addAction(acAbout);

  pmMain = new QMenu(this);
  pmMain->setObjectName(QStringLiteral("pmMain"));
  pmMain->addAction(acClearHistory);
  pmMain->addAction(miAddServer);
  pmMain->addAction(acRemoveServer);
  pmMain->addAction(acEditServer);
}

void TfrmMain::createPanels() {
  // No panel collapses by dragging except the history (index 2, allowed again below), whose zero
  // width is how it is hidden.
  splMain = new QSplitter(Qt::Horizontal, this);
  splMain->setObjectName(QStringLiteral("splMain"));
  splMain->setHandleWidth(5);
  splMain->setChildrenCollapsible(false);

  // The tree panel.
  treePanel_ = new QWidget(splMain);
  treePanel_->setObjectName(QStringLiteral("pnlTree"));
  auto* treeLayout = new QVBoxLayout(treePanel_);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->setSpacing(0);
  treeLayout->addWidget(PanelHeader(QStringLiteral("Servers"), treePanel_));
  tvMain = new QTreeView(treePanel_);
  tvMain->setObjectName(QStringLiteral("tvMain"));
  // The icons are there before the view first measures its rows (all rows are as high as the
  // first one).
  tree().setIconProvider([](int image) { return QVariant(ImageIcon(image)); });
  tvMain->setModel(&tree());
  tvMain->setHeaderHidden(true);
  tvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvMain->setSelectionMode(QAbstractItemView::SingleSelection);
  tvMain->setDragEnabled(true);
  tvMain->setDragDropMode(QAbstractItemView::DragOnly);
  tvMain->setExpandsOnDoubleClick(false);
  tvMain->setContextMenuPolicy(Qt::CustomContextMenu);
  tvMain->setUniformRowHeights(true);
  tvMain->setIconSize(QSize(16, 16));
  tvMain->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tvMain->header()->setStretchLastSection(false);
  tvMain->setFrameShape(QFrame::NoFrame);
  // With this scope property, the shortcut list names actions under the tree "Object tree".
  tvMain->setProperty(kShortcutScopeProperty, QStringLiteral("Object tree"));
  treeLayout->addWidget(tvMain);
  treePanel_->setMinimumWidth(120);

  // The client area with the bottom strip under it.
  auto* center = new QWidget(splMain);
  auto* centerLayout = new QVBoxLayout(center);
  centerLayout->setContentsMargins(0, 0, 0, 0);
  centerLayout->setSpacing(0);
  mdiArea = new QMdiArea(center);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setBackground(QColor(0x8a, 0x96, 0xa3));
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  centerLayout->addWidget(mdiArea, 1);
  pnlBottom = new QWidget(center);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  pnlBottom->setFixedHeight(kBottomStripHeight);
  pnlBottom->setAutoFillBackground(true);
  centerLayout->addWidget(pnlBottom);

  // The history panel.
  historyPanel_ = new QWidget(splMain);
  historyPanel_->setObjectName(QStringLiteral("pnlHistory"));
  auto* historyLayout = new QVBoxLayout(historyPanel_);
  historyLayout->setContentsMargins(0, 0, 0, 0);
  historyLayout->setSpacing(0);
  QWidget* header = PanelHeader(QStringLiteral("History"), historyPanel_);
  auto* clear = new QToolButton(header);
  clear->setDefaultAction(acClearHistory);
  clear->setAutoRaise(true);
  auto* hide = new QToolButton(header);
  hide->setIcon(ActionIcon(QStringLiteral("window-close")));
  hide->setToolTip(QStringLiteral("Hide the history"));
  hide->setAutoRaise(true);
  connect(hide, &QToolButton::clicked, this, [this] { setHistoryVisible(false); });
  header->layout()->addWidget(clear);
  header->layout()->addWidget(hide);
  historyLayout->addWidget(header);
  cxMemoHistory = new THistoryPanel(THistoryLog::instance(), historyPanel_);
  cxMemoHistory->setFrameShape(QFrame::NoFrame);
  historyLayout->addWidget(cxMemoHistory);

  splMain->addWidget(treePanel_);
  splMain->addWidget(center);
  splMain->addWidget(historyPanel_);
  // Only the client area takes extra width when the window grows; the tree and the history keep
  // theirs.
  splMain->setStretchFactor(0, 0);
  splMain->setStretchFactor(1, 1);
  splMain->setStretchFactor(2, 0);
  splMain->setCollapsible(2, true);
  // These sizes use the constructor-time width, which showEvent replaces once the splitter has its
  // real width. The history starts at 0, that is, hidden.
  splMain->setSizes({kTreeWidth, width() - kTreeWidth, 0});
  setCentralWidget(splMain);

  // Panel headers and the bottom strip draw in the palette's window colour with a 1-pixel line in
  // its mid colour, as do the splitter handles.
  setStyleSheet(QStringLiteral(
      "#panelHeader { background: palette(window); border-bottom: 1px solid palette(mid); }"
      "#pnlBottom { background: palette(window); border-top: 1px solid palette(mid); }"
      "QSplitter::handle { background: palette(mid); }"));

  // The status bar: the path of the selected item, as wide as the tree panel, then the second
  // panel, and the button that opens and closes the history.
  stbPath = new QLabel(this);
  stbPath->setObjectName(QStringLiteral("stbPath"));
  stbPath->setContentsMargins(6, 0, 6, 0);
  stbInfo = new QLabel(this);
  stbInfo->setObjectName(QStringLiteral("stbInfo"));
  stbInfo->setContentsMargins(6, 0, 6, 0);
  // stbPath has no stretch and gets its fixed width from syncStatusPanel; stbInfo stretches over
  // the rest.
  statusBar()->addWidget(stbPath);
  statusBar()->addWidget(stbInfo, 1);
  statusBar()->setSizeGripEnabled(true);
  historyToggle_ = new QToolButton(this);
  historyToggle_->setObjectName(QStringLiteral("btnHistory"));
  historyToggle_->setText(QStringLiteral("History"));
  historyToggle_->setCheckable(true);
  historyToggle_->setAutoRaise(true);
  connect(historyToggle_, &QToolButton::toggled, this, &TfrmMain::setHistoryVisible);
  // How the selected item's server is reached: encrypted (with the cipher), not, or by socket.
  stbLink = new QLabel(this);
  stbLink->setObjectName(QStringLiteral("stbLink"));
  stbLink->setContentsMargins(6, 0, 6, 0);
  // Permanent widgets sit at the right end, after the stretching info label.
  statusBar()->addPermanentWidget(stbLink);
  statusBar()->addPermanentWidget(historyToggle_);

  // The event filter and the splitterMoved handler both keep the path label as wide as the tree
  // panel. When a drag opens or closes the history, the handler also re-checks the toggle,
  // blocking its signal so setHistoryVisible is not called back.
  treePanel_->installEventFilter(this);
  connect(splMain, &QSplitter::splitterMoved, this, [this] {
    syncStatusPanel();
    const bool visible = historyVisible();
    if (historyToggle_->isChecked() != visible) {
      const QSignalBlocker block(historyToggle_);
      historyToggle_->setChecked(visible);
    }
  });
}

void TfrmMain::wireHistory() {
  // The SQL monitor reports to the history log; the panel follows the log.
  connect(&TMySQLMonitor::instance(), &TMySQLMonitor::event, this,
          [](TMySQLMonitor::Kind, const QString& text) { THistoryLog::instance().report(text); });
  connect(cxMemoHistory, &QWidget::customContextMenuRequested, this, &TfrmMain::historyContextMenu);
}

// value(2) gives 0 when the splitter has fewer than three sizes, so such a splitter counts as
// hidden.
bool TfrmMain::historyVisible() const { return splMain->sizes().value(2) > 0; }

// Showing gives the history its remembered width, capped so the client area keeps at least 200 px.
// Example: total 1000, tree 260, remembered 600 gives min(600, 540) = 540 and a client area of
// 200. Hiding stores the current width and hands it to the client area. A call that changes
// nothing still resyncs the toggle and the path label.
void TfrmMain::setHistoryVisible(bool visible) {
  QList<int> sizes = splMain->sizes();
  if (sizes.size() < 3) return;
  const int total = sizes[0] + sizes[1] + sizes[2];
  if (visible && sizes[2] == 0) {
    const int w = qMin(historyWidth_, qMax(0, total - sizes[0] - 200));
    sizes[2] = w;
    sizes[1] = total - sizes[0] - w;
  } else if (!visible && sizes[2] > 0) {
    historyWidth_ = sizes[2];
    sizes[1] += sizes[2];
    sizes[2] = 0;
  }
  splMain->setSizes(sizes);
  // The toggle's signal is blocked so that setting it does not call back into setHistoryVisible.
  const QSignalBlocker block(historyToggle_);
  historyToggle_->setChecked(historyVisible());
  syncStatusPanel();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show resets the sizes; later shows keep what the user set.
  if (!firstShow_) return;
  firstShow_ = false;
  // The splitter knows its real width only now: the tree panel gets its default width, the
  // history panel keeps its state.
  const bool history = historyVisible();
  // The total is the splitter width less two handles, but at least kTreeWidth + 400 = 660. With
  // the history hidden, even a narrow window gives the client area 400 px.
  const int total = qMax(splMain->width() - 2 * splMain->handleWidth(), kTreeWidth + 400);
  const int historyWidth = history ? historyWidth_ : 0;
  splMain->setSizes({kTreeWidth, total - kTreeWidth - historyWidth, historyWidth});
  syncStatusPanel();
}

int TfrmMain::treePanelWidth() const { return treePanel_->width(); }
int TfrmMain::statusPathWidth() const { return stbPath->width(); }

void TfrmMain::syncStatusPanel() {
  // The first panel is as wide as the tree panel (the status bar's own spacing included).
  stbPath->setFixedWidth(qMax(0, treePanel_->width()));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // Resizes of the tree panel, whether from the splitter or the window, keep the path label in
  // step.
  if (watched == treePanel_ && event->type() == QEvent::Resize) syncStatusPanel();
  return QMainWindow::eventFilter(watched, event);
}

// ---- object windows

bool TfrmMain::hasWindow(const QString& caption) const { return windows_->findWindow(caption) != nullptr; }
// The caption-based window operations forward to the window manager unchanged.
bool TfrmMain::ActivateWindow(const QString& caption) { return windows_->ActivateWindow(caption); }
void TfrmMain::closeWindow(const QString& caption) { windows_->closeWindow(caption); }
QStringList TfrmMain::windowCaptions() const { return windows_->windowCaptions(); }

// create is passed through to the manager, which decides when to call it.
TObjectWindow* TfrmMain::OpenObjectWindow(TTreeItem* item, const TObjectWindowManager::TFactory& create) {
  return windows_->OpenObjectWindow(item, create);
}

TObjectWindow* TfrmMain::OpenDesignWindow(const QString& caption, const TObjectWindowManager::TFactory& create) {
  return windows_->OpenDesignWindow(caption, create);
}

QMdiSubWindow* TfrmMain::AddPlainWindow(TObjectWindow* window) { return windows_->AddPlainWindow(window); }

// Close all ignores the manager's result, unlike layout loading, which stops when a window
// cancels.
void TfrmMain::acCloseAllWindowsExecute() { windows_->closeAll(); }
void TfrmMain::acCascadeWindowsExecute() { windows_->cascade(); }
// Clearing the log empties the history panel as well, since the panel follows the log.
void TfrmMain::acClearHistoryExecute() { THistoryLog::instance().clear(); }
