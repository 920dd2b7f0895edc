#pragma once
// Text operations of the SQL editor that need no widget: recognising queries, turning lines
// into program-source string literals and back (Quote, UnQuote, Fix), and searching the text
// downwards and upwards.
#include <QString>
#include <QStringList>

#include <optional>

// A statement is a query when, after leading blanks (spaces, tabs, control characters), it starts case-insensitively with
// "SELECT", "SHOW", "DESCRIBE", "CHECK" or "EXPLAIN".
bool IsQueryStatement(const QString& statement);

// Quote: whether any line already looks quoted (trimmed, it starts with "'" and ends with
// "'+" or "';", that pair standing nowhere earlier in the line). The editor asks "Some lines
// are already quoted! Continue anyway?" only when this holds and confirmations are on.
bool HasQuotedLine(const QStringList& lines);
// Every line whose trimmed text t is not empty becomes "'" + t + " '+"; the last line becomes
// "'" + t + " ';". Lines of blanks stay as they are.
QStringList QuoteLines(const QStringList& lines);
// Every line whose trimmed text starts with "'" and ends with "'+" or "';" loses its first
// character and its last two (the blank before the closing quote stays).
QStringList UnQuoteLines(const QStringList& lines);
// A pasted program-source literal back into SQL, broken into lines ("\n" between them);
// an empty optional when the text holds nothing but blanks and line breaks.
std::optional<QString> FixText(const QString& text);

// A place in the editor text: zero-based line and column (characters).
struct TTextPos {
  int line = 0;
  int column = 0;
  bool operator==(const TTextPos&) const = default;
};

struct TTextMatch {
  TTextPos from;  // first character of the match
  TTextPos to;    // just past the match
};

// The first case-sensitive occurrence of needle that starts at or after `after`; none when
// there is none (or the needle is empty).
std::optional<TTextMatch> FindDownIn(const QStringList& lines, const QString& needle, TTextPos after);
// The last case-sensitive occurrence of needle that ends at or before `before`.
std::optional<TTextMatch> FindUpIn(const QStringList& lines, const QString& needle, TTextPos before);
// Every case-sensitive occurrence of needle, left to right, none overlapping the one before
// (Replace all).
QList<TTextMatch> FindAllIn(const QStringList& lines, const QString& needle);
// The zero-based line a "Go to line" answer names: a whole number from 1 (blanks around it
// allowed), a number past the end meaning the last line; none for anything else.
std::optional<int> GoToLineTarget(const QString& answer, int lineCount);
// The first line shown when a match on `line` is scrolled to three lines below the top.
inline int FirstVisibleLineFor(int line) { return line - 3 < 0 ? 0 : line - 3; }
