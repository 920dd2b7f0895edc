/*
 * Shows the history log's lines in a read-only text view, adding them through a single-shot timer
 * that collects several appends into one insert. shown_ counts the log lines the view holds; a
 * trim of the log sets reload_, so the next flush replaces the whole text. followEnd_ follows the
 * scroll bar, and rangeChanged uses it to stay at the end while the text grows.
 */
#include "app/ui/HistoryPanel.h"

#include "app/HistoryLog.h"

#include <QFontDatabase>
#include <QScrollBar>

THistoryPanel::THistoryPanel(THistoryLog& log, QWidget* parent) : QPlainTextEdit(parent), log_(log) {
  setObjectName(QStringLiteral("cxMemoHistory"));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setContextMenuPolicy(Qt::CustomContextMenu);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(9);
  setFont(mono);

  // The text is laid out lazily and again whenever the width changes, so the end moves after
  // the lines were added: follow it through the scroll bar's range.
  QScrollBar* bar = verticalScrollBar();
  // Any scroll that leaves the bar below its maximum stops the following; scrolling back to the
  // bottom turns it on again.
  connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { followEnd_ = value >= bar->maximum(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    if (followEnd_) bar->setValue(max);
  });

  batch_.setSingleShot(true);
  batch_.setInterval(kBatchMs);
  connect(&batch_, &QTimer::timeout, this, [this] {
    // A timeout while collapsed drops the batch; showEvent and resizeEvent schedule it again once
    // the panel can be seen.
    if (!collapsed()) flush();
  });

  setPlainText(log.text());
  shown_ = log.lines().size();
  connect(&log, &THistoryLog::linesAppended, this, &THistoryPanel::schedule);
  // After a trim the log's line indices no longer match shown_, so only a full reload is correct.
  connect(&log, &THistoryLog::trimmed, this, [this] {
    reload_ = true;
    schedule();
  });
  connect(&log, &THistoryLog::cleared, this, [this] {
    batch_.stop();
    clear();
    shown_ = 0;
    reload_ = false;
    followEnd_ = true;
  });
}

bool THistoryPanel::collapsed() const { return !isVisible() || width() <= 1; }

void THistoryPanel::schedule() {
  if (!batch_.isActive()) batch_.start();
}

void THistoryPanel::flush() {
  batch_.stop();
  const QStringList lines = log_.lines();
  if (reload_) {
    reload_ = false;
    // setPlainText moves the scroll bar and so rewrites followEnd_ through valueChanged; the value
    // from before is put back.
    const bool follow = followEnd_;
    setPlainText(lines.join(u'\n'));
    followEnd_ = follow;
  } else if (lines.size() > shown_) {
    // One insertion for the whole batch: its line breaks make the blocks.
    appendPlainText(lines.mid(shown_).join(u'\n'));
  } else {
    // Nothing new: shown_ and the scroll position stay as they are.
    return;
  }
  shown_ = lines.size();
  if (followEnd_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void THistoryPanel::showEvent(QShowEvent* event) {
  QPlainTextEdit::showEvent(event);
  // Schedules only if the log has changed since the view last caught up.
  if (!collapsed() && (reload_ || log_.lines().size() != shown_)) schedule();
}

void THistoryPanel::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  if (!collapsed() && (reload_ || log_.lines().size() != shown_)) schedule();
}
