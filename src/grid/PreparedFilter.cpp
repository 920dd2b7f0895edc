#include "grid/PreparedFilter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// Copies the bytes to folded with ASCII letters in lower case; false when a byte is not ASCII
// (folded is then incomplete). One pass over the cell, no allocation once folded is big enough.
bool foldAscii(QByteArrayView b, std::string& folded) {
  const qsizetype n = b.size();
  if (folded.size() < size_t(n)) folded.resize(size_t(n));
  const unsigned char* in = reinterpret_cast<const unsigned char*>(b.data());
  unsigned char* out = reinterpret_cast<unsigned char*>(folded.data());
  unsigned char seen = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char c = in[i];
    seen |= c;
    out[i] = unsigned(c - 'A') < 26u ? c + 32 : c;
  }
  return seen < 0x80;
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

std::optional<bool> TPreparedCondition::containsAscii(QByteArrayView cell) const {
  if (c_.op == TFilterOp::BeginsWith) {
    if (!isAscii(cell)) return std::nullopt;
    return cell.size() >= utf8_.size() && startsWithAscii(cell, utf8_);
  }
  if (!foldAscii(cell, folded_)) return std::nullopt;
  return memmem(folded_.data(), size_t(cell.size()), utf8_.constData(), size_t(utf8_.size())) != nullptr;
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
      // A cell with other than ASCII characters goes by its text too: case folding can make
      // one of them equal to an ASCII letter ("\u212A", the Kelvin sign, folds to "k").
      const std::optional<bool> found = exactBytes_ && !cell.isEmpty() ? containsAscii(cell) : std::nullopt;
      if (!found) return c_.matches(QString::fromUtf8(cell));
      return c_.op == TFilterOp::NotContains ? !*found : *found;
    }
    case TFilterOp::IsEmpty: return cell.isEmpty();
    case TFilterOp::IsNotEmpty: return !cell.isEmpty();
    case TFilterOp::Greater:
    case TFilterOp::GreaterOrEqual:
    case TFilterOp::Less:
    case TFilterOp::LessOrEqual: {
      // Two numbers compare as numbers: a number column's cells are read from their bytes.
      double x = 0;
      if (!numericColumn_ || !valueIsNumber_ || !plainNumber(cell, &x)) return c_.matches(QString::fromUtf8(cell));
      const int order = x < number_ ? -1 : (x > number_ ? 1 : 0);
      switch (c_.op) {
        case TFilterOp::Greater: return order > 0;
        case TFilterOp::GreaterOrEqual: return order >= 0;
        case TFilterOp::Less: return order < 0;
        default: return order <= 0;
      }
    }
    default: return c_.matches(QString::fromUtf8(cell));
  }
}

