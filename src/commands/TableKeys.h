#pragma once
// The keys of a table as the server reports them with SHOW INDEX: every key with its exact
// name, its kind and its columns in key order, each with its prefix length and direction.
//
//   const QList<TTableKey> keys = ReadTableKeys(conn, "shop", "order");
//   for (const TTableKey& k : keys)
//     if (k.kind == TKeyKind::Unique) use(k.name, k.columnNames());
//
// The statement names the database ("show index from `db`.`t`"), so a connection whose
// default database was switched elsewhere still reads the right table. Errors of the server
// (no such table, no privilege) reach the caller as EMyError.
#include <QList>
#include <QString>
#include <QStringList>

class TMyConnection;
class TMyQuery;

enum class TKeyKind { Primary, Unique, Index, Fulltext, Spatial };

struct TKeyPart {
  QString column;           // empty for a part over an expression (MySQL 8 functional keys)
  int prefix = 0;           // characters or bytes of a prefix key part, a(10); 0 for the whole column
  bool descending = false;  // a DESC part
  QString expression;       // the expression of a functional key part, else empty

  bool operator==(const TKeyPart&) const = default;
};

struct TTableKey {
  QString name;  // exactly as the server has it ("PRIMARY" for the primary key)
  TKeyKind kind = TKeyKind::Index;
  QList<TKeyPart> parts;  // in key order (Seq_in_index)

  QStringList columnNames() const;
  bool covers(const QString& column) const;
  bool operator==(const TTableKey&) const = default;
};

// The keys of db.table in the order the server lists them (the primary key first).
QList<TTableKey> ReadTableKeys(TMyConnection* conn, const QString& database, const QString& table);
// The same from an opened SHOW INDEX result.
QList<TTableKey> TableKeysFromShowIndex(const TMyQuery& showIndex);
// "show index from `db`.`table`"
QString ShowIndexSql(const QString& database, const QString& table);
// "PRIMARY", "UNIQUE", "INDEX", "FULLTEXT", "SPATIAL"
QString KeyKindName(TKeyKind kind);
