/*
 * Builds the data window's record navigator: one QAction per TNavButton from kButtonDefs, stored
 * in actions_ by enum value and each triggering run(). run dispatches to grid moves, TfrmTable
 * commands or the bookmark, then update() recomputes every enabled state from the row count,
 * current row, editing mode and pending changes. click() refreshes the states before triggering,
 * so a disabled button does nothing. The bookmark keeps a row's source row and key text, which
 * gotoBookmark uses to find that row again.
 */
#include "windows/data/ui/DataNavigator.h"

#include "app/ui/Icons.h"
#include "windows/data/ui/DataGrid.h"
#include "windows/data/ui/frmTable.h"

#include <QAction>

namespace {

// One button: its enum value, object name, caption and tooltip text, and icon name.
struct TButtonDef {
  TNavButton button;
  const char* name;
  const char* hint;
  const char* icon;
};

// actions_ is indexed by enum value, so toolbarActions lists buttons in TNavButton order, not in
// this table's order.
constexpr TButtonDef kButtonDefs[] = {
    {TNavButton::First, "navFirst", "First", "go-first"},
    {TNavButton::PriorPage, "navPriorPage", "Prior page", "go-previous-skip"},
    {TNavButton::Prior, "navPrior", "Prior", "go-previous"},
    {TNavButton::Next, "navNext", "Next", "go-next"},
    {TNavButton::NextPage, "navNextPage", "Next page", "go-next-skip"},
    {TNavButton::Last, "navLast", "Last", "go-last"},
    {TNavButton::Insert, "navInsert", "Insert", "list-add"},
    {TNavButton::Delete, "navDelete", "Delete", "list-remove"},
    {TNavButton::Edit, "navEdit", "Edit", "document-edit"},
    {TNavButton::Post, "navPost", "Post", "dialog-ok-apply"},
    {TNavButton::Cancel, "navCancel", "Cancel", "dialog-cancel"},
    {TNavButton::Refresh, "navRefresh", "Refresh", "view-refresh"},
    {TNavButton::SaveBookmark, "navSaveBookmark", "Save bookmark", "bookmark-new"},
    {TNavButton::GotoBookmark, "navGotoBookmark", "Goto bookmark", "bookmarks"},
    {TNavButton::Filter, "navFilter", "Filter", "view-filter"},
};

}  // namespace

TDataNavigator::TDataNavigator(TfrmTable* window) : QObject(window), window_(window) {
  for (const TButtonDef& def : kButtonDefs) {
    auto* a = new QAction(ActionIcon(QString::fromLatin1(def.icon)), QString::fromLatin1(def.hint), window);
    a->setObjectName(QString::fromLatin1(def.name));
    a->setToolTip(QString::fromLatin1(def.hint));
    const TNavButton b = def.button;
    connect(a, &QAction::triggered, this, [this, b] { run(b); });
    // The enum value is the index, so each button needs exactly one entry.
    actions_[size_t(def.button)] = a;
  }
}

QList<QAction*> TDataNavigator::toolbarActions() const {
  QList<QAction*> list;
  for (QAction* a : actions_) {
    // A null entry before Insert and before Refresh separates navigation, editing and the rest.
    if (a == action(TNavButton::Insert) || a == action(TNavButton::Refresh)) list << nullptr;
    list << a;
  }
  return list;
}

void TDataNavigator::click(TNavButton button) {
  update();
  if (action(button)->isEnabled()) action(button)->trigger();
}

