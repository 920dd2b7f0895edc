/*
 * Builds the sync script one design table at a time. GenerateTableScript writes the table's
 * header, has TTableScript read the design's named columns, and asks the server whether the table
 * exists. It then appends either one CREATE TABLE or, for an existing table, the ALTER TABLE
 * sequence, and ends the part with a line holding one blank. TTableScript holds the design's
 * columns, the server's columns and the server's key details. It records in the script's notes
 * what it skipped, did not compare or may lose data, and TSyncScript turns those notes into the
 * panel text and counts the statements.
 */
#include "designer/DesignSync.h"

#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "designer/StructureRows.h"
#include "designer/SyncConnections.h"
#include "designer/SyncRules.h"
#include "designer/SyncServerTable.h"

#include <QRegularExpression>
#include <QSet>

QString SyncHeader(const TDesignTable& t) {
  QString name = t.TableName;
  // Line breaks become spaces so the header stays on one script line; table 3 named "orders" gives
  // "#3-orders".
  name.replace(u'\r', u' ').replace(u'\n', u' ');
  return u'#' + QString::number(t.TableIdentifier) + u'-' + name;
}

QString TSyncScript::notesText() const {
  QString out;
  auto section = [&](TSyncNote::Kind kind, const QString& title) {
    QString part;
    for (const TSyncNote& n : notes)
      if (n.kind == kind) part += n.table + QStringLiteral(": ") + n.text + u'\n';
    // A kind with no notes adds no title, and a blank line separates sections, which always come
    // in the order data loss, skipped, not compared.
    if (part.isEmpty()) return;
    if (!out.isEmpty()) out += u'\n';
    out += title + u'\n' + part;
  };
  section(TSyncNote::DataLoss, QStringLiteral("May lose data:"));
  section(TSyncNote::Skipped, QStringLiteral("Skipped:"));
  section(TSyncNote::NotCompared, QStringLiteral("Not compared:"));
  return out;
}

int TSyncScript::statementCount() const {
  int n = 0;
  for (const QString& l : lines)
    if (!l.trimmed().isEmpty() && !l.startsWith(u'#')) ++n;
  return n;
}

// ---- the script of one table

namespace {

// One column row read from a design or server table; row is its index in that table, which
// designKeys uses to read the key flags of the same row.
struct TCol {
  int row = -1;
  QString field, type, nullText, deflt, extra, key;
  bool primary = false;
  // A primary key column counts as NOT NULL whatever its NULL text says.
  bool nullable() const { return NullableText(nullText) && !primary; }
  bool generated() const { return IsGeneratedExtra(extra); }
};

// What a changed or moved column keeps from the server.
struct TKeep {
  QString collation, comment;
};

QList<TCol> ColumnsOf(const TMemTable& rows, const QList<int>& order) {
  QList<TCol> out;
  for (int r : order) {
    TCol c;
    c.row = r;
    c.field = rows.text(r, QStringLiteral("Field"));
    c.type = rows.text(r, QStringLiteral("Type"));
    c.nullText = rows.text(r, QStringLiteral("NULL"));
    c.deflt = rows.text(r, QStringLiteral("Default"));
    c.extra = rows.text(r, QStringLiteral("Extra"));
    // Key holds the name of the column's single-column index; blanks are trimmed so a key of
    // spaces counts as none.
    c.key = rows.text(r, QStringLiteral("Key")).trimmed();
    c.primary = rows.boolean(r, QStringLiteral("Primary"));
    out.append(c);
  }
  return out;
}

class TTableScript {
public:
  TTableScript(TDesignTable& t, TMyConnection* conn, TSyncScript& script)
      : t_(t), conn_(conn), script_(script), header_(SyncHeader(t)), T_(QuoteName(t.TableName)) {}

