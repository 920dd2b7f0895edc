/*
 * Cuts a QString into statements, one per call of next(). Each call skips blanks and comments,
 * reads a "delimiter" line if one stands at a line start, then scans with the SqlLexer helpers so
 * quoted texts and comments are passed over whole until the separator. pos_ is the one cursor all
 * methods share. start_ and end_ record where the statement returned last lies, and SplitScript
 * simply drains a splitter into a list.
 */
#include "db/ScriptSplitter.h"

#include "db/MyError.h"
#include "db/SqlLexer.h"

using namespace SqlLexer;

void TScriptSplitter::skipBlanksAndComments() {
  const qsizetype n = s_.size();
  while (pos_ < n) {
    if (s_[pos_].isSpace()) {
      ++pos_;
      continue;
    }
    const qsizetype end = commentEnd(s_, pos_);
    if (end < 0) return;
    pos_ = end;
  }
}

bool TScriptSplitter::atLineStart() const {
  // Only spaces and tabs are walked back over; index -1 counts as a line start, so "delimiter" on
  // the first line is seen.
  qsizetype k = pos_ - 1;
  while (k >= 0 && (s_[k] == u' ' || s_[k] == u'\t')) --k;
  return k < 0 || s_[k] == u'\n' || s_[k] == u'\r';
}

// At a line start: "delimiter <separator>" sets the separator and consumes the line.
bool TScriptSplitter::readDelimiterCommand() {
  static const QLatin1String kWord("delimiter");
  const qsizetype n = s_.size();
  if (QStringView(s_).mid(pos_, kWord.size()).compare(kWord, Qt::CaseInsensitive) != 0) return false;
  qsizetype i = pos_ + kWord.size();
  // "delimiter" at the very end of the text passes this check, then throws below because no
  // separator follows.
  if (i < n && !s_[i].isSpace()) return false;  // a longer word ("delimiters")
  while (i < n && (s_[i] == u' ' || s_[i] == u'\t')) ++i;
  qsizetype end = i;
  while (end < n && !s_[end].isSpace()) ++end;
  if (end == i) throw EMyError(QStringLiteral("DELIMITER must be followed by a separator"));
  // The separator is the whole run of non-blank characters, e.g. "delimiter $$ x" sets "$$".
  delimiter_ = s_.mid(i, end - i);
  while (end < n && s_[end] != u'\n') ++end;  // the rest of the line belongs to the command
  pos_ = end;
  return true;
}

bool TScriptSplitter::next(QString& statement) {
  const qsizetype n = s_.size();
  for (;;) {
    skipBlanksAndComments();
    if (pos_ >= n) return false;
    // continue restarts the loop so blanks after the command are skipped and a further "delimiter"
    // line is also read.
    if (atLineStart() && readDelimiterCommand()) continue;

    const qsizetype start = pos_;
    // With no separator before the end, the last statement runs to the end of the text.
    qsizetype stop = n;
    while (pos_ < n) {
      const QChar c = s_[pos_];
      if (c == u'\'' || c == u'"' || c == u'`') {
        // An unclosed quote returns the text's size, so the rest of the text becomes this
        // statement.
        pos_ = skipQuoted(s_, pos_);
        continue;
      }
      const qsizetype commentStop = commentEnd(s_, pos_);
      if (commentStop >= 0) {
        pos_ = commentStop;
        continue;
      }
      if (c == delimiter_[0] && QStringView(s_).mid(pos_).startsWith(delimiter_)) {
        stop = pos_;
        pos_ += delimiter_.size();
        break;
      }
      ++pos_;
    }
    // A bare separator such as the second ";" of ";;" gives an empty statement, and the outer loop
    // goes on.
    statement = s_.mid(start, stop - start).trimmed();
    if (!statement.isEmpty()) {
      start_ = start;  // blanks and comments before it were skipped
      // start stands on a non-blank character, so trimming only removed trailing blanks and start
      // plus the trimmed size is the true end.
      end_ = start + statement.size();
      return true;
    }
  }
}

QStringList SplitScript(const QString& text) {
  QStringList out;
  TScriptSplitter splitter(text);
  QString statement;
  while (splitter.next(statement)) out << statement;
  return out;
}
