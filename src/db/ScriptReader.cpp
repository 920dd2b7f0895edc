/*
 * Reads a SQL script from a device in chunks and hands out one trimmed statement at a time, as
 * bytes, with the line on which it starts. keep_ marks the first byte still needed, and more()
 * drops everything before it once that reaches half the buffer. The drop shifts pos_ and the
 * line-count mark, and remembers whether the cut fell at a line start. Quotes and comments are
 * skipped while looking for the current delimiter, which a "delimiter" command at a line start
 * replaces.
 */
#include "db/ScriptReader.h"

#include "db/MyError.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Bytes that may start a quote, a comment or (with the separator's first byte) end a statement.
bool isSpecial(char c) { return c == '\'' || c == '"' || c == '`' || c == '#' || c == '-' || c == '/'; }

}  // namespace

// A chunk size below 1 is raised to 1 so each read can make progress.
TScriptReader::TScriptReader(QIODevice& in, qsizetype chunkSize) : in_(in), chunk_(std::max<qsizetype>(chunkSize, 1)) {}

void TScriptReader::countLinesTo(qsizetype index) {
  if (index <= lineIndex_) return;
  // Lines are counted lazily and only once per byte; lineIndex_ marks how far line_ has counted.
  line_ += std::count(buf_.constData() + lineIndex_, buf_.constData() + index, '\n');
  lineIndex_ = index;
}

bool TScriptReader::more() {
  if (eof_) return false;
  if (keep_ > 0 && keep_ >= buf_.size() / 2) {
    // Drop what no statement needs any more, remembering what lies just before the cut.
    countLinesTo(keep_);
    // A cut right after a line break, possibly followed by spaces or tabs, still counts as a line
    // start for a delimiter command at the buffer's new first byte.
    qsizetype k = keep_ - 1;
    while (k >= 0 && (buf_[k] == ' ' || buf_[k] == '\t')) --k;
    if (k >= 0) lineStartBeforeBuf_ = buf_[k] == '\n' || buf_[k] == '\r';
    buf_.remove(0, keep_);
    pos_ -= keep_;
    lineIndex_ -= keep_;
    dropped_ += keep_;
    keep_ = 0;
  }
  const qsizetype old = buf_.size();
  buf_.resize(old + chunk_);
  const qint64 n = in_.read(buf_.data() + old, chunk_);
  if (n < 0) {
    buf_.resize(old);
    throw EMyError(QStringLiteral("Can't read the file: ") + in_.errorString());
  }
  buf_.resize(old + n);
  if (n == 0) {
    eof_ = true;
    return false;
  }
  return true;
}

bool TScriptReader::have(qsizetype n) {
  while (buf_.size() - pos_ < n)
    if (!more()) return false;
  return true;
}

bool TScriptReader::skipComment() {
  const char c = buf_[pos_];
  qsizetype off = 0;
  if (c == '#') {
    off = 1;
  } else if (c == '-') {
    if (!have(2) || buf_[pos_ + 1] != '-') return false;
    // "--" starts a comment only when a blank, a control character or the end follows.
    if (have(3) && !isBlank(buf_[pos_ + 2]) && static_cast<unsigned char>(buf_[pos_ + 2]) >= 32) return false;
    off = 2;
  } else if (c == '/') {
    if (!have(2) || buf_[pos_ + 1] != '*') return false;
    if (have(3) && (buf_[pos_ + 2] == '!' || buf_[pos_ + 2] == '+')) return false;
    if (have(4) && buf_[pos_ + 2] == 'M' && buf_[pos_ + 3] == '!') return false;
    pos_ += 2;
    for (;;) {
      const qsizetype close = buf_.indexOf("*/", pos_);
      if (close >= 0) {
        pos_ = close + 2;
        return true;
      }
      pos_ = std::max(pos_, buf_.size() - 1);  // a "*" at the end may begin the close
      if (!more()) {
        pos_ = buf_.size();
        return true;
      }
    }
  } else {
    return false;
  }
  // A line comment: up to (not including) the line break.
  pos_ += off;
  for (;;) {
    const char* d = buf_.constData();
    const qsizetype n = buf_.size();
    while (pos_ < n && d[pos_] != '\n' && d[pos_] != '\r') ++pos_;
    if (pos_ < n || !more()) return true;
  }
}