void TDataNavigator::update() {
  TTableDataModel& m = window_->model();
  TDataGrid* grid = window_->grid();
  if (!grid) return;
  const int rows = m.rowCount();
  const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
  const bool editing = m.editing();
  // An open cell editor counts as a pending change, so Post and Cancel are enabled while typing.
  const bool pending = m.hasPending() || grid->isEditingCell();
  // With no current row, row is -1: row != 0 and row < rows - 1 both hold, so every move is
  // enabled when there are rows.
  action(TNavButton::First)->setEnabled(rows > 0 && row != 0);
  action(TNavButton::PriorPage)->setEnabled(rows > 0 && row != 0);
  action(TNavButton::Prior)->setEnabled(rows > 0 && row != 0);
  action(TNavButton::Next)->setEnabled(rows > 0 && row < rows - 1);
  action(TNavButton::NextPage)->setEnabled(rows > 0 && row < rows - 1);
  action(TNavButton::Last)->setEnabled(rows > 0 && row < rows - 1);
  action(TNavButton::Insert)->setEnabled(editing);
  action(TNavButton::Delete)->setEnabled(editing && rows > 0);
  action(TNavButton::Edit)->setEnabled(editing && row >= 0);
  action(TNavButton::Post)->setEnabled(editing && pending);
  action(TNavButton::Cancel)->setEnabled(editing && pending);
  action(TNavButton::Refresh)->setEnabled(true);
  // Saving needs a current row that maps to a source row.
  action(TNavButton::SaveBookmark)->setEnabled(row >= 0 && m.sourceRow(row) >= 0);
  action(TNavButton::GotoBookmark)->setEnabled(hasBookmark());
  action(TNavButton::Filter)->setEnabled(m.columnCount() > 0);
}

void TDataNavigator::move(int row) {
  // focusCell clamps, so page moves past either end stop at the first or last row.
  window_->grid()->focusCell(row);
  update();
}

void TDataNavigator::run(TNavButton button) {
  TDataGrid* grid = window_->grid();
  // Moves count from row 0 when nothing is focused: row 3 with 6 rows per page, PriorPage asks for
  // -3 and lands on 0.
  const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
  const int last = window_->model().rowCount() - 1;
  switch (button) {
    case TNavButton::First: move(0); break;
    case TNavButton::PriorPage: move(row - grid->rowsPerPage()); break;
    case TNavButton::Prior: move(row - 1); break;
    case TNavButton::Next: move(row + 1); break;
    case TNavButton::NextPage: move(row + grid->rowsPerPage()); break;
    case TNavButton::Last: move(last); break;
    case TNavButton::Insert: window_->AppendRow(); break;
    case TNavButton::Delete: window_->DeleteSelectedRows(); break;
    case TNavButton::Edit: window_->EditCell(); break;
    case TNavButton::Post: window_->PostRow(); break;
    case TNavButton::Cancel: window_->CancelRow(); break;
    case TNavButton::Refresh: window_->acReloadExecute(); break;
    case TNavButton::SaveBookmark: saveBookmark(); break;
    case TNavButton::GotoBookmark: gotoBookmark(); break;
    case TNavButton::Filter: window_->acFilterExecute(); break;
  }
  update();
}

void TDataNavigator::saveBookmark() {
  TDataGrid* grid = window_->grid();
  TTableDataModel& m = window_->model();
  const int row = grid->currentIndex().row();
  // Only reached while SaveBookmark is enabled, so a current row exists; the key text stays empty
  // when the window's key field has no column.
  bookmarkRow_ = m.sourceRow(row);
  const int key = m.columnOf(window_->keyField());
  bookmarkKey_ = key >= 0 ? m.cellText(row, key) : QString();
}

void TDataNavigator::gotoBookmark() {
  TTableDataModel& m = window_->model();
  const int key = m.columnOf(window_->keyField());
  // The row with the bookmarked key (rows move when others are deleted or the data is
  // reloaded); without a key, the same row number.
  int target = -1;
  if (key >= 0) {
    // The row the bookmarked source row maps to is tried first; if its key differs, rows are
    // scanned from the top and the first equal key is taken.
    const int guess = m.rowOfSource(bookmarkRow_);
    if (guess >= 0 && m.cellText(guess, key) == bookmarkKey_) target = guess;
    for (int r = 0; target < 0 && r < m.rowCount(); ++r)
      if (m.cellText(r, key) == bookmarkKey_) target = r;
  } else {
    target = m.rowOfSource(bookmarkRow_);
  }
  // When no row matches, the focus stays put.
  if (target >= 0) move(target);
}
