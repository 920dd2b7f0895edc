#pragma once
// Which entries the shared context menu of the tree and the history log shows. The menu is one
// fixed list of entries (PopupMenuEntries, in menu order); before it opens every entry is
// hidden and then the entries of the situation are made visible:
//   - the history log has the focus: "Clear";
//   - the root item (or no item under the mouse): "Add server";
//   - any other item: the entries of its kind, then "Expand all" and "Collapse all".
// Server items show "Create all databases" and "Drop all databases" only in hidden mode
// (KeySeqCount 3); the "Paste structure" and "Paste" entries follow what was copied.
#include "tree/MainState.h"

#include <QString>
#include <QStringList>

class TTreeItem;

struct TMenuSituation {
  bool historyHasFocus = false;
  const TTreeItem* item = nullptr;  // CurrentNode
  int keySeqCount = 0;
  TCopyKind copied = TCopyKind::Nothing;
};

// Every entry of the menu, in menu order. Sub-entries are not listed here.
const QStringList& PopupMenuEntries();
// The sub-entries of "Change table type".
const QStringList& TableTypeEntries();
// The captions visible in the situation, in menu order.
QStringList VisiblePopupEntries(const TMenuSituation& situation);
// The situation of the main window's state (CurrentNode, hidden mode, copy state).
TMenuSituation MenuSituationOf(const TMainState& state, bool historyHasFocus);
