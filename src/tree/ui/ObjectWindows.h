#pragma once
// The bookkeeping of the object windows inside the main window. The open object windows are
// the children of the MDI area, each identified by its caption (the TreePath of its node; a
// design window by its design caption). Every window opened for a tree node goes through
// OpenObjectWindow, which
//   1. activates the node's window when the node's "shown" flag is set and the window exists,
//   2. otherwise creates the window (the caller's factory fills it), gives it the node's
//      TreePath as caption, keeps the node, sets the "shown" flag and repaints the tree,
//   3. lists it in the Window menu in sorted position (case-insensitive, by the locale's
//      rules) above the menu's fixed entries, with the image of its kind,
//   4. adds a bottom-strip button for table (kind 1) and SQL (kind 2) windows.
// When a window closes, the close notification of its kind clears the flag, repaints the tree
// and takes the menu entry and the button away.
#include "tree/ui/ObjectWindow.h"

#include <QCollator>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TmyBottomPanelManager;
class TTreeItem;
class TTreeModel;

class TObjectWindowManager : public QObject {
  Q_OBJECT
public:
  // fixedEntries: the first of the Window menu's fixed entries (object entries go above it).
  TObjectWindowManager(QMdiArea* area, QMenu* windowMenu, QAction* fixedEntries, TmyBottomPanelManager* strip,
                       TTreeModel* tree, QObject* parent = nullptr);

  // --- finding windows
  // The first window with that caption, a listed one before an unlisted one.
  QMdiSubWindow* findWindow(const QString& caption) const;
  // The listed window opened for the item.
  QMdiSubWindow* findWindowOf(const TTreeItem* item) const;
  QStringList windowCaptions() const;  // in creation order
  // The first window with that caption: restored when minimised, otherwise brought to the
  // front. False when there is none.
  bool ActivateWindow(const QString& caption);
  // Closes the first window with that caption for the program (its notification runs, no
  // question about unsaved work).
  void closeWindow(const QString& caption);
  // The window in front (the one the keys go to), null when none is open.
  QMdiSubWindow* activeWindow() const;
  // Ctrl+F4: the window in front is asked to close as by its close box (it may ask about
  // unsaved work).
  void closeActive();
  // Ctrl+Tab / Ctrl+Shift+Tab: the next / previous window in opening order comes to the front,
  // round the end; minimised windows are restored.
  void activateNext(int step);

  // --- opening
  using TFactory = std::function<TObjectWindow*()>;
  // The opening protocol for a tree node. Returns the window now showing the node (an existing
  // one that was activated, or the new one), or null when the factory failed (returned null or
  // threw); the caller then shows its own message.
  TObjectWindow* OpenObjectWindow(TTreeItem* item, const TFactory& create);
  // A design window, listed under its design caption (no node, no button); always a new
  // window, also when a design of that caption is open already.
  TObjectWindow* OpenDesignWindow(const QString& caption, const TFactory& create);
  // A window without a tree node (administration views, new SQL windows): shown in the client
  // area, without a Window-menu entry or a button.
  QMdiSubWindow* AddPlainWindow(TObjectWindow* window);

  // --- close notifications (a null item does nothing)
  void TableWindowClosed(TTreeItem* item);
  void SqlWindowClosed(TTreeItem* item);
  void TriggerWindowClosed(TTreeItem* item);
  void ProcedureWindowClosed(TTreeItem* item);
  void FunctionWindowClosed(TTreeItem* item);
  void ReportWindowClosed(TTreeItem* item);
  void DesignWindowClosed(const QString& caption);

  // --- Window menu
  // Captions of the object entries, top to bottom.
  QStringList menuEntries() const;
  void addMenuEntry(const QString& caption, int image);
  // Removes the first entry with that caption.
  void removeMenuEntry(const QString& caption);

  // Asks every window, in creation order, about the work it would lose (CloseQuery); false as
  // soon as one answer keeps its window open (the rest are not asked).
  bool QueryCloseAll();
  // "Close all": the questions of QueryCloseAll (one Cancel closes nothing, false), then every
  // window is asked to close, in order. "Cascade".
  bool closeAll();
  void cascade();
  // Shut-down: every window goes without its close notification.
  void destroyAllSilently();

  static int MenuImageOf(TWindowKind kind);

signals:
  // The tree's images changed (the main window repaints the tree view).
  void treeRepaintNeeded();

private:
  // Restores or raises the window and returns it; null when there is none.
  TObjectWindow* activateExisting(QMdiSubWindow* sub);
  void activate(QMdiSubWindow* sub);
  // The factory's window with the caption; null when the factory failed or threw.
  TObjectWindow* createWindow(const TFactory& create, const QString& caption);
  // The Window-menu entry of a window, under its caption.
  void list(TObjectWindow* window, int image);
  QMdiSubWindow* show(TObjectWindow* window);
  void windowClosing(TObjectWindow* window);
  void unlistedClosed(TObjectWindow* window);
  // Clears the item's "shown" flag, repaints, removes the entry (and the button); shows the
  // message when that fails.
  void objectClosed(TTreeItem* item, bool hasButton, const QString& failMessage);
  void repaintTree();

  QPointer<QMdiArea> area_;
  QPointer<QMenu> menu_;
  QPointer<QAction> fixed_;
  QPointer<TmyBottomPanelManager> strip_;
  TTreeModel* tree_;
  QCollator collator_;
};