void TScriptReader::skipQuoted() {
  const char q = buf_[pos_];
  // Backquoted names have no backslash escapes; both kinds take a doubled quote as an escaped
  // quote.
  const bool backslash = q != '`';
  ++pos_;
  for (;;) {
    const char* d = buf_.constData();
    const qsizetype n = buf_.size();
    while (pos_ < n && d[pos_] != q && !(backslash && d[pos_] == '\\')) ++pos_;
    if (pos_ >= n) {
      if (!more()) return;  // not closed: the rest of the file
      continue;
    }
    if (d[pos_] == '\\') {
      // A backslash as the file's last byte ends the literal at the end of the file.
      if (!have(2)) {
        pos_ = buf_.size();
        return;
      }
      pos_ += 2;
      continue;
    }
    if (have(2) && buf_[pos_ + 1] == q) {  // a doubled quote
      pos_ += 2;
      continue;
    }
    ++pos_;
    return;
  }
}

void TScriptReader::skipBlanksAndComments() {
  for (;;) {
    // keep_ follows pos_, so blanks and comments before a statement can be dropped at the next
    // refill.
    keep_ = pos_;
    if (!have(1)) return;
    if (isBlank(buf_[pos_])) {
      ++pos_;
      continue;
    }
    if (!skipComment()) return;
  }
}

bool TScriptReader::atLineStart() const {
  qsizetype k = pos_ - 1;
  while (k >= 0 && (buf_[k] == ' ' || buf_[k] == '\t')) --k;
  if (k < 0) return lineStartBeforeBuf_;
  return buf_[k] == '\n' || buf_[k] == '\r';
}

bool TScriptReader::readDelimiterCommand() {
  static constexpr char kWord[] = "delimiter";
  constexpr qsizetype kLen = sizeof(kWord) - 1;
  if (!have(kLen) || qstrnicmp(buf_.constData() + pos_, kWord, kLen) != 0) return false;
  qsizetype off = kLen;
  if (have(off + 1) && !isBlank(buf_[pos_ + off])) return false;  // a longer word ("delimiters")
  while (have(off + 1) && (buf_[pos_ + off] == ' ' || buf_[pos_ + off] == '\t')) ++off;
  qsizetype end = off;
  while (have(end + 1) && !isBlank(buf_[pos_ + end])) ++end;
  if (end == off) throw EMyError(QStringLiteral("DELIMITER must be followed by a separator"));
  // The separator is every non-blank byte after the word, e.g. "delimiter $$" gives "$$".
  delimiter_ = buf_.mid(pos_ + off, end - off);
  while (have(end + 1) && buf_[pos_ + end] != '\n') ++end;  // the rest of the line belongs to the command
  pos_ += end;
  return true;
}

void TScriptReader::skipSandboxLine() {
  static constexpr char kSandbox[] = "/*M!999999\\-";
  constexpr qsizetype kLen = sizeof(kSandbox) - 1;
  if (!have(kLen) || std::memcmp(buf_.constData() + pos_, kSandbox, kLen) != 0) return;
  while (have(1) && buf_[pos_] != '\n') ++pos_;
}

bool TScriptReader::next(QByteArray& statement, qint64* line) {
  if (!started_) {
    started_ = true;
    // A UTF-8 byte order mark at the start of the file is skipped.
    if (have(3) && std::memcmp(buf_.constData(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
    skipSandboxLine();
  }
  for (;;) {
    skipBlanksAndComments();
    if (!have(1)) {
      keep_ = pos_;
      return false;
    }
    if (atLineStart() && readDelimiterCommand()) continue;

    keep_ = pos_;  // the statement's first byte: kept in the buffer until it is handed out
    countLinesTo(pos_);
    const qint64 firstLine = line_;
    qsizetype stop = -1;
    for (;;) {
      const char* d = buf_.constData();
      const qsizetype n = buf_.size();
      const char first = delimiter_[0];
      while (pos_ < n && !isSpecial(d[pos_]) && d[pos_] != first) ++pos_;
      if (pos_ >= n) {
        if (!more()) break;
        continue;
      }
      const char c = d[pos_];
      if (c == '\'' || c == '"' || c == '`') {
        skipQuoted();
        continue;
      }
      // A "-" or "/" that starts no comment is ordinary text and falls through to the delimiter
      // check.
      if ((c == '#' || c == '-' || c == '/') && skipComment()) continue;
      if (c == first && have(delimiter_.size()) &&
          std::memcmp(buf_.constData() + pos_, delimiter_.constData(), delimiter_.size()) == 0) {
        stop = pos_;
        pos_ += delimiter_.size();
        break;
      }
      ++pos_;
    }
    const qsizetype start = keep_;
    // With no delimiter before the end of the file, the rest of the file is the last statement.
    if (stop < 0) stop = buf_.size();
    statement = buf_.mid(start, stop - start).trimmed();
    keep_ = pos_;
    // An empty statement, e.g. from ";;", is not returned; the loop goes on to the next one.
    if (!statement.isEmpty()) {
      if (line) *line = firstLine;
      return true;
    }
  }
}
