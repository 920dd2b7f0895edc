#pragma once
// Help > Keyboard shortcuts: every key the program answers to, read from its actions at the
// moment the list is asked for (the main window's menus first, then every other action of
// the main window, its tree and its open object windows), so the list cannot go stale.
// Actions without a caption (hidden keys) are left out.
#include <QDialog>
#include <QString>
#include <vector>

class QTableWidget;

struct TShortcutRow {
  QString keys;     // "Ctrl+F4" (several joined by ", ")
  QString command;  // the action's caption without its access-key marks
  QString where;    // "Window menu", "Object tree", "Table window", ...
};

// An ancestor of an action with this property names where its keys work ("Object tree").
inline constexpr const char* kShortcutScopeProperty = "shortcutScope";

std::vector<TShortcutRow> CollectShortcuts(const QWidget* mainWindow);

// The list in a window of its own (not modal): keys, command, where.
class TfrmShortcuts : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShortcuts(QWidget* parent);
  void fill(const std::vector<TShortcutRow>& rows);
  QTableWidget* table() const { return table_; }

private:
  QTableWidget* table_;
};
