/*
 * Builds the UPDATE, INSERT, DELETE and single-row SELECT statements for editing rows of db.table.
 * Values arrive already as SQL literals indexed by column position and are inserted unchanged;
 * only names are quoted here. UPDATE, DELETE and SELECT share one WHERE clause built from a row's
 * literals, and its LIMIT 1 keeps each statement to at most one row.
 */
#include "db/EditSql.h"

#include "db/SqlQuote.h"

namespace {

QString target(const TEditTable& t) { return QuoteName(t.db) + u'.' + QuoteName(t.table); }

// The row condition: the key columns by "=", or, without a key, every matchable column by the
// NULL-safe "<=>" (all columns when none is matchable), text columns also by their bytes;
// always LIMIT 1.
QString whereClause(const TEditTable& t, const QStringList& original) {
  QStringList parts;
  if (!t.key.isEmpty()) {
    // With a key, only the key columns are compared, so the row list must hold a literal at every
    // key column index.
    for (int c : t.key) parts << QuoteName(t.columns[c]) + QStringLiteral(" = ") + original[c];
  } else {
    const bool any = t.matchable.contains(true);
    for (int c = 0; c < t.columns.size(); ++c) {
      // When no column is matchable, any is false and every column is compared.
      if (any && !t.matchable.value(c)) continue;
      const QString name = QuoteName(t.columns[c]);
      parts << name + QStringLiteral(" <=> ") + original[c];
      // A text column is also compared by its bytes after conversion to utf8mb4. Values equal only
      // under the column's collation, such as differing case, then no longer match.
      if (t.text.value(c))
        parts << QStringLiteral("CAST(CONVERT(") + name + QStringLiteral(" USING utf8mb4) AS BINARY) <=> CAST(") +
                     original[c] + QStringLiteral(" AS BINARY)");
    }
  }
  // For example, a key over column 0 with original literal 5 gives " WHERE `id` = 5 LIMIT 1" for a
  // column named id.
  return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
}

}  // namespace

QString BuildUpdateSql(const TEditTable& t, const QList<TColumnLiteral>& changes,
                       const QStringList& original) {
  QStringList sets;
  // Each change is a column index (first) and the literal to set (second). Only the changed
  // columns appear in SET.
  for (const TColumnLiteral& ch : changes)
    sets << QuoteName(t.columns[ch.first]) + QStringLiteral(" = ") + ch.second;
  return QStringLiteral("UPDATE ") + target(t) + QStringLiteral(" SET ") +
         sets.join(QStringLiteral(", ")) + whereClause(t, original);
}

QString BuildInsertSql(const TEditTable& t, const QList<TColumnLiteral>& values) {
  QStringList names, literals;
  for (const TColumnLiteral& v : values) {
    names << QuoteName(t.columns[v.first]);
    literals << v.second;
  }
  return QStringLiteral("INSERT INTO ") + target(t) + QStringLiteral(" (") +
         names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
         literals.join(QStringLiteral(", ")) + u')';
}

QString BuildDeleteSql(const TEditTable& t, const QStringList& original) {
  return QStringLiteral("DELETE FROM ") + target(t) + whereClause(t, original);
}

// This uses the given current literals, not the original ones, in the same WHERE clause as the
// other statements.
QString BuildSelectRowSql(const TEditTable& t, const QStringList& current) {
  QStringList names;
  for (const QString& c : t.columns) names << QuoteName(c);
  return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
         target(t) + whereClause(t, current);
}
