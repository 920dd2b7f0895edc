/*
 * Orders row numbers of a fetched result by one column. SortKindOf picks a comparison family from
 * the field type, and SortRows picks a key type and comparator for it. sortRows then reads each
 * cell's bytes once into a key, sorts non-NULL entries by key with their input position as
 * tiebreak, and places the NULL rows at one end. Text and byte keys carry a 16-byte prefix packed
 * into integers, so most comparisons avoid the full text.
 */
#include "grid/GridSort.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TSortKind SortKindOf(const TMyField& f) {
  switch (f.type) {
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_BIT: case MYSQL_TYPE_YEAR:
      return TSortKind::Number;
    case MYSQL_TYPE_TIME:
      return TSortKind::Time;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
      // Date and date-time texts compare as text; see the header for why that order matches their
      // values.
      return TSortKind::Text;
    default:
      // Any other type sorts by raw bytes when binary, otherwise as text.
      return f.isBinary() ? TSortKind::Bytes : TSortKind::Text;
  }
}

// Each ':' shifts the total by 60; digits after '.' add tenths, hundredths and so on; other
// characters are skipped. Trace of "-838:59:59.5": 838 × 60 = 50280, (50280 + 59) × 60 = 3020340,
// then + 59.5 = 3020399.5, negated.
double TimeSeconds(QByteArrayView text) {
  qsizetype i = 0;
  const bool negative = !text.isEmpty() && text[0] == '-';
  if (negative) ++i;
  double seconds = 0, part = 0, scale = 0;  // scale > 0: after the decimal point
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (scale > 0) {
        part += (c - '0') / scale;
        scale *= 10;
      } else {
        part = part * 10 + (c - '0');
      }
    } else if (c == ':') {
      seconds = (seconds + part) * 60;
      part = 0;
    } else if (c == '.') {
      scale = 10;
    }
  }
  seconds += part;
  return negative ? -seconds : seconds;
}

