/*
 * Finds where parameter tags or names stand in a report's SQL, checks and escapes each entered
 * value for its place, and splits the result into statements. Regions and PlaceOf classify a
 * position as plain, quoted, backticked or commented, using the access layer's lexer.
 * TSubstitution records claims per parameter row against the unchanged text and builds the final
 * text only once all values are set. AskParams drives the dialogs; PrepareQuery and RunAfter send
 * the statements on a connection.
 */
#include "windows/reports/ReportSql.h"

#include "app/Format.h"
#include "app/MemTable.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/ScriptSplitter.h"
#include "db/SqlLexer.h"
#include "db/SqlQuote.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace ReportSql {

namespace {

struct TRegion {
  qsizetype start, end;  // [start, end)
  qsizetype innerEnd;    // where the content ends (before a closing quote)
  TPlace place;
};

// The quoted texts and comments of a text, left to right, as the access layer's lexer reads
// them.
QList<TRegion> Regions(const QString& s) {
  QList<TRegion> out;
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
      bool closed = true;
      const qsizetype end = SqlLexer::skipQuoted(s, i, &closed);
      const TPlace place = c == u'\'' ? TPlace::SingleQuoted : c == u'"' ? TPlace::DoubleQuoted : TPlace::Backticks;
      // innerEnd is one before end only when the closing quote was found: 'ab' at 0 gives start 0,
      // end 4 and innerEnd 3.
      out.append({i, end, closed ? end - 1 : end, place});
      i = end;
      continue;
    }
    const qsizetype end = SqlLexer::commentEnd(s, i);
    if (end >= 0) {
      out.append({i, end, end, TPlace::Comment});
      i = end;
      continue;
    }
    ++i;
  }
  return out;
}

TPlace PlaceOf(const QList<TRegion>& regions, qsizetype start, qsizetype size) {
  for (const TRegion& r : regions) {
    // Regions come in text order, so once one starts after the place, no later one can hold it.
    if (r.start > start) break;
    if (start < r.end) {
      // A place that takes in the region's opening or closing character is not inside it.
      const bool inside = r.place == TPlace::Comment ? start + size <= r.end : start > r.start && start + size <= r.innerEnd;
      return inside ? r.place : TPlace::Plain;
    }
  }
  return TPlace::Plain;
}

bool IsPlainValue(const QString& value) {
  // Built once. An ITEM is either a signed number with an optional fraction and exponent, or a
  // word of letters, digits, _ and $ with dots between its parts. So "12", "-1.5e3", "db.tbl", "1,
  // 2 ,x" and an empty value pass, while "1 OR 2" and "a-b" do not.
  static const QRegularExpression allowed(
      QStringLiteral("^ *(?:"
                     "\\d{4}-\\d{2}-\\d{2}(?: \\d{2}:\\d{2}:\\d{2})?"  // a date
                     "|(?:ITEM)(?: *, *(?:ITEM))*"                    // numbers and names
                     ")? *$")
          .replace(QStringLiteral("ITEM"),
                   QStringLiteral("[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?|[\\w$]+(?:\\.[\\w$]+)*")),
      QRegularExpression::UseUnicodePropertiesOption);
  return allowed.match(value).hasMatch();
}

// Each quote becomes two: Doubled("it's", '\'') gives "it''s".
QString Doubled(QString value, QChar quote) { return value.replace(quote, QString(2, quote)); }

}  // namespace

QList<TOccurrence> FindOccurrences(const QString& text, const QString& target) {
  QList<TOccurrence> out;
  if (target.isEmpty()) return out;
  const QList<TRegion> regions = Regions(text);
  // The search resumes after the end of each match, so matches never overlap: "aaa" searched for
  // "aa" gives only 0.
  for (qsizetype at = text.indexOf(target); at >= 0; at = text.indexOf(target, at + target.size()))
    out.append({at, PlaceOf(regions, at, target.size())});
  return out;
}

bool IsNumber(const QString& value) {
  static const QRegularExpression number(QStringLiteral("^ *[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)? *$"));
  return number.match(value).hasMatch();
}

