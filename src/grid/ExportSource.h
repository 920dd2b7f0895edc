#pragma once
// What the exporters read: the grid as the user sees it, as column captions and rows of
// displayed texts. The data window hands its model (all rows, filtered or not, as the grid
// lists them) through this interface; tests hand small tables.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Called now and then during an export with the number of rows written so far; returning
// false stops the export.
using TExportProgress = std::function<bool(int rowsDone)>;

class TExportSource {
public:
  virtual ~TExportSource() = default;
  virtual int columnCount() const = 0;
  virtual QString caption(int column) const = 0;
  virtual int rowCount() const = 0;
  virtual QString text(int row, int column) const = 0;
  // Width of the column on screen in pixels (0: unknown); spreadsheets use it for their own
  // column widths.
  virtual int columnWidth(int column) const { return 0; }
};

// A small table held in memory (tests, and exports of short lists).
class TListExportSource : public TExportSource {
public:
  TListExportSource(QStringList captions, std::vector<QStringList> rows)
      : captions_(std::move(captions)), rows_(std::move(rows)) {}
  int columnCount() const override { return int(captions_.size()); }
  QString caption(int column) const override { return captions_.value(column); }
  int rowCount() const override { return int(rows_.size()); }
  QString text(int row, int column) const override { return rows_[size_t(row)].value(column); }

private:
  QStringList captions_;
  std::vector<QStringList> rows_;
};
