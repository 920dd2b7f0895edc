/*
 * Classifies a BLOB cell's bytes by checking fixed format signatures first, then scanning for
 * control characters and invalid UTF-8, and maps the result to the page a viewer opens on;
 * HexListing formats the bytes independently of that choice.
 */
#include "windows/data/BlobContent.h"

#include <QStringDecoder>

namespace {

bool StartsWith(const QByteArray& bytes, const char* signature, int length) {
  // The size check comes first, so data shorter than the signature never matches.
  return bytes.size() >= length && bytes.left(length) == QByteArray(signature, length);
}

quint32 LittleEndian32(const QByteArray& bytes, int at) {
  // Assembles four bytes with the lowest first; the caller must make sure at + 3 lies inside the
  // array.
  return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
         quint32(quint8(bytes[at + 3])) << 24;
}

}  // namespace

TImageKind ImageKindOf(const QByteArray& bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) return TImageKind::Png;
  if (StartsWith(bytes, "\xff\xd8\xff", 3)) return TImageKind::Jpeg;
  if (StartsWith(bytes, "GIF87a", 6) || StartsWith(bytes, "GIF89a", 6)) return TImageKind::Gif;
  // "BM" alone starts many a text: the DIB header's size must be one of the known ones.
  if (StartsWith(bytes, "BM", 2) && bytes.size() >= 18) {
    // The header size is read from the four bytes at offsets 14 to 17, and the size check above
    // guarantees they exist.
    const quint32 header = LittleEndian32(bytes, 14);
    if (header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124)
      return TImageKind::Bmp;
  }
  // Reserved 0, type 1 (icon), a count of at least one, and the first 16-byte entry there.
  if (StartsWith(bytes, "\0\0\1\0", 4) && bytes.size() >= 22 && (quint8(bytes[4]) | quint8(bytes[5]) << 8) > 0)
    return TImageKind::Ico;
  return TImageKind::None;
}

QString ImageKindName(TImageKind kind) {
  switch (kind) {
    case TImageKind::Png: return QStringLiteral("PNG");
    case TImageKind::Jpeg: return QStringLiteral("JPEG");
    case TImageKind::Gif: return QStringLiteral("GIF");
    case TImageKind::Bmp: return QStringLiteral("BMP");
    case TImageKind::Ico: return QStringLiteral("ICO");
    case TImageKind::None: break;
  }
  return {};
}

bool LooksBinary(const QByteArray& bytes) {
  for (char c : bytes) {
    const auto u = quint8(c);
    // NUL falls under the below-0x20 test; a single such byte ends the scan before any decoding.
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return true;
    if (u == 0x7f) return true;
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);  // converted only when taken as a QString
  Q_UNUSED(text);
  // The decoded text is discarded and only hasError counts, so an empty array is not binary and
  // opens on the Memo page.
  return utf8.hasError();
}

TBlobPage OpeningPage(const QByteArray& bytes) {
  if (ImageKindOf(bytes) != TImageKind::None) return TBlobPage::Image;
  if (LooksBinary(bytes)) return TBlobPage::Hex;
  return TBlobPage::Memo;
}

QString HexListing(const QByteArray& bytes, int maxBytes) {
  QString out;
  // shown is clamped to 0..size: a negative maxBytes lists no lines, and 20 bytes with maxBytes 16
  // give one line followed by "... the first 16 of 20 bytes".
  const int shown = int(std::min<qsizetype>(bytes.size(), std::max(0, maxBytes)));
  out.reserve(shown / 16 * 80 + 80);
  for (int at = 0; at < shown; at += 16) {
    // The offset is written as eight upper-case hex digits, so the second line starts "00000010
    // ".
    out += QStringLiteral("%1  ").arg(at, 8, 16, QLatin1Char('0')).toUpper();
    QString ascii;
    for (int i = 0; i < 16; ++i) {
      if (at + i < shown) {
        const auto u = quint8(bytes[at + i]);
        out += QStringLiteral("%1 ").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        ascii += (u >= 0x20 && u < 0x7f) ? QChar(u) : QChar('.');
      } else {
        // Three spaces stand in for each missing byte of a short last line, keeping the ASCII
        // column aligned.
        out += QStringLiteral("   ");
      }
      // An extra space after the eighth byte splits each line into two groups of eight.
      if (i == 7) out += QLatin1Char(' ');
    }
    out += QLatin1Char(' ') + ascii + QLatin1Char('\n');
  }
  if (shown < bytes.size())
    out += QStringLiteral("... the first %1 of %2 bytes\n").arg(shown).arg(bytes.size());
  return out;
}
