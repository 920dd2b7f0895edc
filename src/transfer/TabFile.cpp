/*
 * Reads tab-separated records from a device in chunks. TTabFile detects UTF-8 or UTF-16 from a
 * byte order mark, taking UTF-8 when there is none, and decodes each chunk onto a buffer of unread
 * text. An encoding error is stored with its line and thrown on the next read, once the text
 * before the bad byte has been handed out. CutTabRecord cuts one record from the buffer and
 * returns false when the record might go on past what has been read, so next reads more and tries
 * again. Quoted values may hold tabs, line breaks and doubled quotes, and each record carries its
 * first and last line.
 */
#include "transfer/TabFile.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>

namespace {

// Blanks and control characters around a value (everything up to the space).
bool isTrim(QChar c) { return c.unicode() <= 32; }
bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }
// Blanks allowed between a value's closing quote and its tab or line end.
bool isPad(QChar c) { return isTrim(c) && c != u'\t' && !isLineEnd(c); }

// A value without a leading quote: trimmed; "..." loses its quotes, "" inside become ".
QString PlainValue(QStringView piece) {
  // The value ' "a""b" ' trims to "a""b" and comes out as a"b. A lone " of length 1 stays as it
  // is.
  qsizetype b = 0, e = piece.size();
  while (b < e && isTrim(piece[b])) ++b;
  while (e > b && isTrim(piece[e - 1])) --e;
  QString v = piece.mid(b, e - b).toString();
  if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) {
    v = v.mid(1, v.size() - 2);
    v.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  return v;
}

// \r\n counts once, and a lone \r or \n counts once each, so "a\r\nb\rc\n" gives 3.
int LineBreaks(QStringView s) {
  int n = 0;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i] == u'\n' || (s[i] == u'\r' && (i + 1 >= s.size() || s[i + 1] != u'\n'))) ++n;
  return n;
}

// Index of the first byte that is not valid UTF-8, or -1. A character cut off by the end of the
// bytes is left for the next chunk: *tail tells its length.
qsizetype FirstBadUtf8(const QByteArray& bytes, qsizetype* tail) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  *tail = 0;
  qsizetype i = 0;
  // Lead bytes C2–DF start two-byte sequences, E0–EF three and F0–F4 four. Any other non-ASCII
  // lead is bad at once. Narrowing the second byte's range after E0, ED, F0 and F4 refuses
  // overlong forms, surrogates and values above U+10FFFF.
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    for (int k = 1; k < len; ++k) {
      // Bytes ending in E2 82 give tail 2 and return -1; readMore carries those two bytes in
      // pending_.
      if (i + k >= n) {
        *tail = n - i;
        return -1;
      }
      const unsigned char cc = s[i + k];
      const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (cc < l || cc > h) return i;
    }
    i += len;
  }
  return -1;
}

const QString kBadEncoding =
    QStringLiteral("the file is neither UTF-8 nor UTF-16 with a byte order mark");

}  // namespace

// When the text might still change the record (atEnd false), it returns false and leaves pos
// unchanged; with atEnd true the end of the text ends the record. values is cleared first, and
// breaks counts the line breaks inside quoted values.
bool CutTabRecord(const QString& text, qsizetype& pos, bool atEnd, QStringList& values, int& breaks) {
  const qsizetype n = text.size();
  values.clear();
  breaks = 0;
  qsizetype i = pos;
  for (;;) {
    // One value from i.
    qsizetype j = i;
    while (j < n && isPad(text[j])) ++j;
    bool done = false;
    if (j < n && text[j] == u'"') {
      QString value;
      qsizetype k = j + 1;
      for (;;) {
        const qsizetype q = text.indexOf(u'"', k);
        if (q < 0) {
          if (!atEnd) return false;
          // A quote never closed at the end of the text makes the value plain, read from i.
          break;  // never closed: a plain value after all
        }
        // A quote at the very end of the chunk may be the first of a doubled pair, so reading
        // waits for more.
        if (q + 1 >= n && !atEnd) return false;
        if (q + 1 < n && text[q + 1] == u'"') {
          value += QStringView(text).mid(k, q - k);
          value += u'"';
          k = q + 2;
          continue;
        }
        qsizetype m = q + 1;
        while (m < n && isPad(text[m])) ++m;
        if (m >= n && !atEnd) return false;
        if (m >= n || text[m] == u'\t' || isLineEnd(text[m])) {
          value += QStringView(text).mid(k, q - k);
          breaks += LineBreaks(value);
          values << value;
          i = m;
          done = true;
          break;
        }
        // '"a"b"' followed by a tab gives the value a"b, because the middle quote is followed by b
        // and not by a tab or a line end.
        value += QStringView(text).mid(k, q + 1 - k);  // a lone quote inside is text
        k = q + 1;
      }
    }
    if (!done) {
      qsizetype e = i;
      while (e < n && text[e] != u'\t' && !isLineEnd(text[e])) ++e;
      if (e >= n && !atEnd) return false;
      values << PlainValue(QStringView(text).mid(i, e - i));
      i = e;
    }
    if (i < n && text[i] == u'\t') {
      ++i;
      continue;
    }
    // The line end (none at the end of the text).
    if (i < n && text[i] == u'\r') {
      // A \r at the end of the chunk waits, because a \n may follow in the next chunk.
      if (i + 1 >= n && !atEnd) return false;
      ++i;
      if (i < n && text[i] == u'\n') ++i;
    } else if (i < n && text[i] == u'\n') {
      ++i;
    }
    pos = i;
    return true;
  }
}

