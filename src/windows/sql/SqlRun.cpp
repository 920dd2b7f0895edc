#include "windows/sql/SqlRun.h"

#include "app/Format.h"
#include "app/HistoryLog.h"
#include "app/Prompt.h"
#include "db/MyError.h"
#include "db/MySQLMonitor.h"
#include "db/PasswordMask.h"
#include "db/ScriptSplitter.h"
#include "db/SqlQuote.h"
#include "windows/sql/SqlText.h"

#include <QElapsedTimer>

#include <algorithm>

const QString TSqlRun::kMultipleSelects =
    QStringLiteral("WARNING!\r\n\r\nSome SQL statements have not been executed! Multiple SELECT statements!!");
const QString TSqlRun::kRunHeader = QStringLiteral("##########");
const QString TSqlRun::kBlockEnd = QStringLiteral("----------");

namespace {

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

TSqlPreparation PrepareStatements(const QStringList& editorLines, const QSet<int>& breakpoints) {
  TSqlPreparation prep;
  QStringList lines = editorLines;
  QSet<int> marks = breakpoints;
  for (int i = int(lines.size()) - 1; i >= 0; --i) {
    if (!IsCommentLine(lines.at(i))) continue;
    lines[i].clear();
    if (marks.remove(i)) prep.removedBreakpoints << i;
  }

  // The lines keep their breaks; where each line starts in the text.
  QString text;
  QList<qsizetype> lineStart;
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) text += u'\n';
    lineStart << text.size();
    text += lines.at(i);
  }
  QList<int> sortedMarks(marks.begin(), marks.end());
  std::sort(sortedMarks.begin(), sortedMarks.end());

  // Each statement owns the text from the end of the one before it to its own separator:
  // a breakpoint on any line that starts there pauses it (at the first such line).
  auto place = [&lineStart](qsizetype offset) {
    const int line = int(std::upper_bound(lineStart.cbegin(), lineStart.cend(), offset) - lineStart.cbegin()) - 1;
    return TTextPos{line, int(offset - lineStart.at(line))};
  };
  TScriptSplitter splitter(text);
  QString statement;
  qsizetype regionStart = 0;
  auto mark = sortedMarks.cbegin();
  while (splitter.next(statement)) {
    const qsizetype regionEnd = splitter.position();
    TSqlStatement st;
    st.text = statement;
    st.from = place(splitter.statementStart());
    // A statement the text ends without a separator ends with its last character.
    const bool separated = QStringView(text).left(regionEnd).endsWith(splitter.delimiter());
    st.to = place(separated ? regionEnd : splitter.statementEnd());
    while (mark != sortedMarks.cend() && (*mark >= lineStart.size() || lineStart.at(*mark) < regionStart)) ++mark;
    if (mark != sortedMarks.cend() && lineStart.at(*mark) < regionEnd) {
      st.mode = TSqlMode::Pause;
      st.line = *mark;
    }
    while (mark != sortedMarks.cend() && *mark < lineStart.size() && lineStart.at(*mark) < regionEnd) ++mark;
    prep.statements << st;
    regionStart = regionEnd;
  }
  // A text without any statement still sends one, empty: the server's answer tells the user.
  if (prep.statements.isEmpty()) prep.statements << TSqlStatement{};
  return prep;
}

void TSqlRun::Execute(const QStringList& lines, const QSet<int>& breakpoints) {
  if (!active_) {
    TSqlPreparation prep;
    try {
      prep = PrepareStatements(lines, breakpoints);
    } catch (const std::exception& e) {
      ShowError(ErrorText(e));  // a "delimiter" line without a separator: nothing runs
      return;
    }
    for (int line : prep.removedBreakpoints) target_.removeBreakpoint(line);
    if (!start(prep.statements)) return;
  }
  runStatements();
}

bool TSqlRun::ExecuteStatement(const TSqlStatement& statement) {
  if (active_) return false;
  TSqlStatement one = statement;
  one.mode = TSqlMode::Run;
  one.line = -1;
  if (start({one})) runStatements();
  return true;
}

bool TSqlRun::start(const QList<TSqlStatement>& statements) {
  statements_ = statements;
  try {
    target_.execCommand(QStringLiteral("use ") + QuoteName(database_));
  } catch (const std::exception& e) {
    // As any unexpected server error: the message as it is; the run does not start.
    statements_.clear();
    ShowError(ErrorText(e));
    return false;
  }
  History(kRunHeader);
  History(caption_);
  History(QStringLiteral(" "));
  active_ = true;
  return true;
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
      QStringList secrets;  // password literals of the statement, kept out of the history
      MaskPasswords(sql, &secrets);

      announce(sql);
      if (IsQueryStatement(sql)) {
        try {
          target_.openQuery(sql);
        } catch (const std::exception& e) {
          elapsed_ = clock.elapsed();
          fail(QStringLiteral("Query: ERROR!\r\n\r\n"), e, secrets);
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
        fail(QStringLiteral("Transaction: ERROR!\r\n\r\n"), e, secrets);
        break;
      }
      // The real count of the rows the command changed.
      History(QStringLiteral("AR: ") + QString::number(target_.rowsAffected()));
      History(kBlockEnd);
      target_.setStatus(QStringLiteral("Done!"));
      elapsed_ = clock.elapsed();
      statements_.removeFirst();
    }
    if (active_ && statements_.isEmpty()) endRun();
  }
  target_.setStatus(target_.status() + QStringLiteral("  (time: ") + FormatElapsed(elapsed_) + u')');
}

void TSqlRun::endRun() {
  active_ = false;
  statements_.clear();
  // The connection is shared with the tree and the other windows of the database: whatever
  // "use" the statements made, it is on the window's database again (not logged; a database
  // the run dropped leaves it as it is).
  if (database_.isEmpty()) return;
  TMonitorOff off;
  try {
    target_.execCommand(QStringLiteral("use ") + QuoteName(database_));
  } catch (const std::exception&) {
  }
}

void TSqlRun::announce(const QString& sql) {
  // The status bar has one line: a statement's line breaks show as blanks there.
  QString oneLine = sql;
  oneLine.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
  target_.setStatus(oneLine);
  target_.refreshView();
  History(sql);
}

void TSqlRun::fail(const QString& heading, const std::exception& e, const QStringList& secrets) {
  const QString message = ErrorText(e);
  History(QStringLiteral("ERROR: ") + MaskSecrets(message, secrets));
  History(kBlockEnd);
  const TSqlStatement failed = statements_.value(0);
  endRun();
  target_.statementFailed(failed);
  auto* my = dynamic_cast<const EMyError*>(&e);
  const QString number = my && my->code() ? QStringLiteral("ERROR %1: ").arg(my->code()) : QString();
  ShowError(heading + number + message);
}

void TSqlRun::Stop() {
  if (active_) endRun();
  target_.setResumeEnabled(false);
}
