/*
 * Recognises queries by their first word, turns editor lines into quoted literal lines and back,
 * rebuilds SQL from a pasted literal, and searches the text. The searches join the lines with
 * "\n", map a position to an offset with OffsetOf, search case-sensitively, and map each hit back
 * with PosOf, so a needle holding "\n" can match across a line break.
 */
#include "windows/sql/SqlText.h"

namespace {

bool EndsWithPairOnlyOnce(const QString& t, QLatin1StringView pair) {
  // The first occurrence must be the last two characters: "'a'+" has it at 2 == 4-2, while
  // "'a'+'b'+" finds 2, not 6.
  return t.size() >= 2 && t.indexOf(pair) == t.size() - 2;
}

bool LooksQuoted(const QString& t) {
  return t.startsWith(u'\'') && (t.endsWith(QLatin1StringView("'+")) || t.endsWith(QLatin1StringView("';")));
}

// Offsets of the start of every line in the lines joined by "\n".
qsizetype OffsetOf(const QStringList& lines, TTextPos pos) {
  // Each earlier line adds its length plus one for its break, and the column is clamped to the
  // line: lines "ab","cde" with {1,5} give 3 + 3 = 6.
  qsizetype offset = 0;
  const int last = int(lines.size()) - 1;
  for (int i = 0; i < pos.line && i <= last; ++i) offset += lines.at(i).size() + 1;
  // Past the last line, the break counted after the last line is taken off, giving the joined
  // length; an empty list gives 0.
  if (pos.line > last) return offset > 0 ? offset - 1 : 0;  // past the end: the end
  return offset + qMin<qsizetype>(pos.column, lines.at(pos.line).size());
}

TTextPos PosOf(const QStringList& lines, qsizetype offset) {
  int line = 0;
  // An offset equal to a line's length stays on that line: for "ab","cde", offset 2 is {0,2} and
  // offset 3 is {1,0}.
  while (line < lines.size() && offset > lines.at(line).size()) {
    offset -= lines.at(line).size() + 1;
    ++line;
  }
  return {line, int(offset)};
}

}  // namespace

bool IsQueryStatement(const QString& statement) {
  qsizetype i = 0;
  while (i < statement.size() && statement.at(i).unicode() <= u' ') ++i;
  const QStringView rest = QStringView(statement).mid(i);
  // The match is on the prefix alone, not on a whole word.
  for (const char* word : {"SELECT", "SHOW", "DESCRIBE", "CHECK", "EXPLAIN"})
    if (rest.startsWith(QLatin1StringView(word), Qt::CaseInsensitive)) return true;
  return false;
}

bool HasQuotedLine(const QStringList& lines) {
  for (const QString& line : lines) {
    const QString t = line.trimmed();
    if (t.startsWith(u'\'') &&
        (EndsWithPairOnlyOnce(t, QLatin1StringView("'+")) || EndsWithPairOnlyOnce(t, QLatin1StringView("';"))))
      return true;
  }
  return false;
}

QStringList QuoteLines(const QStringList& lines) {
  QStringList out = lines;
  for (int i = 0; i < out.size(); ++i) {
    const QString t = out.at(i).trimmed();
    if (t.isEmpty()) continue;
    const bool last = i == out.size() - 1;
    out[i] = u'\'' + t + (last ? QStringLiteral(" ';") : QStringLiteral(" '+"));
  }
  return out;
}

QStringList UnQuoteLines(const QStringList& lines) {
  QStringList out = lines;
  for (QString& line : out) {
    const QString t = line.trimmed();
    if (!LooksQuoted(t)) continue;
    // "'select 1 '+" becomes "select 1 ", and a bare "'+" becomes empty.
    line = t.size() < 3 ? QString() : t.mid(1, t.size() - 3);
  }
  return out;
}

std::optional<QString> FixText(const QString& text) {
  // Trimmed of blanks and line breaks only.
  qsizetype b = 0, e = text.size();
  auto isTrim = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; };
  while (b < e && isTrim(text.at(b))) ++b;
  while (e > b && isTrim(text.at(e - 1))) --e;
  QString s = text.mid(b, e - b);
  if (s.isEmpty()) return std::nullopt;

  // The quoted form is replaced first, so its quotes are not left behind by the shorter forms.
  for (const char* piece : {"'#$D#$A'", "#$D#$A'", "'#$D#$A"}) s.replace(QLatin1StringView(piece), QStringLiteral("\n"));

  for (const char* word : {"select", "from", "where", "left", "group", "having", "order", "union"}) {
    const QLatin1StringView w(word);
    QString out;
    qsizetype from = 0;
    // Matching is case-sensitive, even inside longer words: "select a from t" becomes "\nselect a
    // \nfrom t".
    for (qsizetype at = s.indexOf(w, 0, Qt::CaseSensitive); at >= 0; at = s.indexOf(w, at + w.size(), Qt::CaseSensitive)) {
      out += QStringView(s).mid(from, at - from);
      out += u'\n';
      from = at;
    }
    out += QStringView(s).mid(from);
    s = out;
  }

  // Runs after the splitting, so "'select 1'" comes back as "\nselect 1".
  if (s.startsWith(u'\'')) s.remove(0, 1);
  if (s.endsWith(u'\'')) s.chop(1);
  return s;
}

std::optional<TTextMatch> FindDownIn(const QStringList& lines, const QString& needle, TTextPos after) {
  if (needle.isEmpty()) return std::nullopt;
  const QString text = lines.join(u'\n');
  const qsizetype at = text.indexOf(needle, OffsetOf(lines, after), Qt::CaseSensitive);
  if (at < 0) return std::nullopt;
  return TTextMatch{PosOf(lines, at), PosOf(lines, at + needle.size())};
}

std::optional<TTextMatch> FindUpIn(const QStringList& lines, const QString& needle, TTextPos before) {
  if (needle.isEmpty()) return std::nullopt;
  const QString text = lines.join(u'\n');
  const qsizetype end = OffsetOf(lines, before);
  // The last start allowed is end minus the needle length, so the match ends at or before
  // `before`: "abab" with {0,4} and "ab" finds {0,2}.
  if (end < needle.size()) return std::nullopt;
  const qsizetype at = text.lastIndexOf(needle, end - needle.size(), Qt::CaseSensitive);
  if (at < 0) return std::nullopt;
  return TTextMatch{PosOf(lines, at), PosOf(lines, at + needle.size())};
}

QList<TTextMatch> FindAllIn(const QStringList& lines, const QString& needle) {
  QList<TTextMatch> out;
  if (needle.isEmpty()) return out;
  const QString text = lines.join(u'\n');
  // Each search resumes past the previous match, so needle "aa" in "aaa" yields one match.
  for (qsizetype at = text.indexOf(needle, 0, Qt::CaseSensitive); at >= 0;
       at = text.indexOf(needle, at + needle.size(), Qt::CaseSensitive))
    out << TTextMatch{PosOf(lines, at), PosOf(lines, at + needle.size())};
  return out;
}

std::optional<int> GoToLineTarget(const QString& answer, int lineCount) {
  bool ok = false;
  const qlonglong number = answer.trimmed().toLongLong(&ok);
  if (!ok || number < 1 || lineCount < 1) return std::nullopt;
  // Numbers past the end are clamped: "999" with 10 lines gives 9, while "0" or "abc" give none.
  return int(qMin<qlonglong>(number, lineCount)) - 1;
}
