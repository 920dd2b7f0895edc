#include "db/MyQuery.h"

#include "db/EditSql.h"

#include <QElapsedTimer>

#include <cstring>

// Row layout (the client library's own, also used for owned rows): a row is an array of
// FieldCount()+1 pointers; a NULL column has a null pointer; every other column points at its
// bytes followed by a '\0'; the values lie one after the other and the last pointer marks the
// end. A column's length is thus the distance to the next non-null pointer, minus one (this is
// how mysql_fetch_lengths computes it for stored results).
struct TMyQuery::OwnedRow {
  std::unique_ptr<char*[]> pointers;
  std::unique_ptr<char[]> data;
};

// Rows read one by one, copied in the same layout into large blocks.
struct TMyQuery::RowArena {
  static constexpr size_t kBlock = size_t(1) << 20;
  std::vector<std::unique_ptr<char[]>> blocks;
  char* at = nullptr;
  size_t left = 0;

  char* take(size_t size) {
    size = (size + alignof(char*) - 1) & ~(alignof(char*) - 1);
    if (size > left) {
      const size_t block = std::max(size, kBlock);
      blocks.push_back(std::make_unique<char[]>(block));
      at = blocks.back().get();
      left = block;
    }
    char* p = at;
    at += size;
    left -= size;
    return p;
  }

  char** copy(char** row, const unsigned long* lengths, unsigned columns) {
    size_t bytes = 0;
    for (unsigned i = 0; i < columns; ++i)
      if (row[i]) bytes += lengths[i] + 1;
    char* block = take((columns + 1) * sizeof(char*) + bytes);
    auto** pointers = reinterpret_cast<char**>(block);
    char* data = block + (columns + 1) * sizeof(char*);
    for (unsigned i = 0; i < columns; ++i) {
      if (!row[i]) {
        pointers[i] = nullptr;
        continue;
      }
      pointers[i] = data;
      std::memcpy(data, row[i], lengths[i]);
      data[lengths[i]] = '\0';
      data += lengths[i] + 1;
    }
    pointers[columns] = data;
    return pointers;
  }
};

const char* const TMyQuery::kFetchStopped = "Reading the rows was stopped.";

// ---------------------------------------------------------------------------------------------
// TMyFieldRef

bool TMyFieldRef::onRow() const { return !q_->Eof() && col_ >= 0 && col_ < q_->FieldCount(); }

QString TMyFieldRef::AsString() const {
  if (!onRow()) return QString();
  return q_->cellText(q_->cur_, col_);
}

QVariant TMyFieldRef::Value() const {
  if (!onRow()) return QVariant();
  return q_->cellValue(q_->cur_, col_);
}

bool TMyFieldRef::IsNull() const { return !onRow() || q_->cellIsNull(q_->cur_, col_); }

qint64 TMyFieldRef::AsInteger() const { return AsString().trimmed().toLongLong(); }

double TMyFieldRef::AsFloat() const { return AsString().trimmed().toDouble(); }

QByteArray TMyFieldRef::AsBytes() const {
  if (!onRow()) return QByteArray();
  return q_->cellBytes(q_->cur_, col_);
}

