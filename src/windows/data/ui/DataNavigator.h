#pragma once
// The record navigator of a data window: fifteen toolbar buttons, their hints "First",
// "Prior page", "Prior", "Next", "Next page", "Last", "Insert", "Delete", "Edit", "Post",
// "Cancel", "Refresh", "Save bookmark", "Goto bookmark" and "Filter". The moves work on the
// grid's focused row; Insert, Delete, Edit, Post and Cancel follow the window's editing state
// and its pending row; Refresh reloads; the bookmark remembers a row by its key value. The
// window puts the buttons on its toolbars (DataToolbars.h).
#include <QList>
#include <QObject>
#include <QString>
#include <array>

class QAction;
class TfrmTable;

enum class TNavButton {
  First, PriorPage, Prior, Next, NextPage, Last, Insert, Delete, Edit, Post, Cancel, Refresh,
  SaveBookmark, GotoBookmark, Filter
};

class TDataNavigator : public QObject {
  Q_OBJECT
public:
  static constexpr int kButtons = 15;

  explicit TDataNavigator(TfrmTable* window);

  QAction* action(TNavButton button) const { return actions_[size_t(button)]; }
  // The buttons in toolbar order, null between groups (moves, editing, the rest).
  QList<QAction*> toolbarActions() const;
  // Runs a button (as a click does, when it is enabled).
  void click(TNavButton button);
  // Enables the buttons for the window's state.
  void update();
  bool hasBookmark() const { return bookmarkRow_ >= 0; }

private:
  void run(TNavButton button);
  void move(int row);
  void saveBookmark();
  void gotoBookmark();

  TfrmTable* window_;
  std::array<QAction*, kButtons> actions_{};
  int bookmarkRow_ = -1;    // query row
  QString bookmarkKey_;     // the key field's text in that row
};
