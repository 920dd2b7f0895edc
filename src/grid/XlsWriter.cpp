#include "grid/XlsWriter.h"

#include "app/AtomicFile.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Record types of the BIFF8 stream.
enum : quint16 {
  rtEOF = 0x000A, rtCalcCount = 0x000C, rtCalcMode = 0x000D, rtRefMode = 0x000F,
  rtIteration = 0x0011, rtProtect = 0x0012, rtPassword = 0x0013, rtWindowProtect = 0x0019,
  rtDateMode = 0x0022, rtFont = 0x0031, rtWindow1 = 0x003D, rtBackup = 0x0040,
  rtCodePage = 0x0042, rtDefColWidth = 0x0055, rtWriteAccess = 0x005C, rtColInfo = 0x007D,
  rtBoundSheet = 0x0085, rtHideObj = 0x008D, rtCountry = 0x008C, rtFnGroupCount = 0x009C,
  rtInterfaceHdr = 0x00E1, rtInterfaceEnd = 0x00E2, rtMms = 0x00C1, rtBookBool = 0x00DA,
  rtXF = 0x00E0, rtSST = 0x00FC, rtExtSST = 0x00FF, rtLabelSST = 0x00FD, rtContinue = 0x003C,
  rtTabId = 0x013D, rtUsesElfs = 0x0160, rtDSF = 0x0161, rtProt4Rev = 0x01AF,
  rtRefreshAll = 0x01B7, rtProt4RevPass = 0x01BC, rtDimensions = 0x0200, rtStyle = 0x0293,
  rtWindow2 = 0x023E, rtBOF = 0x0809, rtPrecision = 0x000E, rtFormat = 0x041E, rtNumber = 0x0203,
  rtRK = 0x027E,
};

constexpr int kMaxRecordData = 8224;  // bytes of data in one record, CONTINUE included
constexpr int kCellXF = 15;           // the first cell format after the 15 style formats
constexpr int kHeaderXF = 16;         // cell format with the bold font
constexpr int kFirstNumberXF = 17;    // then one cell format per number format in use
constexpr int kFirstFormat = 164;     // the first number format a workbook defines itself
constexpr int kDataRowsPerSheet = TXlsWriter::kMaxRowsPerSheet - 1;
constexpr quint16 rtLabel = 0x0204;
constexpr int kMaxInlineChars = 255;  // a LABEL record's text
constexpr int kSector = 512;
constexpr int kFlushBytes = 1 << 20;
constexpr int kProgressRows = 2048;
// The shared string table holds every distinct text up to these bounds; past them a short
// text is written in its cell's own record (LABEL), so memory stays bounded on big grids.
constexpr size_t kMaxSharedStrings = 100000;
constexpr qint64 kMaxSharedChars = 4 << 20;
// A column whose texts hardly repeat stops looking its texts up in the table: after this many
// lookups, when fewer than one in eight found its text there, the column's texts go to their
// own cells' records.
constexpr qint64 kSharingProbe = 4096;

void put8(QByteArray& b, quint8 v) { b.append(char(v)); }
void put16(QByteArray& b, quint16 v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
  put16(b, quint16(v & 0xFFFF));
  put16(b, quint16(v >> 16));
}
void set32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void putChars(QByteArray& b, const QChar* s, int n) {
  for (int i = 0; i < n; ++i) put16(b, s[i].unicode());
}

void record(QByteArray& out, quint16 type, const QByteArray& data = {}) {
  put16(out, type);
  put16(out, quint16(data.size()));
  out.append(data);
}
void record16(QByteArray& out, quint16 type, quint16 value) {
  QByteArray d;
  put16(d, value);
  record(out, type, d);
}

// ShortXLUnicodeString: one-byte length, always stored as UTF-16.
QByteArray shortString(const QString& s) {
  QByteArray b;
  const QString t = s.left(255);
  put8(b, quint8(t.size()));
  put8(b, 1);
  putChars(b, t.constData(), int(t.size()));
  return b;
}

QByteArray bof(quint16 kind) {
  QByteArray d;
  put16(d, 0x0600);  // BIFF8
  put16(d, kind);    // 0x0005 workbook globals, 0x0010 worksheet
  put16(d, 0x0DBB);  // build
  put16(d, 0x07CC);  // year
  put32(d, 0);       // file history
  put32(d, 0x06);    // lowest version that can read the file
  return d;
}

QByteArray font(bool bold) {
  QByteArray d;
  put16(d, 200);     // 10 points, in twentieths
  put16(d, bold ? 0x0001 : 0);  // the old bold bit, which some readers still go by
  put16(d, 0x7FFF);  // automatic colour
  put16(d, bold ? 700 : 400);
  put16(d, 0);       // no super/subscript
  put8(d, 0);        // no underline
  put8(d, 0);        // family
  put8(d, 0);        // character set
  put8(d, 0);
  d.append(shortString(QStringLiteral("Arial")));
  return d;
}

