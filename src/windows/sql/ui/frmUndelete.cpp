/*
 * A modal two-list picker. setCandidates fills the left list and empties the right one. The arrow
 * buttons, or a double-click, move the selected items between the lists, and picked reads the
 * right list back. Choose ties these together: it builds the dialog, fills it, runs it, and
 * returns the right list only when Ok accepted it. No layout manager is used; resizeEvent places
 * every widget by hand from the current width and height.
 */
#include "windows/sql/ui/frmUndelete.h"

#include "dialogs/ui/CenterWindow.h"

#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <cmath>

namespace {
// Gap to the left of and above the lists.
constexpr int kMargin = 8;
constexpr int kBottomRow = 44;  // room for Ok and Cancel below the lists
}  // namespace

TfrmUndelete::TfrmUndelete(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Undelete SQL objects"));
  lbLeft = new QListWidget(this);
  lbRight = new QListWidget(this);
  // Extended selection lets Shift and Ctrl pick several items, so one press of an arrow moves them
  // all.
  for (QListWidget* l : {lbLeft, lbRight}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnToRight = new QPushButton(QStringLiteral(">"), this);
  btnToLeft = new QPushButton(QStringLiteral("<"), this);
  for (QPushButton* b : {btnToRight, btnToLeft}) {
    b->setFixedSize(33, 25);
    // With autoDefault off, a focused arrow button does not become the default, so Enter still
    // goes to Ok, which is set as the default below.
    b->setAutoDefault(false);
  }
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnOk->setDefault(true);

  connect(btnToRight, &QPushButton::clicked, this, &TfrmUndelete::btnToRightClick);
  connect(btnToLeft, &QPushButton::clicked, this, &TfrmUndelete::btnToLeftClick);
  // A double-click goes through the button's click, so it moves the whole selection, which
  // includes the item that was double-clicked.
  connect(lbLeft, &QListWidget::itemDoubleClicked, btnToRight, &QPushButton::click);
  connect(lbRight, &QListWidget::itemDoubleClicked, btnToLeft, &QPushButton::click);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  setMinimumSize(360, 220);
  resize(620, 380);
  CenterOnScreen(this);
}

void TfrmUndelete::setCandidates(const QStringList& names) {
  lbLeft->clear();
  lbRight->clear();
  lbLeft->addItems(names);
}

QStringList TfrmUndelete::picked() const {
  QStringList out;
  for (int i = 0; i < lbRight->count(); ++i) out << lbRight->item(i)->text();
  return out;
}

void TfrmUndelete::MoveSelected(QListWidget* from, QListWidget* to) {
  // Walking from the end keeps the indices of unvisited items valid as takeItem removes rows. With
  // rows 1 and 3 selected, row 3 is taken first and then row 1, so the target list gets them in
  // the order 3, 1.
  for (int i = from->count() - 1; i >= 0; --i) {
    if (!from->item(i)->isSelected()) continue;
    QListWidgetItem* item = from->takeItem(i);
    // The moved item arrives unselected, so the next press of the opposite arrow does not send it
    // straight back.
    item->setSelected(false);
    to->addItem(item);
  }
}

void TfrmUndelete::btnToRightClick() { MoveSelected(lbLeft, lbRight); }
void TfrmUndelete::btnToLeftClick() { MoveSelected(lbRight, lbLeft); }

void TfrmUndelete::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int W = width();
  const int H = height();
  // For a width of 620, (620 − 73) / 2 = 273.5 rounds to 274, and the right list starts at 620 −
  // 274 − 16 = 330.
  const int listWidth = int(std::lround((W - 73) / 2.0));
  const int listHeight = H - kMargin - kBottomRow;
  lbLeft->setGeometry(kMargin, kMargin, listWidth, listHeight);
  lbRight->setGeometry(W - listWidth - 16, kMargin, listWidth, listHeight);
  const int mid = kMargin + listHeight / 2;
  // The two arrows sit 4 pixels above and 4 pixels below the lists' vertical middle.
  btnToRight->move(int(std::lround((W - btnToRight->width()) / 2.0)) - 4, mid - btnToRight->height() - 4);
  btnToLeft->move(int(std::lround((W - btnToLeft->width()) / 2.0)) - 4, mid + 4);
  // Ok and Cancel are centred in the bottom 44-pixel strip. Both are 90 wide; Cancel is 16 pixels
  // from the right edge, and Ok is 8 pixels to its left.
  const int y = H - kBottomRow + (kBottomRow - btnOk->sizeHint().height()) / 2;
  btnCancel->setGeometry(W - 16 - 90, y, 90, btnCancel->sizeHint().height());
  btnOk->setGeometry(W - 16 - 90 - 8 - 90, y, 90, btnOk->sizeHint().height());
}

std::optional<QStringList> TfrmUndelete::Choose(const QStringList& candidates, QWidget* parent) {
  TfrmUndelete dialog(parent);
  dialog.setCandidates(candidates);
  // The dialog lives on the stack, so picked is read before it is destroyed.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.picked();
}
