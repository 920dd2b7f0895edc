#include "tree/ui/ObjectWindows.h"

#include "app/Prompt.h"
#include "app/ui/BottomPanel.h"
#include "app/ui/Icons.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"

#include <QAction>
#include <QHash>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

const char* const kCaptionProperty = "objectWindowCaption";
// The caption a listed window has its Window-menu entry and button under.
const char* const kListedCaptionProperty = "listedCaption";

QString CaptionOf(const QAction* action) { return action->property(kCaptionProperty).toString(); }
bool IsObjectEntry(const QAction* action) { return action->property(kCaptionProperty).isValid(); }

TObjectWindow* ObjectWindowOf(const QMdiSubWindow* sub) {
  return sub ? qobject_cast<TObjectWindow*>(sub->widget()) : nullptr;
}

}  // namespace

TObjectWindowManager::TObjectWindowManager(QMdiArea* area, QMenu* windowMenu, QAction* fixedEntries,
                                           TmyBottomPanelManager* strip, TTreeModel* tree, QObject* parent)
    : QObject(parent), area_(area), menu_(windowMenu), fixed_(fixedEntries), strip_(strip), tree_(tree),
      collator_(QLocale()) {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
  if (strip_) connect(strip_, &TmyBottomPanelManager::activateRequested, this, &TObjectWindowManager::ActivateWindow);
}

int TObjectWindowManager::MenuImageOf(TWindowKind kind) {
  switch (kind) {
    case TWindowKind::Table: return ImgTable;
    case TWindowKind::Sql: return ImgSqlObject;
    case TWindowKind::Report: return ImgReport;
    case TWindowKind::Trigger: return ImgTrigger;
    case TWindowKind::Procedure: return ImgProcedure;
    case TWindowKind::Function: return ImgFunction;
    case TWindowKind::Design: return ImgDatabase;
    case TWindowKind::Other: break;
  }
  return ImgFolder;
}

// ---- finding

// Captions can repeat: a window opened without an entry (a generated-SQL window carries its
// table's caption) or objects of two kinds with the same path. A listed window wins over an
// unlisted one of the same caption, so the Window menu and the bottom strip reach their own.
QMdiSubWindow* TObjectWindowManager::findWindow(const QString& caption) const {
  if (!area_) return nullptr;
  QMdiSubWindow* unlisted = nullptr;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
    TObjectWindow* w = ObjectWindowOf(sub);
    if (!w || w->windowTitle() != caption) continue;
    if (w->listed()) return sub;
    if (!unlisted) unlisted = sub;
  }
  return unlisted;
}

QMdiSubWindow* TObjectWindowManager::findWindowOf(const TTreeItem* item) const {
  if (!area_ || !item) return nullptr;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
    if (TObjectWindow* w = ObjectWindowOf(sub); w && w->listed() && w->TreeNode() == item) return sub;
  return nullptr;
}

QStringList TObjectWindowManager::windowCaptions() const {
  QStringList out;
  if (!area_) return out;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
    if (TObjectWindow* w = ObjectWindowOf(sub)) out << w->windowTitle();
  return out;
}

bool TObjectWindowManager::ActivateWindow(const QString& caption) {
  QMdiSubWindow* sub = findWindow(caption);
  if (!sub) return false;
  activate(sub);
  return true;
}

void TObjectWindowManager::activate(QMdiSubWindow* sub) {
  if (sub->isMinimized()) sub->showNormal();
  area_->setActiveSubWindow(sub);
  sub->raise();
}

void TObjectWindowManager::closeWindow(const QString& caption) {
  QMdiSubWindow* sub = findWindow(caption);
  if (!sub) return;
  if (TObjectWindow* w = ObjectWindowOf(sub)) w->skipCloseQuery();
  sub->close();
}

QMdiSubWindow* TObjectWindowManager::activeWindow() const {
  // The MDI area forgets its active window while the main window is not active itself.
  return area_ ? area_->currentSubWindow() : nullptr;
}

void TObjectWindowManager::closeActive() {
  if (QMdiSubWindow* sub = activeWindow()) sub->close();
}

void TObjectWindowManager::activateNext(int step) {
  if (!area_) return;
  const QList<QMdiSubWindow*> subs = area_->subWindowList(QMdiArea::CreationOrder);
  if (subs.isEmpty()) return;
  const int n = int(subs.size());
  const int at = int(subs.indexOf(activeWindow()));
  const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
  activate(subs[next]);
}

// ---- opening

