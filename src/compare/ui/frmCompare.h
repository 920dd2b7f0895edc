#pragma once
// TfrmCompare: the modal dialog that shows a comparison (compare/CompareTables.h): the two sides
// as trees ("TABLES", the tables, their lines) with the marker images, a label naming each
// side, and "auto select", which keeps a table selected in one tree selected in the other.
#include "compare/CompareTables.h"

#include <QDialog>
#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TMainState;
class TTreeItem;
namespace Ui {
class TfrmCompare;
}

class TfrmCompare : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCompare(QWidget* parent = nullptr);
  ~TfrmCompare() override;

  // Shows both sides (already marked) under their labels.
  void fill(const QString& leftLabel, const TCompareSide& left, const QString& rightLabel, const TCompareSide& right);

  QTreeWidget* leftTree() const;
  QTreeWidget* rightTree() const;
  QString leftLabel() const;
  QString rightLabel() const;
  void setAutoSelect(bool on);

  // Tests look at the filled dialog here instead of it being shown modally.
  static inline std::function<void(TfrmCompare&)> showHook;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void fillTree(QTreeWidget* tree, const TCompareSide& side);
  void followSelection(QTreeWidget* from, QTreeWidget* to);
  void placeTrees();

  std::unique_ptr<Ui::TfrmCompare> ui;
  bool following_ = false;
};

// The command once both nodes are chosen: "Can't compare apples and krushkas!!" for a table
// against a tables folder; otherwise both sides are read, marked and shown in the dialog.
// Server errors reach the caller (the dialog is not shown then).
void CompareNodes(QWidget* parent, const TTreeItem* first, const TTreeItem* second);

// "Compare table" / "Compare tables": pick mode starts with CurrentNode as the first node.
void acCompareTableExecute(TMainState& state);
// A click on the tree in pick mode: pick mode ends; when the tree's selected item is a table or
// a tables folder the comparison starts with it as the second node. Errors are shown.
void ComparePickClick(QWidget* parent, TMainState& state, TTreeItem* selected);
