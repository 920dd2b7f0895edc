#pragma once
// TfrmPopupTableStruct: the borderless window that shows a table's columns while the mouse
// rests on the table's item in the tree. A grid without a header: row number, "Field" and
// "Type", in a small font, 16 pixels a row. Its caption (window title) names the table shown.
#include "tree/StructurePopup.h"

#include <QWidget>
#include <vector>

class QTableWidget;

class TfrmPopupTableStruct : public QWidget {
  Q_OBJECT
public:
  explicit TfrmPopupTableStruct(QWidget* owner);

  // Fills the grid with the rows and makes the window 16 pixels high per row.
  void fill(const std::vector<TStructRow>& rows);
  // Hides the window, captions it, fills it and shows it 10 pixels right of and 22 pixels
  // below the mouse position (global coordinates), kept on the screen (PopupGeometry).
  void showAt(const QString& caption, const std::vector<TStructRow>& rows, const QPoint& mouseGlobal);

  QTableWidget* grid() const { return grid_; }

protected:
  // The popup covers the items below the one it describes; a mouse that reaches it steps aside
  // so those items can be clicked (where the window system cannot pass input through it).
  void enterEvent(QEnterEvent* event) override;

private:
  QTableWidget* grid_;
};
