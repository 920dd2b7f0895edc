// "Save layout" and "Load layout" of the Window menu: the arrangement of the open table and
// saved SQL windows written to a layout file (app/LayoutFile.h) and restored by walking the
// tree to each object (tree/LayoutWalk.h).
#include "app/LayoutFile.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/Settings.h"
#include "grid/RowFilter.h"
#include "mainwindow/frmMain.h"
#include "tree/LayoutWalk.h"
#include "tree/TreeDispatch.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"
#include "windows/data/ui/DataGrid.h"
#include "windows/data/ui/frmTable.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace {

// Used by both layout commands. The start folder is the configured layouts folder, or the default
// path when that setting is empty. Overwrite confirmation is off because saving asks its own
// question, and only when confirmations are on.
TFileRequest LayoutFileRequest(const QString& title) {
  TFileRequest r;
  r.title = title;
  r.defaultExt = QStringLiteral("lay");
  r.filter = QStringLiteral("Trellisa Layout (*.lay)|*.lay;*.LAY");
  r.startFolder = Settings().LayoutsFolder.isEmpty() ? LayoutsFolderPath() : Settings().LayoutsFolder;
  r.confirmOverwrite = false;  // the program asks its own question
  return r;
}

// Minimized is tested first, so a window flagged both minimized and maximized is stored as
// minimized.
int StateOf(const QMdiSubWindow* sub) {
  if (sub->isMinimized()) return lsMinimized;
  if (sub->isMaximized()) return lsMaximized;
  return lsNormal;
}

// The conditions of a stored filter on columns the table still has.
TRowFilter UsableFilter(const TRowFilter& stored, TfrmTable& table) {
  // Conditions are matched by column caption. A stored condition on a caption the model no longer
  // has is dropped, so a renamed or removed column does not filter.
  QStringList columns;
  for (int c = 0; c < table.model().columnCount(); ++c) columns << table.model().caption(c);
  TRowFilter out;
  for (const TFilterCondition& condition : stored.conditions())
    if (columns.contains(condition.column)) out.setCondition(condition);
  return out;
}

}  // namespace

void TfrmMain::acLayoutSaveExecute() {
  const QString path = prompter().saveFile(LayoutFileRequest(QStringLiteral("Save layout")));
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path) && Settings().confirmationsOn() &&
      !AskYesNo(QStringLiteral("Layout file exists!\r\n\r\nOverwrite?")))
    return;

  QList<QMdiSubWindow*> subs = mdiArea->subWindowList(QMdiArea::StackingOrder);
  std::reverse(subs.begin(), subs.end());  // front to back: WINDOW_0 is the top window
  QList<TLayoutWindow> saved;
  QList<QPair<QString, TRowFilter>> filters;
  QStringList notSaved;
  // position is the index in the front-to-back list of all subwindows, so skipped windows leave
  // gaps in the numbers.
  for (int i = 0; i < subs.size(); ++i) {
    auto* w = qobject_cast<TObjectWindow*>(subs[i]->widget());
    if (!w || !w->listed() || !w->TreeNode()) continue;
    if (w->windowKind() != TWindowKind::Table && w->windowKind() != TWindowKind::Sql) continue;
    TLayoutWindow e;
    e.position = i;
    e.object = NodePath(w->TreeNode());
    e.caption = w->windowTitle();
    // An object path or caption that does not fit one line of the layout file is not stored. Such
    // windows are named in the closing message instead.
    if (!FitsLayoutLine(e.object) || !FitsLayoutLine(e.caption)) {
      notSaved << e.caption.simplified();
      continue;
    }
    const QRect g = subs[i]->geometry();
    e.left = g.left();
    e.top = g.top();
    e.width = g.width();
    e.height = g.height();
    e.state = StateOf(subs[i]);
    e.rowIndex = 0;
    if (auto* table = qobject_cast<TfrmTable*>(w)) {
      // A grid with no current row reports -1, which is stored as 0.
      e.rowIndex = std::max(0, table->grid()->currentIndex().row());
      // Each table's filter goes to its own file, named from the layout path and the caption.
      // These files are written only after the layout itself is saved.
      filters.append({LayoutFilterFilePath(path, e.caption), table->filter()});
    }
    saved.append(e);
  }

  QString error;
  // A failed layout save returns before any filter file is written.
  if (!LayoutToIni(saved).save(path, &error)) {
    ShowError(QStringLiteral("Can't save layout!\r\n\r\n") + path + QStringLiteral("\r\n\r\n") + error);
    return;
  }
  QStringList failedFilters;
  for (const auto& [file, filter] : filters)
    if (!filter.save(file)) failedFilters << file;
  if (!failedFilters.isEmpty())
    ShowError(QStringLiteral("Can't save the filter files:\r\n\r\n") + failedFilters.join(QStringLiteral("\r\n")));
  if (!notSaved.isEmpty())
    ShowMessage(QStringLiteral("These windows were not saved (a caption with a line break cannot be stored):\r\n\r\n") +
                notSaved.join(QStringLiteral("\r\n")));
}