QByteArray xf(quint16 fontIndex, bool style, quint16 usedAttributes, quint16 format = 0) {
  QByteArray d;
  put16(d, fontIndex);
  put16(d, format);                     // 0: "General"
  put16(d, style ? 0xFFF5 : 0x0001);    // locked; style formats have no parent
  put8(d, 0x20);                        // bottom aligned
  put8(d, 0);                           // no rotation
  put16(d, usedAttributes);
  put32(d, 0);                          // no borders
  put32(d, 0);
  put16(d, 0x20C0);                     // default pattern colours
  return d;
}

// The shared string table, written as SST and CONTINUE records, with the EXTSST index of
// every bucket's first string. out holds the workbook globals from the start of the stream.
// The strings come as UTF-8; each is stored one byte a character when every character fits
// in one, else as UTF-16.
class TSstWriter {
public:
  TSstWriter(QByteArray& out, quint32 total, const std::vector<QByteArray>& strings)
      : out_(out), strings_(strings) {
    bucket_ = std::max<int>(8, int((strings.size() + 127) / 128));
    open(rtSST);
    put32(out_, total);
    put32(out_, quint32(strings.size()));
    for (size_t i = 0; i < strings.size(); ++i) writeString(int(i));
    close();
    QByteArray ext;
    put16(ext, quint16(bucket_));
    for (const auto& [pos, offset] : index_) {
      put32(ext, pos);
      put16(ext, offset);
      put16(ext, 0);
    }
    record(out_, rtExtSST, ext);
  }

private:
  int room() const { return kMaxRecordData - (int(out_.size()) - start_ - 4); }
  void open(quint16 type) {
    start_ = int(out_.size());
    put16(out_, type);
    put16(out_, 0);
  }
  void close() {
    const int len = int(out_.size()) - start_ - 4;
    out_[start_ + 2] = char(len & 0xFF);
    out_[start_ + 3] = char(len >> 8);
  }
  void writeString(int i) {
    // A text starting with U+FEFF keeps it (a plain UTF-8 read would take it for a byte order mark).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString s = utf8(strings_[size_t(i)]);
    const bool wide = !std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
    const int unit = wide ? 2 : 1;
    // The string's header and its first character stay in one record.
    if (room() < 3 + (s.isEmpty() ? 0 : unit)) {
      close();
      open(rtContinue);
    }
    if (i % bucket_ == 0)
      index_.push_back({quint32(out_.size()), quint16(int(out_.size()) - start_)});
    put16(out_, quint16(s.size()));
    put8(out_, wide ? 1 : 0);
    int done = 0;
    while (done < s.size()) {
      int fit = room() / unit;
      if (fit == 0) {
        close();
        open(rtContinue);
        put8(out_, wide ? 1 : 0);  // the rest of the string, stored as its start
        fit = room() / unit;
      }
      const int n = std::min<int>(fit, int(s.size()) - done);
      if (wide) putChars(out_, s.constData() + done, n);
      else
        for (int k = 0; k < n; ++k) out_.append(char(s[done + k].unicode()));
      done += n;
    }
  }

  QByteArray& out_;
  const std::vector<QByteArray>& strings_;
  int bucket_ = 8;
  int start_ = 0;
  std::vector<std::pair<quint32, quint16>> index_;
};

// The shared strings (as UTF-8), built as the cells go: at most one lookup per cell.
class TSharedStrings {
public:
  explicit TSharedStrings(int columns) : columns_(size_t(columns) + 1) {}

  // The text's index in the table (added when new), or -1: the text goes in its cell's own
  // record (the table is full, or the column's texts hardly repeat, and the text is short
  // enough for that record). column -1: the captions. chars: the text's length in UTF-16.
  qint64 id(QByteArrayView utf8, qsizetype chars, int column) {
    TColumn& col = columns_[size_t(column + 1)];
    if (!col.unshared) {
      ++col.lookups;
      qint64 found = -1;
      const std::string_view key(utf8.data(), size_t(utf8.size()));
      if (const auto it = ids_.find(key); it != ids_.end()) {
        ++col.hits;
        found = it->second;
      } else if (ids_.size() < kMaxSharedStrings && chars_ < kMaxSharedChars) {
        found = add(utf8);
        ids_.emplace(std::string_view(strings.back().constData(), size_t(utf8.size())), quint32(found));
        chars_ += chars;
      }
      if (col.lookups == kSharingProbe && col.hits * 8 < col.lookups && column >= 0) col.unshared = true;
      if (found >= 0) {
        ++total;
        return found;
      }
    }
    if (chars <= kMaxInlineChars) return -1;
    // A long text has no record of its own: it joins the table (not looked up again).
    ++total;
    return add(utf8);
  }

