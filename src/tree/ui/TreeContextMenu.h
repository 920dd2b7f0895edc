#pragma once
// The shared context menu of the tree and the history log: one fixed list of entries
// (tree/ContextMenuRules.h), each a QAction in the main window's QMenu bound to one command.
// Before the menu opens every entry is hidden and the entries of the situation are shown.
//
// An entry whose command is not part of the program yet tells the user so when chosen. The
// parts of the program that carry out a command bind it with setHandler(caption, ...).
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TMainState;

class TTreeContextMenu : public QObject {
  Q_OBJECT
public:
  // Fills menu (emptied first) with the entries in their fixed order. shared holds actions the
  // main window already has ("Clear", "Add server", "Remove server", "Properties"); they are
  // put in the menu as they are, with their own commands. The other entries are created here.
  TTreeContextMenu(QMenu* menu, TMainState& state, const QHash<QString, QAction*>& shared, QObject* parent = nullptr);

  // Hides every entry, then shows those of the situation (CurrentNode, hidden mode, copy
  // state, or the history log with the focus).
  void prepare(bool historyHasFocus);
  // The entry with that caption (compared without regard to case; the first one); null when
  // there is none.
  QAction* entry(const QString& caption) const;
  // A sub-entry of "Change table type" ("InnoDB", ...).
  QAction* tableTypeEntry(const QString& engine) const;
  QMenu* menu() const { return menu_; }
  // The captions of the visible entries, in menu order.
  QStringList visibleCaptions() const;

  // Binds an entry (or a "Change table type" sub-entry) created here to its command,
  // replacing the "not available yet" notice.
  void setHandler(const QString& caption, std::function<void()> handler);
  // Whether choosing the entry (or sub-entry) runs a command: one of the main window's own
  // actions or a bound handler, not the "not available yet" notice. "Change table type" itself
  // counts as bound (it only opens its sub-entries).
  bool isBound(const QString& caption) const;

private:
  void run(const QString& caption);

  QMenu* menu_;
  TMainState& state_;
  QMenu* tableTypeMenu_ = nullptr;
  QHash<QString, std::function<void()>> handlers_;
  QStringList sharedCaptions_;
};

// "ac" + the caption's words with their first letters capitalised ("Refresh tables" ->
// "acRefreshTables").
QString ActionNameFor(const QString& caption);
