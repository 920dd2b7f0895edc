#pragma once
// The history log of the main window: the statements sent to the servers, as the SQL monitor
// reports them, and the lines the SQL editor writes for its runs. A reported text equal to the
// last one appended is ignored; each appended text is followed by a line of 14 hyphens. No
// password literal reaches the log: the monitor masks what it reports, appendLine the rest.
//
// The log keeps at most maxLines() lines (the HistoryLines option): when it grows past the
// bound, the oldest lines leave in one go (a tenth of the bound at least, so that a long run
// does not shift the list on every line) and the first line becomes a marker that counts every
// line removed so far (kTrimmedMarker with the count).
#include <QObject>
#include <QString>
#include <QStringList>

class THistoryLog : public QObject {
  Q_OBJECT
public:
  // The process-wide log (the main window shows it; the SQL monitor feeds it).
  static THistoryLog& instance();

  // A text reported by the SQL monitor: appended with the hyphen line unless it equals the
  // last text appended.
  void report(const QString& text);
  // A line written as it is (the SQL editor's run lines), passwords masked as the SQL monitor
  // masks them.
  void appendLine(const QString& line);
  // Empties the text but keeps the remembered last text.
  void clear();

  // The bound; below 2 counts as 2 (the marker and one line). Lowering it trims at once.
  void setMaxLines(int lines);
  int maxLines() const { return maxLines_; }
  // Lines removed from the start since the last clear.
  qint64 trimmedLines() const { return trimmed_; }

  QStringList lines() const { return lines_; }
  QString text() const { return lines_.join('\n'); }
  QString lastText() const { return last_; }

  static const QString kSeparator;  // "--------------"
  static constexpr int kDefaultMaxLines = 100000;
  // The first line after older lines were removed: "%1" is the count.
  static const QString kTrimmedMarker;

signals:
  void linesAppended(const QStringList& lines);
  // The oldest lines were removed and the marker put first: a view shows lines() anew.
  void trimmed();
  void cleared();

private:
  void append(const QStringList& added);
  void trim(int keep);

  QStringList lines_;
  QString last_;
  int maxLines_ = kDefaultMaxLines;
  qint64 trimmed_ = 0;
};
