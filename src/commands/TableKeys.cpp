/*
 * Builds a table's keys from "show index" rows: ReadTableKeys sends ShowIndexSql, and
 * TableKeysFromShowIndex finds the columns by header name, groups rows by Key_name in first-seen
 * order and sets each key's kind from its first row. columnNames and covers then answer questions
 * about the parts of one key.
 */
#include "commands/TableKeys.h"

#include "db/MyQuery.h"
#include "db/SqlQuote.h"

QStringList TTableKey::columnNames() const {
  QStringList out;
  for (const TKeyPart& p : parts) out << p.column;
  return out;
}

// Parts with an empty column name never match; the comparison ignores letter case.
bool TTableKey::covers(const QString& column) const {
  for (const TKeyPart& p : parts)
    if (!p.column.isEmpty() && p.column.compare(column, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ShowIndexSql(const QString& database, const QString& table) {
  return QStringLiteral("show index from ") + QuoteName(database) + QStringLiteral(".") + QuoteName(table);
}

QString KeyKindName(TKeyKind kind) {
  switch (kind) {
    case TKeyKind::Primary: return QStringLiteral("PRIMARY");
    case TKeyKind::Unique: return QStringLiteral("UNIQUE");
    case TKeyKind::Index: return QStringLiteral("INDEX");
    case TKeyKind::Fulltext: return QStringLiteral("FULLTEXT");
    case TKeyKind::Spatial: return QStringLiteral("SPATIAL");
  }
  // Reached only for a value outside the enumerators; gives an empty string.
  return {};
}

namespace {

TKeyKind KindOf(const QString& name, const QString& nonUnique, const QString& indexType) {
  // PRIMARY is matched by name first, so it never counts as merely unique; FULLTEXT and SPATIAL
  // are read from Index_type before Non_unique is looked at.
  if (name == QLatin1String("PRIMARY")) return TKeyKind::Primary;
  if (indexType.compare(QLatin1String("FULLTEXT"), Qt::CaseInsensitive) == 0) return TKeyKind::Fulltext;
  if (indexType.compare(QLatin1String("SPATIAL"), Qt::CaseInsensitive) == 0) return TKeyKind::Spatial;
  return nonUnique.trimmed() == QLatin1String("0") ? TKeyKind::Unique : TKeyKind::Index;
}

}  // namespace

QList<TTableKey> TableKeysFromShowIndex(const TMyQuery& q) {
  const int name = q.FindField(QStringLiteral("Key_name"));
  const int nonUnique = q.FindField(QStringLiteral("Non_unique"));
  const int seq = q.FindField(QStringLiteral("Seq_in_index"));
  const int column = q.FindField(QStringLiteral("Column_name"));
  const int collation = q.FindField(QStringLiteral("Collation"));
  const int subPart = q.FindField(QStringLiteral("Sub_part"));
  const int indexType = q.FindField(QStringLiteral("Index_type"));
  const int expression = q.FindField(QStringLiteral("Expression"));  // MySQL 8 only
  QList<TTableKey> keys;
  // Without Key_name or Column_name no key can be built: the list stays empty.
  if (name < 0 || column < 0) return keys;
  // Optional columns missing from the result read as empty text, giving prefix 0 and no descending
  // flag.
  auto text = [&q](int row, int col) { return col >= 0 ? q.cellText(row, col) : QString(); };
  for (int row = 0; row < q.rowCount(); ++row) {
    const QString keyName = q.cellText(row, name);
    TTableKey* key = nullptr;
    // Exact-name search over the keys built so far; a key's kind is taken from its first row only.
    for (TTableKey& k : keys)
      if (k.name == keyName) key = &k;
    if (!key) {
      keys.append(TTableKey{keyName, KindOf(keyName, text(row, nonUnique), text(row, indexType)), {}});
      key = &keys.last();
    }
    TKeyPart part;
    part.column = q.cellText(row, column);
    part.prefix = text(row, subPart).toInt();
    part.descending = text(row, collation) == QLatin1String("D");
    part.expression = text(row, expression);
    // Parts arrive in key order; Seq_in_index places one that does not.
    const int at = seq >= 0 ? text(row, seq).toInt() - 1 : int(key->parts.size());
    if (at >= 0 && at < key->parts.size()) key->parts.insert(at, part);
    else key->parts.append(part);
  }
  return keys;
}

QList<TTableKey> ReadTableKeys(TMyConnection* conn, const QString& database, const QString& table) {
  TMyQuery q(conn);
  q.Open(ShowIndexSql(database, table));
  return TableKeysFromShowIndex(q);
}