QMdiSubWindow* TObjectWindowManager::show(TObjectWindow* window) {
  QMdiSubWindow* sub = area_->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The frame's own menu binds Ctrl+F4 and Ctrl+W for every window: with two windows open the
  // keys are ambiguous and do nothing. The main window's "Close window" (Ctrl+F4) acts on the
  // window in front instead.
  if (QMenu* system = sub->systemMenu())
    for (QAction* a : system->actions()) a->setShortcuts({});
  sub->setWindowIcon(ImageIcon(MenuImageOf(window->windowKind())));
  connect(window, &TObjectWindow::windowClosing, this, &TObjectWindowManager::windowClosing);
  // A window that closes itself takes its frame along (closing is not re-entered when the
  // frame was closed first).
  connect(window, &TObjectWindow::windowClosing, sub, [sub] { sub->close(); });
  // A listed window that gets a new caption (an SQL window saved under a new name) keeps its
  // Window-menu entry and its button, under the new caption.
  connect(window, &QWidget::windowTitleChanged, this, [this, window](const QString& title) {
    if (!window->listed()) return;
    const QString old = window->property(kListedCaptionProperty).toString();
    if (old == title) return;
    window->setProperty(kListedCaptionProperty, title);
    removeMenuEntry(old);
    addMenuEntry(title, MenuImageOf(window->windowKind()));
    if (strip_) strip_->RenameButton(old, title);
  });
  window->show();
  sub->show();
  area_->setActiveSubWindow(sub);
  return sub;
}

TObjectWindow* TObjectWindowManager::activateExisting(QMdiSubWindow* sub) {
  if (!sub) return nullptr;
  activate(sub);
  return ObjectWindowOf(sub);
}

TObjectWindow* TObjectWindowManager::createWindow(const TFactory& create, const QString& caption) {
  TObjectWindow* window = nullptr;
  try {
    window = create();
  } catch (...) {
    window = nullptr;
  }
  if (window) window->setWindowTitle(caption);
  return window;
}

void TObjectWindowManager::list(TObjectWindow* window, int image) {
  const QString caption = window->windowTitle();
  addMenuEntry(caption, image);
  window->setListed(true);
  window->setProperty(kListedCaptionProperty, caption);
}

TObjectWindow* TObjectWindowManager::OpenObjectWindow(TTreeItem* item, const TFactory& create) {
  TNode* node = item ? item->node() : nullptr;
  bool* shown = ShownFlag(node);
  if (!node || !shown || !area_) return nullptr;
  const QString caption = TreePathOf(node);
  // The node's own window, whatever other windows share its caption.
  if (*shown)
    if (TObjectWindow* existing = activateExisting(findWindowOf(item))) return existing;
  TObjectWindow* window = createWindow(create, caption);
  if (!window) return nullptr;
  window->setTreeNode(item);
  *shown = true;
  repaintTree();
  show(window);
  list(window, MenuImageOf(window->windowKind()));
  if (strip_) {
    if (window->windowKind() == TWindowKind::Table) strip_->AddButton(caption, TmyBottomPanelManager::kTableKind);
    if (window->windowKind() == TWindowKind::Sql) strip_->AddButton(caption, TmyBottomPanelManager::kSqlKind);
  }
  return window;
}

TObjectWindow* TObjectWindowManager::OpenDesignWindow(const QString& caption, const TFactory& create) {
  if (!area_) return nullptr;
  // A design opened twice gets two independent windows.
  TObjectWindow* window = createWindow(create, caption);
  if (!window) return nullptr;
  show(window);
  list(window, ImgDatabase);
  return window;
}

QMdiSubWindow* TObjectWindowManager::AddPlainWindow(TObjectWindow* window) {
  if (!area_ || !window) return nullptr;
  return show(window);
}

// ---- closing

void TObjectWindowManager::windowClosing(TObjectWindow* window) {
  TTreeItem* item = window->TreeNode();
  if (!window->listed()) {
    unlistedClosed(window);
    return;
  }
  switch (window->windowKind()) {
    case TWindowKind::Design: DesignWindowClosed(window->windowTitle()); return;
    case TWindowKind::Other: return;
    default: break;
  }
  if (!item) {
    // The node went with its tree item while the window stayed open: the entry and the
    // button of the window's caption still go.
    removeMenuEntry(window->windowTitle());
    if (strip_) strip_->RemoveButton(window->windowTitle());
    return;
  }
  switch (window->windowKind()) {
    case TWindowKind::Table: TableWindowClosed(item); break;
    case TWindowKind::Sql: SqlWindowClosed(item); break;
    case TWindowKind::Trigger: TriggerWindowClosed(item); break;
    case TWindowKind::Procedure: ProcedureWindowClosed(item); break;
    case TWindowKind::Function: FunctionWindowClosed(item); break;
    case TWindowKind::Report: ReportWindowClosed(item); break;
    default: break;
  }
}

// A window that was never listed has no entry or button to take away; its node's "shown"
// flag goes, unless another open window shows the same node.
void TObjectWindowManager::unlistedClosed(TObjectWindow* window) {
  TTreeItem* item = window->TreeNode();
  bool* shown = item ? ShownFlag(item->node()) : nullptr;
  if (!shown || !*shown || !area_) return;
  for (QMdiSubWindow* sub : area_->subWindowList())
    if (TObjectWindow* other = ObjectWindowOf(sub); other && other != window && other->TreeNode() == item) return;
  *shown = false;
  repaintTree();
}

