/*
 * Scanning helpers over a QString that return the index just past a quoted text or a comment
 * starting at a given index. They read only from i forward and are shared by the splitter and
 * other callers.
 */
#include "db/SqlLexer.h"

namespace SqlLexer {

qsizetype skipQuoted(const QString& s, qsizetype i, bool* closed) {
  if (closed) *closed = true;
  const QChar quote = s[i];
  const bool backslash = quote != u'`';
  const qsizetype n = s.size();
  ++i;
  while (i < n) {
    const QChar c = s[i];
    if (backslash && c == u'\\') {
      // An escape skips two characters; a backslash as the last character steps past the end, the
      // loop ends and n is returned as unclosed.
      i += 2;
    } else if (c == quote) {
      // Example: in 'it''s' the doubled quote is passed over and the scan ends after the final
      // quote.
      if (i + 1 < n && s[i + 1] == quote) i += 2;  // doubled quote
      else return i + 1;
    } else {
      ++i;
    }
  }
  if (closed) *closed = false;
  return n;
}

qsizetype commentEnd(const QString& s, qsizetype i) {
  const qsizetype n = s.size();
  const QChar c = s[i];
  auto lineEnd = [&](qsizetype from) {
    while (from < n && s[from] != u'\n' && s[from] != u'\r') ++from;
    return from;
  };
  if (c == u'#') return lineEnd(i + 1);
  if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
    // "--" starts a comment only when a blank, a control character or the end follows.
    if (i + 2 >= n || s[i + 2].isSpace() || s[i + 2].unicode() < 32) return lineEnd(i + 2);
    return -1;
  }
  if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
    if (i + 2 < n && (s[i + 2] == u'!' || s[i + 2] == u'+')) return -1;
    if (i + 3 < n && s[i + 2] == u'M' && s[i + 3] == u'!') return -1;
    const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
    return close < 0 ? n : close + 2;
  }
  return -1;
}

}  // namespace SqlLexer
