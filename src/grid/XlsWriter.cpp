#include "grid/XlsWriter.h"

#include "app/AtomicFile.h"

#include <QHash>

#include <algorithm>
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
  rtWindow2 = 0x023E, rtBOF = 0x0809, rtPrecision = 0x000E,
};

constexpr int kMaxRecordData = 8224;  // bytes of data in one record, CONTINUE included
constexpr int kCellXF = 15;           // the first cell format after the 15 style formats
constexpr int kHeaderXF = 16;         // cell format with the bold font
constexpr int kDataRowsPerSheet = TXlsWriter::kMaxRowsPerSheet - 1;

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

QByteArray xf(quint16 fontIndex, bool style, quint16 usedAttributes) {
  QByteArray d;
  put16(d, fontIndex);
  put16(d, 0);                          // "General"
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
// every bucket's first string.
class TSstWriter {
public:
  TSstWriter(QByteArray& out, int total, const std::vector<QString>& strings)
      : out_(out), strings_(strings) {
    bucket_ = std::max<int>(8, int((strings.size() + 127) / 128));
    open(rtSST);
    put32(out_, quint32(total));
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
    const QString& s = strings_[size_t(i)];
    // The string's header and its first character stay in one record.
    if (room() < 3 + (s.isEmpty() ? 0 : 2)) {
      close();
      open(rtContinue);
    }
    if (i % bucket_ == 0)
      index_.push_back({quint32(out_.size()), quint16(int(out_.size()) - start_)});
    put16(out_, quint16(s.size()));
    put8(out_, 1);  // UTF-16 characters
    int done = 0;
    while (done < s.size()) {
      int fit = room() / 2;
      if (fit == 0) {
        close();
        open(rtContinue);
        put8(out_, 1);  // the rest of the string, UTF-16 again
        fit = room() / 2;
      }
      const int n = std::min<int>(fit, int(s.size()) - done);
      putChars(out_, s.constData() + done, n);
      done += n;
    }
  }

  QByteArray& out_;
  const std::vector<QString>& strings_;
  int bucket_ = 8;
  int start_ = 0;
  std::vector<std::pair<quint32, quint16>> index_;
};

QString cellText(const TExportSource& source, int row, int column) {
  QString t = source.text(row, column);
  if (t.size() > TXlsWriter::kMaxCellChars) t.truncate(TXlsWriter::kMaxCellChars);
  return t;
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

QByteArray TXlsWriter::workbookStream(const TExportSource& source, const QString& sheetName) {
  const int columns = std::min(source.columnCount(), kMaxColumns);
  const int rows = source.rowCount();
  const int sheets = std::max(1, (rows + kDataRowsPerSheet - 1) / kDataRowsPerSheet);

  // The shared strings: every distinct text once, in order of first use.
  std::vector<QString> strings;
  QHash<QString, quint32> ids;
  int total = 0;
  auto note = [&](const QString& t) {
    if (t.isEmpty()) return;
    ++total;
    if (!ids.contains(t)) {
      ids.insert(t, quint32(strings.size()));
      strings.push_back(t);
    }
  };
  for (int s = 0; s < sheets; ++s) {
    for (int c = 0; c < columns; ++c) note(source.caption(c).left(kMaxCellChars));
  }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) note(cellText(source, r, c));

  QByteArray out;
  // Workbook globals.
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
    for (int s = 0; s < sheets; ++s) put16(d, quint16(s + 1));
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
  for (int i = 0; i < 15; ++i) record(out, rtXF, xf(0, true, i == 0 ? 0x0000 : 0xF400));
  record(out, rtXF, xf(0, false, 0x0000));
  record(out, rtXF, xf(5, false, 0x0800));
  {
    QByteArray d;
    put16(d, 0x8000);  // built-in style "Normal" on format 0
    put8(d, 0);
    put8(d, 0xFF);
    record(out, rtStyle, d);
  }
  record16(out, rtUsesElfs, 0);
  std::vector<int> sheetOffsetAt;
  const QString base = safeSheetName(sheetName);
  for (int s = 0; s < sheets; ++s) {
    QString name = base;
    if (s > 0) {
      const QString suffix = QStringLiteral(" (%1)").arg(s + 1);
      name = base.left(31 - int(suffix.size())) + suffix;
    }
    QByteArray d;
    put32(d, 0);  // offset of the sheet's BOF, set below
    put8(d, 0);   // visible
    put8(d, 0);   // worksheet
    d.append(shortString(name));
    sheetOffsetAt.push_back(int(out.size()) + 4);
    record(out, rtBoundSheet, d);
  }
  {
    QByteArray d;
    put16(d, 1);
    put16(d, 1);
    record(out, rtCountry, d);
  }
  TSstWriter sst(out, total, strings);
  record(out, rtEOF);

  // The sheets.
  for (int s = 0; s < sheets; ++s) {
    set32(out, sheetOffsetAt[size_t(s)], quint32(out.size()));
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
    auto cell = [&](int row, int column, const QString& text, quint16 format) {
      if (text.isEmpty()) return;
      QByteArray d;
      put16(d, quint16(row));
      put16(d, quint16(column));
      put16(d, format);
      put32(d, ids.value(text));
      record(out, rtLabelSST, d);
    };
    for (int c = 0; c < columns; ++c) cell(0, c, source.caption(c).left(kMaxCellChars), kHeaderXF);
    for (int r = first; r < last; ++r)
      for (int c = 0; c < columns; ++c) cell(1 + r - first, c, cellText(source, r, c), kCellXF);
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
  return out;
}

QByteArray TXlsWriter::compoundDocument(const QByteArray& streamIn, const QString& streamName) {
  constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                    kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
  // Streams shorter than 4096 bytes would belong in the mini stream; the workbook is padded
  // instead (the reader stops at the last EOF record).
  QByteArray stream = streamIn;
  if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
  const quint32 dataSectors = quint32((stream.size() + 511) / 512);
  stream.append(QByteArray(int(dataSectors * 512 - quint32(stream.size())), '\0'));

  // Sectors: stream, one directory sector, FAT sectors, DIFAT sectors.
  quint32 fatSectors = 0, difatSectors = 0;
  for (;;) {
    const quint32 totalSectors = dataSectors + 1 + fatSectors + difatSectors;
    const quint32 f = (totalSectors + 127) / 128;
    const quint32 d = f > 109 ? (f - 109 + 126) / 127 : 0;
    if (f == fatSectors && d == difatSectors) break;
    fatSectors = f;
    difatSectors = d;
  }
  const quint32 dirSector = dataSectors;
  const quint32 firstFat = dirSector + 1;
  const quint32 firstDifat = firstFat + fatSectors;

  std::vector<quint32> fat(size_t(fatSectors) * 128, kFree);
  for (quint32 i = 0; i < dataSectors; ++i) fat[i] = i + 1 < dataSectors ? i + 1 : kEnd;
  fat[dirSector] = kEnd;
  for (quint32 i = 0; i < fatSectors; ++i) fat[firstFat + i] = kFatSect;
  for (quint32 i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifSect;

  QByteArray out;
  out.reserve(int(512 * (1 + dataSectors + 1 + fatSectors + difatSectors)));
  // Header.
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

  out.append(stream);

  // Directory: the root entry and the one stream.
  auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray e;
    const QString n = name.left(31);
    putChars(e, n.constData(), int(n.size()));
    e.append(QByteArray(64 - e.size(), '\0'));
    put16(e, n.isEmpty() ? 0 : quint16((n.size() + 1) * 2));
    put8(e, type);
    put8(e, 1);  // black
    put32(e, kNoStream);
    put32(e, kNoStream);
    put32(e, child);
    e.append(QByteArray(16 + 4 + 8 + 8, '\0'));  // class id, state bits, times
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    out.append(e);
  };
  entry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
  entry(streamName, 2, kNoStream, 0, quint32(stream.size()));
  entry(QString(), 0, kNoStream, 0, 0);
  entry(QString(), 0, kNoStream, 0, 0);

  for (quint32 v : fat) put32(out, v);
  for (quint32 k = 0; k < difatSectors; ++k) {
    for (quint32 j = 0; j < 127; ++j) {
      const quint32 fatIndex = 109 + k * 127 + j;
      put32(out, fatIndex < fatSectors ? firstFat + fatIndex : kFree);
    }
    put32(out, k + 1 < difatSectors ? firstDifat + k + 1 : kEnd);
  }
  return out;
}

bool TXlsWriter::write(const QString& path, const TExportSource& source, const QString& sheetName,
                       QString* error) {
  if (source.columnCount() > kMaxColumns) {
    if (error)
      *error = QStringLiteral("The grid has %1 columns; an Excel 97-2003 workbook holds at most %2.")
                   .arg(source.columnCount())
                   .arg(kMaxColumns);
    return false;
  }
  const QByteArray doc = compoundDocument(workbookStream(source, sheetName), QStringLiteral("Workbook"));
  return WriteFileAtomically(path, doc, error);
}
