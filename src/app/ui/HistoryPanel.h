#pragma once
// cxMemoHistory: the read-only view of the history log (app/HistoryLog.h) on the right of the
// main window. It follows the log: appended lines show at the end, and clearing the log
// empties it. While the view shows the end of the log it keeps showing the end, also when new
// lines come in and when the panel is opened or resized; once the user scrolls up it stays
// where the user put it.
#include <QPlainTextEdit>

class THistoryLog;

class THistoryPanel : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit THistoryPanel(THistoryLog& log, QWidget* parent = nullptr);

  bool showsEnd() const { return followEnd_; }

private:
  void appendLines(const QStringList& lines);

  bool followEnd_ = true;
};