  std::vector<QByteArray> strings;
  quint32 total = 0;  // cells that refer to the table

private:
  struct TColumn {
    qint64 lookups = 0, hits = 0;
    bool unshared = false;
  };
  qint64 add(QByteArrayView utf8) {
    strings.emplace_back(utf8.data(), utf8.size());
    return qint64(strings.size() - 1);
  }

  std::vector<TColumn> columns_;
  // Keys point into the strings' own bytes (a QByteArray's bytes stay put when it moves).
  std::unordered_map<std::string_view, quint32> ids_;
  qint64 chars_ = 0;
};

// Bytes on their way to the file, through a buffer; pos() counts from the first byte.
class TSink {
public:
  explicit TSink(QIODevice& device) : device_(device) { buffer_.reserve(kFlushBytes + kMaxRecordData * 8); }
  QByteArray& buffer() { return buffer_; }
  qint64 pos() const { return written_ + buffer_.size(); }
  bool flushIfFull() { return buffer_.size() < kFlushBytes || flush(); }
  bool flush() {
    const qint64 n = buffer_.size();
    if (n && device_.write(buffer_) != n) return false;
    written_ += n;
    buffer_.clear();
    return true;
  }

private:
  QIODevice& device_;
  QByteArray buffer_;
  qint64 written_ = 0;
};

void le16(char* p, quint16 v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
}
void le32(char* p, quint32 v) {
  le16(p, quint16(v & 0xFFFF));
  le16(p + 2, quint16(v >> 16));
}

void putCellHead(QByteArray& b, quint16 type, int length, int row, int column, quint16 format) {
  char h[10];
  le16(h, type);
  le16(h + 2, quint16(length));
  le16(h + 4, quint16(row));
  le16(h + 6, quint16(column));
  le16(h + 8, format);
  b.append(h, 10);
}

// How the cells of a column are stored: as texts, or (kind other than Text) as numbers with
// the number format `format` through the cell format `xf`.
struct TColumnPlan {
  TExportKind kind = TExportKind::Text;
  int decimals = 0;
  QString format;
  quint16 xf = kCellXF;
};

// Fixed-point digits after the point of seconds that a number format can show (Excel shows
// at most 3): columns with more keep their texts.
constexpr int kMaxSecondDigits = 3;

// Excel keeps 15 significant digits: a number with more would show other digits than the
// grid, so it stays a text (so do integers beyond 2^53, which a double cannot even hold).
constexpr int kMaxDigits = 15;

TColumnPlan planOf(TExportColumn c) {
  TColumnPlan p{c.kind, c.decimals, {}, kCellXF};
  const QString fraction = c.decimals > 0 ? '.' + QString(std::min(c.decimals, 30), '0') : QString();
  switch (c.kind) {
    case TExportKind::Text: case TExportKind::Float: break;
    case TExportKind::Integer: p.format = QStringLiteral("0"); break;
    case TExportKind::Decimal: p.format = '0' + fraction; break;
    case TExportKind::Date: p.format = QStringLiteral("yyyy-mm-dd"); break;
    case TExportKind::DateTime:
    case TExportKind::Time:
      if (c.decimals > kMaxSecondDigits) return {};
      p.format = (c.kind == TExportKind::Time ? QStringLiteral("[h]:mm:ss") : QStringLiteral("yyyy-mm-dd hh:mm:ss")) +
                 fraction;
      break;
  }
  return p;
}

bool digitsOnly(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "-12.50" as written by the server, with at most kMaxDigits significant digits.
bool plainDecimal(std::string_view s, bool allowPoint, double* v) {
  std::string_view t = s;
  if (!t.empty() && t[0] == '-') t.remove_prefix(1);
  const size_t point = t.find('.');
  std::string_view whole = t.substr(0, point), fraction = point == t.npos ? std::string_view() : t.substr(point + 1);
  if (!digitsOnly(whole) || (point != t.npos && (!allowPoint || !digitsOnly(fraction)))) return false;
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  size_t digits = whole.size() + fraction.size();
  if (whole.empty())
    while (!fraction.empty() && fraction[0] == '0') {
      fraction.remove_prefix(1);
      --digits;
    }
  if (digits > kMaxDigits) return false;
  return std::from_chars(s.data(), s.data() + s.size(), *v).ec == std::errc();
}

// A floating-point number's text ("1.5e-7", "-3", "1e+300") of at most kMaxDigits digits.
bool plainFloat(std::string_view s, double* v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(*v)) return false;
  const std::string_view mantissa = s.substr(0, s.find_first_of("eE"));
  return plainDecimal(mantissa, true, v) && std::from_chars(s.data(), s.data() + s.size(), *v).ec == std::errc();
}

