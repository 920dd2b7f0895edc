/*
 * Shows a TMyQuery result as a Qt table model. Grid rows map to query rows through visible_ while
 * a filter or a sort is active, and one-to-one otherwise; positions_ is the inverse of visible_,
 * rebuilt on demand. Edits collect in one optional pending row. For a new row (source -1, shown
 * after the last shown row) its values replace every cell; for an existing row they replace only
 * the edited cells. cellText, cellBytes and isNullCell read those values until postPending writes
 * them with PostRow or InsertRow. applyFilter rebuilds the mapping inside a model reset or a
 * layout change, and each mutation emits dataChanged, pendingChanged or filterChanged so views and
 * headers follow.
 */
#include "grid/TableDataModel.h"

#include "grid/CheckResult.h"
#include "grid/GridSort.h"
#include "grid/PreparedFilter.h"

#include <QBrush>
#include <QColor>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace {

// Shown for non-NULL binary BLOB cells; a NULL BLOB stays empty.
const QString kBlobText = QStringLiteral("(BLOB)");

// Numbers, dates and times have no empty value: a cell cleared in the grid means NULL (an
// empty text would be refused, or stored as 0 by a server that is not strict).
bool emptyMeansNull(const TMyField& f) {
  // Any type not listed here (texts, BLOBs, enums) keeps an empty text as an empty string.
  switch (f.type) {
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_BIT: case MYSQL_TYPE_YEAR: case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: case MYSQL_TYPE_TIME: case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
      return true;
    default: return false;
  }
}

}  // namespace

TTableDataModel::TTableDataModel(QObject* parent) : QAbstractTableModel(parent) {
  // The row indicator marks the pending row.
  connect(this, &TTableDataModel::pendingChanged, this, [this] {
    // The whole vertical header is repainted because the marked row may have moved or gone; the
    // guard avoids the range 0..-1 on an empty grid.
    if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  });
}

void TTableDataModel::setQuery(TMyQuery* query) {
  query_ = query;
  // Cleared before refresh so that applyFilter does not sort the new result by a column of the old
  // one.
  sortColumn_ = -1;
  refresh();
}

// The pending row is dropped because its query row number may not exist in the new result.
void TTableDataModel::refresh() {
  beginResetModel();
  pending_.reset();
  if (query_ && editing_) {
    try {
      query_->setReadOnly(false);
    } catch (const EMyError&) {
      // A failure switches editing off instead of throwing out of the middle of a model reset.
      editing_ = false;
    }
  }
  applyFilter();
  endResetModel();
  emit pendingChanged();
}

int TTableDataModel::recordCount() const { return query_ && query_->active() ? query_->rowCount() : 0; }

// Counts query rows only; rowCount() adds one for an appended row that is not yet posted.
int TTableDataModel::shownRows() const {
  if (!query_ || !query_->active()) return 0;
  return mapped() ? int(visible_.size()) : query_->rowCount();
}

int TTableDataModel::sourceRow(int row) const {
  // An appended row sits at shownRows() and so maps to -1 here.
  if (row < 0 || row >= shownRows()) return -1;
  return mapped() ? visible_[size_t(row)] : row;
}

int TTableDataModel::rowOfSource(int source) const {
  if (source < 0) return -1;
  if (!mapped()) return source < shownRows() ? source : -1;
  // Sorted: positions_ is built once from visible_ and reused until dropPositions() clears it
  // after a change to visible_; rows that are filtered out keep -1.
  if (sortColumn_ >= 0) {
    if (positions_.empty() && !visible_.empty()) {
      positions_.assign(size_t(query_->rowCount()), -1);
      for (size_t i = 0; i < visible_.size(); ++i)
        if (visible_[i] >= 0 && size_t(visible_[i]) < positions_.size()) positions_[size_t(visible_[i])] = int(i);
    }
    return size_t(source) < positions_.size() ? positions_[size_t(source)] : -1;
  }
  // Filtered but not sorted, visible_ is expected in ascending query order, so a binary search
  // suffices: with {2,5,9}, source 5 gives 1, and source 6 lands on 9 and gives -1.
  const auto it = std::lower_bound(visible_.begin(), visible_.end(), source);
  return it != visible_.end() && *it == source ? int(it - visible_.begin()) : -1;
}

QString TTableDataModel::caption(int column) const {
  // Out-of-range columns or no query give an empty caption.
  return query_ && column >= 0 && column < query_->FieldCount() ? query_->FieldName(column) : QString();
}

QStringList TTableDataModel::captions() const {
  QStringList list;
  for (int c = 0; c < columnCount(); ++c) list << caption(c);
  return list;
}

