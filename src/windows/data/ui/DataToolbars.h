#pragma once
// The toolbars of a data window. Data windows are often narrow (they shrink to their
// columns), so the commands and the fifteen navigator buttons are laid out after the room the
// window has:
// - Wide: one row in toolbar order (the commands before the navigator, the navigator, the
//   commands after it), the commands with their captions when that fits, icons otherwise.
// - Tall but not wide enough for one row: the commands on the first row, the navigator on a
//   compact second row.
// - Small: one row of icons; what does not fit is listed in the chevron's menu (the Export
//   submenu included, since every entry is an action).
// Buttons without captions show their hints as tooltips.
#include <QList>
#include <QWidget>

class QAction;
class QToolBar;

class TDataToolbars : public QWidget {
  Q_OBJECT
public:
  enum class TMode { OneRowText, OneRowIcons, TwoRows, Small };
  // A window at least this high gives a second row to the navigator when one row is short.
  static constexpr int kTwoRowsMinHeight = 240;

  explicit TDataToolbars(QWidget* parent = nullptr);

  // lead: the commands before the navigator; navigator: its buttons, null entries between
  // groups; tail: the commands after it.
  void setActions(QList<QAction*> lead, QList<QAction*> navigator, QList<QAction*> tail);
  // Lays the buttons out for a window of that size (called on every resize of the window).
  void arrange(const QSize& windowSize);
  TMode mode() const { return mode_; }

  QToolBar* commandBar() const { return commands_; }
  QToolBar* navigatorBar() const { return navigator_; }
  // The actions of both rows, separators left out (tests: every command stays reachable).
  QList<QAction*> reachableActions() const;

private:
  void fill(TMode mode);
  void showCaptions(bool on);  // the commands' captions beside their icons
  static void addGroup(QToolBar* bar, const QList<QAction*>& actions, bool separatorFirst);
  // The buttons' widths: the commands with captions / as icons, and the navigator.
  void measure();
  // What a row needs besides its buttons: margins, separators and the gaps between items.
  int rowWidth(int buttons, int separators) const;

  QToolBar* commands_ = nullptr;
  QToolBar* navigator_ = nullptr;
  QList<QAction*> lead_, nav_, tail_;
  TMode mode_ = TMode::Small;
  bool arranged_ = false;
  bool measured_ = false;
  int commandsText_ = 0, commandsIcons_ = 0, navigatorWidth_ = 0;
};
