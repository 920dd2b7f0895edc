/*
 * Shows a marked comparison and drives the two-click compare command. acCompareTableExecute stores
 * the current node and turns on pick mode in the main state. The next tree click reaches
 * ComparePickClick, which ends pick mode and, when both nodes qualify, runs CompareNodes under
 * RunGuarded. CompareNodes reads and marks both sides and fills a TfrmCompare. The dialog places
 * its trees by hand on every resize and, with auto select on, mirrors a table selected in one tree
 * into the other.
 */
#include "compare/ui/frmCompare.h"

#include "ui_frmCompare.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/ui/Icons.h"
#include "tree/TreeDispatch.h"
#include "tree/TreeModel.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTreeWidget>

namespace {

// This role marks table items, so auto select ignores the root and the line items.
enum TCompareItemRole { RoleIsTable = Qt::UserRole + 1 };

void setImage(QTreeWidgetItem* item, int image) { item->setIcon(0, ImageIcon(image)); }

}  // namespace

TfrmCompare::TfrmCompare(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmCompare>()) {
  ui->setupUi(this);
  // Long definition lines scroll instead of being cut.
  for (QTreeWidget* tree : {ui->cxLeft, ui->cxRight}) {
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  }
  connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->cxLeft, &QTreeWidget::currentItemChanged, this, [this] { followSelection(ui->cxLeft, ui->cxRight); });
  connect(ui->cxRight, &QTreeWidget::currentItemChanged, this, [this] { followSelection(ui->cxRight, ui->cxLeft); });
  // The trees are placed once here, so they have their split even before any resize event arrives.
  placeTrees();
}

TfrmCompare::~TfrmCompare() = default;

QTreeWidget* TfrmCompare::leftTree() const { return ui->cxLeft; }
QTreeWidget* TfrmCompare::rightTree() const { return ui->cxRight; }
QString TfrmCompare::leftLabel() const { return ui->txtLeft->text(); }
QString TfrmCompare::rightLabel() const { return ui->txtRight->text(); }
void TfrmCompare::setAutoSelect(bool on) { ui->cbAutoSelect->setChecked(on); }

void TfrmCompare::fill(const QString& leftLabel, const TCompareSide& left, const QString& rightLabel,
                       const TCompareSide& right) {
  ui->txtLeft->setText(leftLabel);
  ui->txtRight->setText(rightLabel);
  fillTree(ui->cxLeft, left);
  fillTree(ui->cxRight, right);
}

void TfrmCompare::fillTree(QTreeWidget* tree, const TCompareSide& side) {
  // The tree is cleared first, so filling again replaces the previous side instead of adding a
  // second root.
  tree->clear();
  auto* root = new QTreeWidgetItem(tree, {QStringLiteral("TABLES")});
  setImage(root, ImgFolder);
  for (const TCompareTableNode& table : side) {
    auto* t = new QTreeWidgetItem(root, {table.Name});
    t->setData(0, RoleIsTable, true);
    setImage(t, table.ImageIndex);
    for (const TFieldNode& field : table.Fields) setImage(new QTreeWidgetItem(t, {field.Caption}), field.ImageIndex);
  }
  root->setExpanded(true);
}

void TfrmCompare::followSelection(QTreeWidget* from, QTreeWidget* to) {
  QTreeWidgetItem* current = from->currentItem();
  // following_ is set around the setCurrentItem below. The other tree's currentItemChanged is
  // therefore not followed back into this one.
  if (following_ || !ui->cbAutoSelect->isChecked() || !current || !current->data(0, RoleIsTable).toBool()) return;
  QTreeWidgetItem* root = to->topLevelItem(0);
  // Only the first table under the other root with exactly the same name is selected; with no
  // match the other tree's selection stays as it was.
  for (int i = 0; root && i < root->childCount(); ++i) {
    if (root->child(i)->text(0) != current->text(0)) continue;
    following_ = true;
    to->setCurrentItem(root->child(i));
    following_ = false;
    return;
  }
}

void TfrmCompare::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placeTrees();
}

void TfrmCompare::placeTrees() {
  // frameGeometry includes the window frame, which is the outer width CompareTreeGeometry splits.
  const TCompareTreeGeometry g = CompareTreeGeometry(frameGeometry().width());
  const int top = ui->cxLeft->y();
  // The trees take the height below their top, less 48 pixels for the check box and OK row, and
  // never get shorter than 40.
  const int treeHeight = std::max(40, height() - top - 48);
  ui->cxLeft->setGeometry(ui->cxLeft->x(), top, g.width, treeHeight);
  ui->cxRight->setGeometry(g.rightLeft, top, g.width, treeHeight);
  ui->txtLeft->setGeometry(ui->cxLeft->x(), ui->txtLeft->y(), g.width, ui->txtLeft->height());
  ui->txtRight->setGeometry(g.rightLeft, ui->txtRight->y(), g.width, ui->txtRight->height());
  // The check box and button sit 12 pixels below the trees, and the OK button's right edge lines
  // up with the right tree's right edge.
  const int buttonsTop = top + treeHeight + 12;
  ui->cbAutoSelect->move(ui->cxLeft->x(), buttonsTop + 2);
  ui->btnOk->move(g.rightLeft + g.width - ui->btnOk->width(), buttonsTop);
}

void CompareNodes(QWidget* parent, const TTreeItem* first, const TTreeItem* second) {
  const TCompareMode mode = CompareModeOf(first, second);
  if (mode == TCompareMode::None) return;
  if (mode == TCompareMode::Mismatch) {
    ShowMessage(QString::fromLatin1(kCompareMismatchMessage));
    return;
  }
  TCompareSide left = ReadCompareSide(first, mode);
  TCompareSide right = ReadCompareSide(second, mode);
  // Marking changes both sides in place before they are shown, so the images reflect the other
  // side.
  MarkComparison(left, right);
  TfrmCompare dialog(parent);
  dialog.fill(CompareSideLabel(first), left, CompareSideLabel(second), right);
  // When a hook is set, the filled dialog goes to it instead of exec. It is destroyed on return
  // either way.
  if (TfrmCompare::showHook) TfrmCompare::showHook(dialog);
  else dialog.exec();
}

void acCompareTableExecute(TMainState& state) {
  if (!IsComparePickTarget(state.CurrentNode)) return;
  state.PickNode = state.CurrentNode;
  state.PickMode = true;
}

void ComparePickClick(QWidget* parent, TMainState& state, TTreeItem* selected) {
  if (!state.PickMode) return;
  state.PickMode = false;
  // The first node is held through a QPointer. A node destroyed while the click was awaited reads
  // as null and ends the command.
  const QPointer<TTreeItem> first = state.PickNode;
  state.PickNode = nullptr;
  // Pick mode and PickNode are already cleared here, so a click on anything else also ends the
  // command without comparing.
  if (!first || !IsComparePickTarget(selected)) return;
  RunGuarded([&] { CompareNodes(parent, first, selected); });
}
