#include "app/HistoryLog.h"

#include "db/PasswordMask.h"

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
  const QString masked = MaskPasswords(line);
  lines_ << masked;
  emit linesAppended({masked});
}

void THistoryLog::clear() {
  lines_.clear();
  emit cleared();
}
