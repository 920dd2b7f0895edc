#pragma once
// TTableDataModel: the data grid's model over a TMyQuery's stored result. Cells are read from
// the query's row buffers and turned into QString only in data(), for the cells being painted;
// the model copies no rows. A filter keeps a vector of the passing row numbers (nothing while
// no filter is set).
//
// Editing follows a data set's rules: while editing is on, changes to a row collect in one
// pending row until it is posted (moving to another row posts it), appended rows are pending
// until posted, deletions are sent at once. A refused post keeps the pending row with its
// values and the server's message, so nothing typed is lost.
//
// Sorting (by a header click) orders a vector of row numbers; the rows stay where the server
// put them, and sourceRow() maps a grid row to its query row whether sorted, filtered or both.
//
// Binary BLOB columns show "(BLOB)" in the grid (the BLOB viewer shows their content); long
// texts are cut for painting (kMaxPaintChars) but exported and filtered in full.
#include "db/MyQuery.h"
#include "grid/ExportSource.h"
#include "grid/RowFilter.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

#include <optional>
#include <vector>

class TTableDataModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kMaxPaintChars = 1000;

  explicit TTableDataModel(QObject* parent = nullptr);

  // The query whose rows the model shows (not owned). Call refresh() after it is (re)opened.
  void setQuery(TMyQuery* query);
  TMyQuery* query() const { return query_; }
  // Takes the query's current result: drops the pending row and filters again.
  void refresh();

  // Rows of the result, whether the filter passes them or not.
  int recordCount() const;
  // The query row shown at a grid row; -1 for an appended row not yet posted.
  int sourceRow(int row) const;
  int rowOfSource(int sourceRow) const;  // -1 when filtered out

  // --- Texts ---
  QString caption(int column) const;
  QStringList captions() const;
  // The full text of a cell as the grid shows it (pending values included).
  QString cellText(int row, int column) const;
  // The raw bytes of a cell (pending values included); null for NULL.
  QByteArray cellBytes(int row, int column) const;
  bool isBlobColumn(int column) const;  // binary BLOB: shown as "(BLOB)"
  // Whether the column's texts are its stored bytes read as UTF-8 (not for bit values and
  // binary BLOBs); then cellUtf8 gives a cell's bytes without a copy, except for the pending
  // row (false there).
  bool textIsStoredUtf8(int column) const;
  bool cellUtf8(int row, int column, QByteArrayView* utf8) const;
  // How an export that keeps types stores the column.
  TExportColumn exportColumn(int column) const;
  int columnOf(const QString& caption) const;

  // --- Filter ---
  void setFilter(const TRowFilter& filter);
  const TRowFilter& filter() const { return filter_; }
  // Rows passing the filter (all rows while there is none); an appended row is not counted.
  int passingRows() const;
  // The distinct texts of a column over the whole result, sorted (for the filter drop-down);
  // at most max values.
  QStringList distinctValues(int column, int max = 1000) const;

  // --- Sort ---
  // Sorts the fetched rows by a column (see SortRows); -1 goes back to the server's order.
  // A new query (setQuery) starts in the server's order; refresh() sorts the new rows again.
  void setSort(int column, Qt::SortOrder order = Qt::AscendingOrder);
  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return sortOrder_; }
  // A header click: ascending, then descending, then the server's order again.
  void cycleSort(int column);

  // --- Display ---
  // NULL cells show a grey "NULL" (DisplayRole only: cellText() stays empty for them).
  void setShowNullMark(bool on) { showNullMark_ = on; }
  bool isNullCell(int row, int column) const;
  bool isNumberColumn(int column) const;

  // --- Editing ---
  bool editing() const { return editing_; }
  // Throws EMyError when the result cannot be edited (not one table); a pending row is
  // cancelled when editing goes off.
  void setEditing(bool on);
  bool hasPending() const { return pending_.has_value(); }
  int pendingRow() const;           // grid row of the pending row, -1 when none
  QString pendingError() const;     // the server's message of the last refused post
  bool pendingIsNew() const { return pending_ && pending_->source < 0; }
  // Appends an empty pending row (posting a pending row first); its grid row, -1 when the
  // pending row could not be posted.
  int appendRow();
  // Posts the pending row; false when the server refused it (the row stays pending), and
  // false without a word to the server while the row is being cancelled.
  bool postPending();
  // Drops the pending row without writing anything. While an appended row is being removed,
  // the grid moves its current row off it: cancelling() tells the row-change handler that
  // this move must not post the row.
  void cancelPending();
  bool cancelling() const { return cancelling_; }
  // Deletes the rows (grid rows) on the server and from the grid; throws EMyError on the
  // first refusal (rows deleted before it stay deleted).
  void deleteRows(QList<int> rows);
  // Sets a cell of the pending row to bytes (the BLOB viewer); starts a pending row.
  bool setCellBytes(int row, int column, const QByteArray& bytes);

  // A column whose cells open a text editor even while the grid is read-only (the value can be
  // selected and copied; nothing is written back).
  void setViewerColumn(int column) { viewerColumn_ = column; }

  // --- Check results ---
  // Rows whose fourth column holds a problem message are drawn in red.
  void setMarkProblemRows(bool on) { markProblems_ = on; }
  bool isProblemRow(int row) const;

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
  void filterChanged(int passingRows);
  // A post was refused (message), or the pending row changed.
  void postRefused(const QString& message);
  void pendingChanged();

