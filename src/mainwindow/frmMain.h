#pragma once
// TfrmMain: the program's one top-level window. The object tree on the left (behind a
// splitter), the history log on the right (behind a second splitter, collapsed at start), the
// object windows in the client area between them with the bottom strip of window buttons
// below it, and the status bar whose first panel is as wide as the tree panel.
//
// The window is a frame: the bookkeeping of object windows lives in TObjectWindowManager, the
// bottom strip in TmyBottomPanelManager, the history in THistoryLog/THistoryPanel, the server
// registrations in tree/ServerRegistry, the shared state in TMainState.
#include "tree/MainState.h"
#include "app/WindowHost.h"
#include "tree/ui/ObjectWindows.h"
#include "tree/ServerRegistry.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeView;
class THistoryPanel;
class TmyBottomPanelManager;
class TTreeInteraction;
class TfrmCreateAllDatabases;
struct TLayoutWindow;

class TfrmMain : public QMainWindow, public TWindowHost {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The state shared with the rest of the program (tree, CurrentNode, flags, tmpConn, ...).
  TMainState& state() { return state_; }
  TTreeModel& tree() { return state_.tree(); }

  // --- object windows (TWindowHost)
  bool hasWindow(const QString& caption) const override;
  bool ActivateWindow(const QString& caption) override;
  void closeWindow(const QString& caption) override;
  QStringList windowCaptions() const override;
  // The SQL editor windows (MainWindowSql.cpp).
  void OpenSqlWindow(TTreeItem* sqlItem) override;
  void NewSqlWindow(const QString& text, const QString& caption) override;
  void NewSqlWindowForDatabase(TTreeItem* databaseItem, const QString& caption, QWidget* owner) override;
  // The table data window (MainWindowData.cpp).
  void OpenTableWindow(TTreeItem* tableItem) override;
  // The trigger, procedure and function editors (MainWindowRoutines.cpp).
  void OpenRoutineWindow(TTreeItem* routineItem) override;
  // Reports: a double-click by the FireReport setting (MainWindowReports.cpp).
  void OpenReport(TTreeItem* reportItem, int fireReport) override;

  // The opening protocol that every object window opened for a tree node goes through (see
  // ObjectWindows.h); designs and windows without a node have their own entries.
  TObjectWindow* OpenObjectWindow(TTreeItem* item, const TObjectWindowManager::TFactory& create);
  TObjectWindow* OpenDesignWindow(const QString& caption, const TObjectWindowManager::TFactory& create);
  QMdiSubWindow* AddPlainWindow(TObjectWindow* window);
  TObjectWindowManager& windows() { return *windows_; }
  TmyBottomPanelManager& bottomPanel() { return *bottomPanel_; }

  // Close notifications of the object windows.
  void TableWindowClosed(TTreeItem* item) { windows_->TableWindowClosed(item); }
  void SqlWindowClosed(TTreeItem* item) { windows_->SqlWindowClosed(item); }
  void TriggerWindowClosed(TTreeItem* item) { windows_->TriggerWindowClosed(item); }
  void ProcedureWindowClosed(TTreeItem* item) { windows_->ProcedureWindowClosed(item); }
  void FunctionWindowClosed(TTreeItem* item) { windows_->FunctionWindowClosed(item); }
  void ReportWindowClosed(TTreeItem* item) { windows_->ReportWindowClosed(item); }
  void DesignWindowClosed(const QString& caption) { windows_->DesignWindowClosed(caption); }

  // --- server registrations
  // Rebuilds the server items behind the splash window.
  void LoadServerList();
  // The registration dialog; tests replace it so that no modal dialog is shown.
  using TServerDialog = std::function<std::optional<TServerValues>(const QString& caption, const TServerValues& initial)>;
  void setServerDialog(TServerDialog dialog) { serverDialog_ = std::move(dialog); }

  // --- hooks filled by the tree filling, the dispatch and the inactivity table
  // Connects a server item and lists its databases (tree/TreeFill.h).
  void ConnectServer(TTreeItem* serverItem);
  // The double-click / Enter dispatch on a tree item (tree/TreeDispatch.h).
  void TreeDblClick(TTreeItem* item);
  // The inactivity table, loaded at start and saved at shut-down (tree/HideTable.h).
  void LoadHideTable();
  void SaveHideTable();
  // The hidden structure popup of the tree, with the context menu's entries, the tree's keys
  // and mouse rules (tree/ui/TreeInteraction.h).
  void CreateStructurePopup();
  TTreeInteraction* treeInteraction() const { return treeUi_; }
  // Binds the context-menu entries carried out by the data and SQL windows (once the object
  // windows can be opened).
  void BindContextCommands();
  void BindCompareCommands();
  void BindReportCommands();

