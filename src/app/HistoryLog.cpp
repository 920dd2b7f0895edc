#include "app/HistoryLog.h"

const QString THistoryLog::kSeparator = QStringLiteral("--------------");

THistoryLog& THistoryLog::instance() {
  static THistoryLog log;
  return log;
}

void THistoryLog::report(const QString& text) {
  if (text == last_) return;
  last_ = text;
  const QStringList added{text, kSeparator};
  lines_ << added;
  emit linesAppended(added);
}

void THistoryLog::appendLine(const QString& line) {
  lines_ << line;
  emit linesAppended({line});
}

void THistoryLog::clear() {
  lines_.clear();
  emit cleared();
}