  // The design's named columns in the order of their Order numbers; unnamed rows noted.
  bool readDesign() {
    const QList<TCol> all = ColumnsOf(t_.mdStruct, RowsByOrder(t_.mdStruct));
    for (int i = 0; i < all.size(); ++i) {
      if (all[i].field.trimmed().isEmpty()) {
        // A lone unnamed row gets no row note of its own, because the "no named column" note below
        // covers it.
        if (all.size() > 1)
          note(TSyncNote::Skipped, QStringLiteral("row %1 of the design has no column name and is skipped").arg(i + 1));
        continue;
      }
      // Duplicates are found regardless of letter case; the first row keeps the column and later
      // rows are dropped.
      if (designIndex(all[i].field) >= 0) {
        note(TSyncNote::Skipped, QStringLiteral("column %1 is in the design twice; row %2 is skipped")
                                     .arg(QuoteName(all[i].field))
                                     .arg(i + 1));
        continue;
      }
      design_.append(all[i]);
    }
    if (design_.isEmpty()) {
      note(TSyncNote::Skipped, QStringLiteral("the design has no named column; the table is skipped"));
      return false;
    }
    return true;
  }

  void newTable(const QString& designEngine) {
    // The engine is written into the design table itself, so the table keeps designEngine after
    // the script is made.
    if (t_.TableStorage.trimmed().isEmpty()) t_.TableStorage = designEngine;
    QStringList columns, primary;
    QString keys;
    QList<TCol> written;
    for (const TCol& c : design_) {
      // Generated columns are left out of written too, so designKeys never names a column the
      // CREATE TABLE lacks.
      if (c.generated()) {
        note(TSyncNote::Skipped, QStringLiteral("generated column %1 is not created: its expression is not in the design")
                                     .arg(QuoteName(c.field)));
        continue;
      }
      columns << definition(c, TKeep(), false);
      if (c.primary) primary << QuoteName(c.field);
      if (!c.key.isEmpty()) keys += QStringLiteral(", Key ") + QuoteName(c.key) + u'(' + QuoteName(c.field) + u')';
      written.append(c);
    }
    for (const TDesignKey& k : designKeys(written)) {
      // A key field with no column marked produces nothing.
      if (k.columns.isEmpty()) continue;
      QStringList quoted;
      for (const QString& c : k.columns) quoted << QuoteName(c);
      keys += (k.unique ? QStringLiteral(", Unique key ") : QStringLiteral(", Key ")) + QuoteName(k.name) + u'(' +
              quoted.join(QStringLiteral(", ")) + u')';
    }
    QString sql = QStringLiteral("create table ") + T_ + u'(' + columns.join(QStringLiteral(", "));
    // With id as primary and name keyed ix, the text becomes "create table T(id…, name…, Primary
    // key(id) , Key ix(name))", with the names quoted.
    if (!primary.isEmpty()) sql += QStringLiteral(", Primary key(") + primary.join(QStringLiteral(", ")) + QStringLiteral(") ");
    sql += keys + u')';
    const QString engine = t_.TableStorage.trimmed();
    if (IsPlainWord(engine)) sql += QStringLiteral(" ENGINE=") + engine;
    else note(TSyncNote::Skipped, QStringLiteral("the engine \"%1\" is not a plain word and is not written").arg(engine));
    script_.lines << sql + u';';
  }

