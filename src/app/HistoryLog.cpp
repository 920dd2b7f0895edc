/*
 * A single process-wide log: report() drops repeats and adds the separator, appendLine() masks
 * passwords, and both go through append(). Each append emits either trimmed() or linesAppended(),
 * never both, so a view redraws from lines() after a trim.
 */
#include "app/HistoryLog.h"

#include "db/PasswordMask.h"

#include <algorithm>

const QString THistoryLog::kSeparator = QStringLiteral("--------------");
const QString THistoryLog::kTrimmedMarker = QStringLiteral("... %1 older lines removed ...");

THistoryLog& THistoryLog::instance() {
  static THistoryLog log;
  return log;
}

void THistoryLog::report(const QString& text) {
  if (text == last_) return;
  last_ = text;
  append({text, kSeparator});
}

void THistoryLog::appendLine(const QString& line) { append({MaskPasswords(line)}); }

void THistoryLog::append(const QStringList& added) {
  lines_ << added;
  if (lines_.size() > maxLines_) {
    trim(maxLines_ - std::max(1, maxLines_ / 10));
    emit trimmed();
    return;
  }
  emit linesAppended(added);
}

void THistoryLog::trim(int keep) {
  // keep: how many lines stay, the marker included.
  keep = std::max(keep, 2);
  if (lines_.size() <= keep) return;
  // An earlier marker is among the dropped lines and is not added to the count.
  const bool marked = trimmed_ > 0;
  const qsizetype drop = lines_.size() - keep + 1;  // one more for the marker's place
  trimmed_ += drop - (marked ? 1 : 0);
  lines_.remove(0, drop);
  lines_.prepend(kTrimmedMarker.arg(trimmed_));
}

// Unlike append(), trims only down to the bound itself.
void THistoryLog::setMaxLines(int lines) {
  maxLines_ = std::max(lines, 2);
  if (lines_.size() > maxLines_) {
    trim(maxLines_);
    emit trimmed();
  }
}

void THistoryLog::clear() {
  lines_.clear();
  trimmed_ = 0;
  emit cleared();
}
