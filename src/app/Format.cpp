/*
 * Text helpers for the windows: elapsed times, date-time values and grid column widths, each
 * computed from its arguments alone.
 */
#include "app/Format.h"

QString FormatElapsed(qint64 milliseconds) {
  // Example: 3723045 ms gives hours 1, minutes 62 % 60 = 2, seconds 3723 % 60 = 3, millis 45, so
  // "1:02:03.045"; 5000 ms gives "05.000".
  const qint64 ms = milliseconds < 0 ? 0 : milliseconds;
  const qint64 hours = ms / 3600000;
  const int minutes = static_cast<int>(ms / 60000 % 60);
  const int seconds = static_cast<int>(ms / 1000 % 60);
  const int millis = static_cast<int>(ms % 1000);
  QString out;
  if (hours != 0) out += QString::number(hours) + QLatin1Char(':');
  if (hours != 0 || minutes != 0) out += QStringLiteral("%1:").arg(minutes, 2, 10, QLatin1Char('0'));
  out += QStringLiteral("%1.%2").arg(seconds, 2, 10, QLatin1Char('0')).arg(millis, 3, 10, QLatin1Char('0'));
  return out;
}

QString DateTimeToText(const QDate& date, const QTime& time) {
  // Day 0 of the classic count is treated like a null date, so it prints nothing.
  const bool hasDate = date.isValid() && date != QDate(1899, 12, 30);
  const bool hasTime = time.isValid() && time.msecsSinceStartOfDay() != 0;
  QString out;
  if (hasDate)
    out = QStringLiteral("%1-%2-%3")
              .arg(date.year(), 4, 10, QLatin1Char('0'))
              .arg(date.month(), 2, 10, QLatin1Char('0'))
              .arg(date.day(), 2, 10, QLatin1Char('0'));
  if (hasTime) {
    if (!out.isEmpty()) out += QLatin1Char(' ');
    out += QStringLiteral("%1:%2:%3")
               .arg(time.hour(), 2, 10, QLatin1Char('0'))
               .arg(time.minute(), 2, 10, QLatin1Char('0'))
               .arg(time.second(), 2, 10, QLatin1Char('0'));
  }
  return out;
}

QString DateTimeToText(const QDateTime& dateTime) { return DateTimeToText(dateTime.date(), dateTime.time()); }

int BestFitWidth(const QString& caption) {
  // Characters, not UTF-16 units: a character outside the basic plane counts once.
  qsizetype characters = 0;
  // An unpaired surrogate counts as one character on its own.
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i).isHighSurrogate() && i + 1 < caption.size() && caption.at(i + 1).isLowSurrogate()) ++i;
    ++characters;
  }
  // Example: "Name" is 4 characters, 7 × 4 + 25 = 53; "ab" plus one emoji is 3 characters, 46.
  return 7 * static_cast<int>(characters) + 25;
}
