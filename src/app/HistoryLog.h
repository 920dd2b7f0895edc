#pragma once
// The history log of the main window: the statements sent to the servers, as the SQL monitor
// reports them, and the lines the SQL editor writes for its runs. A reported text equal to the
// last one appended is ignored; each appended text is followed by a line of 14 hyphens. No
// password literal reaches the log: the monitor masks what it reports, appendLine the rest.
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

  QStringList lines() const { return lines_; }
  QString text() const { return lines_.join('\n'); }
  QString lastText() const { return last_; }

  static const QString kSeparator;  // "--------------"

signals:
  void linesAppended(const QStringList& lines);
  void cleared();

private:
  QStringList lines_;
  QString last_;
};