  // --- commands
  void acAddServerExecute();
  void acRemoveServerExecute();
  void acEditServerExecute();
  void acCloseAllWindowsExecute();
  // "Save layout" / "Load layout" (MainWindowLayout.cpp).
  void acLayoutSaveExecute();
  void acLayoutLoadExecute();
  void acCascadeWindowsExecute();
  void acClearHistoryExecute();
  void acAboutExecute();
  void acOptionsExecute();
  // Shows the list of keyboard shortcuts (a window of its own, not modal); returns it.
  QWidget* acShortcutsExecute();
  // The designer (designer/ui/MainWindowDesign.cpp).
  void acNewDBDesignExecute();
  void acOpenDBDesignExecute();

  // The shared context menu, prepared for the tree item CurrentNode or for the history log.
  void PreparePopupMenu(bool historyHasFocus);
  // Shut-down: the progress window, every open database connection closed, the inactivity
  // table saved, the object windows destroyed without their close notifications. Runs once.
  void FormClose();

  // The history panel: collapsed at start; the user opens it with the splitter or the
  // "History" button of the status bar.
  bool historyVisible() const;
  void setHistoryVisible(bool visible);
  int treePanelWidth() const;
  int statusPathWidth() const;

  // Components other parts of the program reach.
  QTreeView* tvMain = nullptr;
  THistoryPanel* cxMemoHistory = nullptr;
  QMdiArea* mdiArea = nullptr;
  QWidget* pnlBottom = nullptr;
  QSplitter* splMain = nullptr;
  QLabel* stbPath = nullptr;   // first status-bar panel
  QLabel* stbLink = nullptr;   // the selected server's transport (encrypted or not)
  QLabel* stbInfo = nullptr;   // second status-bar panel
  QMenu* mnuFile = nullptr;
  QMenu* mnuDesigner = nullptr;
  QMenu* mnuWindow = nullptr;
  QMenu* mnuHelp = nullptr;
  QMenu* pmMain = nullptr;     // the context menu of the tree and the history log

  QAction* acOptions = nullptr;
  QAction* acAddServer = nullptr;
  QAction* acRemoveServer = nullptr;
  QAction* acEditServer = nullptr;
  QAction* acExitApp = nullptr;
  QAction* acNewDesign = nullptr;
  QAction* acOpenDesign = nullptr;
  QAction* acPreferences = nullptr;
  QAction* acCloseAllWindows = nullptr;
  QAction* acCascadeWindows = nullptr;
  QAction* acLoadLayout = nullptr;
  QAction* acSaveLayout = nullptr;
  QAction* acAbout = nullptr;
  QAction* acClearHistory = nullptr;
  // Ctrl+F4, Ctrl+Tab, Ctrl+Shift+Tab on the object windows.
  QAction* acCloseWindow = nullptr;
  QAction* acNextWindow = nullptr;
  QAction* acPreviousWindow = nullptr;
  // Help > Keyboard shortcuts: the list built from the program's actions.
  QAction* acShortcuts = nullptr;
  // The context menu's "Add server" entry: it runs acAddServer, but the menu shows and hides
  // it by situation without touching the File menu's entry.
  QAction* miAddServer = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void createActions();
  void createMenus();
  void createPanels();
  void wireTree();
  void wireHistory();
  void syncStatusPanel();
  void updateConnectHint();
  void treeContextMenu(const QPoint& pos);
  void historyContextMenu(const QPoint& pos);
  void treeItemDeleting(TTreeItem* item);
  void treeSelectionChanged();
  TTreeItem* currentServerItem() const;
  void applyLayoutPlace(QMdiSubWindow* sub, const TLayoutWindow& window);

  TMainState state_;
  TTreeInteraction* treeUi_ = nullptr;  // created by CreateStructurePopup
  TfrmCreateAllDatabases* frmCreateAllDatabases_ = nullptr;  // hidden until "Create all databases"
  std::unique_ptr<TObjectWindowManager> windows_;
  TmyBottomPanelManager* bottomPanel_ = nullptr;
  QWidget* treePanel_ = nullptr;
  QWidget* historyPanel_ = nullptr;
  QAction* windowFixedEntries_ = nullptr;
  QToolButton* historyToggle_ = nullptr;
  QPointer<QWidget> shortcutsWindow_;
  TServerDialog serverDialog_;
  int historyWidth_ = 320;
  bool firstShow_ = true;
  bool fillExpanding_ = false;  // the tree view follows an expansion made by a fill
  bool closed_ = false;
  bool exitPending_ = false;  // Exit waits for stopped statements to end
};
