#pragma once
// The structure comparison of two tables, or of every table of two databases: each side is a
// list of tables, each table the lines of its CREATE text (columns, keys, the table options),
// and every table and line is marked by whether the other side has the same one.
//
//   TCompareSide left = {CompareTableOf("t", leftCreateText)};
//   TCompareSide right = {CompareTableOf("t", rightCreateText)};
//   MarkComparison(left, right);   // images 14 / 30 / 28 as below
//
// Reading the CREATE texts from the servers (ReadCompareSide) is kept apart from the rules, so
// the rules are tested on texts alone.
#include "tree/Images.h"

#include <QString>
#include <QStringList>
#include <vector>

class TTreeItem;

// One definition line of a table.
struct TFieldNode {
  QString Caption;
  bool FieldExist = false;             // the other side's table of that name has the same line
  int ImageIndex = ImgCompareTable;    // 14 not found, 28 found
};

// One table of a side.
struct TCompareTableNode {
  QString Name;
  bool TableExist = false;             // the other side has a table of that name
  int ImageIndex = ImgCompareTable;    // 14 not found, 30 found, 28 every line found
  std::vector<TFieldNode> Fields;
};

using TCompareSide = std::vector<TCompareTableNode>;

// The lines of a CREATE text as the comparison shows them:
// - a table: every line between the first ("CREATE TABLE name (") and the closing line, trimmed
//   and without its trailing comma (a comma inside a line, as in decimal(10,2) or a key over two
//   columns, stays); then the table options of the closing line (engine, character set,
//   collation, comment, ...) without ")" and without AUTO_INCREMENT=n, which follows the data;
//   lines after the closing one (partitioning) are joined to the options line;
// - anything else (a view, a sequence): its whole text as one line.
QStringList CompareLinesOf(const QString& createText);
TCompareTableNode CompareTableOf(const QString& name, const QString& createText);

// Marks both sides: a table of the left side matched by the first right table of exactly the
// same name gets TableExist and image 30 on both sides; each of its lines matched by the first
// line of exactly the same caption in that right table gets FieldExist and image 28 on both
// sides; a table all of whose lines are matched gets 28 (each side on its own). Everything
// unmatched keeps 14.
void MarkComparison(TCompareSide& left, TCompareSide& right);

// --- The command around it ---

enum class TCompareMode {
  None,      // the second node is neither a table nor a tables folder: the command ends
  Mismatch,  // a table against a tables folder
  Table,     // two tables
  Folder     // two tables folders
};
// Whether a node can be picked (a table or a tables folder).
bool IsComparePickTarget(const TTreeItem* item);
TCompareMode CompareModeOf(const TTreeItem* first, const TTreeItem* second);
// What the status line says while the second node is awaited, so the user knows the command
// waits for a click on the tree: the first table or the database of the first tables folder.
QString ComparePickHint(const TTreeItem* first);

// The label of a side: NodePath of its node cut at the first ".tables." (Ostrel.local.shop).
QString CompareSideLabel(const TTreeItem* item);

// Reads one side from its database connection: in table mode the one table, in folder mode
// every table of "show tables" in order; each by "show create table `db`.`t`" with
// sql_quote_show_create switched off around the reading (and on again also on error).
// Throws EMyError with the server's message when a statement fails.
TCompareSide ReadCompareSide(const TTreeItem* item, TCompareMode mode);

inline const char* const kCompareMismatchMessage = "Can't compare apples and krushkas!!";

// The dialog's two trees side by side: each (outer width - 30) / 2 wide, rounded; the right one
// (and its label) starts at outer width - that width - 16.
struct TCompareTreeGeometry {
  int width;
  int rightLeft;
};
TCompareTreeGeometry CompareTreeGeometry(int outerWidth);