void TObjectWindowManager::objectClosed(TTreeItem* item, bool hasButton, const QString& failMessage) {
  if (!item) return;
  TNode* node = item->node();
  if (bool* shown = ShownFlag(node)) *shown = false;
  repaintTree();
  const QString caption = TreePathOf(node);
  try {
    removeMenuEntry(caption);
    if (hasButton && strip_) strip_->RemoveButton(caption);
  } catch (...) {
    if (!failMessage.isEmpty()) ShowMessage(failMessage);
  }
}

void TObjectWindowManager::TableWindowClosed(TTreeItem* item) {
  if (item && item->as<TTableNode>()) objectClosed(item, true, QString());
}

void TObjectWindowManager::SqlWindowClosed(TTreeItem* item) {
  if (item && item->as<TSQLNode>()) objectClosed(item, true, QStringLiteral("Error! Can't close SQL object!"));
}

void TObjectWindowManager::TriggerWindowClosed(TTreeItem* item) {
  if (item && item->as<TTriggerNode>())
    objectClosed(item, false, QStringLiteral("Error! Can't close trigger object!"));
}

void TObjectWindowManager::ProcedureWindowClosed(TTreeItem* item) {
  if (item && item->as<TProcedureNode>())
    objectClosed(item, false, QStringLiteral("Error! Can't close procedure object!"));
}

void TObjectWindowManager::FunctionWindowClosed(TTreeItem* item) {
  if (item && item->as<TFunctionNode>())
    objectClosed(item, false, QStringLiteral("Error! Can't close function object!"));
}

void TObjectWindowManager::ReportWindowClosed(TTreeItem* item) {
  if (item && item->as<TReportNode>()) objectClosed(item, false, QStringLiteral("Error! Can't close Report object!"));
}

void TObjectWindowManager::DesignWindowClosed(const QString& caption) {
  try {
    removeMenuEntry(caption);
  } catch (...) {
    ShowMessage(QStringLiteral("Error! Can't close DB Design object!"));
  }
}

// ---- Window menu

QStringList TObjectWindowManager::menuEntries() const {
  QStringList out;
  if (!menu_) return out;
  for (QAction* a : menu_->actions())
    if (IsObjectEntry(a)) out << CaptionOf(a);
  return out;
}

void TObjectWindowManager::addMenuEntry(const QString& caption, int image) {
  if (!menu_) return;
  auto* action = new QAction(ImageIcon(image), QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")), menu_);
  action->setProperty(kCaptionProperty, caption);
  connect(action, &QAction::triggered, this, [this, caption] { ActivateWindow(caption); });
  QAction* before = fixed_;
  for (QAction* a : menu_->actions()) {
    if (IsObjectEntry(a) && collator_.compare(CaptionOf(a), caption) > 0) {
      before = a;
      break;
    }
  }
  menu_->insertAction(before, action);
}

void TObjectWindowManager::removeMenuEntry(const QString& caption) {
  if (!menu_) return;
  for (QAction* a : menu_->actions()) {
    if (IsObjectEntry(a) && CaptionOf(a) == caption) {
      menu_->removeAction(a);
      a->deleteLater();
      return;
    }
  }
}

bool TObjectWindowManager::QueryCloseAll() {
  if (!area_) return true;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
    if (TObjectWindow* w = ObjectWindowOf(sub); w && !w->CloseQuery()) return false;
  return true;
}

bool TObjectWindowManager::closeAll() {
  if (!area_) return true;
  if (!QueryCloseAll()) return false;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
    if (TObjectWindow* w = ObjectWindowOf(sub)) w->skipCloseQuery();
    sub->close();
  }
  return true;
}

void TObjectWindowManager::cascade() {
  if (!area_) return;
  // The area's own cascade gives every window its size hint, for a grid window a small box
  // with a few rows: each window keeps the size it had (a maximised one its normal size), cut
  // to what fits from its new corner.
  QHash<QMdiSubWindow*, QSize> sizes;
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (sub->isMaximized()) sub->showNormal();
    if (!sub->isMinimized()) sizes.insert(sub, sub->size());
  }
  area_->cascadeSubWindows();
  const QSize room = area_->viewport()->size();
  for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
    QMdiSubWindow* sub = it.key();
    const QSize fits(room.width() - sub->x(), room.height() - sub->y());
    sub->resize(it.value().boundedTo(fits).expandedTo(sub->minimumSizeHint()));
  }
}

void TObjectWindowManager::destroyAllSilently() {
  if (!area_) return;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
    if (TObjectWindow* w = ObjectWindowOf(sub)) w->suppressCloseNotification();
    delete sub;
  }
}

void TObjectWindowManager::repaintTree() {
  if (tree_) tree_->repaint();
  emit treeRepaintNeeded();
}
