#pragma once
// Tab-separated text files: records of values, read as spreadsheets and the data window's Text
// export write them.
//
// A record is a line (ended by CR, LF or CR LF); its values are cut at every tab. A value that
// begins (after blanks) with a double quote runs to its closing quote before a tab or the line
// end, tabs and line breaks inside included, a doubled quote standing for one. Any other value
// is trimmed of blanks and control characters and, if it then begins and ends with a double
// quote, loses those two and has its doubled quotes made single.
//
// The file is UTF-8 (a byte order mark dropped) or UTF-16 with a byte order mark (the
// "Unicode text" of spreadsheets); anything else is refused, naming the line of the first bad
// byte.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

class QIODevice;

struct TTabRecord {
  QStringList values;
  qint64 firstLine = 0;  // the lines (from 1) the record spans
  qint64 lastLine = 0;
  bool blank() const { return values.size() == 1 && values.first().isEmpty(); }
};

// A file that cannot be read as text: the line of the first bad byte and the reason.
struct TTabFileError {
  qint64 line = 0;
  QString reason;
};

// Cuts one record from text at pos. atEnd: the text holds the rest of the file. Returns false
// when the record may go on beyond the text (read more and call again from the same pos);
// otherwise fills values, breaks (line breaks inside quoted values) and moves pos past the
// record's line end.
bool CutTabRecord(const QString& text, qsizetype& pos, bool atEnd, QStringList& values, int& breaks);

// Every record of a whole text.
QList<TTabRecord> SplitTabText(const QString& text);

// Records of a file, read in chunks.
class TTabFile {
public:
  explicit TTabFile(QIODevice& in, qsizetype chunkSize = 1 << 20);
  // The next record; false at the end. Throws TTabFileError.
  bool next(TTabRecord& record);
  // Bytes of the file read so far.
  qint64 position() const { return bytesRead_; }

private:
  bool readMore();

  QIODevice& in_;
  qsizetype chunk_;
  enum class TEncoding { Unknown, Utf8, Utf16 } encoding_ = TEncoding::Unknown;
  QStringDecoder utf16_;
  QByteArray pending_;       // UTF-8 bytes of a character split by a chunk boundary
  QString text_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  qint64 bytesRead_ = 0;
  qint64 line_ = 1;          // line of text_[pos_]
  qint64 decodedLines_ = 0;  // line breaks in the text decoded so far (for encoding errors)
  std::optional<TTabFileError> error_;  // met while decoding; thrown once the text before it is used
};

// The first record of a file (the "Columns in a file:" list); nothing for an empty file (also
// one of blank lines only). Throws TTabFileError.
std::optional<TTabRecord> FirstTabRecord(QIODevice& in);