int twoDigits(std::string_view s, size_t at) {
  const char a = s[at], b = s[at + 1];
  return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
}

// Days from 1970-01-01 (proleptic Gregorian calendar).
qint64 daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = int(y - era * 400);
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// "YYYY-MM-DD" as the day's serial number (days since 1899-12-30). Only dates from
// 1900-03-01: before it Excel's calendar counts a 29 February 1900 that never was (and
// zero or invalid dates have no day at all): those stay texts.
bool dateSerial(std::string_view s, double* serial) {
  if (s.size() < 10 || s[4] != '-' || s[7] != '-' || !digitsOnly(s.substr(0, 4))) return false;
  const int y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
  const int m = twoDigits(s, 5), d = twoDigits(s, 8);
  if (m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] || (m == 2 && d == 29 && !leap)) return false;
  if (y < 1900 || (y == 1900 && m < 3)) return false;
  *serial = double(daysFromCivil(y, m, d) - daysFromCivil(1899, 12, 30));
  return true;
}

// "HH:MM:SS[.fff]" (hours of any length) as a fraction of days; at most kMaxSecondDigits
// digits after the point.
bool timeDays(std::string_view s, double* days) {
  const size_t colon = s.find(':');
  if (colon == s.npos || !digitsOnly(s.substr(0, colon)) || colon > 4) return false;
  std::string_view rest = s.substr(colon);
  if (rest.size() < 6 || rest[0] != ':' || rest[3] != ':') return false;
  const int mi = twoDigits(rest, 1), se = twoDigits(rest, 4);
  if (mi < 0 || mi > 59 || se < 0 || se > 59) return false;
  double fraction = 0;
  if (rest.size() > 6) {
    const std::string_view f = rest.substr(7);
    if (rest[6] != '.' || !digitsOnly(f) || f.size() > size_t(kMaxSecondDigits)) return false;
    std::from_chars(f.data(), f.data() + f.size(), fraction);
    fraction /= std::pow(10.0, double(f.size()));
  }
  int h = 0;
  std::from_chars(s.data(), s.data() + colon, h);
  *days = (h * 3600.0 + mi * 60.0 + se + fraction) / 86400.0;
  return true;
}

// The value a cell of a typed column stores, read from its text; false: the text stays a
// text (it is not one of the column's values, or the sheet could not show it as the grid).
bool cellNumber(const TColumnPlan& plan, std::string_view s, double* v) {
  switch (plan.kind) {
    case TExportKind::Integer: return plainDecimal(s, false, v);
    case TExportKind::Decimal: return plainDecimal(s, true, v);
    case TExportKind::Float: return plainFloat(s, v);
    case TExportKind::Date: return s.size() == 10 && dateSerial(s, v);
    case TExportKind::DateTime: {
      double time = 0;
      if (s.size() < 19 || s[10] != ' ' || !dateSerial(s.substr(0, 10), v) || !timeDays(s.substr(11), &time) ||
          s[13] != ':')
        return false;
      *v += time;
      return true;
    }
    case TExportKind::Time: return !s.empty() && s[0] != '-' && timeDays(s, v);
    case TExportKind::Text: return false;
  }
  return false;
}

// A number cell: RK for integers that fit its 30 bits, NUMBER otherwise.
void putNumber(QByteArray& b, int row, int column, quint16 xf, double v) {
  if (v == std::floor(v) && v >= -(1 << 29) && v < (1 << 29)) {
    putCellHead(b, rtRK, 10, row, column, xf);
    char rk[4];
    le32(rk, (quint32(qint32(v)) << 2) | 2);
    b.append(rk, 4);
    return;
  }
  putCellHead(b, rtNumber, 14, row, column, xf);
  char d[8];
  std::memcpy(d, &v, 8);  // little-endian IEEE 754, as the file wants it
  b.append(d, 8);
}