std::optional<QString> ValueFor(TPlace place, const QString& value, bool noBackslashEscapes) {
  switch (place) {
    case TPlace::SingleQuoted:
    case TPlace::DoubleQuoted: {
      // A doubled quote means one quote in either mode; a backslash is an escape only while
      // the mode has backslash escapes.
      QString v = value;
      if (!noBackslashEscapes) v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
      return Doubled(v, place == TPlace::SingleQuoted ? u'\'' : u'"');
    }
    case TPlace::Backticks: return Doubled(value, u'`');
    case TPlace::Comment:
      if (value.contains(u'\n') || value.contains(u'\r') || value.contains(QLatin1String("*/"))) return std::nullopt;
      return value;
    case TPlace::Plain: break;
  }
  if (!IsPlainValue(value)) return std::nullopt;
  return value;
}

QString TargetIn(const QString& text, const QString& name, const QString& beginTag, const QString& endTag) {
  const QString tag = beginTag + name + endTag;
  // The tag is tried first. With the default tags and the name cust, a text holding <P>cust<\P>
  // returns the tag, and one holding only cust returns cust.
  if (!tag.isEmpty() && text.contains(tag)) return tag;
  if (!name.isEmpty() && text.contains(name)) return name;
  return {};
}

int TSubstitution::claim(int parameter, const QString& target) {
  int claimed = 0;
  for (const TOccurrence& o : FindOccurrences(text_, target)) {
    const qsizetype end = o.start + target.size();
    // A place that overlaps any earlier claim is skipped. If row 0 claimed <P>cust<\P> at 10..21,
    // row 1 named cust finds cust at 13, which overlaps, so that place is not claimed.
    const bool taken = std::any_of(claims_.begin(), claims_.end(), [&](const TClaim& c) {
      return o.start < c.start + c.size && c.start < end;
    });
    if (taken) continue;
    claims_.append({o.start, target.size(), o.place, parameter});
    ++claimed;
  }
  return claimed;
}

bool TSubstitution::accepts(int parameter, const QString& value, bool noBackslashEscapes) const {
  // Each claimed place of the parameter is tried with ValueFor; a parameter with no claims accepts
  // any value.
  for (const TClaim& c : claims_)
    if (c.parameter == parameter && !ValueFor(c.place, value, noBackslashEscapes)) return false;
  return true;
}

QString TSubstitution::result(bool noBackslashEscapes) const {
  // Claims are stored per parameter, so they are sorted by position first. Since claims never
  // overlap, copying the text between them in order rebuilds it with every claim replaced.
  QList<TClaim> sorted = claims_;
  std::sort(sorted.begin(), sorted.end(), [](const TClaim& a, const TClaim& b) { return a.start < b.start; });
  QString out;
  qsizetype from = 0;
  for (const TClaim& c : sorted) {
    out += QStringView(text_).mid(from, c.start - from);
    out += ValueFor(c.place, values_.value(c.parameter), noBackslashEscapes).value_or(QString());
    from = c.start + c.size;
  }
  out += QStringView(text_).mid(from);
  return out;
}

