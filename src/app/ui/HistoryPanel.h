#pragma once
// cxMemoHistory: the read-only view of the history log (app/HistoryLog.h) on the right of the
// main window. It follows the log: appended lines show at the end, and clearing the log
// empties it. While the view shows the end of the log it keeps showing the end, also when new
// lines come in and when the panel is opened or resized; once the user scrolls up it stays
// where the user put it.
//
// New lines are shown in batches, at most every kBatchMs and not at all while the panel is
// hidden or collapsed (they show when it opens): a script of thousands of statements does not
// lay the text out once per statement. flush() shows what is pending at once.
#include <QPlainTextEdit>
#include <QTimer>

class THistoryLog;

class THistoryPanel : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit THistoryPanel(THistoryLog& log, QWidget* parent = nullptr);

  bool showsEnd() const { return followEnd_; }
  // Shows the lines the log has and the view not yet.
  void flush();

  static constexpr int kBatchMs = 50;

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void schedule();
  bool collapsed() const;

  THistoryLog& log_;
  QTimer batch_;
  qsizetype shown_ = 0;      // lines of the log the view holds
  bool reload_ = false;      // the log was trimmed: the view shows it anew
  bool followEnd_ = true;
};
