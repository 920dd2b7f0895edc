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
  setPlainText(log.text());
  connect(&log, &THistoryLog::linesAppended, this, &THistoryPanel::appendLines);
  connect(&log, &THistoryLog::cleared, this, &QPlainTextEdit::clear);
}

void THistoryPanel::appendLines(const QStringList& lines) {
  for (const QString& line : lines) appendPlainText(line);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