// A text cell: LABELSST when the text is in the table, LABEL with the text otherwise (one byte a
// character when every character fits in one). ascii: utf8 holds ASCII only (its size is its
// length); otherwise text holds the text.
void putText(QByteArray& b, TSharedStrings& sst, int row, int column, QByteArrayView utf8, const QString& text,
             bool ascii, quint16 xf, int sourceColumn) {
  const qsizetype n = ascii ? utf8.size() : text.size();
  if (n == 0) return;
  const qint64 id = sst.id(utf8, n, sourceColumn);
  if (id >= 0) {
    putCellHead(b, rtLabelSST, 10, row, column, xf);
    char i[4];
    le32(i, quint32(id));
    b.append(i, 4);
    return;
  }
  if (ascii) {
    putCellHead(b, rtLabel, 6 + 3 + int(n), row, column, xf);
    char h[3];
    le16(h, quint16(n));
    h[2] = 0;
    b.append(h, 3);
    b.append(utf8);
    return;
  }
  const QChar* chars = text.constData();
  const bool narrow = std::all_of(chars, chars + n, [](QChar c) { return c.unicode() < 0x100; });
  putCellHead(b, rtLabel, 6 + 3 + int(n) * (narrow ? 1 : 2), row, column, xf);
  put16(b, quint16(n));
  put8(b, narrow ? 0 : 1);
  if (narrow)
    for (qsizetype i = 0; i < n; ++i) b.append(char(chars[i].unicode()));
  else
    putChars(b, chars, int(n));
}

bool isAscii(QByteArrayView b) {
  unsigned char seen = 0;
  for (const char c : b) seen |= static_cast<unsigned char>(c);
  return seen < 0x80;
}

// One cell of the grid (sheet row `row`), typed as its column says.
void putCell(QByteArray& b, TSharedStrings& sst, const TExportSource& source, const TColumnPlan& plan, int sourceRow,
             int row, int column) {
  QByteArrayView utf8;
  QString text;
  QByteArray textUtf8;
  bool ascii = source.textUtf8(sourceRow, column, &utf8) && isAscii(utf8);
  if (ascii) {
    if (utf8.size() > TXlsWriter::kMaxCellChars) utf8 = utf8.first(TXlsWriter::kMaxCellChars);
  } else {
    text = source.text(sourceRow, column);
    if (text.size() > TXlsWriter::kMaxCellChars) text.truncate(TXlsWriter::kMaxCellChars);
    textUtf8 = text.toUtf8();
    utf8 = textUtf8;
    ascii = textUtf8.size() == text.size();
  }
  if (utf8.isEmpty()) return;  // NULL and the empty text: no cell
  double v = 0;
  if (plan.kind != TExportKind::Text && ascii && cellNumber(plan, std::string_view(utf8.data(), size_t(utf8.size())), &v)) {
    putNumber(b, row, column, plan.xf, v);
    return;
  }
  putText(b, sst, row, column, utf8, text, ascii, kCellXF, column);
}

// The sheets' records, rows as they come; offsets of each sheet's BOF from the first byte.
bool writeSheets(TSink& sink, const TExportSource& source, const std::vector<TColumnPlan>& plans, int sheets,
                 TSharedStrings& sst, std::vector<qint64>& sheetStart, const TExportProgress& progress, bool* stopped) {
  const int rows = source.rowCount();
  const int columns = int(plans.size());
  QStringList captions;
  std::vector<QByteArray> captionsUtf8;
  for (int c = 0; c < columns; ++c) {
    captions << source.caption(c).left(TXlsWriter::kMaxCellChars);
    captionsUtf8.push_back(captions.back().toUtf8());
  }
  for (int s = 0; s < sheets; ++s) {
    QByteArray& out = sink.buffer();
    sheetStart.push_back(sink.pos());
    const int first = s * kDataRowsPerSheet;
    const int last = std::min(rows, first + kDataRowsPerSheet);  // exclusive
    record(out, rtBOF, bof(0x0010));
    record16(out, rtCalcMode, 1);
    record16(out, rtCalcCount, 100);
    record16(out, rtRefMode, 1);
    record16(out, rtIteration, 0);
    record16(out, rtDefColWidth, 8);
    for (int c = 0; c < columns; ++c) {
      const int px = source.columnWidth(c);
      if (px <= 0) continue;
      QByteArray d;
      put16(d, quint16(c));
      put16(d, quint16(c));
      put16(d, quint16(std::min(255 * 256, px * 256 / 7)));
      put16(d, kCellXF);
      put16(d, 0);
      put16(d, 0);
      record(out, rtColInfo, d);
    }
    {
      QByteArray d;
      put32(d, 0);
      put32(d, quint32(columns > 0 ? 1 + last - first : 0));
      put16(d, 0);
      put16(d, quint16(columns));
      put16(d, 0);
      record(out, rtDimensions, d);
    }
    for (int c = 0; c < columns; ++c)
      putText(out, sst, 0, c, captionsUtf8[size_t(c)], captions[c], captionsUtf8[size_t(c)].size() == captions[c].size(),
              kHeaderXF, -1);
    for (int r = first; r < last; ++r) {
      for (int c = 0; c < columns; ++c) putCell(out, sst, source, plans[size_t(c)], r, 1 + r - first, c);
      if (!sink.flushIfFull()) return false;
      if (progress && (r + 1) % kProgressRows == 0 && !progress(r + 1)) {
        *stopped = true;
        return false;
      }
    }
    {
      QByteArray d;
      put16(d, s == 0 ? 0x06B6 : 0x00B6);  // grid lines, headers, zeros; the first is active
      put16(d, 0);
      put16(d, 0);
      put16(d, 64);
      put16(d, 0);
      put16(d, 0);
      put16(d, 0);
      put32(d, 0);
      record(out, rtWindow2, d);
    }
    record(out, rtEOF);
  }
  return sink.flush();
}

