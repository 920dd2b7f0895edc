/*
 * Fills a design table's column rows from a live server table. LoadServerStructure resets the rows
 * and appends one row per describe result row. It then hands the server's keys to ApplyKeyFields,
 * adds and fills the Extra field, and finally reads the engine from the table status. Extra values
 * are collected while describe is open but written only after the key fields are added, so Extra
 * ends up as the last field.
 */
#include "designer/ServerStructure.h"

#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "commands/TableKeys.h"

#include <algorithm>

void ApplyKeyFields(TMemTable& rows, QList<TTableKey> keys) {
  keys.removeIf([](const TTableKey& k) {
    return k.kind != TKeyKind::Index && k.kind != TKeyKind::Unique;
  });
  std::stable_sort(keys.begin(), keys.end(), [](const TTableKey& a, const TTableKey& b) {
    // Plain indexes sort before unique keys. Within one kind, names compare without letter case,
    // and stable_sort keeps the server's order among names that compare equal this way.
    if (a.kind != b.kind) return a.kind == TKeyKind::Index;
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  for (const TTableKey& key : keys) {
    const QString keyName = u' ' + key.name;
    const QStringList columns = key.columnNames();
    if (key.kind == TKeyKind::Index && columns.size() == 1) {
      const int r = rows.locate(QStringLiteral("Field"), columns[0]);
      // A key column that no row holds in Field is skipped.
      if (r >= 0) rows.setValue(r, QStringLiteral("Key"), keyName);
      continue;
    }
    const QString field = (key.kind == TKeyKind::Unique ? QStringLiteral("Unique_key ") : QStringLiteral("Complex_key ")) + keyName;
    if (rows.hasField(field)) continue;  // the same name twice in other letter case
    rows.addField(field, TMemFieldType::Boolean);
    // Every row gets false first, so the field is not left empty on the columns outside the key.
    for (int r = 0; r < rows.rowCount(); ++r) rows.setValue(r, field, false);
    for (const QString& column : columns) {
      const int r = rows.locate(QStringLiteral("Field"), column);
      if (r >= 0) rows.setValue(r, field, true);
    }
  }
}

void LoadServerStructure(TMyConnection* conn, const QString& database, const QString& table, TDesignTable& t) {
  TMemTable& rows = t.mdStruct;
  InitStructureFields(rows);
  const QString name = QuoteName(database) + u'.' + QuoteName(table);
  QStringList extras;
  {
    TMyQuery q(conn);
    q.Open(QStringLiteral("describe ") + name);
    for (int r = 0; r < q.rowCount(); ++r) {
      rows.appendRow({QVariant(), r + 1, q.cellText(r, 0), q.cellText(r, 1), q.cellText(r, 2), q.cellText(r, 4),
                      q.cellText(r, 3) == u"PRI", QString(QStringLiteral(""))});
      // A describe result with five or fewer columns gives each row an empty Extra.
      extras << (q.FieldCount() > 5 ? q.cellText(r, 5) : QString());
    }
  }

  ApplyKeyFields(rows, ReadTableKeys(conn, database, table));

  AddExtraField(rows);
  for (int r = 0; r < rows.rowCount() && r < extras.size(); ++r) rows.setValue(r, QStringLiteral("Extra"), extras[r]);

  TMyQuery status(conn);
  status.Open(QStringLiteral("show table status from ") + QuoteName(database) + QStringLiteral(" like ") +
              QuoteLikePattern(table, conn));
  const int engine = status.FindField(QStringLiteral("Engine"));
  if (status.rowCount() > 0 && engine >= 0 && !status.cellText(0, engine).isEmpty())
    t.TableStorage = status.cellText(0, engine).toLower();
}
