#pragma once
// What the program's logic needs from the window side: finding, activating and closing object
// windows, and opening the windows of tree objects. The main window implements it; tests use a
// recording fake, so tree fills and commands run without widgets.
#include <QString>
#include <QStringList>

class QWidget;
class TTreeItem;

class TWindowHost {
public:
  virtual ~TWindowHost() = default;

  // Object windows are identified by their caption.
  virtual bool hasWindow(const QString& caption) const = 0;
  // Restores a minimised window, or brings it to the front; false when there is none.
  virtual bool ActivateWindow(const QString& caption) = 0;
  // Closes the first window with that caption (its close notification runs).
  virtual void closeWindow(const QString& caption) = 0;
  // Captions of the open object windows, in the main window's child order.
  virtual QStringList windowCaptions() const = 0;

  // Opening windows for tree objects (double-click dispatch and commands). Until the window
  // of a kind exists, the user is told that it is not available yet.
  virtual void OpenTableWindow(TTreeItem* tableItem);
  virtual void OpenSqlWindow(TTreeItem* sqlItem);
  // A new SQL window for the database of CurrentNode, holding text, not run.
  virtual void NewSqlWindow(const QString& text, const QString& caption);
  // "New SQL" of a table data window: an empty SQL window on the database item's connection,
  // captioned caption, closed together with owner.
  virtual void NewSqlWindowForDatabase(TTreeItem* databaseItem, const QString& caption, QWidget* owner);
  // Trigger, procedure and function editors; reports by the FireReport setting.
  virtual void OpenRoutineWindow(TTreeItem* routineItem);
  virtual void OpenReport(TTreeItem* reportItem, int fireReport);

protected:
  // "<what> is not available yet."
  static void NotAvailableYet(const QString& what);
};