// The workbook globals: sheetOffsets are the stream offsets of the sheets' BOF records.
// offsetAt: where each sheet's offset goes (set once the globals' size is known).
QByteArray globals(const QStringList& names, std::vector<int>& offsetAt, const TSharedStrings& sst,
                   const QStringList& formats) {
  QByteArray out;
  record(out, rtBOF, bof(0x0005));
  record16(out, rtInterfaceHdr, 0x04B0);
  record16(out, rtMms, 0);
  record(out, rtInterfaceEnd);
  {
    QByteArray d;
    const QByteArray user("Trellisa");
    put16(d, quint16(user.size()));
    put8(d, 0);
    d.append(user);
    d.append(QByteArray(112 - d.size(), ' '));
    record(out, rtWriteAccess, d);
  }
  record16(out, rtCodePage, 0x04B0);  // UTF-16
  record16(out, rtDSF, 0);
  {
    QByteArray d;
    for (int s = 0; s < names.size(); ++s) put16(d, quint16(s + 1));
    record(out, rtTabId, d);
  }
  record16(out, rtFnGroupCount, 0x000E);
  record16(out, rtWindowProtect, 0);
  record16(out, rtProtect, 0);
  record16(out, rtPassword, 0);
  record16(out, rtProt4Rev, 0);
  record16(out, rtProt4RevPass, 0);
  {
    QByteArray d;
    put16(d, 0x0168);  // position and size of the book window, in twips
    put16(d, 0x001E);
    put16(d, 0x3A5C);
    put16(d, 0x2328);
    put16(d, 0x0038);  // horizontal and vertical scroll bars, sheet tabs
    put16(d, 0);       // active sheet
    put16(d, 0);       // first visible tab
    put16(d, 1);       // selected sheets
    put16(d, 0x0258);  // tab bar width ratio
    record(out, rtWindow1, d);
  }
  record16(out, rtBackup, 0);
  record16(out, rtHideObj, 0);
  record16(out, rtDateMode, 0);
  record16(out, rtPrecision, 1);
  record16(out, rtRefreshAll, 0);
  record16(out, rtBookBool, 0);
  // Fonts 0 to 3 are the normal font (index 4 does not exist); 5 is the bold one.
  for (int i = 0; i < 4; ++i) record(out, rtFont, font(false));
  record(out, rtFont, font(true));
  for (int f = 0; f < formats.size(); ++f) {
    QByteArray d;
    put16(d, quint16(kFirstFormat + f));
    put16(d, quint16(formats[f].size()));
    put8(d, 0);  // one byte a character
    d.append(formats[f].toLatin1());
    record(out, rtFormat, d);
  }
  for (int i = 0; i < 15; ++i) record(out, rtXF, xf(0, true, i == 0 ? 0x0000 : 0xF400));
  record(out, rtXF, xf(0, false, 0x0000));
  record(out, rtXF, xf(5, false, 0x0800));
  for (int f = 0; f < formats.size(); ++f) record(out, rtXF, xf(0, false, 0x0400, quint16(kFirstFormat + f)));
  {
    QByteArray d;
    put16(d, 0x8000);  // built-in style "Normal" on format 0
    put8(d, 0);
    put8(d, 0xFF);
    record(out, rtStyle, d);
  }
  record16(out, rtUsesElfs, 0);
  for (int s = 0; s < names.size(); ++s) {
    QByteArray d;
    put32(d, 0);
    put8(d, 0);  // visible
    put8(d, 0);  // worksheet
    d.append(shortString(names[s]));
    offsetAt.push_back(int(out.size()) + 4);
    record(out, rtBoundSheet, d);
  }
  {
    QByteArray d;
    put16(d, 1);
    put16(d, 1);
    record(out, rtCountry, d);
  }
  TSstWriter(out, sst.total, sst.strings);
  record(out, rtEOF);
  return out;
}

qint64 sectorsOf(qint64 bytes) { return (bytes + kSector - 1) / kSector; }