namespace {

// Case-insensitive for ASCII letters; other bytes (UTF-8 sequences) by their value, which is
// the order of their code points.
int compareText(QByteArrayView a, QByteArrayView b) {
  // Only ASCII letters are folded. If one text is a prefix of the other, the shorter sorts first.
  const qsizetype n = std::min(a.size(), b.size());
  const auto* x = reinterpret_cast<const unsigned char*>(a.data());
  const auto* y = reinterpret_cast<const unsigned char*>(b.data());
  for (qsizetype i = 0; i < n; ++i) {
    unsigned char c = x[i], d = y[i];
    if (c == d) continue;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (d >= 'A' && d <= 'Z') d += 'a' - 'A';
    if (c != d) return c < d ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareBytes(QByteArrayView a, QByteArrayView b) {
  const int c = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
  if (c != 0) return c;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A text's first 16 bytes (ASCII letters folded to lower case) as two numbers that compare as
// the bytes do: most comparisons end there, without reading the text itself again.
struct TTextKey {
  // Bytes packed big-endian, 8 per number, padded with 0. "ab" therefore sorts before "abc"
  // because 0 < 'c'.
  quint64 head[2] = {0, 0};
  QByteArrayView text;
};

TTextKey textKey(QByteArrayView v, bool fold) {
  TTextKey k;
  k.text = v;
  for (qsizetype i = 0; i < 16; ++i) {
    unsigned char c = i < v.size() ? static_cast<unsigned char>(v[i]) : 0;
    // The head must be folded exactly as the rest comparator folds (fold for compareText, none for
    // compareBytes), or head and rest would disagree on order.
    if (fold && c >= 'A' && c <= 'Z') c += 'a' - 'A';
    k.head[i / 8] = (k.head[i / 8] << 8) | c;
  }
  return k;
}

int compareTextKeys(const TTextKey& a, const TTextKey& b, int (*rest)(QByteArrayView, QByteArrayView)) {
  for (int i = 0; i < 2; ++i)
    if (a.head[i] != b.head[i]) return a.head[i] < b.head[i] ? -1 : 1;
  // Equal heads fall back to comparing the whole texts from their start.
  return rest(a.text, b.text);
}

template <class Key>
struct TEntry {
  Key key;
  // The index into the input vector, not the row number.
  int pos;  // position in the rows given: ties keep it
};

// The rows' non-NULL entries are put in order by compare (a three-way comparison), NULL rows
// go first (last when descending); equal keys keep their positions, so the sort is stable
// without a stable sort.
template <class Key, class MakeKey, class Compare>
void sortRows(std::vector<int>& rows, const TMyQuery& query, int column, bool descending, MakeKey makeKey,
              Compare compare) {
  std::vector<TEntry<Key>> entries;
  std::vector<int> nulls;
  entries.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const QByteArrayView v = query.cellView(rows[i], column);
    // A null view is NULL; NULL rows stay in their input order.
    if (v.isNull()) nulls.push_back(rows[i]);
    else entries.push_back({makeKey(v), int(i)});
  }
  std::sort(entries.begin(), entries.end(), [&](const TEntry<Key>& a, const TEntry<Key>& b) {
    const int c = compare(a.key, b.key);
    // Descending flips only the value order. The position tiebreak stays ascending, so ties keep
    // their input order either way, and the comparator is a strict total order.
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.pos < b.pos;
  });
  std::vector<int> sorted;
  sorted.reserve(rows.size());
  if (!descending) sorted = nulls;
  for (const TEntry<Key>& e : entries) sorted.push_back(rows[size_t(e.pos)]);
  if (descending) sorted.insert(sorted.end(), nulls.begin(), nulls.end());
  rows.swap(sorted);
}

template <class T>
int compareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

void SortRows(std::vector<int>& rows, const TMyQuery& query, int column, bool descending) {
  // Fewer than two rows, or a column out of range, leaves rows untouched.
  if (column < 0 || column >= query.FieldCount() || rows.size() < 2) return;
  const TMyField& f = query.field(column);
  switch (SortKindOf(f)) {
    case TSortKind::Number:
      if (f.type == MYSQL_TYPE_BIT) {
        // Stored as big-endian bytes: the value is read from its text.
        sortRows<quint64>(rows, query, column, descending,
                          [&](QByteArrayView v) { return FieldText(f, v.data(), v.size()).toULongLong(); },
                          compareValues<quint64>);
      } else if (f.isInteger() && f.isUnsigned()) {
        // Unsigned integers are read as unsigned, so 18446744073709551615 sorts above 1 instead of
        // wrapping to a negative number.
        sortRows<quint64>(rows, query, column, descending,
                          [](QByteArrayView v) { return quint64(std::strtoull(v.data(), nullptr, 10)); },
                          compareValues<quint64>);
      } else if (f.isInteger()) {
        sortRows<qint64>(rows, query, column, descending,
                         [](QByteArrayView v) { return qint64(std::strtoll(v.data(), nullptr, 10)); },
                         compareValues<qint64>);
      } else {
        // DECIMAL and floating-point values are read as long double to keep more digits than
        // double.
        sortRows<long double>(rows, query, column, descending,
                              [](QByteArrayView v) { return std::strtold(v.data(), nullptr); },
                              compareValues<long double>);
      }
      break;
    case TSortKind::Time:
      sortRows<double>(rows, query, column, descending, [](QByteArrayView v) { return TimeSeconds(v); },
                       compareValues<double>);
      break;
    case TSortKind::Bytes:
      // Binary values: unsigned byte order, no case folding.
      sortRows<TTextKey>(rows, query, column, descending, [](QByteArrayView v) { return textKey(v, false); },
                         [](const TTextKey& a, const TTextKey& b) { return compareTextKeys(a, b, compareBytes); });
      break;
    case TSortKind::Text:
      sortRows<TTextKey>(rows, query, column, descending, [](QByteArrayView v) { return textKey(v, true); },
                         [](const TTextKey& a, const TTextKey& b) { return compareTextKeys(a, b, compareText); });
      break;
  }
}
