#pragma once
// TMyQuery: one statement on a connection and its whole result.
//
//   TMyQuery q(&conn);
//   q.Open("select id, name from customer");   // throws EMyError with the server's message
//   for (q.First(); !q.Eof(); q.Next())
//     use(q.FieldByName("name").AsString());    // NULL reads as ""; Value() keeps NULL apart
//
// The result stays in the client library's own buffer (mysql_store_result); the query keeps
// one row pointer per row for random access (rowCount/cellText/cellValue for grid models) and
// makes no per-cell copies. A statement that returns no rows opens as an empty result without
// columns. Extra result sets (CALL of a procedure) are read and dropped.
//
// Editing: a result whose columns all come from one table can be made editable
// (setReadOnly(false)); PostRow, InsertRow and DeleteRow then send UPDATE, INSERT and DELETE
// statements identifying the row by its primary key, or, when the result lacks a complete
// primary key, by all its original values (NULL-safe) with LIMIT 1. A statement that finds no
// row (changed or deleted on the server meanwhile) throws EMyError and leaves the local row as
// it was. Edited and inserted rows live in a side store overlaying the stored result.
#include "db/MyConnection.h"
#include "db/MyError.h"
#include "db/MyField.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TMyQuery;
struct TEditTable;

// One column of the current row (FieldByName / Fields). Reads with no current row, or of a
// column that does not exist, give "" / NULL.
class TMyFieldRef {
public:
  TMyFieldRef(const TMyQuery* query, int column) : q_(query), col_(column) {}
  QString AsString() const;      // "" for NULL
  QVariant Value() const;        // invalid QVariant for NULL
  bool IsNull() const;
  qint64 AsInteger() const;      // 0 for NULL or a non-number
  double AsFloat() const;
  QByteArray AsBytes() const;    // the raw bytes (BLOBs)
  QString Name() const;
  int Index() const { return col_; }

private:
  bool onRow() const;
  const TMyQuery* q_;
  int col_;
};

class TMyQuery {
public:
  explicit TMyQuery(TMyConnection* connection = nullptr);
  ~TMyQuery();
  TMyQuery(const TMyQuery&) = delete;
  TMyQuery& operator=(const TMyQuery&) = delete;

  void setConnection(TMyConnection* connection) { Close(); conn_ = connection; }
  TMyConnection* connection() const { return conn_; }
  void setSQL(const QString& sql) { sql_ = sql; }
  QString SQL() const { return sql_; }

  // Runs the statement (opening a closed connection) and makes the whole result available.
  void Open();
  void Open(const QString& sql) { setSQL(sql); Open(); }
  void Close();
  bool active() const { return active_; }
  // Reading the rows one by one, telling how many have come about every 0.1 s. The callback
  // returns false to stop: the statement is stopped on the server, what came is dropped and
  // Open throws EMyError kFetchStopped. Without a callback the rows are read in one go.
  using TFetchProgress = std::function<bool(int rows)>;
  void setFetchProgress(TFetchProgress progress) { progress_ = std::move(progress); }
  static const char* const kFetchStopped;
  // Exchanges the results of two queries (statement, columns, rows, edits, position); each
  // keeps its connection, edit mode and progress callback. A window reads a new result into a
  // second query and shows it only once it is complete.
  void swapResult(TMyQuery& other);
  // Rows changed by a statement that returned no rows (rows read for one that did).
  qint64 rowsAffected() const { return rowsAffected_; }

  // --- Current-row navigation ---
  void First() { cur_ = 0; }
  void Next() { if (cur_ < rowCount()) ++cur_; }
  bool Eof() const { return cur_ >= rowCount(); }
  int RecordCount() const { return rowCount(); }
  // The current row's number from 1 (0 when there are no rows).
  int RecNo() const { return rowCount() == 0 ? 0 : std::min(cur_, rowCount() - 1) + 1; }
  void setRecNo(int recNo) { cur_ = std::clamp(recNo - 1, 0, rowCount()); }

  // --- Columns ---
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TMyField& field(int column) const { return fields_[column]; }
  QString FieldName(int column) const { return fields_[column].name; }
  enum_field_types FieldType(int column) const { return fields_[column].type; }
  // The column's index, matched case-insensitively; -1 when there is none.
  int FindField(const QString& name) const;
  TMyFieldRef Fields(int column) const { return TMyFieldRef(this, column); }
  // Throws EMyError "Field 'x' not found" for an unknown name.
  TMyFieldRef FieldByName(const QString& name) const;

  // --- Random access (row from 0) ---
  int rowCount() const { return static_cast<int>(rows_.size()); }
  int currentRow() const { return cur_; }
  bool cellIsNull(int row, int column) const { return rows_[row][column] == nullptr; }
  QString cellText(int row, int column) const;    // "" for NULL
  QVariant cellValue(int row, int column) const;  // invalid QVariant for NULL (see FieldValue)
  QByteArray cellBytes(int row, int column) const;  // raw bytes; null QByteArray for NULL
  // The raw bytes without a copy (null view for NULL), followed by a '\0'; valid while the
  // result is.
  QByteArrayView cellView(int row, int column) const;
  qsizetype cellLength(int row, int column) const;

  // --- Editing ---
  bool readOnly() const { return readOnly_; }
  // Editable only for a result of one table; setReadOnly(false) on another throws EMyError.
  void setReadOnly(bool readOnly);
  bool canEdit() const;
  // Writes the changed columns of a row (values: one per column; a null variant is NULL).
  void PostRow(int row, const QVector<QVariant>& values);
  // Inserts a row (its non-null values) and returns its index; an AUTO_INCREMENT key left
  // null is filled in, and the row is re-read by its key where possible (server defaults).
  int InsertRow(const QVector<QVariant>& values);
  void DeleteRow(int row);

private:
  friend class TMyFieldRef;
  struct OwnedRow;
  struct RowArena;
  void readRowsOneByOne(TMyConnection* conn);
  const char* cell(int row, int column, qsizetype* len) const;
  TCellBytes cellStored(int row, int column) const;
  TMyConnection* requireConnection() const;
  void requireEditable();
  const TEditTable& editTable();
  QStringList literals(const std::vector<TCellBytes>& cells) const;
  std::vector<TCellBytes> rowCells(int row) const;
  std::vector<TCellBytes> valueCells(const QVector<QVariant>& values) const;
  std::vector<TCellBytes> reread(const std::vector<TCellBytes>& cells);
  char** makeOwnedRow(const std::vector<TCellBytes>& cells);
  void dropOwnedRow(char** row);
  void checkRowArgs(int row, qsizetype valueCount, bool needRow) const;

  QPointer<TMyConnection> conn_;
  QString sql_;
  bool active_ = false;
  bool readOnly_ = true;
  MYSQL_RES* res_ = nullptr;
  std::vector<TMyField> fields_;
  std::vector<char**> rows_;  // one pointer per visible row: into res_, arena_ or an owned row
  std::unique_ptr<RowArena> arena_;  // rows read one by one
  std::unordered_map<char**, std::unique_ptr<OwnedRow>> owned_;
  std::unique_ptr<TEditTable> edit_;  // worked out at the first edit
  int cur_ = 0;
  qint64 rowsAffected_ = 0;
  TFetchProgress progress_;
};