// The compound document's header: FAT sector count, directory sector, DIFAT.
QByteArray cfbHeader(quint32 fatSectors, quint32 dirSector, quint32 firstFat, quint32 difatSectors,
                     quint32 firstDifat) {
  constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE;
  QByteArray out;
  out.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
  out.append(QByteArray(16, '\0'));
  put16(out, 0x003E);
  put16(out, 0x0003);
  put16(out, 0xFFFE);
  put16(out, 9);  // 512-byte sectors
  put16(out, 6);  // 64-byte mini sectors
  out.append(QByteArray(6, '\0'));
  put32(out, 0);  // directory sectors (always 0 in version 3)
  put32(out, fatSectors);
  put32(out, dirSector);
  put32(out, 0);
  put32(out, 4096);  // mini stream cut-off
  put32(out, kEnd);  // no mini FAT
  put32(out, 0);
  put32(out, difatSectors ? firstDifat : kEnd);
  put32(out, difatSectors);
  for (quint32 i = 0; i < 109; ++i) put32(out, i < fatSectors ? firstFat + i : kFree);
  return out;
}

}  // namespace

QString TXlsWriter::safeSheetName(const QString& name) {
  QString s;
  for (QChar c : name)
    s += QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20 ? QChar('_') : c;
  s = s.trimmed();
  while (s.startsWith('\'')) s.remove(0, 1);
  if (s.isEmpty()) s = QStringLiteral("Sheet1");
  return s.left(31);
}

int TXlsWriter::sheetCount(int rows) { return std::max(1, (rows + kDataRowsPerSheet - 1) / kDataRowsPerSheet); }

QStringList TXlsWriter::sheetNames(int rows, const QString& sheetName) {
  const QString base = safeSheetName(sheetName);
  QStringList names{base};
  for (int s = 1; s < sheetCount(rows); ++s) {
    const QString suffix = QStringLiteral(" (%1)").arg(s + 1);
    names << base.left(31 - int(suffix.size())) + suffix;
  }
  return names;
}

QString TXlsWriter::splitNotice(int rows, const QString& sheetName) {
  if (sheetCount(rows) < 2) return {};
  auto n = [](qint64 v) {
    QString t = QString::number(v);
    for (qsizetype i = t.size() - 3; i > 0; i -= 3) t.insert(i, u',');
    return t;
  };
  QString text = QStringLiteral("The grid has %1 rows; an Excel 97-2003 sheet holds %2 rows below its caption row.\r\n"
                                "The rows will be split over %3 sheets, each starting with the caption row:\r\n")
                     .arg(n(rows), n(kDataRowsPerSheet))
                     .arg(sheetCount(rows));
  const QStringList names = sheetNames(rows, sheetName);
  for (int s = 0; s < names.size(); ++s) {
    const qint64 first = qint64(s) * kDataRowsPerSheet + 1;
    const qint64 last = std::min<qint64>(rows, first + kDataRowsPerSheet - 1);
    text += QStringLiteral("\r\n\"%1\": rows %2 to %3").arg(names[s], n(first), n(last));
  }
  return text + QStringLiteral("\r\n\r\nExport?");
}

