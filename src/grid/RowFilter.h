#pragma once
// TRowFilter: the data grid's row filter. One condition per column, all of them must hold
// (AND). Conditions name their column by caption, so a filter survives the column rebuild of
// a reload and can be stored in a filter file and read back.
//
// Comparisons work on the displayed texts (a NULL reads as empty text):
// - equals / not equals / in a set of values: exact texts (the values picked from the
//   column's drop-down); when both sides are numbers they compare as numbers (1.50 = 1.5);
// - contains / begins with: ignoring case;
// - greater / less (or equal): as numbers when both sides are numbers, otherwise as texts
//   ignoring case (dates written as YYYY-MM-DD... compare correctly that way);
// - is empty / is not empty: the empty text.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

enum class TFilterOp {
  Equals, NotEquals, Contains, NotContains, BeginsWith, Greater, GreaterOrEqual, Less,
  LessOrEqual, IsEmpty, IsNotEmpty, InList
};

struct TFilterCondition {
  QString column;     // the column's caption
  TFilterOp op = TFilterOp::Equals;
  QString value;      // the operand of the comparing operators
  QStringList values; // InList: the accepted values

  bool matches(const QString& cell) const;
  // "name contains \"ab\"", "id > 3", "city in (\"Oslo\", \"Bergen\")", "note is empty"
  QString text() const;
  bool operator==(const TFilterCondition&) const = default;
};

class TRowFilter {
public:
  bool isEmpty() const { return conditions_.empty(); }
  const std::vector<TFilterCondition>& conditions() const { return conditions_; }
  // The condition of a column, or null.
  const TFilterCondition* condition(const QString& column) const;
  // Sets the column's condition, replacing the one it had.
  void setCondition(const TFilterCondition& condition);
  void removeCondition(const QString& column);
  void clear() { conditions_.clear(); }

  // Whether a row passes. cell(column caption) gives the row's displayed text.
  bool accepts(const std::function<QString(const QString& column)>& cell) const;
  // The readable form shown above the grid: the conditions joined by " and ".
  QString text() const;

  // The filter file (JSON) and its parsing; fromJson returns false on a malformed text and
  // leaves the filter unchanged.
  QByteArray toJson() const;
  bool fromJson(const QByteArray& json);
  // Written whole or not at all; on failure *error names the file and the reason.
  bool save(const QString& path, QString* error = nullptr) const;
  bool load(const QString& path);

  bool operator==(const TRowFilter&) const = default;

private:
  std::vector<TFilterCondition> conditions_;
};

// Operator names for menus and the filter file.
QString FilterOpName(TFilterOp op);        // "equals", "contains", "is not empty", ...
bool FilterOpFromName(const QString& name, TFilterOp* op);
bool FilterOpNeedsValue(TFilterOp op);     // false for IsEmpty / IsNotEmpty / InList

// The filter file of a data window: layouts folder + caption + ".filter". Path separators in
// the caption become "_" so that a caption can only name a file inside that folder.
QString FilterFilePath(const QString& layoutsFolder, const QString& caption);
