#pragma once
// Where the rows of a report fall: the pages follow from the row count and the fixed band
// heights alone, so the page count ("[Pages]") is known before anything is painted and any page
// can be painted without the ones before it.
//
// Page 1: title, page header, as many data rows as fit, page footer at the bottom margin.
// Further pages: page header, rows, page footer. A report without rows has one page.
#include "windows/reports/ReportTemplate.h"

namespace Reports {

class TReportLayout {
public:
  TReportLayout(const TReportTemplate& tpl, int rowCount);

  int pageCount() const { return pages_; }
  int rowsOnFirstPage() const { return first_; }
  int rowsPerPage() const { return other_; }  // on the pages after the first
  // The first row of a page (from 0) and how many rows it holds.
  int firstRow(int page) const;
  int rowCount(int page) const;
  // Vertical positions on a page, in mm from the page's top edge.
  double titleTop() const;
  double headerTop(int page) const;
  double dataTop(int page) const;
  double footerTop() const;

private:
  const TReportTemplate& tpl_;
  int rows_ = 0;
  int first_ = 1, other_ = 1, pages_ = 1;
};

}  // namespace Reports
