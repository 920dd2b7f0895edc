#pragma once

#include <QString>

class TMyQuery;

// The rows a report prints, read in place from where they already are: the renderer asks for
// the cells of the rows on the page it paints and copies nothing.
class TReportData {
public:
  virtual ~TReportData() = default;
  virtual int columnCount() const = 0;
  virtual QString columnName(int column) const = 0;
  virtual int rowCount() const = 0;
  virtual QString cellText(int row, int column) const = 0;  // "" for NULL
};

// The rows of an open query (its stored result), read in place.
class TQueryReportData : public TReportData {
public:
  explicit TQueryReportData(const TMyQuery& query) : query_(query) {}
  int columnCount() const override;
  QString columnName(int column) const override;
  int rowCount() const override;
  QString cellText(int row, int column) const override;

private:
  const TMyQuery& query_;
};