void TfrmMain::acLayoutLoadExecute() {
  const QString path = prompter().openFile(LayoutFileRequest(QStringLiteral("Load layout")));
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  QList<TLayoutWindow> entries;
  QString error;
  if (!ReadLayoutFile(path, &entries, &error)) {
    ShowError(QStringLiteral("Can't load layout!\r\n\r\n") + path + QStringLiteral("\r\n\r\n") + error);
    return;
  }
  // Declining the question keeps the open windows and still loads the layout alongside them.
  if (!mdiArea->subWindowList().isEmpty()) {
    const bool close = !Settings().confirmationsOn() ||
                       AskYesNo(QStringLiteral("Close all opened windows?!\r\n\r\nAre you sure?"));
    if (close && !windows_->closeAll()) return;  // a window's Cancel ends the load
  }

  auto progress = prompter().progress(QStringLiteral("Loading layout..."), int(entries.size()));
  // The walker opens each object by double-clicking it with CurrentNode set. When a table list
  // must be read again, it refreshes with ForceShowAll set so that tables hidden as inactive are
  // found.
  TLayoutWalker walker(
      tree(),
      [this](TTreeItem* item) {
        state_.CurrentNode = item;
        TreeDblClick(item);
      },
      [this](TTreeItem* tables) {
        // The fills on the way clear ForceShowAll: the table hidden as inactive is read again
        // with it set.
        state_.ForceShowAll = true;
        RunGuarded([&] { RefreshTables(state_, tables); });
        state_.ForceShowAll = false;
      });
  QStringList missed;
  int step = 0;
  for (const TLayoutWindow& e : entries) {
    if (progress) progress->setPosition(++step);
    if (e.skipped) {
      missed << e.section + QStringLiteral(": incomplete section");
      continue;
    }
    TTreeItem* item = nullptr;
    // ForceShowAll stays set only for the walk itself, so hidden tables are reachable while the
    // layout loads and not afterwards.
    state_.ForceShowAll = true;
    const TWalkResult result = walker.walk(e.object, &item);
    state_.ForceShowAll = false;
    if (result != TWalkResult::Opened) {
      missed << e.caption + QStringLiteral(": ") + WalkResultText(result);
      continue;
    }
    // The window is found by its tree item first, then by the saved caption.
    QMdiSubWindow* sub = windows_->findWindowOf(item);
    if (!sub) sub = windows_->findWindow(e.caption);
    if (!sub) {
      missed << e.caption + QStringLiteral(": the window did not open");
      continue;
    }
    applyLayoutPlace(sub, e);
    if (auto* table = qobject_cast<TfrmTable*>(sub->widget())) {
      const QString filterFile = LayoutFilterFilePath(path, e.caption);
      TRowFilter stored;
      // A filter file that is missing or fails to load leaves the table unfiltered. A filter with
      // no usable condition left is not applied.
      if (QFileInfo::exists(filterFile) && stored.load(filterFile)) {
        const TRowFilter usable = UsableFilter(stored, *table);
        if (!usable.isEmpty()) table->setFilter(usable);
      }
      table->grid()->focusCell(e.rowIndex);  // past the last row: the last
    }
  }
  // The progress window closes before any message is shown.
  progress.reset();
  if (!missed.isEmpty())
    ShowMessage(QStringLiteral("Some windows of the layout were not restored:\r\n\r\n") +
                missed.join(QStringLiteral("\r\n")));
}

// The saved state; a normal window gets its place, moved inside the client area and sized
// between its minimum and the area.
void TfrmMain::applyLayoutPlace(QMdiSubWindow* sub, const TLayoutWindow& e) {
  if (e.state == lsMinimized) {
    sub->showMinimized();
    return;
  }
  if (e.state == lsMaximized) {
    sub->showMaximized();
    return;
  }
  sub->showNormal();
  const QSize area = mdiArea->viewport()->size();
  const QSize minimum = sub->minimumSizeHint().expandedTo(sub->minimumSize());
  // Each size is the stored one capped by the area, raised to the minimum capped by the area.
  // Example: area 800 wide and minimum 200; a stored width of 1000 gives 800, a stored width of
  // 100 gives 200.
  const int w = std::max(std::min(e.width, area.width()), std::min(minimum.width(), area.width()));
  const int h = std::max(std::min(e.height, area.height()), std::min(minimum.height(), area.height()));
  // The position is clamped between 0 and the area size less the window size: stored left 700,
  // width 200, area 800 gives 600.
  const int x = std::clamp(e.left, 0, std::max(0, area.width() - w));
  const int y = std::clamp(e.top, 0, std::max(0, area.height() - h));
  sub->setGeometry(x, y, w, h);
}
