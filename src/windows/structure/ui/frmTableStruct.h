#pragma once
// TfrmTableStruct: the table structure window. A read-only grid of the table's columns and
// keys (TStructureModel), a toolbar ("Add field", "Drop field", "Rename field", "Print") and
// an "Ok" button that closes the window. Releasing the left mouse button over a cell or a
// column header opens the menu of commands for that spot; the commands themselves live in
// TStructureEditor. Each "Show structure" opens a new window; it is not listed in the Window
// menu and closes when its table item leaves the tree.
#include "grid/ui/GridPrint.h"
#include "tree/ui/ObjectWindow.h"
#include "windows/structure/StructureEditor.h"
#include "windows/structure/StructureModel.h"

#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;

class TfrmTableStruct : public TObjectWindow {
  Q_OBJECT
public:
  TfrmTableStruct(TMyConnection* conn, const QString& database, const QString& table, QWidget* parent = nullptr);

  TStructureEditor& editor() { return editor_; }
  TStructureModel& model() { return model_; }
  QTableView* grid() const { return grid_; }
  QMenu* popupMenu() const { return pmStruct; }

  // Reads the structure and rebuilds the grid.
  void LoadStructure() { editor_.LoadStructure(); }
  // What a release of the left button does on a cell / header: remembers the spot and opens
  // the command menu (tests call these and read popupMenu()'s visible entries).
  void cellReleased(int row, int column, const QPoint& globalPos);
  void headerReleased(int column, const QPoint& globalPos);
  // The captions of the menu's visible entries.
  QStringList visibleMenuEntries() const;
  // Whether the menu opens on the screen (tests switch it off).
  bool popupOnScreen = true;

  // The size that shows the whole grid (columns and rows) with the toolbar and the button.
  QSize contentSize() const;

  // Print: the preview of the grid as shown (check cells as marks), the window caption as
  // page header, the connection's user and server with the date and time as footer.
  void acPrintExecute();
  TGridPrintJob printJob() const;

  QAction* acAddField = nullptr;
  QAction* acDropField = nullptr;
  QAction* acRenameField = nullptr;
  QAction* acChangeType = nullptr;
  QAction* acChangeDefault = nullptr;
  QAction* acAddKey = nullptr;
  QAction* acDropKey = nullptr;
  QAction* acAddUniqueKey = nullptr;
  QAction* acAddComplexKey = nullptr;
  QAction* acAddPrimaryKey = nullptr;
  QAction* acDropPrimaryKey = nullptr;
  QAction* acDropComplexKey = nullptr;
  QAction* acDropUniqueKey = nullptr;
  QAction* acPrint = nullptr;
  QMenu* pmStruct = nullptr;
  QPushButton* btnOk = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void createActions();
  void rebuildGrid();
  void showMenu(const QPoint& globalPos);

  TStructureEditor editor_;
  TStructureModel model_;
  mutable TStructureModel printModel_;  // the same structure with marks in the check cells
  QToolBar* toolbar_ = nullptr;
  QTableView* grid_ = nullptr;
};
