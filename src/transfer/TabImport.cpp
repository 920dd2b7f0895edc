/*
 * Runs the tab-separated import. open() reads the table's columns and the file's first record for
 * the dialog, the caller edits fields, and run() inserts the rows over a connection of its own and
 * returns the message to show. run() first learns whether the table's engine has transactions;
 * without them it reads the whole file once to check it, then reads it again to send rows. Rows
 * collect into one multi-row INSERT that is sent once it grows past kStatementLength. Lambdas
 * inside run() share the statement, line and row-count state that lets a failure report which
 * lines went in.
 */
#include "transfer/TabImport.h"
#include "db/ConnectionCopy.h"

#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/MySQLMonitor.h"
#include "db/SqlQuote.h"
#include "transfer/TabFile.h"

#include <QFile>

#include <memory>

namespace {

// A statement is sent as soon as its text exceeds this many characters, so a statement can run
// past it by the length of one row.
constexpr qsizetype kStatementLength = 10000;

QString Lines(qint64 first, qint64 last) {
  return first == last ? QStringLiteral("Line %1").arg(first) : QStringLiteral("Lines %1-%2").arg(first).arg(last);
}

// The failure message: the heading, a blank line, where and why, a blank line, then what stayed in
// the table, all with CR LF breaks.
QString Failed(const QString& where, const QString& reason, const QString& outcome) {
  return QStringLiteral("Data import failed!\r\n\r\n") + where + QStringLiteral(": ") + reason +
         QStringLiteral("\r\n\r\n") + outcome;
}

const QString kNothing = QStringLiteral("Nothing was imported.");

// A connection of the import's own built from the node's settings, so START TRANSACTION, COMMIT
// and ROLLBACK in run() act only on it.
std::unique_ptr<TMyConnection> OwnConnection(const TMyConnection& from) { return CopyConnection(from); }

// Returns the same file so the call fits inside a constructor argument; a file that cannot be
// opened becomes an EMyError with its name and the system's reason.
QFile* OpenFile(QFile& f) {
  if (!f.open(QIODevice::ReadOnly)) throw EMyError(QStringLiteral("Can't read the file \"%1\": %2").arg(f.fileName(), f.errorString()));
  return &f;
}

// Example: CountReason(3, 4) reads "the line has 3 values, the first line has 4".
QString CountReason(qsizetype got, qsizetype expected) {
  return QStringLiteral("the line has %1 values, the first line has %2").arg(got).arg(expected);
}

}  // namespace

QString ImportHead(const QString& database, const QString& table, const QStringList& names) {
  QStringList quoted;
  for (const QString& n : names) quoted << QuoteName(n);
  return QStringLiteral("insert into ") + QuoteName(database) + u'.' + QuoteName(table) + QStringLiteral("  (") +
         quoted.join(QStringLiteral(", ")) + QStringLiteral(") values ");
}

TTabImport::TTabImport(TMyConnection* connection, const QString& database, const QString& table, const QString& path)
    : conn_(connection), database_(database), table_(table), path_(path) {}

// Row r of describe becomes a field taking file column r + 1 with no comma change. The fields are
// refilled before the file is opened; on an empty file it returns false with fields filled but
// firstValues_ left as it was.
bool TTabImport::open() {
  TMyQuery q(conn_);
  q.Open(QStringLiteral("describe ") + QuoteName(database_) + u'.' + QuoteName(table_));
  fields.clear();
  for (int r = 0; r < q.rowCount(); ++r) fields.append({q.cellText(r, 0), r + 1, false});
  QFile f(path_);
  const std::optional<TTabRecord> first = FirstTabRecord(*OpenFile(f));
  if (!first) return false;
  firstValues_ = first->values;
  return true;
}

// Numbers the first record's values from 1: values id and name give "1.  id" and "2.  name".
QStringList TTabImport::fileColumns() const {
  QStringList out;
  for (qsizetype i = 0; i < firstValues_.size(); ++i) out << QString::number(i + 1) + QStringLiteral(".  ") + firstValues_[i];
  return out;
}

// Only the column is reset, so the comma-to-dot choices survive a Clear.
void TTabImport::clear() {
  for (TImportField& f : fields) f.column = 0;
}

