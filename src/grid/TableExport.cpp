/*
 * Writes the rows of a TExportSource as HTML, XML, tab-separated text or CSV through TOut, one
 * reused 1 MiB buffer; Excel is handed to TXlsWriter. Each cell writer first asks the source for
 * the cell's stored UTF-8 bytes. When those bytes are pure ASCII it copies or escapes them
 * directly, giving the same output as the QString escapers; otherwise it falls back to text().
 * Writers ask the progress callback every kProgressRows rows and stop when it says no.
 * ExportToFile writes through TAtomicFile and commits only a finished export.
 */
#include "grid/TableExport.h"

#include "app/AtomicFile.h"
#include "grid/XlsWriter.h"

#include <QSet>

#include <cstring>
#include <memory>

namespace {

// Buffered UTF-8 output to a device: bytes are copied into one fixed buffer, written out
// whenever it is full.
class TOut {
public:
  // The buffer is allocated once; the destructor flushes, so all output reaches the device when
  // the writer function's TOut goes out of scope, before ExportToFile commits.
  explicit TOut(QIODevice& device) : device_(device), buffer_(new char[kBufferBytes]) {}
  ~TOut() { flush(); }
  void put(const char* s, qsizetype n) {
    // A chunk that does not fit flushes the buffer first; one larger than the whole buffer is then
    // written straight to the device, keeping byte order.
    if (n > kBufferBytes - used_) {
      flush();
      if (n > kBufferBytes) {
        device_.write(s, n);
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, s, size_t(n));
    used_ += n;
  }
  void put(QByteArrayView b) { put(b.data(), b.size()); }
  TOut& operator<<(const QString& s) {
    put(s.toUtf8());
    return *this;
  }
  TOut& operator<<(const QByteArray& s) {
    put(s);
    return *this;
  }
  template <size_t N>
  TOut& operator<<(const char (&s)[N]) {  // a literal
    // N - 1 leaves out the literal's terminating NUL.
    put(s, qsizetype(N - 1));
    return *this;
  }
  TOut& operator<<(char c) {
    if (used_ == kBufferBytes) flush();
    buffer_[size_t(used_++)] = c;
    return *this;
  }
  void flush() {
    if (used_) device_.write(buffer_.get(), used_);
    used_ = 0;
  }

private:
  // 1,048,576 bytes.
  static constexpr qsizetype kBufferBytes = 1 << 20;
  QIODevice& device_;
  std::unique_ptr<char[]> buffer_;
  qsizetype used_ = 0;
};

// A character that XML 1.0 (and HTML) cannot carry, even escaped.
bool unrepresentable(const QString& s, int i) {
  // Flags controls other than tab, LF and CR, the noncharacters U+FFFE and U+FFFF, and unpaired
  // surrogates; each half of a valid pair passes because it checks its neighbour.
  const char16_t c = s[i].unicode();
  if (c < 0x20) return c != '\t' && c != '\n' && c != '\r';
  if (c == 0xFFFE || c == 0xFFFF) return true;
  if (QChar::isHighSurrogate(c)) return i + 1 >= s.size() || !QChar::isLowSurrogate(s[i + 1].unicode());
  if (QChar::isLowSurrogate(c)) return i == 0 || !QChar::isHighSurrogate(s[i - 1].unicode());
  return false;
}

// Escapes markup; inAttribute also keeps tabs and line breaks through character references.
QString escapeMarkup(const QString& s, bool inAttribute) {
  // Unrepresentable characters become U+FFFD. CR is always a reference so parsers do not normalise
  // it away; in attributes tab and LF are too, since attribute normalisation would turn them into
  // spaces.
  QString r;
  r.reserve(s.size() + 8);
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (unrepresentable(s, i)) {
      r += QChar(0xFFFD);
      continue;
    }
    switch (c.unicode()) {
      case '&': r += QLatin1String("&amp;"); break;
      case '<': r += QLatin1String("&lt;"); break;
      case '>': r += QLatin1String("&gt;"); break;
      case '"': r += QLatin1String("&quot;"); break;
      case '\'': r += QLatin1String("&#39;"); break;
      case '\r': r += QLatin1String("&#13;"); break;
      case '\n': r += inAttribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
      case '\t': r += inAttribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
      default: r += c;
    }
  }
  return r;
}

// Rows between progress calls.
constexpr int kProgressRows = 2048;

// The classes of bytes the byte paths below tell apart.
enum : unsigned char { kPlain = 0, kSpecial = 1, kNotAscii = 2 };
// A constexpr class table per output format; scan ORs the classes of all bytes, so kPlain means no
// byte needs care, and the kNotAscii bit means the text path must be used.
struct TByteClasses {
  unsigned char of[256] = {};
  // special: the ASCII bytes that need care; every byte from 0x80 up is kNotAscii.
  constexpr explicit TByteClasses(const char* special, bool controls) {
    for (int c = 0x80; c < 0x100; ++c) of[c] = kNotAscii;
    for (const char* p = special; *p; ++p) of[static_cast<unsigned char>(*p)] = kSpecial;
    if (controls)
      for (int c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n') of[c] = kSpecial;
  }
  unsigned char scan(QByteArrayView b) const {
    unsigned char seen = 0;
    for (const char ch : b) seen |= of[static_cast<unsigned char>(ch)];
    return seen;
  }
};
// Markup also marks controls other than tab and LF, matching what unrepresentable replaces.
constexpr TByteClasses kMarkupBytes("&<>\"'\r", true);
// A quote matters for text only at the start, which putTextCell checks separately.
constexpr TByteClasses kTextBytes("\t\n\r", false);
constexpr TByteClasses kCsvBytes(",\"\n\r", false);

// The bytes in double quotes, inner double quotes doubled.
void putQuoted(TOut& o, QByteArrayView b) {
  // Used by both text and CSV, whose quoting doubles inner quotes the same way.
  o << '"';
  for (const char ch : b) {
    if (ch == '"') o << '"';
    o << ch;
  }
  o << '"';
}

// A cell's text as markup, from its bytes when the source has them and they are ASCII (the
// same result as escapeMarkup on its text, without making the text).
void putMarkupCell(TOut& out, const TExportSource& source, int row, int column) {
  QByteArrayView b;
  if (source.textUtf8(row, column, &b)) {
    // Non-ASCII bytes fall back to escapeMarkup on the text, which handles multi-byte characters.
    const unsigned char seen = kMarkupBytes.scan(b);
    if (seen == kPlain) {
      out.put(b);
      return;
    }
    if (!(seen & kNotAscii)) {
      TOut& o = out;
      for (const char ch : b) {
        switch (ch) {
          case '&': o << "&amp;"; break;
          case '<': o << "&lt;"; break;
          case '>': o << "&gt;"; break;
          case '"': o << "&quot;"; break;
          case '\'': o << "&#39;"; break;
          case '\r': o << "&#13;"; break;
          default:
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n') o << "\xEF\xBF\xBD";  // U+FFFD
            else o << ch;
        }
      }
      return;
    }
  }
  out << escapeMarkup(source.text(row, column), false);
}

// Asks progress after every kProgressRows rows; false: stop.
bool goOn(const TExportProgress& progress, int rowsDone) {
  // With no callback it always goes on; otherwise it asks only at multiples of 2048, for example
  // after rows 2048 and 4096.
  return !progress || rowsDone % kProgressRows != 0 || progress(rowsDone);
}

QString textValue(const QString& s) {
  // Quoted only for tab, line breaks or a leading quote: say "hi" stays as it is, and "x" becomes
  // """x""".
  const bool quote = s.contains('\t') || s.contains('\n') || s.contains('\r') || s.startsWith('"');
  if (!quote) return s;
  QString q = s;
  q.replace(QLatin1String("\""), QLatin1String("\"\""));
  return '"' + q + '"';
}

// textValue from the cell's bytes when the source has them and they are ASCII.
void putTextCell(TOut& out, const TExportSource& source, int row, int column) {
  QByteArrayView b;
  if (source.textUtf8(row, column, &b)) {
    const unsigned char seen = kTextBytes.scan(b);
    if (!(seen & kNotAscii)) {
      // Any tab, LF or CR, or a leading quote, makes the bytes quoted, as textValue would.
      if (seen == kPlain && !b.startsWith('"')) out.put(b);
      else putQuoted(out, b);
      return;
    }
  }
  out << textValue(source.text(row, column));
}

}  // namespace

TExportDialogSetup ExportDialogSetup(TExportFormat format) {
  // The filter strings separate the label from the pattern with '|'; a value outside the enum
  // gives an empty setup.
  switch (format) {
    case TExportFormat::Excel:
      return {QStringLiteral("Export table to MS Excel"), QStringLiteral("xls"), QStringLiteral("MSExcel (xls)|*.xls")};
    case TExportFormat::Html:
      return {QStringLiteral("Export table to HTML"), QStringLiteral("html"), QStringLiteral("HTML (html)|*.html")};
    case TExportFormat::Xml:
      return {QStringLiteral("Export table to XML"), QStringLiteral("xml"), QStringLiteral("XML (xml)|*.xml")};
    case TExportFormat::Text:
      return {QStringLiteral("Export table to Text file"), QStringLiteral("txt"), QStringLiteral("Text (txt)|*.txt")};
    case TExportFormat::Csv:
      return {QStringLiteral("Export table to CSV file"), QStringLiteral("csv"), QStringLiteral("CSV (csv)|*.csv")};
  }
  return {};
}

void WriteHtml(QIODevice& device, const TExportSource& source, const QString& title, const TExportProgress& progress) {
  TOut out(device);
  // Title and captions always go through escapeMarkup; only cells take the byte path.
  out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << escapeMarkup(title, false)
      << "</title>\n<style>\n"
         "table { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\n"
         "th, td { border: 1px solid #a0a0a0; padding: 2px 6px; text-align: left; vertical-align: top; "
         "white-space: pre-wrap; }\n"
         "th { background: #e8e8e8; }\n"
         "</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>";
  for (int c = 0; c < source.columnCount(); ++c) out << "<th>" << escapeMarkup(source.caption(c), false) << "</th>";
  out << "</tr>\n</thead>\n<tbody>\n";
  for (int r = 0; r < source.rowCount(); ++r) {
    out << "<tr>";
    for (int c = 0; c < source.columnCount(); ++c) {
      out << "<td>";
      putMarkupCell(out, source, r, c);
      out << "</td>";
    }
    out << "</tr>\n";
    // Stopping returns without the closing tags; ExportToFile then discards the file.
    if (!goOn(progress, r + 1)) return;
  }
  out << "</tbody>\n</table>\n</body>\n</html>\n";
}

QStringList XmlElementNames(const QStringList& captions) {
  QStringList names;
  QSet<QString> used;
  for (const QString& caption : captions) {
    QString n;
    for (QChar c : caption) {
      const bool ascii = c.unicode() < 0x80;
      // ASCII keeps letters, digits, '_', '-' and '.'; other characters keep letters and digits;
      // anything else becomes '_'.
      const bool ok = ascii ? (c.isLetterOrNumber() || c == '_' || c == '-' || c == '.')
                            : (c.isLetterOrNumber() && !c.isSurrogate());
      n += ok ? c : QChar('_');
    }
    if (n.isEmpty()) n = QStringLiteral("column");
    // Names that start with a digit, '-', '.', or "xml" in any case get a leading '_', so "2nd
    // value" becomes "_2nd_value".
    if (n[0].isDigit() || n[0] == '-' || n[0] == '.' || n.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
      n.prepend('_');
    QString unique = n;
    // Names are compared case-insensitively: "Name" then "name" give "Name" and "name_2".
    for (int k = 2; used.contains(unique.toLower()); ++k) unique = n + '_' + QString::number(k);
    used.insert(unique.toLower());
    names << unique;
  }
  return names;
}

void WriteXml(QIODevice& device, const TExportSource& source, const QString& tableName,
              const TExportProgress& progress) {
  TOut out(device);
  QStringList captions;
  for (int c = 0; c < source.columnCount(); ++c) captions << source.caption(c);
  const QStringList elements = XmlElementNames(captions);
  // The table name goes into an attribute; element names need no escaping since they are built
  // only from the allowed characters.
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<table name=\"" << escapeMarkup(tableName, true) << "\">\n";
  out << "  <columns>\n";
  for (int c = 0; c < captions.size(); ++c)
    out << "    <column name=\"" << escapeMarkup(captions[c], true) << "\" element=\"" << elements[c] << "\"/>\n";
  out << "  </columns>\n";
  // Each column's tags are encoded once instead of per row.
  std::vector<QByteArray> open, close;
  for (const QString& e : elements) {
    open.push_back("    <" + e.toUtf8() + '>');
    close.push_back("</" + e.toUtf8() + ">\n");
  }
  for (int r = 0; r < source.rowCount(); ++r) {
    out << "  <row>\n";
    for (int c = 0; c < captions.size(); ++c) {
      out << open[size_t(c)];
      putMarkupCell(out, source, r, c);
      out << close[size_t(c)];
    }
    out << "  </row>\n";
    if (!goOn(progress, r + 1)) return;
  }
  out << "</table>\n";
}

void WriteText(QIODevice& device, const TExportSource& source, const TExportProgress& progress) {
  TOut out(device);
  QString line;
  for (int c = 0; c < source.columnCount(); ++c) {
    if (c) line += '\t';
    line += textValue(source.caption(c));
  }
  // The caption line takes the QString path; rows use the byte path where they can.
  out << line << "\r\n";
  for (int r = 0; r < source.rowCount(); ++r) {
    for (int c = 0; c < source.columnCount(); ++c) {
      if (c) out << '\t';
      putTextCell(out, source, r, c);
    }
    out << "\r\n";
    if (!goOn(progress, r + 1)) return;
  }
}

namespace {

QString csvField(const QString& s) {
  // Quoted only when a comma, quote or line break is present; inner quotes are doubled.
  if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
  QString quoted = s;
  quoted.replace(u'"', QLatin1String("\"\""));
  return u'"' + quoted + u'"';
}

// csvField from the cell's bytes when the source has them and they are ASCII.
void putCsvCell(TOut& out, const TExportSource& source, int row, int column) {
  QByteArrayView b;
  if (source.textUtf8(row, column, &b)) {
    const unsigned char seen = kCsvBytes.scan(b);
    if (!(seen & kNotAscii)) {
      // Plain ASCII bytes are copied as they are; a comma, quote or line break makes them quoted,
      // as csvField would.
      if (seen == kPlain) out.put(b);
      else putQuoted(out, b);
      return;
    }
  }
  out << csvField(source.text(row, column));
}

}  // namespace

void WriteCsv(QIODevice& device, const TExportSource& source, const TExportProgress& progress) {
  TOut out(device);
  const int columns = source.columnCount();
  for (int c = 0; c < columns; ++c) {
    if (c) out << ',';
    // Captions are always quoted as text, since the source gives no bytes for them.
    out << csvField(source.caption(c));
  }
  out << "\r\n";
  for (int r = 0; r < source.rowCount(); ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c) out << ',';
      putCsvCell(out, source, r, c);
    }
    out << "\r\n";
    if (!goOn(progress, r + 1)) return;
  }
}

bool ExportToFile(TExportFormat format, const QString& path, const TExportSource& source,
                  const QString& title, QString* error, const TExportProgress& progress) {
  if (error) error->clear();
  // Excel bypasses TAtomicFile; TXlsWriter reports its own errors.
  if (format == TExportFormat::Excel) return TXlsWriter::write(path, source, title, error, progress);
  bool stopped = false;
  TExportProgress watch;
  if (progress)
    watch = [&](int rowsDone) {
      stopped = !progress(rowsDone);
      return !stopped;
    };
  TAtomicFile f(path);
  if (f.open()) {
    switch (format) {
      case TExportFormat::Html: WriteHtml(f.device(), source, title, watch); break;
      case TExportFormat::Xml: WriteXml(f.device(), source, title, watch); break;
      case TExportFormat::Text: WriteText(f.device(), source, watch); break;
      case TExportFormat::Csv: WriteCsv(f.device(), source, watch); break;
      case TExportFormat::Excel: break;
    }
    if (stopped) return false;  // the file is thrown away with f
    if (f.commit()) return true;
  }
  // Reached when the file cannot be opened or committed; the message comes from TAtomicFile.
  if (error) *error = f.errorText();
  return false;
}
