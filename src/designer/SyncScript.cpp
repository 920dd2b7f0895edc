/*
 * Turns an edited synchronisation script into a plan of header and statement steps, then runs that
 * plan over per-account connections. ParseSyncScript reads the text line by line, using Scan to
 * find the first ";" outside quotes and comments. It rejects the whole script, naming a line, on a
 * blank line or header inside a statement or on a missing ";". RunSyncPlan walks the steps,
 * switching table and connection at each header, and executes statements one by one until the
 * first failure. It then reports, grouped by header, what ran and what did not.
 */
#include "designer/SyncScript.h"

#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/SqlLexer.h"
#include "designer/Design.h"
#include "designer/SyncConnections.h"

#include <QRegularExpression>

namespace {

struct TScan {
  qsizetype semicolon = -1;  // the first ";" outside quotes and comments
  bool open = false;         // the text ends inside a quote or a block comment
  bool content = false;      // anything but blanks and comments before the ";" (or the end)
};

TScan Scan(const QString& s) {
  TScan r;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"' || c == u'`') {
      bool closed = true;
      // skipQuoted returns the index after the quote and sets closed to false when the text ends
      // first. Quoted text counts as content, so a statement made only of a string is kept.
      i = SqlLexer::skipQuoted(s, i, &closed);
      r.content = true;
      if (!closed) {
        r.open = true;
        return r;
      }
      continue;
    }
    const qsizetype end = SqlLexer::commentEnd(s, i);
    if (end >= 0) {
      if (end == n && s[i] == u'/' && !s.endsWith(QLatin1String("*/"))) {
        r.open = true;
        return r;
      }
      i = end;
      continue;
    }
    if (c == u';') {
      r.semicolon = i;
      return r;
    }
    if (!c.isSpace()) r.content = true;
    ++i;
  }
  return r;
}