int TTableDataModel::columnOf(const QString& name) const {
  // When captions repeat, the first column with the name is returned.
  for (int c = 0; c < columnCount(); ++c)
    if (caption(c) == name) return c;
  return -1;
}

bool TTableDataModel::isBlobColumn(int column) const {
  const TMyField& f = query_->field(column);
  // Only BLOBs that are also binary count; text BLOBs show their text.
  return f.isBlob() && f.isBinary();
}

// Takes a query row, not a grid row, and ignores pending values; filtering and distinctValues use
// it.
QString TTableDataModel::storedText(int source, int column) const {
  if (isBlobColumn(column)) return query_->cellIsNull(source, column) ? QString() : kBlobText;
  return query_->cellText(source, column);
}

QString TTableDataModel::cellText(int row, int column) const {
  if (!query_ || column < 0 || column >= columnCount()) return {};
  const int source = sourceRow(row);
  const bool pendingHere = pending_ && row == pendingRow();
  // A new row shows its pending values in every column; an existing row only in the columns it
  // edited, the rest come from the stored data.
  if (pendingHere && (pending_->source < 0 || pending_->edited[size_t(column)])) {
    const QVariant& v = pending_->values[column];
    if (!v.isValid()) return {};
    if (isBlobColumn(column)) return kBlobText;
    // Byte values (from startPending or setCellBytes) are formatted like stored cells by
    // FieldText; text from setData is shown as typed.
    if (v.typeId() == QMetaType::QByteArray) {
      const QByteArray b = v.toByteArray();
      return FieldText(query_->field(column), b.constData(), b.size());
    }
    return v.toString();
  }
  if (source < 0) return {};
  return storedText(source, column);
}

QByteArray TTableDataModel::cellBytes(int row, int column) const {
  if (!query_ || column < 0 || column >= columnCount()) return {};
  if (pending_ && row == pendingRow() && (pending_->source < 0 || pending_->edited[size_t(column)])) {
    const QVariant& v = pending_->values[column];
    if (!v.isValid()) return {};
    // Pending text values are returned as their UTF-8 bytes.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
  }
  const int source = sourceRow(row);
  return source < 0 ? QByteArray() : query_->cellBytes(source, column);
}

bool TTableDataModel::textIsStoredUtf8(int column) const {
  return query_ && column >= 0 && column < columnCount() && query_->field(column).type != MYSQL_TYPE_BIT &&
         !isBlobColumn(column);
}

bool TTableDataModel::cellUtf8(int row, int column, QByteArrayView* utf8) const {
  // False on the pending row makes exporters fall back to cellText, which sees the pending values.
  if (pending_ && row == pendingRow()) return false;
  const int source = sourceRow(row);
  if (source < 0) return false;
  *utf8 = query_->cellView(source, column);
  return true;
}

TExportColumn TTableDataModel::exportColumn(int column) const {
  // Zero-filled columns and types not listed below give the default export column.
  if (!query_ || column < 0 || column >= columnCount()) return {};
  const TMyField& f = query_->field(column);
  if (f.flags & ZEROFILL_FLAG) return {};  // "0042": a number would lose the zeros the grid shows
  const int decimals = f.decimals <= 30 ? int(f.decimals) : 0;  // 31 and up: "not fixed"
  switch (f.type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_YEAR: case MYSQL_TYPE_BIT:
      return {TExportKind::Integer, 0};
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: return {TExportKind::Decimal, decimals};
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: return {TExportKind::Float, 0};
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE: return {TExportKind::Date, 0};
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP: return {TExportKind::DateTime, decimals};
    case MYSQL_TYPE_TIME: return {TExportKind::Time, decimals};
    default: return {};
  }
}

// --- Filter ---------------------------------------------------------------------------------

