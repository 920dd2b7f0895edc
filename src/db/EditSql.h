#pragma once
// The statements that write the edits of a one-table result back to its table. Pure text
// building: the values arrive as finished literals (FieldLiteral), names are quoted here.
//   UPDATE `db`.`t` SET `a` = 'x' WHERE `id` = '7' LIMIT 1
//   UPDATE `db`.`t` SET `a` = 'x' WHERE `a` <=> 'old' AND `b` <=> NULL LIMIT 1   (no key)
//   INSERT INTO `db`.`t` (`a`, `b`) VALUES ('x', '2')
//   DELETE FROM `db`.`t` WHERE `id` = '7' LIMIT 1
// LIMIT 1 also under a key: a key dropped by another user since the result was read must not
// let one edit change several rows. Without a key, text columns are also compared by their
// bytes, since their collation may take 'a' for 'A' or 'x' for 'x '.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

struct TEditTable {
  QString db;
  QString table;
  QStringList columns;     // the table's column names, one per result column
  QVector<int> key;        // result columns forming the primary key; empty: none in the result
  QVector<bool> matchable; // without a key: columns that take part in the row match
  QVector<bool> text;      // without a key: text columns, matched by their bytes as well
};

// A column index with the literal of its value.
using TColumnLiteral = QPair<int, QString>;

// original: the literal of every column's value as last read.
QString BuildUpdateSql(const TEditTable& t, const QList<TColumnLiteral>& changes,
                       const QStringList& original);
QString BuildInsertSql(const TEditTable& t, const QList<TColumnLiteral>& values);
QString BuildDeleteSql(const TEditTable& t, const QStringList& original);
// Re-reads one row by its key (t.key must not be empty).
QString BuildSelectRowSql(const TEditTable& t, const QStringList& current);