std::optional<TAskedSql> AskParams(const QString& sql, const QString& after, const TMemTable* params,
                                   const QString& beginTag, const QString& endTag, bool noBackslashEscapes) {
  TSubstitution main(sql), post(after);
  const int rows = params ? params->rowCount() : 0;
  for (int r = 0; r < rows; ++r) {
    const QString name = params->text(r, QStringLiteral("Name"));
    const QString type = params->text(r, QStringLiteral("Type"));
    const QString input = params->text(r, QStringLiteral("InputText"));
    const QString defaultValue = params->text(r, QStringLiteral("DefaultValue"));
    int places = 0;
    // The row number is the parameter's id. Rows claim in table order, so an earlier row keeps a
    // place that a later row's target overlaps.
    if (const QString t = TargetIn(sql, name, beginTag, endTag); !t.isEmpty()) places += main.claim(r, t);
    if (const QString t = TargetIn(after, name, beginTag, endTag); !t.isEmpty()) places += post.claim(r, t);
    if (places == 0) continue;
    // A dialog without a caption of its own is captioned with the parameter's name.
    const QString caption = input.isEmpty() ? name : input;

    QString value;
    if (type == QLatin1String("Date")) {
      // The default is read in the system's short date format, then as ISO (YYYY-MM-DD); if
      // neither parses, today's date is proposed.
      QDate proposed = QLocale::system().toDate(defaultValue, QLocale::ShortFormat);
      if (!proposed.isValid()) proposed = QDate::fromString(defaultValue, Qt::ISODate);
      if (!proposed.isValid()) proposed = QDate::currentDate();
      TDateInputRequest request;
      request.caption = caption;
      request.value = proposed;
      const TDateInputResult answer = prompter().inputDate(request);
      if (!answer.accepted) return std::nullopt;
      value = DateTimeToText(answer.value, QTime());
    } else {
      // "Text", "Number", and any other type, which is asked as Text.
      QString proposed = defaultValue;
      for (;;) {
        TTextInputRequest request;
        request.caption = caption;
        request.value = proposed;
        const TTextInputResult answer = prompter().inputText(request);
        if (!answer.accepted) return std::nullopt;
        value = answer.value;
        proposed = value;
        // The number check comes first and covers every place, quoted ones too: "12a" for a Number
        // parameter is refused even inside '...'.
        if (type == QLatin1String("Number") && !IsNumber(value)) {
          ShowError(QStringLiteral("The value of the parameter \"%1\" must be a number!").arg(name));
          continue;
        }
        if (!main.accepts(r, value, noBackslashEscapes) || !post.accepts(r, value, noBackslashEscapes)) {
          ShowError(QStringLiteral("The value of the parameter \"%1\" can't stand where the parameter is written "
                                   "in the SQL!\r\n\r\nOutside quotes a value must be a number, a name, a list of "
                                   "these separated by commas, or a date (YYYY-MM-DD); put the parameter in quotes "
                                   "for any other text.")
                        .arg(name));
          continue;
        }
        break;
      }
    }
    main.setValue(r, value);
    post.setValue(r, value);
  }
  return TAskedSql{main.result(noBackslashEscapes), post.result(noBackslashEscapes)};
}

QString DropCommentLines(const QString& s) {
  QString out;
  out.reserve(s.size());
  qsizetype i = 0;
  bool lineStart = true;
  while (i < s.size()) {
    if (lineStart) {
      lineStart = false;
      // Only the very first character of a line is looked at, so " # x" with a leading blank is
      // kept. A dropped line's text is skipped, but its line break is still copied below.
      if (s[i] == u'#' || QStringView(s).mid(i, 2) == QLatin1String("//")) {
        while (i < s.size() && s[i] != u'\n' && s[i] != u'\r') ++i;
        continue;
      }
    }
    const QChar c = s[i];
    if (c == u'\r' || c == u'\n') {
      out += c;
      ++i;
      // CR LF counts as one line break, so the next line start comes after both characters.
      if (c == u'\r' && i < s.size() && s[i] == u'\n') out += s[i++];
      lineStart = true;
      continue;
    }
    qsizetype end = -1;
    // Quoted texts and comments are copied whole. A "#" or "//" at a line start inside a
    // multi-line string or block comment is therefore kept.
    if (c == u'\'' || c == u'"' || c == u'`') end = SqlLexer::skipQuoted(s, i);
    else end = SqlLexer::commentEnd(s, i);
    if (end < 0) end = i + 1;
    out += QStringView(s).mid(i, end - i);
    i = end;
  }
  return out;
}

QStringList Statements(const QString& text) { return SplitScript(DropCommentLines(text)); }

bool IsQueryStatement(const QString& statement) {
  qsizetype i = 0;
  while (i < statement.size() && statement.at(i).unicode() <= u' ') ++i;
  const QStringView rest = QStringView(statement).mid(i);
  for (const char* word : {"SELECT", "SHOW", "DESCRIBE", "CHECK", "EXPLAIN"})
    if (rest.startsWith(QLatin1StringView(word), Qt::CaseInsensitive)) return true;
  return false;
}

QString PrepareQuery(const QString& text, TMyConnection& conn, const QString& database) {
  const QStringList statements = Statements(text);
  const auto query = std::find_if(statements.begin(), statements.end(), IsQueryStatement);
  if (query == statements.end()) return {};
  // "use" goes first so the earlier statements run in the report's database. When no query is
  // found, nothing at all is sent.
  conn.ExecSQL(QStringLiteral("use ") + QuoteName(database));
  for (auto it = statements.begin(); it != query; ++it) conn.ExecSQL(*it);
  return *query;
}

void RunAfter(const QString& text, TMyConnection& conn) {
  // Statements are sent in order; when one throws, the later ones are not sent.
  for (const QString& statement : Statements(text)) conn.ExecSQL(statement);
}

}  // namespace ReportSql