private:
  struct TPending {
    int source = -1;                // query row; -1 for a new row
    QVector<QVariant> values;       // one per column; null variant: NULL
    std::vector<bool> edited;
    QString error;
  };
  int shownRows() const;            // rows from the query shown by the grid
  QString storedText(int source, int column) const;
  void startPending(int row);
  void applyFilter();
  bool mapped() const { return filtered_ || sortColumn_ >= 0; }
  void dropPositions() { positions_.clear(); }

  TMyQuery* query_ = nullptr;
  TRowFilter filter_;
  bool filtered_ = false;
  std::vector<int> visible_;        // query rows shown, in grid order (only while mapped())
  mutable std::vector<int> positions_;  // query row -> grid row while sorted (built on demand)
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  bool showNullMark_ = false;
  std::optional<TPending> pending_;
  bool editing_ = false;
  bool cancelling_ = false;
  bool markProblems_ = false;
  int viewerColumn_ = -1;
};

// The model as an export source: every grid row (the passing ones only, as the grid lists
// them), the full texts, the given columns in the given order (all columns when none are
// given), with their widths on screen.
class TModelExportSource : public TExportSource {
public:
  explicit TModelExportSource(const TTableDataModel& model, QList<int> columns = {}, QList<int> widths = {})
      : model_(model), columns_(std::move(columns)), widths_(std::move(widths)) {
    if (columns_.isEmpty())
      for (int c = 0; c < model.columnCount(); ++c) columns_ << c;
    for (int c : columns_) storedUtf8_.push_back(model.textIsStoredUtf8(c));
  }
  int columnCount() const override { return int(columns_.size()); }
  QString caption(int column) const override { return model_.caption(columns_[column]); }
  int rowCount() const override { return model_.rowCount(); }
  QString text(int row, int column) const override { return model_.cellText(row, columns_[column]); }
  int columnWidth(int column) const override { return widths_.value(column); }
  TExportColumn columnType(int column) const override { return model_.exportColumn(columns_[column]); }
  bool textUtf8(int row, int column, QByteArrayView* utf8) const override {
    return storedUtf8_[size_t(column)] && model_.cellUtf8(row, columns_[column], utf8);
  }

private:
  const TTableDataModel& model_;
  std::vector<bool> storedUtf8_;
  QList<int> columns_;
  QList<int> widths_;
};
