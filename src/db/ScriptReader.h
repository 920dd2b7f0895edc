#pragma once
// TScriptReader: the statements of an SQL script file, read in chunks and handed out as the
// bytes they are (dump files hold text in the file's own encoding and raw binary strings, which
// must reach the server untouched). Memory stays bounded by the largest statement.
//
// The statements are cut by the same rules as TScriptSplitter (ScriptSplitter.h): the
// separator (";" at first) outside quotes, backticks and comments; "delimiter" lines; comments
// before a statement dropped, comments inside one kept; "/*!" and "/*M!" text kept; statements
// trimmed, empty ones dropped. Two things only a file has: a UTF-8 byte order mark at its start
// is skipped, and so is a first line "/*M!999999\- enable the sandbox mode */" that newer
// mariadb-dump versions write for their own client.
//
//   QFile f(path); f.open(QIODevice::ReadOnly);
//   TScriptReader r(f);
//   QByteArray statement; qint64 line;
//   while (r.next(statement, &line)) run(statement);
#include <QByteArray>

class QIODevice;

class TScriptReader {
public:
  explicit TScriptReader(QIODevice& in, qsizetype chunkSize = 1 << 20);

  // The next statement and the number (from 1) of the line it begins on; false at the end.
  // Throws EMyError when the file cannot be read or a "delimiter" line has no separator.
  bool next(QByteArray& statement, qint64* line = nullptr);
  // Bytes of the file consumed so far (for progress).
  qint64 position() const { return dropped_ + pos_; }
  QByteArray delimiter() const { return delimiter_; }

private:
  bool more();                       // reads a chunk; false at the end of the file
  bool have(qsizetype n);            // n bytes available from pos_ (reading as needed)
  void skipBlanksAndComments();
  bool skipComment();                // a comment starts at pos_: skipped, true
  void skipQuoted();                 // a quote starts at pos_
  bool atLineStart() const;
  bool readDelimiterCommand();
  void skipSandboxLine();
  void countLinesTo(qsizetype index);

  QIODevice& in_;
  qsizetype chunk_;
  QByteArray buf_;
  qsizetype pos_ = 0;       // scan position in buf_
  qsizetype keep_ = 0;      // bytes before this index may be dropped
  qint64 dropped_ = 0;      // file bytes dropped from the front of buf_
  bool eof_ = false;
  bool started_ = false;
  bool lineStartBeforeBuf_ = true;  // what atLineStart sees before the buffer's first byte
  qsizetype lineIndex_ = 0;         // lines counted up to this index of buf_
  qint64 line_ = 1;                 // line number at lineIndex_
  QByteArray delimiter_ = QByteArrayLiteral(";");
};