bool TXlsWriter::write(const QString& path, const TExportSource& source, const QString& sheetName, QString* error,
                       const TExportProgress& progress) {
  if (error) error->clear();
  if (source.columnCount() > kMaxColumns) {
    if (error)
      *error = QStringLiteral("The grid has %1 columns; an Excel 97-2003 workbook holds at most %2.")
                   .arg(source.columnCount())
                   .arg(kMaxColumns);
    return false;
  }
  const int columns = std::min(source.columnCount(), kMaxColumns);
  const int rows = source.rowCount();
  const QStringList names = sheetNames(rows, sheetName);

  TAtomicFile file(path);
  auto failed = [&] {
    if (!file.finish() && error) *error = file.errorText();
    else if (error) *error = QStringLiteral("Can't write the file \"%1\"").arg(path);
    file.cancel();
    return false;
  };
  if (!file.open()) {
    if (error) *error = file.errorText();
    return false;
  }
  QIODevice& device = file.device();

  // The file: the compound document's header (written last), the sheets' records as the rows
  // come, then the workbook globals (the shared strings are complete only now), the directory
  // and the sector tables. The stream's sector chain starts with the globals' sectors and goes
  // on with the sheets', so nothing written is copied again; the globals are padded to whole
  // sectors (readers go to each sheet by its offset).
  if (device.write(QByteArray(kSector, '\0')) != kSector) return failed();
  // Each typed column's number format, and the cell format that uses it.
  std::vector<TColumnPlan> plans;
  QStringList formats;
  for (int c = 0; c < columns; ++c) {
    TColumnPlan p = planOf(source.columnType(c));
    if (!p.format.isEmpty()) {
      if (!formats.contains(p.format)) formats << p.format;
      p.xf = quint16(kFirstNumberXF + formats.indexOf(p.format));
    }
    plans.push_back(p);
  }
  TSink sink(device);
  TSharedStrings sst(columns);
  std::vector<qint64> sheetStart;
  bool stopped = false;
  if (!writeSheets(sink, source, plans, int(names.size()), sst, sheetStart, progress, &stopped)) {
    if (!stopped) return failed();
    file.cancel();  // stopped by the user: no file
    return false;
  }
  const qint64 sheetBytes = sink.pos();

  std::vector<int> offsetAt;
  QByteArray globalsBytes = globals(names, offsetAt, sst, formats);
  const qint64 globalsPadded = sectorsOf(globalsBytes.size()) * kSector;
  for (size_t s = 0; s < offsetAt.size(); ++s) set32(globalsBytes, offsetAt[s], quint32(globalsPadded + sheetStart[s]));
  globalsBytes.append(QByteArray(int(globalsPadded - globalsBytes.size()), '\0'));

  // Streams shorter than 4096 bytes would belong in the mini stream: the workbook is padded
  // instead (the reader stops at the last EOF record).
  const qint64 streamSize = std::max<qint64>(globalsPadded + sheetBytes, 4096);
  const quint32 sheetSectors = quint32(sectorsOf(streamSize - globalsPadded));
  const quint32 globalSectors = quint32(globalsPadded / kSector);
  QByteArray& out = sink.buffer();
  out.append(QByteArray(int(qint64(sheetSectors) * kSector - sheetBytes), '\0'));
  out.append(globalsBytes);
  globalsBytes = QByteArray();

  constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC,
                    kNoStream = 0xFFFFFFFF;
  const quint32 dataSectors = sheetSectors + globalSectors;
  quint32 fatSectors = 0, difatSectors = 0;
  for (;;) {
    const quint32 totalSectors = dataSectors + 1 + fatSectors + difatSectors;
    const quint32 f = (totalSectors + 127) / 128;
    const quint32 d = f > 109 ? (f - 109 + 126) / 127 : 0;
    if (f == fatSectors && d == difatSectors) break;
    fatSectors = f;
    difatSectors = d;
  }
  const quint32 firstGlobal = sheetSectors;
  const quint32 dirSector = dataSectors;
  const quint32 firstFat = dirSector + 1;
  const quint32 firstDifat = firstFat + fatSectors;

  // Directory: the root entry and the one stream.
  auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    const qsizetype at = out.size();
    const QString n = name.left(31);
    putChars(out, n.constData(), int(n.size()));
    out.append(QByteArray(64 - int(out.size() - at), '\0'));
    put16(out, n.isEmpty() ? 0 : quint16((n.size() + 1) * 2));
    put8(out, type);
    put8(out, 1);  // black
    put32(out, kNoStream);
    put32(out, kNoStream);
    put32(out, child);
    out.append(QByteArray(16 + 4 + 8 + 8, '\0'));  // class id, state bits, times
    put32(out, start);
    put32(out, size);
    put32(out, 0);
  };
  entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
  entry(QStringLiteral("Workbook"), 2, kNoStream, firstGlobal, quint32(streamSize));
  entry(QString(), 0, kNoStream, 0, 0);
  entry(QString(), 0, kNoStream, 0, 0);

  // The sector table: the globals' chain, then the sheets'.
  for (quint32 i = 0; i < fatSectors * 128; ++i) {
    quint32 v = kFree;
    if (i < sheetSectors) v = i + 1 < sheetSectors ? i + 1 : kEnd;
    else if (i < dataSectors) v = i + 1 < dataSectors ? i + 1 : 0;
    else if (i == dirSector) v = kEnd;
    else if (i < firstDifat) v = kFatSect;
    else if (i < firstDifat + difatSectors) v = kDifSect;
    put32(out, v);
    if (!sink.flushIfFull()) return failed();
  }
  for (quint32 k = 0; k < difatSectors; ++k) {
    for (quint32 j = 0; j < 127; ++j) {
      const quint32 fatIndex = 109 + k * 127 + j;
      put32(out, fatIndex < fatSectors ? firstFat + fatIndex : kFree);
    }
    put32(out, k + 1 < difatSectors ? firstDifat + k + 1 : kEnd);
  }
  if (!sink.flush()) return failed();
  if (!device.seek(0) || device.write(cfbHeader(fatSectors, dirSector, firstFat, difatSectors, firstDifat)) != kSector)
    return failed();
  if (!file.commit()) {
    if (error) *error = file.errorText();
    return false;
  }
  return true;
}
