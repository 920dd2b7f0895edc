/*
 * Reads one server table's structure for design synchronisation with three queries on the same
 * connection, in this order: the column listing, the create-table text and the index listing. The
 * column listing fills the mdSync rows and, in the same order, server.columns with each column's
 * collation, comment and generated flag. The create-table text gives the engine, the foreign key
 * lines and the table's default charset and collation. The index listing gives the keys, which
 * then mark the key fields of the rows. Keys that are not compared are described as text in
 * otherKeys.
 */
#include "designer/SyncServerTable.h"

#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "designer/ServerStructure.h"
#include "designer/SyncRules.h"

#include <QRegularExpression>
#include <QSet>

void LoadSyncStructure(TMyConnection* conn, TDesignTable& t, TSyncServerTable& server) {
  const QString name = Qualified(t.TableDatabase, t.TableName);
  TMemTable& rows = t.mdSync;
  InitStructureFields(rows);
  // Both targets are reset before reading, so a second load starts from empty rows and lists
  // rather than adding to the previous ones.
  server = TSyncServerTable();
  // Extra values wait here until AddExtraField has created the Extra field, and are then written
  // back by row index.
  QStringList extras;
  {
    TMyQuery q(conn);
    q.Open(QStringLiteral("show full columns from ") + name);
    // FindField gives a negative index for a missing column, and cell then yields an empty string
    // instead of reading it.
    auto col = [&](const char* field) { return q.FindField(QLatin1String(field)); };
    const int fField = col("Field"), fType = col("Type"), fColl = col("Collation"), fNull = col("Null"),
              fKey = col("Key"), fDefault = col("Default"), fExtra = col("Extra"), fComment = col("Comment");
    auto cell = [&](int r, int c) { return c >= 0 ? q.cellText(r, c) : QString(); };
    for (int r = 0; r < q.rowCount(); ++r) {
      rows.appendRow({QVariant(), r + 1, cell(r, fField), cell(r, fType), cell(r, fNull), cell(r, fDefault),
                      cell(r, fKey) == u"PRI", QString()});
      extras << cell(r, fExtra);
      server.columns.append({cell(r, fColl), cell(r, fComment), IsGeneratedExtra(cell(r, fExtra))});
    }
  }
  QString create;
  {
    TMyQuery q(conn);
    q.Open(QStringLiteral("show create table ") + name);
    // The create text is the second column of the first row; when there is none it stays empty,
    // which leaves no foreign keys, charset or collation.
    if (q.rowCount() > 0 && q.FieldCount() > 1) create = q.cellText(0, 1);
  }
  {
    TMyQuery q(conn);
    q.Open(ShowIndexSql(t.TableDatabase, t.TableName));
    server.keys = TableKeysFromShowIndex(q);
    const int fName = q.FindField(QStringLiteral("Key_name")), fType = q.FindField(QStringLiteral("Index_type"));
    QSet<QString> told;
    // The whole loop is skipped when either column is missing from the result.
    for (int r = 0; r < q.rowCount() && fName >= 0 && fType >= 0; ++r) {
      const QString kind = q.cellText(r, fType);
      // The index listing has one row per key column, so told keeps one entry per key; for
      // example, a HASH key over two columns is reported once.
      if (kind.isEmpty() || kind == u"BTREE" || kind == u"FULLTEXT" || kind == u"SPATIAL" || told.contains(q.cellText(r, fName)))
        continue;
      told.insert(q.cellText(r, fName));
      server.otherKeys << QStringLiteral("key %1 of kind %2").arg(QuoteName(q.cellText(r, fName)), kind);
    }
  }
  ApplyKeyFields(rows, server.keys);
  AddExtraField(rows);
  // This relies on the rows still matching extras one for one, as both were filled in the same
  // loop above.
  for (int r = 0; r < rows.rowCount(); ++r) rows.setValue(r, QStringLiteral("Extra"), extras[r]);

  t.ServerStorage = EngineOfCreateTable(create);
  for (const QString& rawLine : create.split(u'\n')) {
    QString line = rawLine.trimmed();
    // Dropping the trailing comma makes a foreign key line read the same whether or not it is the
    // last definition.
    if (line.endsWith(u',')) line.chop(1);
    if (line.startsWith(QLatin1String("CONSTRAINT ")) && line.contains(QLatin1String(" FOREIGN KEY ")))
      server.foreignKeys << line;
    // Only the closing line carries the table options; a missing CHARSET= or COLLATE= gives an
    // empty string.
    if (line.startsWith(u')')) {
      static const QRegularExpression cs(QStringLiteral("CHARSET=(\\w+)"), QRegularExpression::CaseInsensitiveOption);
      static const QRegularExpression co(QStringLiteral("COLLATE=(\\w+)"), QRegularExpression::CaseInsensitiveOption);
      server.charset = cs.match(line).captured(1);
      server.collation = co.match(line).captured(1);
    }
  }
  for (const TTableKey& k : server.keys) {
    // Fulltext and spatial keys are reported as a whole and left out of the prefix check.
    if (k.kind == TKeyKind::Fulltext || k.kind == TKeyKind::Spatial) {
      server.otherKeys << QStringLiteral("%1 key %2 (%3)").arg(KeyKindName(k.kind), QuoteName(k.name), k.columnNames().join(QStringLiteral(", ")));
      continue;
    }
    QStringList parts;
    bool prefix = false;
    for (const TKeyPart& p : k.parts) {
      // A part with prefix 10 on column name reads QuoteName(name) followed by "(10)", and the key
      // is reported once if any of its parts has a prefix.
      parts << QuoteName(p.column) + (p.prefix > 0 ? QStringLiteral("(%1)").arg(p.prefix) : QString());
      prefix = prefix || p.prefix > 0;
    }
    if (prefix) server.otherKeys << QStringLiteral("prefix lengths of key %1 (%2)").arg(QuoteName(k.name), parts.join(QStringLiteral(", ")));
  }
}
