/*
 * Builds the context menu from the fixed entry list and sends every entry created here through
 * run, which looks up a handler by its caption. Entries of the main window's shared actions go
 * into the menu as they are. "Change table type" becomes a submenu with one sub-entry per engine.
 * prepare hides every entry and then shows those of the current situation, and entry and
 * tableTypeEntry find actions by their text. Handlers can be bound with setHandler at any time
 * after construction; until then run shows the "not available yet" notice.
 */
#include "tree/ui/TreeContextMenu.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/ui/Icons.h"
#include "tree/ContextMenuRules.h"
#include "tree/TreeDispatch.h"
#include "tree/TreeFill.h"

#include <QAction>
#include <QMenu>
#include <QSet>

// Splits on single spaces and skips empty words, so repeated spaces add nothing. Only each word's
// first letter is raised and the rest is kept, so "Show structure" gives "acShowStructure" and an
// empty caption gives just "ac".
QString ActionNameFor(const QString& caption) {
  QString name = QStringLiteral("ac");
  for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    name += word.left(1).toUpper() + word.mid(1);
  return name;
}

namespace {

// Checks run in order and the first match wins, so any "Refresh…" caption gets the refresh icon.
// An empty result means the action gets no icon (see the check where actions are created).
QString IconFor(const QString& caption) {
  if (caption.startsWith(QLatin1String("Refresh")) || caption == QLatin1String("Reload table"))
    return QStringLiteral("view-refresh");
  if (caption == QLatin1String("Properties")) return QStringLiteral("document-properties");
  if (caption.startsWith(QLatin1String("New "))) return QStringLiteral("document-new");
  if (caption == QLatin1String("Show structure")) return QStringLiteral("table");
  if (caption.startsWith(QLatin1String("Compare"))) return QStringLiteral("kr_comparedirs");
  if (caption.startsWith(QLatin1String("Extract"))) return QStringLiteral("document-export");
  return {};
}

}  // namespace

TTreeContextMenu::TTreeContextMenu(QMenu* menu, TMainState& state, const QHash<QString, QAction*>& shared,
                                   QObject* parent)
    : QObject(parent), menu_(menu), state_(state) {
  // Emptied first, so building a second menu on the same QMenu does not double its entries.
  menu_->clear();
  for (const QString& caption : PopupMenuEntries()) {
    // A shared action keeps its own command and no handler here is ever run for it. Its caption is
    // recorded so that isBound reports it as bound.
    if (QAction* own = shared.value(caption)) {
      menu_->addAction(own);
      sharedCaptions_ << caption;
      continue;
    }
    if (caption == QLatin1String("Change table type")) {
      // Choosing the entry itself does nothing; its sub-entries carry the engines.
      tableTypeMenu_ = new QMenu(caption, menu_);
      tableTypeMenu_->menuAction()->setObjectName(QStringLiteral("acChangeTableType"));
      for (const QString& engine : TableTypeEntries()) {
        QAction* a = tableTypeMenu_->addAction(engine);
        a->setObjectName(engine + QStringLiteral("1"));
        // Sub-entries run through run(engine), so binding a sub-entry means calling setHandler
        // with the engine's exact name.
        connect(a, &QAction::triggered, this, [this, engine] { run(engine); });
      }
      menu_->addMenu(tableTypeMenu_);
      continue;
    }
    QAction* a = menu_->addAction(caption);
    a->setObjectName(ActionNameFor(caption));
    if (const QString icon = IconFor(caption); !icon.isEmpty()) a->setIcon(ActionIcon(icon));
    // The captured caption is the key run looks up, so a handler must be bound under exactly this
    // string. The lookup is case-sensitive, unlike entry().
    connect(a, &QAction::triggered, this, [this, caption] { run(caption); });
  }

  // The commands of the tree itself and of the fills.
  setHandler(QStringLiteral("Refresh databases"), [this] { acRefreshDatabasesExecute(state_); });
  setHandler(QStringLiteral("Refresh tables"), [this] { acRefreshTablesExecute(state_); });
  setHandler(QStringLiteral("Refresh triggers"), [this] { acRefreshTriggersExecute(state_); });
  setHandler(QStringLiteral("Refresh procedures"), [this] { acRefreshProceduresExecute(state_); });
  setHandler(QStringLiteral("Refresh functions"), [this] { acRefreshFunctionsExecute(state_); });
  setHandler(QStringLiteral("Disconnect"), [this] { acDisconnectExecute(state_); });
  setHandler(QStringLiteral("Expand all"), [this] { acExpandAllExecute(state_); });
  setHandler(QStringLiteral("Collapse all"), [this] { acCollapseAllExecute(state_); });
  setHandler(QStringLiteral("Reload table"), [this] { acReloadTableExecute(state_); });
}

void TTreeContextMenu::prepare(bool historyHasFocus) {
  // Every entry is hidden first so entries of the previous situation do not stay. Captions that
  // entry() cannot find are skipped, and with duplicate texts only the first action is shown.
  for (QAction* a : menu_->actions()) a->setVisible(false);
  const QStringList visible = VisiblePopupEntries(MenuSituationOf(state_, historyHasFocus));
  for (const QString& caption : visible)
    if (QAction* a = entry(caption)) a->setVisible(true);
}

QAction* TTreeContextMenu::entry(const QString& caption) const {
  for (QAction* a : menu_->actions()) {
    QString text = a->text();
    // Ampersands are removed and case is ignored, so a shared action with the text "&Properties"
    // matches "properties".
    text.remove(QLatin1Char('&'));
    if (text.compare(caption, Qt::CaseInsensitive) == 0) return a;
  }
  return nullptr;
}

QAction* TTreeContextMenu::tableTypeEntry(const QString& engine) const {
  if (!tableTypeMenu_) return nullptr;
  for (QAction* a : tableTypeMenu_->actions())
    if (a->text() == engine) return a;
  return nullptr;
}

QStringList TTreeContextMenu::visibleCaptions() const {
  QStringList out;
  for (QAction* a : menu_->actions())
    if (a->isVisible() && !a->isSeparator()) out << a->text();
  return out;
}

void TTreeContextMenu::setHandler(const QString& caption, std::function<void()> handler) {
  handlers_.insert(caption, std::move(handler));
}

bool TTreeContextMenu::isBound(const QString& caption) const {
  if (caption == QLatin1String("Change table type") || sharedCaptions_.contains(caption)) return true;
  const auto it = handlers_.constFind(caption);
  // A handler stored as an empty std::function counts as unbound, just as a missing one does.
  return it != handlers_.constEnd() && *it;
}

void TTreeContextMenu::run(const QString& caption) {
  const auto it = handlers_.constFind(caption);
  if (it == handlers_.constEnd() || !*it) {
    ShowMessage(QStringLiteral("\"") + caption + QStringLiteral("\" is not available yet."));
    return;
  }
  // The handler is copied before it runs. A handler that calls setHandler for its own caption
  // replaces the stored function, not the one that is running.
  const std::function<void()> handler = *it;
  RunGuarded(handler);
}
