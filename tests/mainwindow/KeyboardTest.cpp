// The main window from the keyboard: access keys of the menus, the object-window keys, and
// the list of shortcuts built from the actions.
#include "MainWindowFixture.h"

#include "mainwindow/KeyboardShortcuts.h"
#include "tree/ui/ObjectWindows.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTableWidget>

namespace {

class KeyboardTest : public MainWindowFixture {
protected:
  // What a key does in the main window: the one enabled action bound to it runs.
  void press(const QKeySequence& keys) {
    std::vector<QAction*> bound;
    for (QAction* a : main->findChildren<QAction*>())
      if (a->isEnabled() && a->shortcuts().contains(keys)) bound.push_back(a);
    ASSERT_EQ(bound.size(), 1u) << keys.toString().toStdString();
    bound.front()->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString active() {
    QMdiSubWindow* sub = main->windows().activeWindow();
    return sub ? sub->widget()->windowTitle() : QString();
  }
};

// Every entry of a menu (and every menu of the bar) has an access key of its own.
void ExpectDistinctAccessKeys(const QList<QAction*>& actions, const QString& where) {
  QSet<QKeySequence> used;
  for (QAction* a : actions) {
    if (a->isSeparator() || a->property("objectWindowCaption").isValid()) continue;
    const QKeySequence key = QKeySequence::mnemonic(a->text());
    EXPECT_FALSE(key.isEmpty()) << where.toStdString() << ": " << a->text().toStdString();
    EXPECT_FALSE(used.contains(key)) << where.toStdString() << ": " << a->text().toStdString();
    used.insert(key);
    if (a->menu()) ExpectDistinctAccessKeys(a->menu()->actions(), a->text());
  }
}

}  // namespace

TEST_F(KeyboardTest, MenusHaveDistinctAccessKeys) {
  build();
  ExpectDistinctAccessKeys(main->menuBar()->actions(), "menu bar");
}

TEST_F(KeyboardTest, CtrlF4ClosesAndCtrlTabCyclesTheObjectWindows) {
  build();
  main->show();
  open(addTable("S", "a"), TWindowKind::Table);
  open(addTable("S", "b"), TWindowKind::Table);
  EXPECT_EQ(active(), "S.db.b");
  press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  EXPECT_EQ(active(), "S.db.a");  // round the end
  press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
  EXPECT_EQ(active(), "S.db.b");
  press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab));
  EXPECT_EQ(active(), "S.db.a");
  press(QKeySequence(Qt::CTRL | Qt::Key_F4));
  EXPECT_EQ(main->windowCaptions(), QStringList{"S.db.b"});
  EXPECT_FALSE(main->windows().menuEntries().contains("S.db.a"));
  EXPECT_EQ(active(), "S.db.b");
  press(QKeySequence(Qt::CTRL | Qt::Key_F4));
  EXPECT_TRUE(main->windowCaptions().isEmpty());
  // Nothing open: the keys do nothing.
  press(QKeySequence(Qt::CTRL | Qt::Key_F4));
  press(QKeySequence(Qt::CTRL | Qt::Key_Tab));
}

TEST_F(KeyboardTest, ShortcutListIsReadFromTheActions) {
  build();
  // An action that did not exist when the main window was made.
  auto* later = new QAction("&Frobnicate...", main.get());
  later->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
  main->mnuFile->addAction(later);

  QWidget* shown = main->acShortcutsExecute();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(shown->isModal());
  const QTableWidget* table = shown->findChild<QTableWidget*>();
  ASSERT_TRUE(table);
  QStringList rows;
  for (int r = 0; r < table->rowCount(); ++r)
    rows << table->item(r, 0)->text() + " | " + table->item(r, 1)->text() + " | " + table->item(r, 2)->text();
  const QString ctrlAltY = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y).toString(QKeySequence::NativeText);
  const QString ctrlF4 = QKeySequence(Qt::CTRL | Qt::Key_F4).toString(QKeySequence::NativeText);
  const QString shiftF10 = QKeySequence(Qt::SHIFT | Qt::Key_F10).toString(QKeySequence::NativeText);
  EXPECT_TRUE(rows.contains(ctrlAltY + " | Frobnicate | File menu")) << rows.join("\n").toStdString();
  EXPECT_TRUE(rows.contains(ctrlF4 + " | Close window | Window menu"));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const QString& r) {
    return r.startsWith(shiftF10) && r.endsWith("| Object tree");
  }));
  // The hidden-mode keys stay hidden.
  const QString ctrlAltK = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K).toString(QKeySequence::NativeText);
  EXPECT_FALSE(std::any_of(rows.begin(), rows.end(), [&](const QString& r) { return r.startsWith(ctrlAltK); }));

  // Asked again, the one window shows the list of now.
  later->setShortcut(QKeySequence());
  EXPECT_EQ(main->acShortcutsExecute(), shown);
  for (int r = 0; r < table->rowCount(); ++r) EXPECT_NE(table->item(r, 1)->text(), "Frobnicate");
}
