#include "grid/PreparedFilter.h"

#include <algorithm>
#include <charconv>

namespace {

// As the conditions read a text as a number (blanks around it allowed).
bool number(const QString& s, double* v) {
  bool ok = false;
  *v = s.trimmed().toDouble(&ok);
  return ok && !s.trimmed().isEmpty();
}

}  // namespace

namespace {

bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isAscii(QByteArrayView b) {
  return std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the text of these bytes may read as a number: false only when it surely does not
// (after blanks, a character no number starts with).
bool mayBeNumber(QByteArrayView b) {
  qsizetype i = 0;
  while (i < b.size() && asciiSpace(b[i])) ++i;
  if (i == b.size()) return false;
  const unsigned char c = static_cast<unsigned char>(b[i]);
  return c >= 0x80 || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'i' || c == 'I' ||
         c == 'n' || c == 'N';
}

// A number the server wrote (no sign "+", no blanks inside); false when the bytes are not one
// in that plain form.
bool plainNumber(QByteArrayView b, double* v) {
  const char* first = b.data();
  const char* last = first + b.size();
  while (first < last && asciiSpace(*first)) ++first;
  while (last > first && asciiSpace(last[-1])) --last;
  if (first == last) return false;
  const auto [end, ec] = std::from_chars(first, last, *v);
  return ec == std::errc() && end == last;
}

// ASCII texts, ignoring case as Unicode case folding does for them.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
bool startsWithAscii(QByteArrayView hay, const QByteArray& lowerNeedle, qsizetype at = 0) {
  for (qsizetype k = 0; k < lowerNeedle.size(); ++k)
    if (lowerAscii(hay[at + k]) != lowerNeedle[k]) return false;
  return true;
}
bool containsAscii(QByteArrayView hay, const QByteArray& lowerNeedle) {
  for (qsizetype i = 0; i + lowerNeedle.size() <= hay.size(); ++i)
    if (startsWithAscii(hay, lowerNeedle, i)) return true;
  return false;
}

}  // namespace

TPreparedCondition::TPreparedCondition(const TFilterCondition& condition, bool numericColumn)
    : c_(condition), numericColumn_(numericColumn) {
  valueIsNumber_ = number(c_.value, &number_);
  utf8_ = c_.value.toUtf8();
  exactBytes_ = QString::fromUtf8(utf8_) == c_.value && !c_.value.contains(QChar(0xFFFD));
  for (const QString& v : c_.values) {
    listUtf8_.push_back(v.toUtf8());
    double x = 0;
    const bool isNumber = number(v, &x);
    listNumbers_.push_back({isNumber, x});
    if (QString::fromUtf8(listUtf8_.back()) != v || v.contains(QChar(0xFFFD))) exactBytes_ = false;
  }
  if (c_.op == TFilterOp::Contains || c_.op == TFilterOp::NotContains || c_.op == TFilterOp::BeginsWith) {
    // The byte search below only stands in for an ASCII operand.
    if (!isAscii(utf8_)) exactBytes_ = false;
    utf8_ = utf8_.toLower();
  }
}

bool TPreparedCondition::matches(const QString& cell) const { return c_.matches(cell); }

bool TPreparedCondition::same(QByteArrayView cell, const QByteArray& operandUtf8, bool operandIsNumber,
                              double operand) const {
  if (!operandIsNumber) {
    // Equal only as texts: the same bytes (the bytes' text is the operand only if they are).
    if (exactBytes_) return cell == QByteArrayView(operandUtf8);
    return QString::fromUtf8(cell) == QString::fromUtf8(operandUtf8);
  }
  double x = 0;
  if (numericColumn_ && plainNumber(cell, &x)) return x == operand;
  // A text that is no number never equals a number's text.
  if (!mayBeNumber(cell)) return false;
  const QString text = QString::fromUtf8(cell);
  if (number(text, &x)) return x == operand;
  return text == QString::fromUtf8(operandUtf8);
}

bool TPreparedCondition::contains(QByteArrayView cell) const {
  if (c_.op == TFilterOp::BeginsWith)
    return cell.size() >= utf8_.size() && startsWithAscii(cell, utf8_);
  return containsAscii(cell, utf8_);
}

bool TPreparedCondition::matchesUtf8(QByteArrayView cell) const {
  switch (c_.op) {
    case TFilterOp::Equals: return same(cell, utf8_, valueIsNumber_, number_);
    case TFilterOp::NotEquals: return !same(cell, utf8_, valueIsNumber_, number_);
    case TFilterOp::InList:
      for (size_t i = 0; i < listUtf8_.size(); ++i)
        if (same(cell, listUtf8_[i], listNumbers_[i].first, listNumbers_[i].second)) return true;
      return false;
    case TFilterOp::Contains:
    case TFilterOp::NotContains:
    case TFilterOp::BeginsWith: {
      // An empty cell goes by its text: a null and an empty text begin differently with "".
      if (!exactBytes_ || cell.isEmpty() || !isAscii(cell)) return c_.matches(QString::fromUtf8(cell));
      const bool found = contains(cell);
      return c_.op == TFilterOp::NotContains ? !found : found;
    }
    case TFilterOp::IsEmpty: return cell.isEmpty();
    case TFilterOp::IsNotEmpty: return !cell.isEmpty();
    default: return c_.matches(QString::fromUtf8(cell));
  }
}

