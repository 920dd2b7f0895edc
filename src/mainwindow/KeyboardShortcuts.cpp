/*
 * Builds the shortcut list by reading actions live. CollectShortcuts first walks the menu bar's
 * menus depth-first and records each action it meets in a set. It then takes every other QAction
 * under the main window, labels it with the scope found among its ancestors, drops duplicates and
 * sorts those rows by scope and caption. TfrmShortcuts shows the rows in a read-only three-column
 * table, and fill replaces its contents as a whole.
 */
#include "mainwindow/KeyboardShortcuts.h"

#include "tree/ui/ObjectWindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// "&&" is parked on \x01 while the single access-key marks are removed, and then becomes a literal
// "&". A trailing "..." and any tab-separated accelerator text are cut. Example: "Save &&
// &Close..." gives "Save & Close".
QString PlainCaption(const QAction* action) {
  QString text = action->text();
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  return text.section(QLatin1Char('\t'), 0, 0).trimmed();
}

// Joins the native texts of all shortcuts with ", ". A Backtab binding is kept only when it is the
// first key, so Ctrl+Shift+Tab and its Backtab twin are listed once.
QString KeysOf(const QAction* action) {
  QStringList keys;
  for (const QKeySequence& k : action->shortcuts()) {
    const QString text = k.toString(QKeySequence::NativeText);
    // Shift+Tab arrives as Backtab on some systems: the action binds both, the user knows one.
    if (!text.isEmpty() && !(text.contains(QStringLiteral("Backtab")) && !keys.isEmpty())) keys << text;
  }
  return keys.join(QStringLiteral(", "));
}

QString KindName(TWindowKind kind) {
  switch (kind) {
    case TWindowKind::Table: return QStringLiteral("Table window");
    case TWindowKind::Sql: return QStringLiteral("SQL window");
    case TWindowKind::Report: return QStringLiteral("Report window");
    case TWindowKind::Trigger: return QStringLiteral("Trigger editor");
    case TWindowKind::Procedure: return QStringLiteral("Procedure editor");
    case TWindowKind::Function: return QStringLiteral("Function editor");
    case TWindowKind::Design: return QStringLiteral("Database design");
    case TWindowKind::Other: break;
  }
  return QStringLiteral("Object window");
}

// Climbs the action's parent chain. At each level the scope property is checked before the window
// kind, so the nearest ancestor carrying either one decides. With neither anywhere, the action
// counts as the main window's.
QString ScopeOf(const QAction* action) {
  for (const QObject* o = action->parent(); o; o = o->parent()) {
    const QVariant scope = o->property(kShortcutScopeProperty);
    if (scope.isValid()) return scope.toString();
    if (auto* w = qobject_cast<const TObjectWindow*>(o)) return KindName(w->windowKind());
  }
  return QStringLiteral("Main window");
}

// Submenus recurse with their caption appended to where, e.g. "File menu > Export". Every action
// met, submenu entries included, goes into seen, so the later pass over all actions skips it even
// when it has no key here.
void WalkMenu(const QMenu* menu, const QString& where, std::vector<TShortcutRow>& out, QSet<const QAction*>& seen) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    seen.insert(a);
    if (a->menu()) {
      WalkMenu(a->menu(), where + QStringLiteral(" > ") + PlainCaption(a), out, seen);
      continue;
    }
    const QString keys = KeysOf(a);
    if (!keys.isEmpty() && !PlainCaption(a).isEmpty()) out.push_back({keys, PlainCaption(a), where});
  }
}

}  // namespace

std::vector<TShortcutRow> CollectShortcuts(const QWidget* mainWindow) {
  std::vector<TShortcutRow> out;
  if (!mainWindow) return out;
  QSet<const QAction*> seen;
  if (auto* main = qobject_cast<const QMainWindow*>(mainWindow); main && main->menuWidget())
    if (auto* bar = qobject_cast<const QMenuBar*>(main->menuWidget()))
      for (QAction* top : bar->actions())
        if (top->menu()) WalkMenu(top->menu(), PlainCaption(top) + QStringLiteral(" menu"), out, seen);

  std::vector<TShortcutRow> others;
  QSet<QString> listed;
  // findChildren searches recursively, so actions of the tree and of object windows below the main
  // window are included.
  for (const QAction* a : mainWindow->findChildren<QAction*>()) {
    if (seen.contains(a)) continue;
    const QString keys = KeysOf(a);
    const QString caption = PlainCaption(a);
    if (keys.isEmpty() || caption.isEmpty()) continue;
    TShortcutRow row{keys, caption, ScopeOf(a)};
    // The same command of several open windows (each grid's Copy) is listed once.
    const QString id = row.where + QLatin1Char('\n') + row.command + QLatin1Char('\n') + row.keys;
    if (listed.contains(id)) continue;
    listed.insert(id);
    others.push_back(row);
  }
  // stable_sort keeps discovery order among rows equal in scope and caption. Scopes compare
  // case-sensitively, captions do not.
  std::stable_sort(others.begin(), others.end(), [](const TShortcutRow& a, const TShortcutRow& b) {
    return a.where != b.where ? a.where < b.where : a.command.compare(b.command, Qt::CaseInsensitive) < 0;
  });
  // Menu rows stay in menu order ahead of the sorted others.
  out.insert(out.end(), others.begin(), others.end());
  return out;
}

TfrmShortcuts::TfrmShortcuts(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShortcuts"));
  setWindowTitle(QStringLiteral("Keyboard shortcuts"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("The keys of the main window, and of the object windows open now. "
                                         "Menus also open with Alt and the underlined letter."),
                          this);
  note->setWordWrap(true);
  layout->addWidget(note);
  table_ = new QTableWidget(0, 3, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Command"), QStringLiteral("Where")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->setShowGrid(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setAlternatingRowColors(true);
  layout->addWidget(table_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  resize(640, 600);
}

void TfrmShortcuts::fill(const std::vector<TShortcutRow>& rows) {
  table_->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    table_->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].keys));
    table_->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].command));
    table_->setItem(r, 2, new QTableWidgetItem(rows[size_t(r)].where));
  }
  table_->resizeColumnsToContents();
}