// Only fields with a file column above 0 go in, and names keeps their order so each row's values
// line up with the INSERT head.
QString TTabImport::run(bool skipFirstRow, TWait* wait) {
  QList<TImportField> kept;
  QStringList names;
  for (const TImportField& f : fields)
    if (f.column > 0) {
      kept << f;
      names << f.name;
    }
  if (kept.isEmpty()) return QStringLiteral("There is no fields selected for import!");

  TMonitorOff monitorOff;  // thousands of long INSERTs would bury the history
  std::unique_ptr<TMyConnection> conn;
  bool transactional = false;
  try {
    conn = OwnConnection(*conn_);
    conn->setConnected(true);
    TMyQuery q(conn.get());
    q.Open(QStringLiteral("select e.TRANSACTIONS from information_schema.TABLES t join information_schema.ENGINES e "
                          "on e.ENGINE = t.ENGINE where t.TABLE_SCHEMA = ") +
           QuoteValue(database_, conn.get()) + QStringLiteral(" and t.TABLE_NAME = ") + QuoteValue(table_, conn.get()));
    // No row (table or engine not found) or any answer but YES counts as non-transactional, which
    // takes the checking pass below.
    transactional = q.rowCount() > 0 && q.cellText(0, 0).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
  } catch (const EMyError& e) {
    return QStringLiteral("ERROR!\r\n\r\n") + e.message();
  }

  // Without transactions the file is checked whole before anything is sent.
  if (!transactional) {
    // First pass, nothing sent: the first non-blank record sets the value count. Blank records are
    // held back and checked only when a non-blank record follows, so trailing blank lines never
    // fail; a held blank has one value and passes only when that count is 1.
    try {
      QFile f(path_);
      TTabFile file(*OpenFile(f));
      TTabRecord r;
      qsizetype expected = -1;
      QList<TTabRecord> blanks;
      while (file.next(r)) {
        if (r.blank()) {
          blanks << r;
          continue;
        }
        for (const TTabRecord& b : blanks)
          if (expected >= 0 && expected != 1) return Failed(Lines(b.firstLine, b.lastLine), CountReason(1, expected), kNothing);
        blanks.clear();
        if (expected < 0) expected = r.values.size();
        else if (r.values.size() != expected)
          return Failed(Lines(r.firstLine, r.lastLine), CountReason(r.values.size(), expected), kNothing);
      }
    } catch (const TTabFileError& e) {
      return Failed(Lines(e.line, e.line), e.reason, kNothing);
    } catch (const EMyError& e) {
      return QStringLiteral("ERROR!\r\n\r\n") + e.message();
    }
  }

  const QString head = ImportHead(database_, table_, names);
  QString stmt;
  int rowsInStatement = 0;
  // stmtFirst..stmtLast span the statement being built, inFirst..inLast the lines already sent;
  // index counts records taken.
  qint64 stmtFirst = 0, stmtLast = 0, inFirst = 0, inLast = 0;
  qint64 index = 0;
  qsizetype expected = -1;
  int percent = -1;
  QFile f(path_);

  // What stays after a problem: nothing with a transaction, the lines sent so far without.
  // Rows in the table as far as the import knows; without transactions a refused multi-row
  // statement may have stored the rows before the refused one, which the count then shows.
  qint64 known = 0;
  QList<qint64> stmtLines;  // last line of each record in the statement being built
  const QString countSql = QStringLiteral("select count(*) from ") + QuoteName(database_) + u'.' + QuoteName(table_);
  // Row count of the table on the import's connection, 0 when the query returns no row; errors
  // reach the caller.
  auto tableCount = [&]() -> qint64 {
    TMyQuery q(conn.get());
    q.Open(countSql);
    return q.rowCount() ? q.cellText(0, 0).toLongLong() : 0;
  };

  // What stays after a problem: nothing with a transaction, the lines stored so far without.
  auto outcome = [&](bool statementFailed) -> QString {
    // A failing ROLLBACK is ignored; the message still says nothing was imported.
    if (transactional) {
      try {
        conn->ExecSQL(QStringLiteral("ROLLBACK"));
      } catch (const EMyError&) {
      }
      return kNothing;
    }
    if (statementFailed) {
      try {
        const qint64 stored = tableCount() - known;
        if (stored > 0 && stored <= stmtLines.size()) {
          if (inFirst == 0) inFirst = stmtFirst;
          inLast = stmtLines[stored - 1];
        }
      } catch (const EMyError&) {
      }
    }
    if (inLast == 0) return kNothing;
    return Lines(inFirst, inLast) + QStringLiteral(" went in; nothing after them.");
  };
  // If ExecSQL throws, nothing after it runs, so stmt and stmtLines still hold the refused
  // statement for outcome(true).
  auto send = [&] {
    conn->ExecSQL(stmt + u';');
    known += conn->rowsAffected();
    if (inFirst == 0) inFirst = stmtFirst;
    inLast = stmtLast;
    stmt.clear();
    stmtLines.clear();
    rowsInStatement = 0;
  };

  try {
    TTabFile file(*OpenFile(f));
    const qint64 size = f.size();
    // Without a transaction known starts from the rows already there, so later counts measure only
    // what the import added.
    if (transactional) conn->ExecSQL(QStringLiteral("START TRANSACTION"));
    else known = tableCount();
    QList<TTabRecord> blanks;
    TTabRecord record;
    // One record into the statement; a message ends the import.
    auto take = [&](const TTabRecord& r) -> QString {
      // The first record fixes the value count even when skipFirstRow then drops it, so a header
      // line sets the count for the data lines.
      if (expected < 0) expected = r.values.size();
      if (index++ == 0 && skipFirstRow) return {};
      if (r.values.size() != expected)
        return Failed(Lines(r.firstLine, r.lastLine), CountReason(r.values.size(), expected), outcome(false));
      QString row = QStringLiteral("(");
      for (qsizetype k = 0; k < kept.size(); ++k) {
        if (k) row += QStringLiteral(", ");
        // column is from 1; a column past the record's values gives an empty value.
        QString value = kept[k].column <= r.values.size() ? r.values[kept[k].column - 1] : QString();
        // Example: 3,50 is sent as 3.50 in a column with commaToDot.
        if (kept[k].commaToDot) value.replace(u',', u'.');
        row += QuoteValue(value, conn.get());
      }
      row += u')';
      if (rowsInStatement == 0) {
        stmt = head;
        stmtFirst = r.firstLine;
      } else {
        stmt += QStringLiteral(", ");
      }
      stmt += row;
      stmtLast = r.lastLine;
      stmtLines << r.lastLine;
      ++rowsInStatement;
      if (stmt.size() > kStatementLength) {
        try {
          send();
        } catch (const EMyError& e) {
          return Failed(Lines(stmtFirst, stmtLast), e.message(), outcome(true));
        }
      }
      // Every 256 records: bytes read as a percentage, capped at 100; 524288 of 2097152 gives 25.
      // The window is updated only when the number changes, and Cancel goes through
      // outcome(false), rolling back where there is a transaction.
      if (wait && (index & 255) == 0) {
        const int p = size > 0 ? int(std::min<qint64>(100, file.position() * 100 / size)) : 0;
        if (p != percent) wait->setProgress(percent = p, QStringLiteral("Importing data... line %1").arg(r.lastLine));
        if (wait->cancelRequested()) return QStringLiteral("Data import cancelled. ") + outcome(false);
      }
      return {};
    };
    while (file.next(record)) {
      if (record.blank()) {  // kept back: blank lines at the end are no records
        blanks << record;
        continue;
      }
      // Held-back blank lines are taken in file order only once a non-blank record follows them.
      for (const TTabRecord& b : blanks)
        if (const QString m = take(b); !m.isEmpty()) return m;
      blanks.clear();
      if (const QString m = take(record); !m.isEmpty()) return m;
    }
    if (rowsInStatement > 0) {
      try {
        send();
      } catch (const EMyError& e) {
        return Failed(Lines(stmtFirst, stmtLast), e.message(), outcome(true));
      }
    }
    // An error from COMMIT falls to the EMyError handler below, which rolls back.
    if (transactional) conn->ExecSQL(QStringLiteral("COMMIT"));
  } catch (const TTabFileError& e) {
    return Failed(Lines(e.line, e.line), e.reason, outcome(false));
  } catch (const EMyError& e) {
    // Covers errors outside a send (opening the file, START TRANSACTION, counting, COMMIT),
    // reported with the last statement span set.
    return Failed(Lines(stmtFirst, stmtLast), e.message(), outcome(false));
  }
  return QStringLiteral("Data import finnished!");
}
