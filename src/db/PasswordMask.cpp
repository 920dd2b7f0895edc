/*
 * A single left-to-right scan copies the statement, keeping blanks, comments and backquoted
 * identifiers whole, and writes '***' for a quoted literal when the keyword state marks it as a
 * secret. Words set that state: PASSWORD or OLD_PASSWORD before "(" opens a region whose literals
 * are all masked, PASSWORD or MASTER_PASSWORD arms "=" and the next literal, and IDENTIFIED arms
 * BY, AS, USING and REPLACE. Punctuation updates it too: ";" resets everything and "," disarms
 * "=".
 */
#include "db/PasswordMask.h"

#include "db/SqlLexer.h"

using namespace SqlLexer;

namespace {

bool mayHoldPassword(const QString& sql) {
  return sql.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive) ||
         sql.contains(QLatin1String("IDENTIFIED"), Qt::CaseInsensitive);
}

qsizetype skipBlanks(const QString& s, qsizetype i) {
  while (i < s.size() && s[i].isSpace()) ++i;
  return i;
}

}  // namespace

QString MaskPasswords(const QString& sql, QStringList* secrets) {
  // Cheap pre-check: a text with neither keyword is returned unchanged without scanning.
  if (!mayHoldPassword(sql)) return sql;

  QString out;
  out.reserve(sql.size());
  const qsizetype n = sql.size();
  bool identified = false;  // inside an IDENTIFIED clause: BY/AS/USING introduce a secret
  bool eqArmed = false;     // after PASSWORD / MASTER_PASSWORD: "= literal" is a secret
  bool maskNext = false;    // the next literal is a secret
  bool fnPending = false;   // PASSWORD / OLD_PASSWORD seen, "(" follows
  int fnDepth = 0;          // inside PASSWORD(...): every literal is a secret

  qsizetype i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      out += c;
      ++i;
      continue;
    }
    const qsizetype commentStop = commentEnd(sql, i);
    if (commentStop >= 0) {
      out += QStringView(sql).mid(i, commentStop - i);
      i = commentStop;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      bool closed = true;
      const qsizetype end = skipQuoted(sql, i, &closed);
      if (maskNext || fnDepth > 0) {
        out += QLatin1String("'***'");
        if (secrets) {
          // The inner text without quotes, with end just past the closing quote: for 'abc' this is
          // end - i - 2 = 3. An unclosed literal has no final quote, so only 1 is taken off.
          const QString inner = sql.mid(i + 1, end - i - (closed ? 2 : 1));
          if (!inner.isEmpty()) secrets->append(inner);
        }
        maskNext = false;
      } else {
        out += QStringView(sql).mid(i, end - i);
      }
      i = end;
      continue;
    }
    if (c == u'`') {
      const qsizetype end = skipQuoted(sql, i);
      out += QStringView(sql).mid(i, end - i);
      maskNext = false;
      i = end;
      continue;
    }
    if (isWordChar(c)) {
      qsizetype end = i;
      while (end < n && isWordChar(sql[end])) ++end;
      const QString word = sql.mid(i, end - i).toUpper();
      out += QStringView(sql).mid(i, end - i);
      i = end;
      // Looks past blanks for "(", so PASSWORD ('x') is taken as a function call and not as the
      // PASSWORD = form.
      const bool callFollows = skipBlanks(sql, end) < n && sql[skipBlanks(sql, end)] == u'(';
      if ((word == u"PASSWORD" || word == u"OLD_PASSWORD") && callFollows) {
        fnPending = true;
      } else if (word == u"PASSWORD" || word == u"MASTER_PASSWORD") {
        // IDENTIFIED BY PASSWORD 'hash', SET PASSWORD [FOR u] = '...', MASTER_PASSWORD = '...'
        maskNext = true;
        eqArmed = true;
      } else if (word == u"IDENTIFIED") {
        identified = true;
        maskNext = false;
      } else if ((identified || eqArmed) &&
                 (word == u"BY" || word == u"AS" || word == u"USING" || word == u"REPLACE")) {
        maskNext = true;
      } else {
        // Any other word ends a pending mask, so only the literal directly after the keyword is
        // masked.
        maskNext = false;
      }
      continue;
    }
    // Punctuation.
    out += c;
    ++i;
    if (c == u'(') {
      // Parentheses nested inside PASSWORD(...) are counted, so only the matching ")" leaves the
      // masked region.
      if (fnPending) fnDepth = 1;
      else if (fnDepth > 0) ++fnDepth;
      fnPending = false;
    } else if (c == u')') {
      if (fnDepth > 0) --fnDepth;
    } else if (c == u'=') {
      if (eqArmed) maskNext = true;
    } else if (c == u';') {
      identified = eqArmed = maskNext = fnPending = false;
      fnDepth = 0;
    } else if (c == u',') {
      eqArmed = maskNext = false;
    }
  }
  return out;
}

QString MaskSecrets(const QString& text, const QStringList& secrets) {
  QString out = text;
  for (const QString& s : secrets)
    if (!s.isEmpty()) out.replace(s, QLatin1String("***"));
  return out;
}