void TTableDataModel::applyFilter() {
  visible_.clear();
  // Frees the one-int-per-row vector, since it stays empty while nothing is filtered or sorted.
  visible_.shrink_to_fit();
  dropPositions();
  filtered_ = !filter_.isEmpty() && query_ && query_->active();
  // A sort column is dropped when the result is gone or has fewer columns now.
  if (sortColumn_ >= 0 && (!query_ || !query_->active() || sortColumn_ >= query_->FieldCount())) sortColumn_ = -1;
  if (!filtered_) {
    // Neither filter nor sort: visible_ stays empty, mapped() is false and grid rows equal query
    // rows.
    if (sortColumn_ < 0) return;
    // Sort without a filter: every query row takes part.
    visible_.resize(size_t(query_->rowCount()));
    for (size_t r = 0; r < visible_.size(); ++r) visible_[r] = int(r);
    SortRows(visible_, *query_, sortColumn_, sortOrder_ == Qt::DescendingOrder);
    return;
  }
  QHash<QString, int> columns;
  // For repeated captions QHash::insert keeps the last column, so a condition names the last
  // column of that caption.
  for (int c = 0; c < query_->FieldCount(); ++c) columns.insert(query_->FieldName(c), c);
  // A condition on a column the result does not have lets no row pass: the grid shows
  // nothing rather than rows the user did not ask for.
  for (const TFilterCondition& c : filter_.conditions())
    if (!columns.contains(c.column)) return;
  // Each condition prepared once for its column; cells are compared from their stored bytes
  // (numbers as numbers in numeric columns) except where the grid shows another text than the
  // bytes' (bit values, binary BLOBs).
  struct TColumnTest {
    int column;
    bool bytes;
    TPreparedCondition condition;
  };
  std::vector<TColumnTest> tests;
  for (const TFilterCondition& c : filter_.conditions()) {
    const int column = columns.value(c.column);
    const TMyField& f = query_->field(column);
    const enum_field_types type = f.type;
    const bool numeric = f.isInteger() || f.isFloat() || type == MYSQL_TYPE_DECIMAL || type == MYSQL_TYPE_NEWDECIMAL;
    // The bytes path is taken except for bit columns and binary BLOBs, whose shown text differs
    // from their bytes.
    tests.push_back({column, type != MYSQL_TYPE_BIT && !isBlobColumn(column), TPreparedCondition(c, numeric)});
  }
  const int rows = query_->rowCount();
  for (int r = 0; r < rows; ++r) {
    bool pass = true;
    for (const TColumnTest& t : tests) {
      // Conditions are combined with AND; the first failing one ends the row's tests.
      pass = t.bytes ? t.condition.matchesUtf8(query_->cellView(r, t.column))
                     : t.condition.matches(storedText(r, t.column));
      if (!pass) break;
    }
    // An existing pending row stays in sight even when its stored values fail the filter; the test
    // reads stored values, not pending ones.
    if (pass || (pending_ && pending_->source == r)) visible_.push_back(r);
  }
  // Only the passing rows are sorted.
  if (sortColumn_ >= 0) SortRows(visible_, *query_, sortColumn_, sortOrder_ == Qt::DescendingOrder);
}

void TTableDataModel::setFilter(const TRowFilter& filter) {
  // A full reset because the number and order of rows may both change.
  beginResetModel();
  filter_ = filter;
  applyFilter();
  endResetModel();
  emit filterChanged(passingRows());
}

// --- Sort -----------------------------------------------------------------------------------

void TTableDataModel::setSort(int column, Qt::SortOrder order) {
  // The pending row is written first: its grid row changes with the order.
  if (pending_ && !postPending()) return;
  // The pending row was posted first; layoutChanged lets persistent indexes follow their rows to
  // the new positions.
  emit layoutAboutToBeChanged();
  // An out-of-range column means the server's order.
  sortColumn_ = column >= 0 && column < columnCount() ? column : -1;
  sortOrder_ = order;
  applyFilter();
  // Every cell may show another row now: the persistent indexes follow the grid rows.
  emit layoutChanged();
}

void TTableDataModel::cycleSort(int column) {
  // Clicks on one column go ascending, descending, then back to the server's order (-1); a click
  // on another column starts at ascending.
  if (column != sortColumn_) setSort(column, Qt::AscendingOrder);
  else if (sortOrder_ == Qt::AscendingOrder) setSort(column, Qt::DescendingOrder);
  else setSort(-1);
}

bool TTableDataModel::isNullCell(int row, int column) const {
  if (!query_ || column < 0 || column >= columnCount()) return false;
  // In the pending row an invalid variant means NULL.
  if (pending_ && row == pendingRow() && (pending_->source < 0 || pending_->edited[size_t(column)]))
    return !pending_->values[column].isValid();
  const int source = sourceRow(row);
  return source >= 0 && query_->cellIsNull(source, column);
}

bool TTableDataModel::isNumberColumn(int column) const {
  return query_ && column >= 0 && column < columnCount() && SortKindOf(query_->field(column)) == TSortKind::Number;
}

int TTableDataModel::passingRows() const { return shownRows(); }