  void existingTable(const TSyncServerTable& server) {
    // The server's column rows come from mdSync in their Order, and serverInfo_ must be set before
    // keep or isGenerated read the server's details.
    server_ = ColumnsOf(t_.mdSync, RowsByOrder(t_.mdSync));
    serverInfo_ = &server;
    // cur follows the column order the server will have after each statement, so the moves below
    // are computed against the order after the adds and drops, not the original one.
    QStringList cur;  // the server's columns as the statements so far leave them
    for (int i = 0; i < server_.size(); ++i) {
      if (isGenerated(i)) {
        note(TSyncNote::NotCompared, QStringLiteral("generated column %1 (never changed, moved or dropped)").arg(QuoteName(server_[i].field)));
        continue;
      }
      cur << server_[i].field;
    }
    const QString alter = QStringLiteral("alter table ") + T_ + u' ';
    QList<TCol> placed;  // design columns that exist after the adds, in design order
    QStringList added, dropped, converted;

    // Changed and added columns.
    for (const TCol& d : design_) {
      const int s = serverIndex(d.field);
      // A design column that matches a generated server column is neither changed nor placed, so
      // the move pass also leaves it alone.
      if (s >= 0 && isGenerated(s)) continue;
      if (s >= 0) {
        const TCol& sc = server_[s];
        const bool typeOrNull = !SameColumnType(d.type, sc.type) || d.nullable() != sc.nullable();
        // The name test catches a difference only in letter case, since serverIndex matches names
        // case-insensitively; only type or nullability changes count as conversions for the
        // data-loss notes.
        if (typeOrNull || !SameDefault(d.deflt, sc.deflt, d.type) || d.field != sc.field) {
          script_.lines << alter + QStringLiteral("change column ") + QuoteName(sc.field) + u' ' + QuoteName(d.field) + u' ' +
                               typeSql(d, keep(s)) + u' ' + nullSql(d) + defaultSql(d, true) + ExtraSql(d.extra) +
                               commentSql(keep(s)) + u';';
          if (typeOrNull) converted << d.field;
        }
        // Unchanged columns are placed as well, so the move pass sees every design column that
        // exists.
        placed.append(d);
        continue;
      }
      if (d.generated()) {
        note(TSyncNote::Skipped, QStringLiteral("generated column %1 is not added: its expression is not in the design")
                                     .arg(QuoteName(d.field)));
        continue;
      }
      // An added column goes after the last design column placed so far, or first. With server a
      // and b and design a, new, b, it gets "add column new … after a;" and cur becomes a, new, b.
      const QString after = placed.isEmpty() ? QString() : placed.last().field;
      script_.lines << alter + QStringLiteral("add column ") + QuoteName(d.field) + u' ' + d.type + u' ' + nullSql(d) +
                           defaultSql(d, true) + ExtraSql(d.extra) + positionSql(after);
      cur.insert(after.isEmpty() ? 0 : indexOfName(cur, after) + 1, d.field);
      placed.append(d);
      added << d.field;
    }

    // Dropped columns.
    for (int s = 0; s < server_.size(); ++s) {
      // Server columns without a design column of the same name, letter case ignored, are dropped,
      // except generated ones.
      if (isGenerated(s) || designIndex(server_[s].field) >= 0) continue;
      script_.lines << alter + QStringLiteral("drop column ") + QuoteName(server_[s].field) + u';';
      cur.removeOne(server_[s].field);
      dropped << server_[s].field;
    }

    // Moved columns: the design's order, one column at a time, on the order the statements
    // before leave.
    for (int i = 0; i < placed.size() && i < cur.size(); ++i) {
      // Each step brings position i to the design's column. With cur b, a and placed a, b, step 0
      // writes a move of a "first" and cur becomes a, b, so step 1 writes nothing.
      if (cur[i].compare(placed[i].field, Qt::CaseInsensitive) == 0) continue;
      const int s = serverIndex(placed[i].field);
      // A move restates the whole definition; a column that exists on the server keeps its
      // collation and comment, while an added one has none to keep.
      script_.lines << alter + QStringLiteral("change column ") + QuoteName(placed[i].field) + u' ' +
                           definition(placed[i], s >= 0 ? keep(s) : TKeep(), true) +
                           positionSql(i == 0 ? QString() : placed[i - 1].field);
      const qsizetype from = indexOfName(cur, placed[i].field);
      if (from >= 0) cur.removeAt(from);
      cur.insert(i, placed[i].field);
    }

    // Single-column indexes, per column name: drops first, so a name can move to another column.
    QStringList dropIndex, addIndex;
    for (const TCol& d : placed) {
      const int s = serverIndex(d.field);
      const QString sk = s >= 0 ? server_[s].key : QString();
      // Only a key's presence is compared: a column keyed on both sides gets no statement, even
      // when the names differ.
      if (d.key.isEmpty() && !sk.isEmpty()) dropIndex << alter + QStringLiteral("drop index ") + QuoteName(sk) + u';';
      if (!d.key.isEmpty() && sk.isEmpty())
        addIndex << alter + QStringLiteral("add index ") + QuoteName(d.key) + u'(' + QuoteName(d.field) + QStringLiteral(");");
    }
    // All drops come before all adds, so a name freed on one column can be reused on another.
    script_.lines << dropIndex << addIndex;

    // Storage engine.
    const QString engine = t_.TableStorage.trimmed();
    // An empty design engine keeps the server's, and a difference only in letter case writes
    // nothing.
    if (!engine.isEmpty() && engine.compare(t_.ServerStorage, Qt::CaseInsensitive) != 0) {
      if (IsPlainWord(engine)) script_.lines << alter + QStringLiteral("ENGINE = ") + engine + u';';
      else note(TSyncNote::Skipped, QStringLiteral("the engine \"%1\" is not a plain word and is not written").arg(engine));
    }

    notCompared(server);
    dataLoss(added, dropped, converted);
  }

private:
  struct TDesignKey {
    QString name;
    bool unique = false;
    QStringList columns;
  };

