/*
 * Shows a table's structure rows in a small frameless tooltip-style window next to the mouse. The
 * constructor builds a header-less, read-only three-column grid and leaves the window hidden.
 * showAt hides it, refills it through fill, asks PopupGeometry for a rectangle on the screen under
 * the mouse and shows it there with that rectangle's size. The window hides itself as soon as the
 * mouse enters it.
 */
#include "tree/ui/frmPopupTableStruct.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

// The popup never takes the focus, and clicks go through it to the tree items it covers.
TfrmPopupTableStruct::TfrmPopupTableStruct(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                         Qt::WindowTransparentForInput) {
  setObjectName(QStringLiteral("frmPopupTableStruct"));
  // Showing must not activate the popup, so the window beneath keeps the keyboard focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  grid_ = new QTableWidget(0, 3, this);
  grid_->setObjectName(QStringLiteral("grdStruct"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Field"), QStringLiteral("Type")});
  grid_->horizontalHeader()->setVisible(false);
  grid_->verticalHeader()->setVisible(false);
  // A minimum section size of 1 lets rows be exactly kPopupRowHeight even when the style's default
  // minimum is taller.
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(kPopupRowHeight);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setShowGrid(true);
  QFont small = font();
  // Two points smaller than the window font but never below 6.5 points; e.g. 9 pt becomes 7 pt and
  // 8 pt becomes 6.5 pt.
  small.setPointSizeF(qMax<qreal>(6.5, small.pointSizeF() - 2));
  grid_->setFont(small);
  grid_->setStyleSheet(QStringLiteral(
      "QTableWidget { background: #fffbe6; gridline-color: #e2d9b8; color: #202020; }"
      "QTableWidget::item { padding: 0px 4px; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);
  hide();
}

void TfrmPopupTableStruct::fill(const std::vector<TStructRow>& rows) {
  // clearContents drops the old items; setRowCount then trims or grows the grid to the new row
  // count.
  grid_->clearContents();
  grid_->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    auto* number = new QTableWidgetItem(QString::number(rows[size_t(r)].number));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->setItem(r, 0, number);
    grid_->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].field));
    grid_->setItem(r, 2, new QTableWidgetItem(rows[size_t(r)].type));
    grid_->setRowHeight(r, kPopupRowHeight);
  }
  grid_->resizeColumnsToContents();
  int width = 0;
  for (int c = 0; c < grid_->columnCount(); ++c) width += grid_->columnWidth(c);
  // At least 60 pixels wide and one row high, so an empty list still gives a visible 60-pixel
  // strip; five rows give five times kPopupRowHeight.
  setFixedSize(qMax(width, 60), qMax(1, int(rows.size())) * kPopupRowHeight);
}

void TfrmPopupTableStruct::showAt(const QString& caption, const std::vector<TStructRow>& rows,
                                  const QPoint& mouseGlobal) {
  hide();
  setWindowTitle(caption);
  fill(rows);
  // A long table near the bottom of the screen is shown above the mouse, whole.
  const QScreen* screen = QGuiApplication::screenAt(mouseGlobal);
  // With no screen under the mouse an empty rectangle is passed as the available area.
  const QRect place = PopupGeometry(mouseGlobal, size(), screen ? screen->availableGeometry() : QRect());
  setFixedSize(place.size());
  move(place.topLeft());
  show();
}

void TfrmPopupTableStruct::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // The popup stays hidden until the next showAt.
  hide();
}