// Scans every query row in the server's order, ignoring the filter, and stops once max distinct
// texts are seen, so later values can be missing.
QStringList TTableDataModel::distinctValues(int column, int max) const {
  QStringList out;
  if (!query_ || !query_->active() || column < 0 || column >= columnCount()) return out;
  QSet<QString> seen;
  for (int r = 0; r < query_->rowCount() && int(seen.size()) < max; ++r) {
    const QString t = storedText(r, column);
    if (!seen.contains(t)) {
      seen.insert(t);
      out << t;
    }
  }
  // Texts that parse as numbers come first, in numeric order; the rest follow case-insensitively:
  // {"b","10","A","9"} gives 9, 10, A, b.
  std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB) return x < y;
    if (okA != okB) return okA;  // numbers first
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  return out;
}

// --- Editing --------------------------------------------------------------------------------

void TTableDataModel::setEditing(bool on) {
  if (on == editing_) return;
  // Called before any state changes, so a throw leaves editing_ and the pending row as they were.
  if (query_ && query_->active()) query_->setReadOnly(!on);  // throws when not editable
  if (!on && pending_) cancelPending();
  editing_ = on;
  // Every cell is reported changed because editability and the painted pending state change with
  // the mode.
  if (columnCount() > 0 && rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TTableDataModel::pendingRow() const {
  if (!pending_) return -1;
  // A new row sits just after the last shown query row.
  return pending_->source < 0 ? shownRows() : rowOfSource(pending_->source);
}

QString TTableDataModel::pendingError() const { return pending_ ? pending_->error : QString(); }

// For an existing row the non-NULL stored bytes are copied in, so unedited cells keep their
// values; a row past the query rows gets source -1 and all values NULL.
void TTableDataModel::startPending(int row) {
  TPending p;
  p.source = sourceRow(row);
  const int n = columnCount();
  p.values.resize(n);
  p.edited.assign(size_t(n), false);
  if (p.source >= 0)
    for (int c = 0; c < n; ++c)
      if (!query_->cellIsNull(p.source, c)) p.values[c] = query_->cellBytes(p.source, c);
  pending_ = std::move(p);
}

int TTableDataModel::appendRow() {
  if (!editing_ || !query_ || !query_->active()) return -1;
  // A second append returns the new row already pending instead of adding another.
  if (pending_ && pending_->source < 0) return pendingRow();
  if (pending_ && !postPending()) return -1;
  const int row = shownRows();
  // rowCount() grows by one once pending_ holds a new row, which the insert notification needs.
  beginInsertRows({}, row, row);
  startPending(row);  // sourceRow(row) is -1: a new row
  endInsertRows();
  emit pendingChanged();
  return row;
}

bool TTableDataModel::postPending() {
  if (!pending_) return true;
  // Refused so that a view moving its current row off a row being removed cannot post it.
  if (cancelling_) return false;
  // Taken before pending_ is reset, because pendingRow() reads it.
  const int row = pendingRow();
  try {
    if (pending_->source >= 0) {
      query_->PostRow(pending_->source, pending_->values);
      pending_.reset();
    } else {
      const int source = query_->InsertRow(pending_->values);
      pending_.reset();
      if (mapped()) {
        // Appended while mapped so that the new row does not vanish from a filtered or sorted
        // grid.
        visible_.push_back(source);  // the new row stays in sight, at the end
        dropPositions();
      }
    }
  } catch (const EMyError& e) {
    // The pending row stays with its values; the message colours the row and becomes its tooltip.
    pending_->error = e.message();
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit pendingChanged();
    emit postRefused(e.message());
    return false;
  }
  if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  emit pendingChanged();
  emit filterChanged(passingRows());
  return true;
}

void TTableDataModel::cancelPending() {
  if (!pending_) return;
  const int row = pendingRow();
  if (pending_->source < 0) {
    // cancelling_ is true only while the row is removed; the rollback restores it even if a slot
    // throws.
    const QScopedValueRollback guard(cancelling_, true);
    beginRemoveRows({}, row, row);
    pending_.reset();
    endRemoveRows();
  } else {
    pending_.reset();
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  emit pendingChanged();
}

void TTableDataModel::deleteRows(QList<int> rows) {
  if (!query_) return;
  // Descending order keeps the grid rows still to delete valid as rows above them go; duplicates
  // are dropped: {3,7,3} becomes {7,3}.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows) {
    if (pending_ && row == pendingRow()) {
      // A new pending row is only cancelled; an existing one loses its edits before the row is
      // deleted.
      if (pending_->source < 0) {
        cancelPending();
        continue;
      }
      pending_.reset();
    }
    const int source = sourceRow(row);
    if (source < 0) continue;
    query_->DeleteRow(source);  // throws: the rows deleted so far stay deleted
    beginRemoveRows({}, row, row);
    if (mapped()) {
      // Query rows after the deleted one are taken to move down by one: with visible_ {1,4,6},
      // deleting grid row 1 (source 4) leaves {1,5}.
      visible_.erase(visible_.begin() + row);
      for (int& v : visible_)
        if (v > source) --v;
      dropPositions();
    }
    // The pending row's query number shifts down by the same rule.
    if (pending_ && pending_->source > source) --pending_->source;
    endRemoveRows();
  }
  emit pendingChanged();
  emit filterChanged(passingRows());
}

bool TTableDataModel::setCellBytes(int row, int column, const QByteArray& bytes) {
  // Works on any grid row, including the appended one, which is within rowCount().
  if (!editing_ || column < 0 || column >= columnCount() || row < 0 || row >= rowCount()) return false;
  if (pending_ && row != pendingRow() && !postPending()) return false;
  if (!pending_) startPending(row);
  // A null QByteArray stores NULL.
  pending_->values[column] = bytes.isNull() ? QVariant() : QVariant(bytes);
  pending_->edited[size_t(column)] = true;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  emit pendingChanged();
  return true;
}

// --- Check results --------------------------------------------------------------------------

bool TTableDataModel::isProblemRow(int row) const {
  // The message column must exist; IsCheckProblem decides from the cell's text.
  return columnCount() > kCheckMessageColumn && IsCheckProblem(cellText(row, kCheckMessageColumn));
}

// --- QAbstractTableModel --------------------------------------------------------------------

int TTableDataModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // A child parent gives no rows, as in a flat table.
  return shownRows() + (pendingIsNew() ? 1 : 0);
}

int TTableDataModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !query_ || !query_->active()) return 0;
  return query_->FieldCount();
}

