#include "windows/sql/SqlRun.h"

#include "app/Format.h"
#include "app/HistoryLog.h"
#include "app/Prompt.h"
#include "db/MyError.h"
#include "db/MySQLMonitor.h"
#include "db/SqlQuote.h"
#include "windows/sql/SqlText.h"

#include <QElapsedTimer>
#include <QRegularExpression>

const QString TSqlRun::kMultipleSelects =
    QStringLiteral("WARNING!\r\n\r\nSome SQL statements have not been executed! Multiple SELECT statements!!");
const QString TSqlRun::kRunHeader = QStringLiteral("##########");
const QString TSqlRun::kBlockEnd = QStringLiteral("----------");

namespace {

// U+0001 never appears in SQL typed into the editor.
const QString kMarkerPrefix = QStringLiteral("\u0001BP");

const QRegularExpression& MarkerPattern() {
  static const QRegularExpression re(QRegularExpression::escape(kMarkerPrefix) + QStringLiteral("(\\d{8})>"));
  return re;
}

bool IsCommentLine(const QString& line) {
  return line.startsWith(u'#') || line.startsWith(QLatin1StringView("//"));
}

QString TrimLeft(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s.at(i).unicode() <= u' ') ++i;
  return s.mid(i);
}

QString ErrorText(const std::exception& e) {
  if (auto* my = dynamic_cast<const EMyError*>(&e)) return my->message();
  return QString::fromUtf8(e.what());
}

void History(const QString& line) { THistoryLog::instance().appendLine(line); }

}  // namespace

QString BreakpointMarker(int line) {
  return kMarkerPrefix + QStringLiteral("%1>").arg(line, 8, 10, QLatin1Char('0'));
}

TSqlPreparation PrepareStatements(const QStringList& editorLines, const QSet<int>& breakpoints) {
  TSqlPreparation prep;
  QStringList lines = editorLines;
  QSet<int> marks = breakpoints;
  for (int i = int(lines.size()) - 1; i >= 0; --i) {
    if (!IsCommentLine(lines.at(i))) continue;
    lines[i].clear();
    if (marks.remove(i)) prep.removedBreakpoints << i;
  }

  QString text;
  for (int i = 0; i < lines.size(); ++i) {
    if (marks.contains(i)) text += BreakpointMarker(i);
    text += lines.at(i) + u' ';
  }

  QStringList pieces;  // collected from the end
  for (qsizetype at = text.lastIndexOf(u';'); at >= 0; at = text.lastIndexOf(u';')) {
    const QString piece = text.mid(at + 1).trimmed();
    if (!piece.isEmpty()) pieces.prepend(piece);
    text.truncate(at);
  }
  pieces.prepend(text);

  for (QString& piece : pieces) {
    TSqlStatement st;
    const QRegularExpressionMatch m = MarkerPattern().match(piece);
    if (m.hasMatch()) {
      st.mode = TSqlMode::Pause;
      st.line = m.captured(1).toInt();
      piece.remove(MarkerPattern());
    }
    st.text = piece;
    prep.statements << st;
  }
  return prep;
}

void TSqlRun::Execute(const QStringList& lines, const QSet<int>& breakpoints) {
  if (!active_) {
    TSqlPreparation prep = PrepareStatements(lines, breakpoints);
    for (int line : prep.removedBreakpoints) target_.removeBreakpoint(line);
    statements_ = prep.statements;
    try {
      target_.execCommand(QStringLiteral("use ") + QuoteName(database_));
    } catch (const std::exception& e) {
      // As any unexpected server error: the message as it is; the run does not start.
      statements_.clear();
      ShowError(ErrorText(e));
      return;
    }
    History(kRunHeader);
    History(caption_);
    History(QStringLiteral(" "));
    active_ = true;
  }
  runStatements();
}

void TSqlRun::runStatements() {
  QElapsedTimer clock;
  {
    // The statement monitor is off for the whole run and as it was afterwards, however the
    // run ends.
    TMonitorOff monitorOff;
    clock.start();
    elapsed_ = 0;

    while (!statements_.isEmpty()) {
      TSqlStatement& next = statements_.first();
      if (next.mode == TSqlMode::Pause) {
        next.mode = TSqlMode::Run;
        target_.setResumeEnabled(true);
        break;
      }
      target_.setResumeEnabled(false);
      const QString sql = TrimLeft(next.text);

      announce(sql);
      if (IsQueryStatement(sql)) {
        try {
          target_.openQuery(sql);
        } catch (const std::exception& e) {
          elapsed_ = clock.elapsed();
          fail(QStringLiteral("Query: ERROR!\r\n\r\n"), e);
          break;
        }
        elapsed_ = clock.elapsed();
        int rows = 0;
        try {
          rows = target_.showResult();
          target_.setStatus(QString::number(rows));
        } catch (const std::exception& e) {
          ShowError(QStringLiteral("ERROR while showing data!\r\n\r\n") + ErrorText(e));
          rows = 0;
        }
        History(QStringLiteral("RR: ") + QString::number(rows));
        History(kBlockEnd);
        const bool more = statements_.size() > 1;
        endRun();
        if (more) prompter().message(kMultipleSelects, TMsgKind::Warning);
        break;
      }

      try {
        target_.execCommand(sql);
      } catch (const std::exception& e) {
        elapsed_ = clock.elapsed();
        fail(QStringLiteral("Transaction: ERROR!\r\n\r\n"), e);
        break;
      }
      // The real count of the rows the command changed.
      History(QStringLiteral("AR: ") + QString::number(target_.rowsAffected()));
      History(kBlockEnd);
      target_.setStatus(QStringLiteral("Done!"));
      elapsed_ = clock.elapsed();
      statements_.removeFirst();
    }
  }
  target_.setStatus(target_.status() + QStringLiteral("  (time: ") + FormatElapsed(elapsed_) + u')');
  if (statements_.isEmpty()) active_ = false;
}

void TSqlRun::announce(const QString& sql) {
  target_.setStatus(sql);
  target_.refreshView();
  History(sql);
}

void TSqlRun::fail(const QString& heading, const std::exception& e) {
  const QString message = ErrorText(e);
  History(QStringLiteral("ERROR: ") + message);
  History(kBlockEnd);
  endRun();
  ShowError(heading + message);
}

void TSqlRun::Stop() {
  endRun();
  target_.setResumeEnabled(false);
}
