/*
 * Compiles report texts into pieces once and expands them per row. tokens splits a text into
 * literals and bracketed names. The TCompiledText constructor resolves each name to a column
 * index, a system value or Nothing. expand then joins the pieces from a TTextContext without
 * parsing again. UnknownPlaceholders uses the same split and the case-insensitive column lookup.
 */
#include "windows/reports/ReportText.h"

#include "windows/reports/ReportData.h"

#include <QLocale>

namespace Reports {

namespace {

struct TToken {
  bool placeholder;
  QString text;  // the literal, or the name between the brackets
};

// Splits "Page [Page] of [Pages]" into literals and bracketed names. A "[" without a closing
// "]" is literal; of "[a[b]" only "[b]" is a placeholder.
QList<TToken> tokens(const QString& text) {
  QList<TToken> out;
  QString literal;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype open = text.indexOf(u'[', i);
    if (open < 0) break;
    const qsizetype close = text.indexOf(u']', open + 1);
    if (close < 0) break;
    // For "x[a[b]y": open is 1 and close 5, but inner is 3, so "x[a" stays literal, "b" is the
    // name and "y" is left for the end.
    const qsizetype inner = text.lastIndexOf(u'[', close);  // the "[" nearest the "]"
    literal += text.mid(i, inner - i);
    if (!literal.isEmpty()) out.push_back({false, literal});
    literal.clear();
    out.push_back({true, text.mid(inner + 1, close - inner - 1)});
    i = close + 1;
  }
  literal += text.mid(i);
  if (!literal.isEmpty()) out.push_back({false, literal});
  return out;
}

// The result indexes the kinds table in the constructor; 0 means no system name.
int systemKind(const QString& name) {
  if (name == QLatin1String("Page")) return 1;
  if (name == QLatin1String("Pages")) return 2;
  if (name == QLatin1String("Date")) return 3;
  if (name == QLatin1String("Time")) return 4;
  if (name == QLatin1String("Report")) return 5;
  return 0;
}

int findColumn(const QStringList& columns, const QString& name, Qt::CaseSensitivity cs) {
  for (int c = 0; c < columns.size(); ++c)
    if (columns[c].compare(name, cs) == 0) return c;
  return -1;
}

}  // namespace

TCompiledText::TCompiledText(const QString& text, const QStringList& columns, bool inDataBand) {
  for (const TToken& t : tokens(text)) {
    if (!t.placeholder) {
      pieces_.push_back({Literal, t.text});
      continue;
    }
    const int sys = systemKind(t.text);
    int column = -1;
    // System names match exactly and look for a column only in the data band, and then
    // case-sensitively. Other names match a column in any case. So "[Page]" in a header is always
    // the page number, while "[page]" is no system name and only looks for a column.
    if (sys == 0 || inDataBand) column = findColumn(columns, t.text, sys == 0 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (column >= 0) {
      pieces_.push_back({Column, {}, column});
      continue;
    }
    // A name with no column takes kinds[sys]; sys 0 gives Nothing, which prints empty.
    static const Kind kinds[] = {Nothing, Page, Pages, Date, Time, Report};
    pieces_.push_back({kinds[sys], {}});
  }
}

QString TCompiledText::expand(const TTextContext& c) const {
  QString out;
  for (const Piece& p : pieces_) {
    switch (p.kind) {
      case Literal: out += p.text; break;
      case Column:
        // With no data, or with row -1 in the title, header and footer, a column piece prints
        // empty.
        if (c.data && c.row >= 0 && c.row < c.data->rowCount()) out += c.data->cellText(c.row, p.column);
        break;
      case Page: out += QString::number(c.page); break;
      case Pages: out += QString::number(c.pages); break;
      case Date: out += c.date; break;
      case Time: out += c.time; break;
      case Report: out += c.reportName; break;
      case Nothing: break;
    }
  }
  return out;
}

QStringList UnknownPlaceholders(const QString& text, const QStringList& columns) {
  QStringList out;
  for (const TToken& t : tokens(text))
    if (t.placeholder && systemKind(t.text) == 0 && findColumn(columns, t.text, Qt::CaseInsensitive) < 0)
      out << t.text;
  return out;
}

QString ReportDateText(const QDateTime& when) { return QLocale::system().toString(when.date(), QLocale::ShortFormat); }
QString ReportTimeText(const QDateTime& when) { return QLocale::system().toString(when.time(), QLocale::LongFormat); }

}  // namespace Reports