QVariant TTableDataModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      if (showNullMark_ && isNullCell(index.row(), index.column())) return QStringLiteral("NULL");
      QString t = cellText(index.row(), index.column());
      // Cuts only the painted text: 1500 characters show as the first 1000 plus an ellipsis;
      // EditRole and exports keep the full text.
      if (t.size() > kMaxPaintChars) {
        t.truncate(kMaxPaintChars);
        t += QChar(0x2026);
      }
      return t;
    }
    case Qt::EditRole: return cellText(index.row(), index.column());
    case Qt::ForegroundRole:
      // A problem row's red takes precedence over the grey of a NULL cell.
      if (markProblems_ && isProblemRow(index.row())) return QBrush(QColor(Qt::red));
      if (showNullMark_ && isNullCell(index.row(), index.column())) return QBrush(QColor(150, 150, 150));
      return {};
    case Qt::TextAlignmentRole:
      if (isNumberColumn(index.column())) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::BackgroundRole:
      if (pending_ && index.row() == pendingRow())
        return QBrush(pending_->error.isEmpty() ? QColor(255, 250, 205) : QColor(255, 214, 214));
      return {};
    case Qt::ToolTipRole:
      if (pending_ && index.row() == pendingRow() && !pending_->error.isEmpty()) return pending_->error;
      return {};
    default: return {};
  }
}

QVariant TTableDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return caption(section);
  // Only the pending row is marked in the vertical header; others get no text.
  if (pending_ && section == pendingRow()) return pending_->source < 0 ? QStringLiteral("*") : QStringLiteral("\u270E");
  return {};
}

Qt::ItemFlags TTableDataModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // The viewer column opens an editor even while not editing, but setData refuses to write unless
  // editing_ is on.
  if (index.isValid() && !isBlobColumn(index.column()) && (editing_ || index.column() == viewerColumn_))
    f |= Qt::ItemIsEditable;
  return f;
}

bool TTableDataModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !editing_ || !index.isValid()) return false;
  const int row = index.row(), column = index.column();
  const QString text = value.toString();
  if (!pending_ || row != pendingRow()) {
    // Committing an unchanged text does not start a pending row.
    if (text == cellText(row, column)) return false;  // nothing changed
    if (pending_ && !postPending()) return false;
    startPending(row);
  } else if (!pending_->edited[size_t(column)] && text == cellText(row, column)) {
    return false;  // an untouched cell keeps its value (a new row's NULL stays NULL)
  }
  // An empty text in a number, date or time column stores NULL; elsewhere it stays an empty
  // string.
  pending_->values[column] = text.isEmpty() && emptyMeansNull(query_->field(column)) ? QVariant() : QVariant(text);
  pending_->edited[size_t(column)] = true;
  // A new edit clears the last refusal until the next post.
  pending_->error.clear();
  emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
  emit pendingChanged();
  return true;
}
