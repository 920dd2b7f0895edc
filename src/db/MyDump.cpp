/*
 * Writes one database as an SQL script and replays such a script. Backup works on its own
 * connection from CopyConnection: it sets session modes, starts a consistent-snapshot transaction
 * and lets TBackup plan the objects (sequences, tables with their rows, routines, views in
 * dependency order, triggers) and write each through TDumpWriter, which buffers blocks of 1 MiB.
 * Table rows are streamed with mysql_use_result and packed into multi-row INSERTs of at most
 * maxStatement_ bytes. Restore sends each statement cut by TScriptReader unchanged and records
 * where a failure happened. The progress handlers report during both, and onPoll returning true
 * stops the run, which then returns false.
 */
#include "db/MyDump.h"
#include "db/ConnectionCopy.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/MySQLMonitor.h"
#include "db/ScriptReader.h"
#include "db/SqlQuote.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <mysql.h>

#include <algorithm>
#include <vector>

namespace {

// A quoted identifier as UTF-8 bytes for the dump text.
QByteArray Name(const QString& name) { return QuoteName(name).toUtf8(); }

// The file, written in large blocks; a short write is an error.
class TDumpWriter {
public:
  // Reserves a full block plus some room, so the add that crosses the limit usually needs no
  // reallocation.
  explicit TDumpWriter(QIODevice& out) : out_(out) { buf_.reserve(kBlock + 4096); }
  void add(const QByteArray& bytes) {
    buf_ += bytes;
    // Writes once 1<<20 = 1048576 bytes are buffered; a single add larger than that is written in
    // one piece.
    if (buf_.size() >= kBlock) flush();
  }
  // fromRawData wraps the literal without copying; += copies it into buf_.
  void add(const char* text) { add(QByteArray::fromRawData(text, qstrlen(text))); }
  void flush() {
    if (buf_.isEmpty()) return;
    // A short count and -1 both count as a failure; the buffer is left as it was when this throws.
    if (out_.write(buf_) != buf_.size())
      throw EMyError(QStringLiteral("Can't write the dump file: ") + out_.errorString());
    buf_.clear();
  }

private:
  static constexpr qsizetype kBlock = 1 << 20;
  QIODevice& out_;
  QByteArray buf_;
};

// How a column value is written: Number as the server sent it, Bit as a decimal integer, Hex as an
// X'..' literal, Text escaped between quotes.
enum class TCell { Number, Bit, Hex, Text };

TCell CellKind(const MYSQL_FIELD& f) {
  switch (f.type) {
    case MYSQL_TYPE_BIT: return TCell::Bit;
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR:
      return TCell::Number;
    case MYSQL_TYPE_GEOMETRY: return TCell::Hex;
    case MYSQL_TYPE_JSON: return TCell::Text;  // MySQL's JSON reports the binary set but takes text
    case MYSQL_TYPE_STRING: case MYSQL_TYPE_VAR_STRING: case MYSQL_TYPE_VARCHAR: case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB:
      // String and blob columns with charsetnr 63 go out as hex literals, so their bytes come back
      // unchanged whatever the client character set; the others are escaped text.
      return f.charsetnr == 63 ? TCell::Hex : TCell::Text;
    // Every type not listed, dates and times among them, is written as quoted text.
    default: return TCell::Text;
  }
}

// Two uppercase hex digits per byte. The size is old + 3 + 2n for 'X', two quotes and the digits:
// bytes 0x0A 0xFF make X'0AFF', 7 bytes.
void AppendHex(QByteArray& out, const char* s, unsigned long n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // An empty value becomes '', with no X before it.
  if (n == 0) {
    out += "''";
    return;
  }
  const qsizetype old = out.size();
  out.resize(old + 3 + 2 * qsizetype(n));
  char* p = out.data() + old;
  *p++ = 'X';
  *p++ = '\'';
  for (unsigned long i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    *p++ = kDigits[b >> 4];
    *p++ = kDigits[b & 15];
  }
  *p = '\'';
}

// Room for the worst case: mysql_real_escape_string needs up to 2n+1 bytes, plus two quotes.
// "it's" (4 bytes) reserves 11 bytes and ends as 'it\'s', 7 bytes, after the final resize. It
// escapes for the connection's character set.
void AppendEscaped(QByteArray& out, MYSQL* m, const char* s, unsigned long n) {
  const qsizetype old = out.size();
  out.resize(old + 2 * qsizetype(n) + 3);
  char* p = out.data() + old;
  *p++ = '\'';
  // k excludes the terminating zero, which the closing quote then overwrites.
  const unsigned long k = mysql_real_escape_string(m, p, s, n);
  p += k;
  *p++ = '\'';
  out.resize(p - out.constData());
}

// A BIT value comes as big-endian bytes and is folded into one 64-bit number: bytes 0x01 0x02 give
// 258.
void AppendBit(QByteArray& out, const char* s, unsigned long n) {
  quint64 v = 0;
  for (unsigned long i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(s[i]);
  out += QByteArray::number(v);
}

// One entry of the dump plan; estimate is TABLE_ROWS and serves only the progress.
struct TObject {
  QString name;
  QString kind;  // "TABLE", "SEQUENCE", "VIEW", "ROUTINE", "TRIGGERS"
  QString routineType;
  QString engine;
  qint64 estimate = 0;
};

// Frees a streamed result. After a stop or a failure halfway, the connection is cut first, so
// that the rows still on their way are not all read just to be thrown away.
class TStreamedResult {
public:
  TStreamedResult(MYSQL* m, MYSQL_RES* r) : m_(m), r_(r) {}
  ~TStreamedResult() {
    if (!done_) mariadb_cancel(m_);
    mysql_free_result(r_);
  }
  // Called only after the last row came without an error, so a normal end frees the result without
  // cutting the connection.
  void done() { done_ = true; }

private:
  MYSQL* m_;
  MYSQL_RES* r_;
  bool done_ = false;
};

// One dump pass. It keeps references to the connection, the writer and both handlers, so they must
// outlive it; the public options are set before run().
class TBackup {
public:
  TBackup(TMyConnection& c, TDumpWriter& w, const QString& db, qsizetype maxStatement,
          const std::function<void(const QString&, int, int, int)>& progress, const std::function<bool()>& poll)
      : c_(c), w_(w), db_(db), maxStatement_(maxStatement), progress_(progress), poll_(poll) {}

  bool addDrop = true, addLock = true, disableKeys = false, delayed = false, routines = false, triggers = false;
  // The objects to dump; empty means all. A name the database does not have throws before anything
  // is written.
  QStringList tables;

  // Header, then each planned object, a last report at 100%, the footer and the final flush. A
  // stop returns false at once, leaving the buffered rest unwritten.
  bool run() {
    std::vector<TObject> objects = listObjects();
    count_ = int(objects.size());
    header();
    for (const TObject& o : objects) {
      begin(o.name);
      if (o.kind == QLatin1String("SEQUENCE")) sequence(o);
      else if (o.kind == QLatin1String("TABLE")) {
        if (!table(o)) return false;
      } else if (o.kind == QLatin1String("ROUTINE")) routine(o);
      else if (o.kind == QLatin1String("VIEW")) view(o);
      else if (o.kind == QLatin1String("TRIGGERS")) writeTriggers();
      // number_ counts finished objects for the progress percent.
      ++number_;
      if (poll_ && poll_()) return false;
    }
    // The closing report names the last object with index count_-1 and 100 percent.
    if (progress_ && count_ > 0) progress_(object_, count_ - 1, count_, 100);
    footer();
    w_.flush();
    return true;
  }

private:
  // The database name as a string literal escaped for this connection, for the information_schema
  // filters.
  QString dbValue() { return QuoteValue(db_, &c_); }

  std::vector<TObject> listObjects() {
    TMyQuery q(&c_);
    q.Open(QStringLiteral("SHOW FULL TABLES FROM ") + QuoteName(db_));
    QHash<QString, QPair<QString, qint64>> info;  // engine and row estimate
    {
      TMyQuery t(&c_);
      t.Open(QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_ROWS FROM information_schema.TABLES WHERE TABLE_SCHEMA = ") +
             dbValue());
      // Engine and TABLE_ROWS by table name; a row count that is not a number gives an estimate of
      // 0.
      for (int r = 0; r < t.rowCount(); ++r) info.insert(t.cellText(r, 0), {t.cellText(r, 1), t.cellText(r, 2).toLongLong()});
    }
    const QSet<QString> chosen(tables.begin(), tables.end());
    QSet<QString> found;
    std::vector<TObject> sequences, plain, views;
    for (int r = 0; r < q.rowCount(); ++r) {
      TObject o;
      o.name = q.cellText(r, 0);
      if (!chosen.isEmpty() && !chosen.contains(o.name)) continue;
      found.insert(o.name);
      const QString type = q.cellText(r, 1).toUpper();
      o.engine = info.value(o.name).first;
      o.estimate = info.value(o.name).second;
      if (type == QLatin1String("VIEW")) {
        o.kind = QStringLiteral("VIEW");
        views.push_back(o);
      } else if (type == QLatin1String("SEQUENCE")) {
        o.kind = QStringLiteral("SEQUENCE");
        sequences.push_back(o);
      } else {
        o.kind = QStringLiteral("TABLE");
        plain.push_back(o);
      }
      // Each planned object's name, views and sequences included; writeTriggers skips triggers
      // whose table is not among them.
      tableNames_ << o.name;
    }
    for (const QString& name : tables)
      if (!found.contains(name))
        throw EMyError(QStringLiteral("Table '%1' doesn't exist in database '%2'").arg(name, db_));

    std::vector<TObject> out = sequences;  // a column default may call NEXTVAL of a sequence
    out.insert(out.end(), plain.begin(), plain.end());
    if (routines) {
      TMyQuery r(&c_);
      r.Open(QStringLiteral("SELECT ROUTINE_NAME, ROUTINE_TYPE FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ") +
             dbValue() + QStringLiteral(" AND ROUTINE_TYPE IN ('FUNCTION', 'PROCEDURE') ORDER BY ROUTINE_TYPE, ROUTINE_NAME"));
      for (int i = 0; i < r.rowCount(); ++i) {
        TObject o;
        o.name = r.cellText(i, 0);
        o.kind = QStringLiteral("ROUTINE");
        o.routineType = r.cellText(i, 1).toUpper();
        out.push_back(o);
      }
    }
    for (TObject& v : orderViews(views)) out.push_back(v);
    // One entry after all tables, so every trigger is created after its table; "triggers" is the
    // name the progress shows.
    if (triggers) out.push_back({QStringLiteral("triggers"), QStringLiteral("TRIGGERS"), {}, {}, 0});
    return out;
  }

  // Each view after the views its definition names; a cycle (a name inside a string can make
  // one) is broken by taking the first remaining view in name order.
  std::vector<TObject> orderViews(std::vector<TObject> views) {
    if (views.size() < 2) return views;
    // Sorting by name makes the cycle fallback and the output order stable from run to run.
    std::sort(views.begin(), views.end(), [](const TObject& a, const TObject& b) { return a.name < b.name; });
    QHash<QString, QString> definition;
    TMyQuery q(&c_);
    q.Open(QStringLiteral("SELECT TABLE_NAME, VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = ") + dbValue());
    for (int r = 0; r < q.rowCount(); ++r) definition.insert(q.cellText(r, 0), q.cellText(r, 1));
    std::vector<TObject> out;
    QSet<QString> placed;
    while (!views.empty()) {
      // A view is ready when its definition contains the quoted name of no other unplaced view:
      // with v_b defined over `v_a`, v_a is placed first.
      auto ready = std::find_if(views.begin(), views.end(), [&](const TObject& v) {
        const QString text = definition.value(v.name);
        for (const TObject& other : views)
          if (other.name != v.name && !placed.contains(other.name) && text.contains(QuoteName(other.name))) return false;
        return true;
      });
      // No view is ready: a cycle, broken by the first one by name.
      if (ready == views.end()) ready = views.begin();
      placed.insert(ready->name);
      out.push_back(*ready);
      views.erase(ready);
    }
    return out;
  }

  // A new object restarts its row fraction, and its report always reaches the handler.
  void begin(const QString& name) {
    fraction_ = 0;
    report(true, name);
  }

  // Progress of the whole dump; the handler hears only of a new percent or a new object.
  void report(bool newObject, const QString& name = {}) {
    if (newObject) object_ = name;
    if (!progress_ || count_ == 0) return;
    // With 4 objects, object 1 half read: (1 + 0.5) * 100 / 4 = 37.
    const int percent = std::clamp(int((number_ + fraction_) * 100.0 / count_), 0, 100);
    if (!newObject && percent == percent_) return;
    percent_ = percent;
    progress_(object_, number_, count_, percent);
  }

  void header() {
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QByteArray h;
    h += "-- Trellisa dump\n--\n";
    // Host, database and server version are informational comment lines.
    h += "-- Host: " + c_.server().toUtf8() + "    Database: " + db_.toUtf8() + "\n";
    h += "-- Server version: " + c_.serverVersion().toUtf8() + "\n";
    h += "-- Written: " + now.toUtf8() + " UTC\n\n";
    h += "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
         "/*!40101 SET @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS */;\n"
         "/*!40101 SET @OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION */;\n"
         "/*!40101 SET NAMES utf8mb4 */;\n"
         "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n"
         "/*!40103 SET TIME_ZONE='+00:00' */;\n"
         "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
         "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"
         "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
         "/*!40111 SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0 */;\n\n";
    w_.add(h);
  }

  void footer() {
    // Puts back every setting header() saved, from its user variable.
    w_.add("/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n"
           "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
           "/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;\n"
           "/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;\n"
           "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n"
           "/*!40101 SET CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS */;\n"
           "/*!40101 SET COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION */;\n"
           "/*!40111 SET SQL_NOTES=@OLD_SQL_NOTES */;\n\n");
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The completion line comes last, after the restore lines.
    w_.add("-- Dump completed " + now.toUtf8() + " UTC\n");
  }

  void comment(const QByteArray& text) { w_.add("--\n-- " + text + "\n--\n\n"); }

  // Column n of a one-row SHOW CREATE result, or an error naming the object.
  QByteArray showCreate(const QString& what, const QString& name, int column) {
    TMyQuery q(&c_);
    // Qualified with the database, so the connection's default database does not matter.
    q.Open(QStringLiteral("SHOW CREATE ") + what + u' ' + QuoteName(db_) + u'.' + QuoteName(name));
    if (q.rowCount() == 0 || q.FieldCount() <= column || q.cellIsNull(0, column))
      throw EMyError(QStringLiteral("Can't read the definition of %1 '%2'").arg(what.toLower(), name));
    return q.cellBytes(0, column);
  }

  // The definition comes from SHOW CREATE TABLE; SETVAL with next_not_cached_value and a third
  // argument of 0 lets the restored sequence go on from where it stood.
  void sequence(const TObject& o) {
    comment("Sequence structure for " + Name(o.name));
    if (addDrop) w_.add("DROP SEQUENCE IF EXISTS " + Name(o.name) + ";\n");
    w_.add(showCreate(QStringLiteral("TABLE"), o.name, 1) + ";\n");
    TMyQuery q(&c_);
    q.Open(QStringLiteral("SELECT next_not_cached_value FROM ") + QuoteName(db_) + u'.' + QuoteName(o.name));
    if (q.rowCount() > 0)
      w_.add("DO SETVAL(" + Name(o.name) + ", " + q.cellBytes(0, 0) + ", 0);\n");
    w_.add("\n");
  }

  // Structure, then rows; false only when the run is stopped during the rows.
  bool table(const TObject& o) {
    comment("Table structure for table " + Name(o.name));
    if (addDrop) w_.add("DROP TABLE IF EXISTS " + Name(o.name) + ";\n");
    w_.add(showCreate(QStringLiteral("TABLE"), o.name, 1) + ";\n\n");
    return rows(o);
  }

  bool rows(const TObject& o) {
    // The columns to read: INVISIBLE ones named (SELECT * leaves them out), generated ones left
    // out (the server computes them).
    QByteArrayList columns;
    bool named = false;
    {
      TMyQuery q(&c_);
      q.Open(QStringLiteral("SELECT COLUMN_NAME, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ") +
             dbValue() + QStringLiteral(" AND TABLE_NAME = ") + QuoteValue(o.name, &c_) +
             QStringLiteral(" ORDER BY ORDINAL_POSITION"));
      for (int r = 0; r < q.rowCount(); ++r) {
        const QString extra = q.cellText(r, 1).toUpper();
        if (extra.contains(QLatin1String("GENERATED"))) {
          // A generated column is left out, so the INSERT must name the columns it does fill.
          named = true;
          continue;
        }
        if (extra.contains(QLatin1String("INVISIBLE"))) named = true;
        columns << Name(q.cellText(r, 0));
      }
    }
    // A table whose columns are all generated gets no data section.
    if (columns.isEmpty()) return true;
    const QByteArray table = Name(o.name);
    const QString engine = o.engine.toUpper();
    const bool delayedHere = delayed && (engine == QLatin1String("MYISAM") || engine == QLatin1String("MEMORY") ||
                                         engine == QLatin1String("ARCHIVE"));
    // DELAYED applies only to these three engines, and a table written with it gets no LOCK TABLES
    // pair.
    const bool lockHere = addLock && !delayedHere;
    QByteArray head = QByteArray(delayedHere ? "INSERT DELAYED INTO " : "INSERT INTO ") + table + ' ';
    // Without a column list the values follow the table's column order, the order the SELECT below
    // uses.
    if (named) head += '(' + columns.join(',') + ") ";
    head += "VALUES ";

    // The same columns in ordinal order, so each row lines up with head.
    const QString select = QStringLiteral("SELECT ") + QString::fromUtf8(columns.join(',')) + QStringLiteral(" FROM ") +
                           QuoteName(db_) + u'.' + QuoteName(o.name);
    // Rows are streamed rather than stored, so a large table is never held in memory; the snapshot
    // from Backup gives every table the same point in time.
    c_.sendQuery(select);
    MYSQL* m = c_.handle();
    MYSQL_RES* res = mysql_use_result(m);
    if (!res) c_.raiseError(select);
    // From here any throw or early return cuts the connection and frees the result.
    TStreamedResult guard(m, res);
    const unsigned n = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    std::vector<TCell> kinds(n);
    for (unsigned i = 0; i < n; ++i) kinds[i] = CellKind(fields[i]);

    QByteArray stmt, row;
    stmt.reserve(maxStatement_ + 4096);
    qint64 count = 0;
    int inStatement = 0;
    while (MYSQL_ROW values = mysql_fetch_row(res)) {
      const unsigned long* lengths = mysql_fetch_lengths(res);
      // The data comment, lock and key lines come with the first row, so an empty table has none
      // of them.
      if (count == 0) {
        comment("Dumping data for table " + table);
        if (lockHere) w_.add("LOCK TABLES " + table + " WRITE;\n");
        if (disableKeys) w_.add("/*!40000 ALTER TABLE " + table + " DISABLE KEYS */;\n");
      }
      row.clear();
      row += '(';
      for (unsigned i = 0; i < n; ++i) {
        if (i) row += ',';
        if (!values[i]) {
          row += "NULL";
          continue;
        }
        switch (kinds[i]) {
          case TCell::Number: row.append(values[i], qsizetype(lengths[i])); break;
          case TCell::Bit: AppendBit(row, values[i], lengths[i]); break;
          case TCell::Hex: AppendHex(row, values[i], lengths[i]); break;
          case TCell::Text: AppendEscaped(row, m, values[i], lengths[i]); break;
        }
      }
      row += ')';
      // Closes the statement when a comma, the row and ";\n" would pass the limit: 990 + 1 + 20 +
      // 2 = 1013 > 1000. A single row longer than the limit still goes out alone.
      if (inStatement > 0 && stmt.size() + 1 + row.size() + 2 > maxStatement_) {
        stmt += ";\n";
        w_.add(stmt);
        inStatement = 0;
      }
      if (inStatement == 0) stmt = head;
      else stmt += ',';
      stmt += row;
      ++inStatement;
      ++count;
      // Every 256 rows. The fraction stays at or below 0.99, so a low estimate never reaches the
      // next object's share.
      if ((count & 255) == 0) {
        if (o.estimate > 0) fraction_ = std::min(0.99, double(count) / double(o.estimate));
        report(false);
        if (poll_ && poll_()) return false;  // the guard cuts the connection
      }
    }
    // mysql_fetch_row gives nullptr both after the last row and on an error; only errno tells them
    // apart.
    if (mysql_errno(m) != 0) c_.raiseError(select);
    guard.done();
    if (inStatement > 0) {
      stmt += ";\n";
      w_.add(stmt);
    }
    // Closing lines only when the opening ones were written for a first row.
    if (count > 0) {
      if (disableKeys) w_.add("/*!40000 ALTER TABLE " + table + " ENABLE KEYS */;\n");
      if (lockHere) w_.add("UNLOCK TABLES;\n");
      w_.add("\n");
    }
    return true;
  }

  // Column 1 is the routine's sql_mode, column 2 its text; the body is created under its own mode
  // and the saved mode is put back afterwards.
  void routine(const TObject& o) {
    const QString what = o.routineType == QLatin1String("FUNCTION") ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
    TMyQuery q(&c_);
    q.Open(QStringLiteral("SHOW CREATE ") + what + u' ' + QuoteName(db_) + u'.' + QuoteName(o.name));
    if (q.rowCount() == 0 || q.FieldCount() < 3 || q.cellIsNull(0, 2))
      throw EMyError(QStringLiteral("Can't read the definition of %1 '%2'").arg(what.toLower(), o.name));
    const QByteArray text = q.cellBytes(0, 2);
    const QByteArray mode = QuoteValue(q.cellText(0, 1), &c_).toUtf8();
    comment(what.toUtf8().toLower() + ' ' + Name(o.name));
    if (addDrop) w_.add("DROP " + what.toUtf8() + " IF EXISTS " + Name(o.name) + ";\n");
    // A delimiter that the body does not contain, so its semicolons don't end the statement early.
    const QByteArray d = BlockDelimiter(text, ";;");
    w_.add("SET @saved_sql_mode = @@sql_mode;\nSET sql_mode = " + mode + ";\nDELIMITER " + d + "\n" + text + ' ' + d +
           "\nDELIMITER ;\nSET sql_mode = @saved_sql_mode;\n\n");
  }

  void view(const TObject& o) {
    comment("View structure for view " + Name(o.name));
    if (addDrop) w_.add("DROP VIEW IF EXISTS " + Name(o.name) + ";\n");
    w_.add(showCreate(QStringLiteral("VIEW"), o.name, 1) + ";\n\n");
  }

  // Ordered by table, timing, event and ACTION_ORDER, so creating them in turn rebuilds the firing
  // order.
  void writeTriggers() {
    TMyQuery q(&c_);
    q.Open(QStringLiteral("SELECT TRIGGER_NAME, ACTION_TIMING, EVENT_MANIPULATION, EVENT_OBJECT_TABLE, "
                          "SQL_MODE FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ") +
           dbValue() + QStringLiteral(" ORDER BY EVENT_OBJECT_TABLE, ACTION_TIMING, EVENT_MANIPULATION, ACTION_ORDER"));
    bool any = false;
    for (int r = 0; r < q.rowCount(); ++r) {
      const QString table = q.cellText(r, 3);
      if (!tableNames_.contains(table)) continue;  // its table is not in the file
      if (!any) {
        comment("Triggers");
        any = true;
      }
      // The statement as the server keeps it (its DEFINER, its own line breaks), without a
      // FOLLOWS / PRECEDES clause: the triggers come in firing order, and a PRECEDES would name
      // a trigger not yet made.
      QByteArray create = showCreate(QStringLiteral("TRIGGER"), q.cellText(r, 0), 2);
      create.replace("\r\n", "\n");
      static const QRegularExpression row(QStringLiteral("FOR\\s+EACH\\s+ROW\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
      // \G anchors the match right after FOR EACH ROW. "FOR EACH ROW FOLLOWS `t1` SET ..." becomes
      // "FOR EACH ROW SET ...", with a backquoted or bare name.
      static const QRegularExpression order(QStringLiteral("\\G(?:FOLLOWS|PRECEDES)\\s+(?:`(?:[^`]|``)*`|\\w+)\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
      QString text = QString::fromUtf8(create);
      if (const QRegularExpressionMatch m = row.match(text); m.hasMatch()) {
        if (const QRegularExpressionMatch o = order.match(text, m.capturedEnd()); o.hasMatch())
          text.remove(o.capturedStart(), o.capturedLength());
      }
      // The semicolon belongs inside the delimited block.
      create = text.toUtf8() + ';';
      const QByteArray d = BlockDelimiter(create, "|");
      // Each trigger gets its own sql_mode; the footer's SQL_MODE line puts back the one saved by
      // the header.
      w_.add("SET sql_mode = " + QuoteValue(q.cellText(r, 4), &c_).toUtf8() + ";\ndelimiter " + d + "\n" + create +
             "\n" + d + "\ndelimiter ;\n\n");
    }
  }

  TMyConnection& c_;
  TDumpWriter& w_;
  QString db_;
  qsizetype maxStatement_;
  // References to TMyDump's handlers; an empty one is skipped.
  const std::function<void(const QString&, int, int, int)>& progress_;
  const std::function<bool()>& poll_;
  QSet<QString> tableNames_;
  int count_ = 0;
  int number_ = 0;
  double fraction_ = 0;
  // -1 so the first report always reaches the handler.
  int percent_ = -1;
  QString object_;
};

}  // namespace

// The first of preferred, ";;", "$$", "//" and "@@" that the text does not contain. Otherwise "$$"
// is lengthened until it is absent: a text holding all five and "$$$" gets "$$$$".
QByteArray BlockDelimiter(const QByteArray& text, const QByteArray& preferred) {
  const QByteArrayList candidates{preferred, ";;", "$$", "//", "@@"};
  for (const QByteArray& d : candidates)
    if (!d.isEmpty() && !text.contains(d)) return d;
  QByteArray d = "$$";
  while (text.contains(d)) d += '$';
  return d;
}

// Each dump and restore runs on a TMyConnection made by CopyConnection and owned by the call, so
// the session settings below are set on that object.
std::unique_ptr<TMyConnection> TMyDump::ownConnection() const {
  if (!conn_) throw EMyError(QStringLiteral("The dump has no connection"));
  return CopyConnection(*conn_);
}

bool TMyDump::Backup(QIODevice& out) {
  auto c = ownConnection();
  const QString db = c->database();
  // The copied connection's default database is the one dumped; none throws before connecting.
  if (db.isEmpty()) throw EMyError(QStringLiteral("No database to dump"));
  c->setConnected(true);
  // Definitions read with quoted names and no mode of the session's own; rows read in UTC;
  // one snapshot for every table.
  c->ExecSQL(QStringLiteral("SET SESSION SQL_MODE = ''"));
  c->ExecSQL(QStringLiteral("SET SESSION SQL_QUOTE_SHOW_CREATE = 1"));
  c->ExecSQL(QStringLiteral("SET SESSION TIME_ZONE = '+00:00'"));
  // The server may wait up to 600 seconds for the client to take streamed rows.
  c->ExecSQL(QStringLiteral("SET SESSION NET_WRITE_TIMEOUT = 600"));
  c->ExecSQL(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
  // REPEATABLE READ is what gives the snapshot; every later SELECT of the dump sees the same
  // state.
  c->ExecSQL(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"));
  TDumpWriter w(out);
  TBackup b(*c, w, db, maxStatement_, onBackupProgress, onPoll);
  b.addDrop = addDrop_;
  b.addLock = addLock_;
  b.disableKeys = disableKeys_;
  b.delayed = delayed_;
  b.routines = routines_;
  b.triggers = triggers_;
  b.tables = tables_;
  // Stopped by onPoll; the transaction is not committed then.
  if (!b.run()) return false;
  // Ends the read-only snapshot when the connection is still open.
  if (c->connected()) c->ExecSQL(QStringLiteral("COMMIT"));
  return true;
}

bool TMyDump::BackupToFile(const QString& path) {
  // QSaveFile replaces the target only on commit(), so a stopped or failed dump leaves an existing
  // file as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    throw EMyError(QStringLiteral("Can't write the file \"%1\": %2").arg(path, f.errorString()));
  if (!Backup(f)) {
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) throw EMyError(QStringLiteral("Can't write the file \"%1\": %2").arg(path, f.errorString()));
  return true;
}

// The counters of the last run are reset first, so a failure reports its own statement.
bool TMyDump::Restore(QIODevice& in) {
  applied_ = 0;
  failedLine_ = 0;
  failedText_.clear();
  TMonitorOff monitorOff;
  auto c = ownConnection();
  c->setConnected(true);
  const qint64 size = in.size();
  TScriptReader reader(in);
  QByteArray statement;
  qint64 line = 0;
  int percent = -1;
  while (reader.next(statement, &line)) {
    try {
      // Sent unchanged as bytes, binary strings included.
      c->ExecBytes(statement);
    } catch (const EMyError&) {
      failedLine_ = line;
      // At most 200 characters from the first 1024 bytes of the failing statement.
      failedText_ = QString::fromUtf8(statement.left(1024)).left(200);
      throw;
    }
    ++applied_;
    if (onRestoreProgress && size > 0) {
      // The reader's position against the file size: 512 of 2048 bytes gives 25. A device of size
      // 0 gets no progress.
      const int p = int(std::min<qint64>(100, reader.position() * 100 / size));
      if (p != percent) onRestoreProgress(percent = p);
    }
    // Checked after each statement, so a stop never splits one.
    if (onPoll && onPoll()) return false;
  }
  // A final 100 unless it was already reported.
  if (onRestoreProgress && percent != 100) onRestoreProgress(100);
  return true;
}

bool TMyDump::RestoreFromFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw EMyError(QStringLiteral("Can't read the file \"%1\": %2").arg(path, f.errorString()));
  return Restore(f);
}