  // Every note carries the table's header, which notesText puts before the text.
  void note(TSyncNote::Kind kind, const QString& text) { script_.notes.append({kind, header_, text}); }

  bool isGenerated(int s) const {
    // A column counts as generated when either the server's read details or the Extra of its sync
    // row say so.
    return (serverInfo_ && s < serverInfo_->columns.size() && serverInfo_->columns[s].generated) || server_[s].generated();
  }
  static qsizetype indexOfName(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i)
      if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  int serverIndex(const QString& field) const {
    for (int i = 0; i < server_.size(); ++i)
      if (server_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  int designIndex(const QString& field) const {
    for (int i = 0; i < design_.size(); ++i)
      if (design_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  TKeep keep(int s) const {
    // This indexes serverInfo_->columns with the same position s as server_, so it needs
    // serverInfo_ set by existingTable.
    const TSyncServerColumn& c = serverInfo_->columns[s];
    return {c.collation, c.comment};
  }

  QString typeSql(const TCol& c, const TKeep& k) const {
    static const QRegularExpression own(QStringLiteral("\\b(collate|charset|character\\s+set)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The server's collation is added only to a text type that does not name its own collation or
    // character set, and only when that collation is a plain word.
    if (k.collation.isEmpty() || !IsPlainWord(k.collation) || !IsTextType(c.type) || own.match(c.type).hasMatch())
      return c.type;
    // Every collation name begins with its character set and "_".
    const qsizetype cut = k.collation.indexOf(u'_');
    // For collation utf8mb4_general_ci and type varchar(20), the result is "varchar(20) CHARACTER
    // SET utf8mb4 COLLATE utf8mb4_general_ci". With no "_" after the first character, only COLLATE
    // is written.
    const QString charset = cut > 0 ? k.collation.left(cut) : QString();
    return c.type + (charset.isEmpty() ? QString() : QStringLiteral(" CHARACTER SET ") + charset) +
           QStringLiteral(" COLLATE ") + k.collation;
  }
  // NOT NULL for a column that is not nullable; NULL said only where the server would
  // otherwise make the column NOT NULL (a timestamp).
  static QString nullSql(const TCol& c) {
    if (!c.nullable()) return QStringLiteral(" NOT NULL ");
    if (c.type.trimmed().startsWith(QLatin1String("timestamp"), Qt::CaseInsensitive)) return QStringLiteral(" NULL ");
    return {};
  }
  QString defaultSql(const TCol& c, bool upper) const {
    // An empty Default writes no DEFAULT clause at all; the value itself is quoted by DefaultSql
    // according to the column's type.
    if (c.deflt.isEmpty()) return {};
    return (upper ? QStringLiteral(" DEFAULT ") : QStringLiteral(" default ")) + DefaultSql(c.deflt, c.type, conn_) + u' ';
  }
  QString commentSql(const TKeep& k) const {
    return k.comment.isEmpty() ? QString() : QStringLiteral(" COMMENT ") + QuoteValue(k.comment, conn_);
  }
  static QString positionSql(const QString& after) {
    // The statement's closing semicolon comes from here, so both the add and the move statements
    // end with it.
    return after.isEmpty() ? QStringLiteral(" first;") : QStringLiteral(" after ") + QuoteName(after) + u';';
  }
  // F Type [NOT NULL] [default v] [Extra] [COMMENT c], as moves and CREATE TABLE write it.
  QString definition(const TCol& c, const TKeep& k, bool withComment) const {
    // CREATE TABLE passes an empty TKeep and no comment, so a new column gets neither collation
    // nor comment.
    QString def = QuoteName(c.field) + u' ' + typeSql(c, k) + u' ' + nullSql(c) + defaultSql(c, false);
    const QString extra = ExtraSql(c.extra);
    if (!extra.isEmpty()) def += u' ' + extra + u' ';
    if (withComment) def += commentSql(k);
    return def;
  }

  // The design's multi-column and unique keys: the "Complex_key "/"Unique_key " fields with
  // the columns marked, in column order.
  QList<TDesignKey> designKeys(const QList<TCol>& columns) const {
    QList<TDesignKey> out;
    const TMemTable& rows = t_.mdStruct;
    for (int f = 0; f < rows.fieldCount(); ++f) {
      const QString name = rows.field(f).name;
      const bool unique = name.startsWith(QLatin1String("Unique_key "), Qt::CaseInsensitive);
      if (!unique && !name.startsWith(QLatin1String("Complex_key "), Qt::CaseInsensitive)) continue;
      // The key's name is the field name after its prefix: "Unique_key ux_mail" gives the unique
      // key ux_mail, and "Complex_key k2" gives the key k2.
      TDesignKey k{name.mid(unique ? 11 : 12).trimmed(), unique, {}};
      for (const TCol& c : columns)
        if (rows.value(c.row, f).toBool()) k.columns << c.field;
      out.append(k);
    }
    return out;
  }

  void notCompared(const TSyncServerTable& server) {
    for (const QString& fk : server.foreignKeys) note(TSyncNote::NotCompared, QStringLiteral("foreign key ") + fk);
    for (const QString& k : server.otherKeys) note(TSyncNote::NotCompared, k);

    auto lowerSet = [](const QStringList& l) {
      QSet<QString> s;
      for (const QString& x : l) s.insert(x.toLower());
      return s;
    };
    auto quotedList = [](const QStringList& l) {
      QStringList q;
      for (const QString& x : l) q << QuoteName(x);
      return q.join(QStringLiteral(", "));
    };
    QStringList designPrimary, serverPrimary;
    for (const TCol& c : design_)
      if (c.primary) designPrimary << c.field;
    for (const TTableKey& k : server.keys)
      if (k.kind == TKeyKind::Primary) serverPrimary = k.columnNames();
    // Primary keys are compared as sets of lowered names, so the order and letter case of the
    // columns do not count; a difference is only noted, never written.
    if (lowerSet(designPrimary) != lowerSet(serverPrimary))
      note(TSyncNote::NotCompared, QStringLiteral("primary key (%1) of the design differs from the server's (%2)")
                                       .arg(quotedList(designPrimary), quotedList(serverPrimary)));

    const QList<TDesignKey> mine = designKeys(design_);
    QList<TTableKey> theirs;
    for (const TTableKey& k : server.keys)
      if (k.kind == TKeyKind::Unique || (k.kind == TKeyKind::Index && k.parts.size() > 1)) theirs.append(k);
    auto kindName = [](bool unique) { return unique ? QStringLiteral("unique key") : QStringLiteral("key"); };
    for (const TDesignKey& k : mine) {
      const TTableKey* match = nullptr;
      for (const TTableKey& s : theirs)
        if (s.name.compare(k.name, Qt::CaseInsensitive) == 0 && (s.kind == TKeyKind::Unique) == k.unique) match = &s;
      if (!match)
        note(TSyncNote::NotCompared, QStringLiteral("%1 %2 (%3) of the design is not on the server")
                                         .arg(kindName(k.unique), QuoteName(k.name), quotedList(k.columns)));
      else if (lowerSet(match->columnNames()) != lowerSet(k.columns))
        note(TSyncNote::NotCompared, QStringLiteral("%1 %2 (%3) of the design differs from the server's (%4)")
                                         .arg(kindName(k.unique), QuoteName(k.name), quotedList(k.columns),
                                              quotedList(match->columnNames())));
    }
    for (const TTableKey& s : theirs) {
      bool known = false;
      for (const TDesignKey& k : mine)
        known = known || (s.name.compare(k.name, Qt::CaseInsensitive) == 0 && (s.kind == TKeyKind::Unique) == k.unique);
      if (!known)
        note(TSyncNote::NotCompared, QStringLiteral("%1 %2 (%3) of the server is not in the design")
                                         .arg(kindName(s.kind == TKeyKind::Unique), QuoteName(s.name), quotedList(s.columnNames())));
    }
    // The character set is checked only when the design names one, and is never written.
    if (!t_.TableCharset.isEmpty() && t_.TableCharset.compare(server.charset, Qt::CaseInsensitive) != 0)
      note(TSyncNote::NotCompared, QStringLiteral("character set %1 of the design differs from the server's %2 (collation %3)")
                                       .arg(t_.TableCharset, server.charset, server.collation));
  }

  void dataLoss(const QStringList& added, const QStringList& dropped, const QStringList& converted) {
    // The row count is queried only when some column is dropped or converted; a query that returns
    // no row counts as 0.
    if (dropped.isEmpty() && converted.isEmpty()) return;
    qint64 rows = 0;
    {
      TMyQuery q(conn_);
      q.Open(QStringLiteral("select count(*) from ") + Qualified(t_.TableDatabase, t_.TableName));
      rows = q.rowCount() > 0 ? q.cellText(0, 0).toLongLong() : 0;
    }
    for (const QString& c : dropped)
      note(TSyncNote::DataLoss, QStringLiteral("drop column %1 removes its values (%2 rows)").arg(QuoteName(c)).arg(rows));
    // An add together with a drop in the same table is noted because a rename in the design takes
    // this form.
    if (!dropped.isEmpty() && !added.isEmpty())
      note(TSyncNote::DataLoss, QStringLiteral("%1 added and %2 dropped: a renamed column is added and dropped, so its values "
                                               "are not carried over")
                                    .arg(quotedNames(added), quotedNames(dropped)));
    // Drops are noted even on an empty table, while type or nullability changes are noted only
    // when rows exist.
    if (rows > 0)
      for (const QString& c : converted)
        note(TSyncNote::DataLoss, QStringLiteral("column %1 changes type or nullability on a table with %2 rows: may "
                                                 "convert or cut values")
                                      .arg(QuoteName(c))
                                      .arg(rows));
  }
  static QString quotedNames(const QStringList& l) {
    QStringList q;
    for (const QString& x : l) q << QuoteName(x);
    return q.join(QStringLiteral(", "));
  }

  TDesignTable& t_;
  TMyConnection* conn_;
  TSyncScript& script_;
  const QString header_;
  const QString T_;
  QList<TCol> design_;
  QList<TCol> server_;
  const TSyncServerTable* serverInfo_ = nullptr;
};

}  // namespace

void GenerateTableScript(TSyncConnections& connections, TDesignTable& t, const QString& designEngine, TSyncScript& script) {
  TMyConnection* conn = connections.connectionFor(t);
  script.lines << SyncHeader(t);
  TTableScript part(t, conn, script);
  if (part.readDesign()) {
    bool exists = false;
    {
      TMyQuery q(conn);
      q.Open(QStringLiteral("show tables from ") + QuoteName(t.TableDatabase) + QStringLiteral(" like ") +
             QuoteLikePattern(t.TableName, conn));
      // Only a returned name exactly equal to TableName counts as the table existing.
      for (int r = 0; r < q.rowCount(); ++r) exists = exists || q.cellText(r, 0) == t.TableName;
    }
    if (exists) {
      TSyncServerTable server;
      LoadSyncStructure(conn, t, server);
      part.existingTable(server);
    } else {
      part.newTable(designEngine);
    }
  }
  // The blank line ends the table's part even when readDesign skipped the table.
  script.lines << QStringLiteral(" ");
}