QString TMyFieldRef::Name() const {
  return col_ >= 0 && col_ < q_->FieldCount() ? q_->FieldName(col_) : QString();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

TMyQuery::TMyQuery(TMyConnection* connection) : conn_(connection) {}

TMyQuery::~TMyQuery() { Close(); }

TMyConnection* TMyQuery::requireConnection() const {
  if (!conn_) throw EMyError(QStringLiteral("The query has no connection"));
  return conn_;
}

void TMyQuery::Close() {
  if (res_) mysql_free_result(res_);
  res_ = nullptr;
  rows_.clear();
  rows_.shrink_to_fit();
  arena_.reset();
  owned_.clear();
  fields_.clear();
  edit_.reset();
  active_ = false;
  cur_ = 0;
}

void TMyQuery::Open() {
  Close();
  TMyConnection* conn = requireConnection();
  TMyConnection::TStatementScope scope(conn, sql_);
  conn->sendQuery(sql_);
  MYSQL* m = conn->handle();
  res_ = progress_ ? mysql_use_result(m) : conn->storeResult();
  // A connection lost while the rows arrive leaves no result and a field count of 0, as a
  // statement without rows does: the error on the handle tells them apart.
  if (!res_ && (mysql_field_count(m) != 0 || mysql_errno(m) != 0)) conn->raiseError(sql_);
  conn->noteStatementDone();
  rowsAffected_ = conn->rowsAffected();
  if (res_) {
    const unsigned n = mysql_num_fields(res_);
    const MYSQL_FIELD* f = mysql_fetch_fields(res_);
    fields_.reserve(n);
    for (unsigned i = 0; i < n; ++i) fields_.push_back(TMyField::fromMySQL(f[i]));
    if (progress_) {
      readRowsOneByOne(conn);
    } else {
      rows_.reserve(static_cast<size_t>(mysql_num_rows(res_)));
      // A row read ends with NULL at the end of the rows and on an error alike.
      while (MYSQL_ROW row = mysql_fetch_row(res_)) rows_.push_back(row);
      if (mysql_errno(m) != 0) {
        Close();
        conn->raiseError(sql_);
      }
    }
  }
  active_ = true;
  try {
    conn->drainResults(sql_);
  } catch (...) {
    Close();
    throw;
  }
}

void TMyQuery::readRowsOneByOne(TMyConnection* conn) {
  QPointer<TMyConnection> guard(conn);
  arena_ = std::make_unique<RowArena>();
  const auto columns = static_cast<unsigned>(fields_.size());
  QElapsedTimer clock;
  clock.start();
  bool stopped = false;
  try {
    while (char** row = conn->fetchRow(res_)) {
      if (stopped) continue;  // the rest still on its way is read and dropped
      rows_.push_back(arena_->copy(row, mysql_fetch_lengths(res_), columns));
      // The clock is read every 64 rows only: reading it costs more than copying a short row.
      if ((rows_.size() & 63) != 0 || clock.elapsed() < 100) continue;
      clock.restart();
      if (progress_(rowCount())) continue;
      stopped = true;
      try {
        conn->KillQuery();
      } catch (const EMyError&) {
        // The rows are dropped all the same.
      }
      if (!guard) break;
    }
  } catch (...) {
    // The connection was closed under the read: its result went with it.
    res_ = nullptr;
    Close();
    throw;
  }
  const bool failed = guard && guard->handle() && mysql_errno(guard->handle()) != 0;
  if (guard && guard->handle()) mysql_free_result(res_);
  res_ = nullptr;
  if (stopped) {
    Close();
    throw EMyError(QString::fromLatin1(kFetchStopped));
  }
  if (failed) {
    Close();
    conn->raiseError(sql_);
  }
  rows_.shrink_to_fit();
}

void TMyQuery::swapResult(TMyQuery& other) {
  std::swap(sql_, other.sql_);
  std::swap(active_, other.active_);
  std::swap(res_, other.res_);
  std::swap(fields_, other.fields_);
  std::swap(rows_, other.rows_);
  std::swap(arena_, other.arena_);
  std::swap(owned_, other.owned_);
  std::swap(edit_, other.edit_);
  std::swap(cur_, other.cur_);
  std::swap(rowsAffected_, other.rowsAffected_);
}

// ---------------------------------------------------------------------------------------------
// Columns and cells

int TMyQuery::FindField(const QString& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TMyFieldRef TMyQuery::FieldByName(const QString& name) const {
  const int i = FindField(name);
  if (i < 0) throw EMyError(QStringLiteral("Field '%1' not found").arg(name));
  return TMyFieldRef(this, i);
}

const char* TMyQuery::cell(int row, int column, qsizetype* len) const {
  char** r = rows_[row];
  const char* p = r[column];
  if (!p) {
    *len = 0;
    return nullptr;
  }
  const int n = FieldCount();
  for (int k = column + 1; k <= n; ++k) {
    if (r[k]) {
      *len = r[k] - p - 1;
      return p;
    }
  }
  *len = 0;  // not reached: the end pointer is never null
  return p;
}

qsizetype TMyQuery::cellLength(int row, int column) const {
  qsizetype len = 0;
  cell(row, column, &len);
  return len;
}

QString TMyQuery::cellText(int row, int column) const {
  qsizetype len = 0;
  const char* p = cell(row, column, &len);
  return FieldText(fields_[column], p, len);
}

QVariant TMyQuery::cellValue(int row, int column) const {
  qsizetype len = 0;
  const char* p = cell(row, column, &len);
  return FieldValue(fields_[column], p, len);
}

QByteArray TMyQuery::cellBytes(int row, int column) const {
  qsizetype len = 0;
  const char* p = cell(row, column, &len);
  return p ? QByteArray(p, len) : QByteArray();
}

QByteArrayView TMyQuery::cellView(int row, int column) const {
  qsizetype len = 0;
  const char* p = cell(row, column, &len);
  return p ? QByteArrayView(p, len) : QByteArrayView();
}

TCellBytes TMyQuery::cellStored(int row, int column) const {
  qsizetype len = 0;
  const char* p = cell(row, column, &len);
  if (!p) return std::nullopt;
  return QByteArray(p, len);
}

std::vector<TCellBytes> TMyQuery::rowCells(int row) const {
  std::vector<TCellBytes> cells;
  cells.reserve(fields_.size());
  for (int c = 0; c < FieldCount(); ++c) cells.push_back(cellStored(row, c));
  return cells;
}

// ---------------------------------------------------------------------------------------------
// Owned rows (edited and inserted rows)

char** TMyQuery::makeOwnedRow(const std::vector<TCellBytes>& cells) {
  const int n = FieldCount();
  size_t size = 1;
  for (const TCellBytes& c : cells)
    if (c) size += static_cast<size_t>(c->size()) + 1;
  auto row = std::make_unique<OwnedRow>();
  row->pointers = std::make_unique<char*[]>(static_cast<size_t>(n) + 1);
  row->data = std::make_unique<char[]>(size);
  char* to = row->data.get();
  for (int i = 0; i < n; ++i) {
    if (!cells[i]) {
      row->pointers[i] = nullptr;
      continue;
    }
    row->pointers[i] = to;
    memcpy(to, cells[i]->constData(), static_cast<size_t>(cells[i]->size()));
    to += cells[i]->size();
    *to++ = '\0';
  }
  row->pointers[n] = to;
  char** key = row->pointers.get();
  owned_.emplace(key, std::move(row));
  return key;
}

void TMyQuery::dropOwnedRow(char** row) { owned_.erase(row); }
