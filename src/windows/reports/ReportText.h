#pragma once
// The placeholders of report texts. "[name]" takes the value of the row's column of that name
// (matched case-insensitively; NULL prints empty), and these the system's values:
//   [Page]   the page number          [Pages]  the number of pages
//   [Date]   today, short format      [Time]   the time, long format
//   [Report] the report's name
// In the data band a column of exactly one of those names wins over the system's value; a
// placeholder naming neither prints empty. A text is split into its pieces once and then
// expanded for every row without parsing it again.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TReportData;

namespace Reports {

struct TTextContext {
  const TReportData* data = nullptr;
  int row = -1;  // -1: no row (title, header and footer bands)
  int page = 1;  // from 1
  int pages = 1;
  QString date, time, reportName;
};

class TCompiledText {
public:
  TCompiledText() = default;
  // columns: the data's column names, in order; inDataBand: columns win over system names.
  TCompiledText(const QString& text, const QStringList& columns, bool inDataBand);
  QString expand(const TTextContext& c) const;
  bool isPlain() const { return pieces_.size() <= 1 && (pieces_.isEmpty() || pieces_[0].kind == Literal); }

private:
  enum Kind { Literal, Column, Page, Pages, Date, Time, Report, Nothing };
  struct Piece {
    Kind kind;
    QString text;
    int column = -1;
  };
  QList<Piece> pieces_;
};

// The placeholders of a text that name no column and none of the system's values (the designer
// marks them).
QStringList UnknownPlaceholders(const QString& text, const QStringList& columns);

// "[Date]" and "[Time]" as printed for a moment.
QString ReportDateText(const QDateTime& when);
QString ReportTimeText(const QDateTime& when);

}  // namespace Reports
