#pragma once
// What the exporters read: the grid as the user sees it, as column captions and rows of
// displayed texts. The data window hands its model (all rows, filtered or not, as the grid
// lists them) through this interface; tests hand small tables.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Called now and then during an export with the number of rows written so far; returning
// false stops the export.
using TExportProgress = std::function<bool(int rowsDone)>;

// What a column holds, for a spreadsheet that stores numbers, dates and times as such (a
// cell whose text does not read as one stays a text). decimals: digits after the point of a
// fixed-point number or of the seconds.
enum class TExportKind { Text, Integer, Decimal, Float, Date, DateTime, Time };
struct TExportColumn {
  TExportKind kind = TExportKind::Text;
  int decimals = 0;
};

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
  virtual TExportColumn columnType(int column) const { return {}; }
  // The cell's text as UTF-8 bytes, when the source holds it so: text() is
  // QString::fromUtf8(*utf8) (a null view: NULL). false: only text() gives it.
  virtual bool textUtf8(int row, int column, QByteArrayView* utf8) const { return false; }
};

// A small table held in memory (tests, and exports of short lists).
class TListExportSource : public TExportSource {
public:
  TListExportSource(QStringList captions, std::vector<QStringList> rows, std::vector<TExportColumn> types = {})
      : captions_(std::move(captions)), rows_(std::move(rows)), types_(std::move(types)) {}
  int columnCount() const override { return int(captions_.size()); }
  QString caption(int column) const override { return captions_.value(column); }
  int rowCount() const override { return int(rows_.size()); }
  QString text(int row, int column) const override { return rows_[size_t(row)].value(column); }
  TExportColumn columnType(int column) const override {
    return size_t(column) < types_.size() ? types_[size_t(column)] : TExportColumn();
  }

private:
  QStringList captions_;
  std::vector<QStringList> rows_;
  std::vector<TExportColumn> types_;
};
