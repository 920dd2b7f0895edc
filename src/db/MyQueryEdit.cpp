// The editing half of TMyQuery: writing changed, inserted and deleted rows back to the table
// the result was read from.
#include "db/MyQuery.h"

#include "db/EditSql.h"
#include "db/MySQLMonitor.h"
#include "db/SqlQuote.h"

namespace {

const char* const kNotEditable =
    "This result cannot be edited: its columns do not all come from one table.";
const char* const kRowVanished =
    "The row was changed or deleted by another user; nothing was written.";

[[noreturn]] void rowVanished(const QString& sql) {
  const QString message = QString::fromLatin1(kRowVanished);
  TMySQLMonitor::instance().error(message);
  throw EMyError(message, 0, sql);
}

// Character columns (not binary ones): their collation may take different texts as equal.
bool IsTextColumn(const TMyField& f) {
  if (f.charsetnr == 63) return false;
  switch (f.type) {
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET: case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TMyQuery::canEdit() const {
  if (!active_ || fields_.empty()) return false;
  const TMyField& first = fields_.front();
  if (first.orgTable.isEmpty() || first.db.isEmpty()) return false;
  // SHOW results and the like come from the server's own read-only views.
  if (first.db.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0) return false;
  for (const TMyField& f : fields_)
    if (f.orgName.isEmpty() || f.orgTable != first.orgTable || f.db != first.db ||
        f.table != first.table)
      return false;
  return true;
}

void TMyQuery::setReadOnly(bool readOnly) {
  if (!readOnly && active_ && !canEdit()) throw EMyError(QString::fromLatin1(kNotEditable));
  readOnly_ = readOnly;
}

void TMyQuery::requireEditable() {
  if (!active_) throw EMyError(QStringLiteral("The query is not open"));
  if (readOnly_) throw EMyError(QStringLiteral("The result is read-only"));
  if (!canEdit()) throw EMyError(QString::fromLatin1(kNotEditable));
  // Literals are escaped for the open connection (its SQL mode), so open it first.
  requireConnection()->setConnected(true);
}

void TMyQuery::checkRowArgs(int row, qsizetype valueCount, bool needRow) const {
  if (needRow && (row < 0 || row >= rowCount()))
    throw EMyError(QStringLiteral("Row %1 does not exist").arg(row));
  if (valueCount != FieldCount())
    throw EMyError(QStringLiteral("%1 values given for %2 columns").arg(valueCount).arg(FieldCount()));
}

const TEditTable& TMyQuery::editTable() {
  if (edit_) return *edit_;
  auto t = std::make_unique<TEditTable>();
  t->db = fields_.front().db;
  t->table = fields_.front().orgTable;
  for (const TMyField& f : fields_) {
    t->columns << f.orgName;
    // FLOAT values do not compare equal to their own text; they cannot identify a row.
    t->matchable << (f.type != MYSQL_TYPE_FLOAT);
    t->text << IsTextColumn(f);
  }
  // The primary key identifies rows only when all its columns are in the result.
  bool anyKey = false;
  for (const TMyField& f : fields_) anyKey = anyKey || f.isPrimaryKey();
  if (anyKey) {
    try {
      TMyQuery keys(conn_);
      keys.Open(QStringLiteral("SHOW KEYS FROM ") + QuoteName(t->db) + u'.' + QuoteName(t->table));
      const int keyName = keys.FindField(QStringLiteral("Key_name"));
      const int columnName = keys.FindField(QStringLiteral("Column_name"));
      QVector<int> key;
      bool complete = keyName >= 0 && columnName >= 0;
      for (int r = 0; complete && r < keys.rowCount(); ++r) {
        if (keys.cellText(r, keyName) != QLatin1String("PRIMARY")) continue;
        const int c = t->columns.indexOf(keys.cellText(r, columnName));
        if (c < 0) complete = false;
        else key << c;
      }
      if (complete) t->key = key;
    } catch (const EMyError&) {
      // Without the key description the row is matched by all its values.
    }
  }
  edit_ = std::move(t);
  return *edit_;
}

QStringList TMyQuery::literals(const std::vector<TCellBytes>& cells) const {
  QStringList out;
  for (int c = 0; c < FieldCount(); ++c) out << FieldLiteral(fields_[c], cells[c], conn_);
  return out;
}

std::vector<TCellBytes> TMyQuery::valueCells(const QVector<QVariant>& values) const {
  std::vector<TCellBytes> cells;
  cells.reserve(fields_.size());
  for (int c = 0; c < FieldCount(); ++c) cells.push_back(FieldBytes(fields_[c], values[c]));
  return cells;
}

// The row as the server now stores it (defaults, conversions), read by its key; the given
// cells when there is no key or the row cannot be read. The write itself has succeeded by
// then, so a failure here is not an error.
std::vector<TCellBytes> TMyQuery::reread(const std::vector<TCellBytes>& cells) {
  const TEditTable& t = editTable();
  if (t.key.isEmpty()) return cells;
  for (int c : t.key)
    if (!cells[c]) return cells;
  try {
    TMyQuery q(conn_);
    q.Open(BuildSelectRowSql(t, literals(cells)));
    if (q.rowCount() == 1 && q.FieldCount() == FieldCount()) return q.rowCells(0);
  } catch (const EMyError&) {
  }
  return cells;
}

void TMyQuery::PostRow(int row, const QVector<QVariant>& values) {
  requireEditable();
  checkRowArgs(row, values.size(), true);
  TMyConnection* conn = requireConnection();
  const TEditTable& t = editTable();
  const std::vector<TCellBytes> original = rowCells(row);
  const std::vector<TCellBytes> next = valueCells(values);
  QList<TColumnLiteral> changes;
  for (int c = 0; c < FieldCount(); ++c)
    if (next[c] != original[c]) changes << TColumnLiteral(c, FieldLiteral(fields_[c], next[c], conn));
  if (changes.isEmpty()) return;

  const QString sql = BuildUpdateSql(t, changes, literals(original));
  conn->ExecSQL(sql);
  if (conn->rowsAffected() == 0) rowVanished(sql);

  char** old = rows_[row];
  rows_[row] = makeOwnedRow(reread(next));
  dropOwnedRow(old);
}

int TMyQuery::InsertRow(const QVector<QVariant>& values) {
  requireEditable();
  checkRowArgs(-1, values.size(), false);
  TMyConnection* conn = requireConnection();
  const TEditTable& t = editTable();
  std::vector<TCellBytes> cells = valueCells(values);
  QList<TColumnLiteral> given;
  for (int c = 0; c < FieldCount(); ++c)
    if (cells[c]) given << TColumnLiteral(c, FieldLiteral(fields_[c], cells[c], conn));

  conn->ExecSQL(BuildInsertSql(t, given));
  const quint64 id = conn->lastInsertId();
  for (int c = 0; c < FieldCount(); ++c)
    if (!cells[c] && fields_[c].isAutoIncrement() && id != 0) cells[c] = QByteArray::number(id);

  rows_.push_back(makeOwnedRow(reread(cells)));
  return rowCount() - 1;
}

void TMyQuery::DeleteRow(int row) {
  requireEditable();
  checkRowArgs(row, FieldCount(), true);
  TMyConnection* conn = requireConnection();
  const QString sql = BuildDeleteSql(editTable(), literals(rowCells(row)));
  conn->ExecSQL(sql);
  if (conn->rowsAffected() == 0) rowVanished(sql);

  char** old = rows_[row];
  rows_.erase(rows_.begin() + row);
  dropOwnedRow(old);
  if (cur_ > row) --cur_;
}
