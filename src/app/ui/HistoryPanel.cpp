#include "app/ui/HistoryPanel.h"

#include "app/HistoryLog.h"

#include <QFontDatabase>
#include <QScrollBar>

THistoryPanel::THistoryPanel(THistoryLog& log, QWidget* parent) : QPlainTextEdit(parent) {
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
  connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { followEnd_ = value >= bar->maximum(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    if (followEnd_) bar->setValue(max);
  });

  setPlainText(log.text());
  connect(&log, &THistoryLog::linesAppended, this, &THistoryPanel::appendLines);
  connect(&log, &THistoryLog::cleared, this, [this] {
    clear();
    followEnd_ = true;
  });
}

void THistoryPanel::appendLines(const QStringList& lines) {
  for (const QString& line : lines) appendPlainText(line);
  if (followEnd_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