QString Plural(int n, const char* word) {
  return QString::number(n) + u' ' + QLatin1String(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

int TSyncPlan::statementCount() const {
  int n = 0;
  for (const TSyncStep& s : steps) n += s.header ? 0 : 1;
  return n;
}

TSyncPlan ParseSyncScript(const QString& text, bool wholeDesign, const std::function<bool(int)>& knownTable) {
  static const QRegularExpression headerForm(QStringLiteral("^#(\\d+)-"));
  TSyncPlan plan;
  QStringList lines = text.split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  QString pending;  // the statement read so far
  int start = 0;    // its line
  bool seenHeader = false;
  // Every failure discards the steps read so far, so a failed plan carries only its problem.
  auto fail = [&](int line, const QString& what) {
    plan.steps.clear();
    plan.problem = QStringLiteral("Line %1: %2").arg(line).arg(what);
    return plan;
  };
  for (int li = 0; li < lines.size(); ++li) {
    const int lineNo = li + 1;
    const QString& line = lines[li];
    const QString trimmed = line.trimmed();
    if (pending.isEmpty()) {
      if (trimmed.isEmpty()) continue;
      // A "#" line between statements is a header. Inside a statement it is handled below, and it
      // is an error unless a quote or block comment is open.
      if (trimmed.startsWith(u'#')) {
        TSyncStep h{true, lineNo, trimmed, 0};
        const QRegularExpressionMatch m = headerForm.match(trimmed);
        bool ok = false;
        if (m.hasMatch()) h.table = m.captured(1).toInt(&ok);
        // For a whole design, the header must start with "#" followed by a number and "-", and
        // knownTable must accept that number. For one table, any "#" line is accepted as a header.
        if (wholeDesign && (!ok || !knownTable || !knownTable(h.table)))
          return fail(lineNo, QStringLiteral("the header \"%1\" names no table of the design.").arg(trimmed));
        seenHeader = true;
        plan.steps.append(h);
        continue;
      }
      start = lineNo;
      pending = line;
    } else {
      const bool open = Scan(pending).open;
      // Example: a statement without ";" followed by a blank line and more text fails at the blank
      // line. If only blank lines follow, it fails at the statement's first line for the missing
      // ";".
      if (!open && trimmed.isEmpty()) {
        bool more = false;
        for (int k = li + 1; k < lines.size() && !more; ++k) more = !lines[k].trimmed().isEmpty();
        if (!more) return fail(start, QStringLiteral("the statement is left without its \";\"."));
        return fail(lineNo, QStringLiteral("a blank line cuts the statement that begins on line %1.").arg(start));
      }
      if (!open && trimmed.startsWith(u'#'))
        return fail(start, QStringLiteral("the statement is left without its \";\" before the header on line %1.").arg(lineNo));
      pending += u'\n' + line;
    }
    // Every statement the text read so far completes.
    for (;;) {
      const TScan s = Scan(pending);
      if (s.semicolon < 0) {
        // Text holding only comments and blanks is dropped, so it never counts as an unfinished
        // statement.
        if (!s.open && !s.content) pending.clear();  // only blanks and comments
        break;
      }
      const QString statement = pending.left(s.semicolon).trimmed();
      if (s.content) {
        if (wholeDesign && !seenHeader)
          return fail(start, QStringLiteral("a statement stands before the first header, so it names no table of the design."));
        plan.steps.append({false, start, statement, 0});
      }
      // The text after the ";" may hold another statement on the same line, so the loop scans
      // again.
      pending = pending.mid(s.semicolon + 1);
      if (pending.trimmed().isEmpty()) {
        pending.clear();
        break;
      }
    }
  }
  // Text left at the end is an unfinished statement, including one left inside an open quote or
  // comment.
  if (!pending.isEmpty()) return fail(start, QStringLiteral("the statement is left without its \";\"."));
  return plan;
}

TSyncRunResult RunSyncPlan(const TSyncPlan& plan, TSyncConnections& connections,
                           const std::function<TDesignTable*(int)>& tableOf, TDesignTable* oneTable, TWait* wait) {
  TSyncRunResult result;
  const int total = plan.statementCount();
  QList<QPair<QString, int>> applied;  // per header: statements run
  QString header;
  // With oneTable set, every statement uses that table and headers only change the label.
  // Otherwise each header picks the table through tableOf and clears conn, forcing a new
  // connection lookup.
  TDesignTable* table = oneTable;
  TMyConnection* conn = nullptr;
  QString failure;
  int failedAt = -1;     // step index
  bool refused = false;  // the server refused that step (it did not stop before it)
  for (int i = 0; i < plan.steps.size(); ++i) {
    const TSyncStep& step = plan.steps[i];
    if (step.header) {
      header = step.text;
      if (!oneTable) {
        table = tableOf ? tableOf(step.table) : nullptr;
        conn = nullptr;
      }
      continue;
    }
    if (wait) {
      // Progress is the share of statements already executed: 3 of 12 gives 25, and a plan without
      // statements reports 100.
      wait->setProgress(total ? 100 * result.executed / total : 100,
                        QStringLiteral("Line %1: %2").arg(step.line).arg(step.text.left(200).simplified()));
      if (wait->cancelRequested()) {
        failure = QStringLiteral("Stopped by the user before line %1.").arg(step.line);
        failedAt = i;
        break;
      }
    }
    if (!conn) {
      if (!table) {
        failure = header + QStringLiteral("\r\nLine %1: no table of the design for this header.").arg(step.line);
        failedAt = i;
        break;
      }
      try {
        conn = connections.connectionFor(*table);
        // A statement of the script may have chosen another database meanwhile.
        conn->setDatabase(table->TableDatabase);
      } catch (const EMyError& e) {
        failure = (header.isEmpty() ? QString() : header + QStringLiteral("\r\n")) +
                  QStringLiteral("Line %1: no connection to %2@%3:%4\r\n").arg(step.line).arg(table->TableUser, table->TableHost, table->TablePort) +
                  e.message();
        failedAt = i;
        break;
      }
    }
    try {
      conn->ExecSQL(step.text);
    } catch (const EMyError& e) {
      failure = (header.isEmpty() ? QString() : header + QStringLiteral("\r\n")) +
                QStringLiteral("Line %1: %2;\r\n").arg(step.line).arg(step.text) + e.message();
      failedAt = i;
      refused = true;
      break;
    }
    ++result.executed;
    // Consecutive statements under one header add up in a single entry. A header under which
    // nothing was executed gets no entry.
    if (applied.isEmpty() || applied.last().first != header) applied.append({header, 0});
    ++applied.last().second;
  }
  if (wait) wait->setProgress(100, QString());
  if (failedAt < 0) {
    result.ok = true;
    result.message = QStringLiteral("DB Design sync successfully done!");
    return result;
  }

  QList<QPair<QString, int>> notRun;
  QString h = header;
  // A refused statement is reported as the failure itself, so counting starts after it. A stop
  // before a statement (cancel, no table or no connection) counts that statement as not run.
  for (int i = refused ? failedAt + 1 : failedAt; i < plan.steps.size(); ++i) {
    const TSyncStep& step = plan.steps[i];
    if (step.header) {
      h = step.text;
      continue;
    }
    if (notRun.isEmpty() || notRun.last().first != h) notRun.append({h, 0});
    ++notRun.last().second;
  }
  // Gives text such as "#1-a: 2 statements; #2-b: 1 statement", or "nothing" when the list is
  // empty.
  auto list = [](const QList<QPair<QString, int>>& parts) {
    if (parts.isEmpty()) return QStringLiteral("nothing");
    QStringList out;
    for (const auto& p : parts)
      out << (p.first.isEmpty() ? QString() : p.first + QStringLiteral(": ")) + Plural(p.second, "statement");
    return out.join(QStringLiteral("; "));
  };
  QStringList entries;
  entries << failure;
  entries << QStringLiteral("Applied (committed by the server, not rolled back): ") + list(applied);
  entries << (refused ? QStringLiteral("Not run after it: ") : QStringLiteral("Not run: ")) + list(notRun);
  result.message = QStringLiteral("Errors during syncronization:\r\n\r\n\r\n");
  for (const QString& e : entries) result.message += e + QStringLiteral("\r\n\r\n");
  return result;
}