QList<TTabRecord> SplitTabText(const QString& text) {
  // The whole text goes through the same TTabFile path as a file, over an in-memory buffer.
  QByteArray bytes = text.toUtf8();
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  TTabFile f(b);
  QList<TTabRecord> out;
  TTabRecord r;
  while (f.next(r)) out << r;
  return out;
}

TTabFile::TTabFile(QIODevice& in, qsizetype chunkSize) : in_(in), chunk_(std::max<qsizetype>(chunkSize, 4)) {}

bool TTabFile::readMore() {
  // A stored encoding error is thrown here, after the text before it has been read.
  if (error_) throw *error_;
  if (eof_) return false;
  QByteArray bytes = in_.read(chunk_);
  bytesRead_ += bytes.size();
  if (bytes.isEmpty()) {
    eof_ = true;
    // Bytes of a UTF-8 character still cut off at the end of the file are an encoding error.
    if (!pending_.isEmpty()) throw TTabFileError{decodedLines_ + 1, kBadEncoding};
    if (encoding_ == TEncoding::Utf16 && utf16_.hasError()) throw TTabFileError{decodedLines_ + 1, kBadEncoding};
    return false;
  }
  if (encoding_ == TEncoding::Unknown) {
    // The first read is topped up to 3 bytes, so even a tiny chunk sees a whole byte order mark.
    while (bytes.size() < 3 && !in_.atEnd()) {
      const QByteArray more = in_.read(3 - bytes.size());
      if (more.isEmpty()) break;
      bytesRead_ += more.size();
      bytes += more;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
      bytes.remove(0, 3);
      encoding_ = TEncoding::Utf8;
    } else if (bytes.startsWith("\xFF\xFE")) {
      bytes.remove(0, 2);
      encoding_ = TEncoding::Utf16;
      utf16_ = QStringDecoder(QStringDecoder::Utf16LE);
    } else if (bytes.startsWith("\xFE\xFF")) {
      bytes.remove(0, 2);
      encoding_ = TEncoding::Utf16;
      utf16_ = QStringDecoder(QStringDecoder::Utf16BE);
    } else {
      encoding_ = TEncoding::Utf8;
    }
  }
  QString decoded;
  if (encoding_ == TEncoding::Utf16) {
    decoded = utf16_.decode(bytes);
    if (utf16_.hasError()) {
      const qsizetype bad = std::max<qsizetype>(decoded.indexOf(QChar(QChar::ReplacementCharacter)), 0);
      // The line is the decoded lines so far, plus the '\n's before the bad character, plus 1:
      // with 10 lines so far and two before it, that gives 13. With no replacement character
      // found, bad is 0.
      error_ = TTabFileError{decodedLines_ + 1 + QStringView(decoded).left(bad).count(u'\n'), kBadEncoding};
      decoded.truncate(bad);  // the text before the bad byte still reads
    }
  } else {
    // Bytes held back from the previous chunk come first.
    bytes.prepend(pending_);
    qsizetype tail = 0;
    const qsizetype bad = FirstBadUtf8(bytes, &tail);
    if (bad >= 0) {
      error_ = TTabFileError{decodedLines_ + 1 + bytes.left(bad).count('\n'), kBadEncoding};
      bytes.truncate(bad);  // the text before the bad byte still reads
      tail = 0;
    }
    // A cut-off character waits in pending_ for the next chunk.
    pending_ = bytes.right(tail);
    bytes.chop(tail);
    decoded = QString::fromUtf8(bytes);
  }
  decodedLines_ += decoded.count(u'\n');
  // The text already consumed is dropped before the new text is appended, so the buffer starts at
  // the first unread record.
  text_.remove(0, pos_);
  pos_ = 0;
  text_ += decoded;
  return true;
}

bool TTabFile::next(TTabRecord& record) {
  for (;;) {
    qsizetype p = pos_;
    int breaks = 0;
    // At the end of the file, an empty buffer ends the records; otherwise a cut is tried, and a
    // failed cut reads more.
    if (p < text_.size() || eof_) {
      if (p >= text_.size()) return false;
      if (CutTabRecord(text_, p, eof_, record.values, breaks)) {
        record.firstLine = line_;
        record.lastLine = line_ + breaks;
        line_ += breaks + 1;
        pos_ = p;
        return true;
      }
    }
    if (!readMore() && !eof_) return false;
  }
}

std::optional<TTabRecord> FirstTabRecord(QIODevice& in) {
  // It reads in 64 KiB chunks. A blank first record is still returned when a non-blank record
  // follows; a file of blank records only gives nullopt.
  TTabFile f(in, 64 * 1024);
  TTabRecord r;
  if (!f.next(r)) return std::nullopt;
  if (!r.blank()) return r;
  // Blank lines first: empty only when nothing else follows.
  TTabRecord other;
  while (f.next(other))
    if (!other.blank()) return r;
  return std::nullopt;
}
