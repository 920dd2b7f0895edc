#pragma once
// cxMemoHistory: the read-only view of the history log (app/HistoryLog.h) on the right of the
// main window. It follows the log: appended lines show at the end and scroll into view, and
// clearing the log empties it.
#include <QPlainTextEdit>

class THistoryLog;

class THistoryPanel : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit THistoryPanel(THistoryLog& log, QWidget* parent = nullptr);

private:
  void appendLines(const QStringList& lines);
};
