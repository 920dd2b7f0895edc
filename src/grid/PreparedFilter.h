#pragma once
#include "grid/RowFilter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A condition prepared for the many cells of one column: the operand is read once (its number,
// its UTF-8 bytes, a case-folding searcher), and cells can be given as their stored UTF-8
// bytes, compared without making a text of them where the result cannot differ. Every answer
// is that of TFilterCondition::matches on the cell's text.
class TPreparedCondition {
public:
  // numericColumn: the column holds numbers written by the server (integers, decimals,
  // floating point), read as numbers straight from their bytes.
  explicit TPreparedCondition(const TFilterCondition& condition, bool numericColumn = false);

  bool matches(const QString& cell) const;
  // The cell's text is QString::fromUtf8(cell) (a null view: NULL, the empty text).
  bool matchesUtf8(QByteArrayView cell) const;

private:
  bool same(QByteArrayView cell, const QByteArray& operandUtf8, bool operandIsNumber, double operand) const;
  // The answer of contains / begins with on an ASCII cell from its bytes; none for other cells.
  std::optional<bool> containsAscii(QByteArrayView cell) const;

  TFilterCondition c_;
  bool numericColumn_ = false;
  bool valueIsNumber_ = false;
  double number_ = 0;
  QByteArray utf8_;
  bool exactBytes_ = true;  // the operand's bytes decide equality (no U+FFFD in it)
  std::vector<QByteArray> listUtf8_;
  std::vector<std::pair<bool, double>> listNumbers_;
  mutable std::string folded_;  // the last cell searched, ASCII letters in lower case
};

