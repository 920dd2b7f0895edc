#pragma once
// Small text formats shared by the windows.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// An elapsed time as [h:][mm:]ss.zzz: milliseconds in three digits and seconds in two, with
// leading zeros; two-digit minutes only when the minutes or the hours are not zero; the hours,
// with as many digits as needed, only when not zero. A negative span counts as zero.
QString FormatElapsed(qint64 milliseconds);

// "YYYY-MM-DD" when the date part is not zero, followed by a blank and "HH:MM:SS" when the
// time part is not zero; "" when both are zero. A zero date is a null/invalid QDate or
// 1899-12-30 (day 0 of the classic date-time count); a zero time is a null/invalid QTime or
// exactly midnight.
QString DateTimeToText(const QDate& date, const QTime& time);
QString DateTimeToText(const QDateTime& dateTime);

// Best fit of a result grid: a column is 7 × (characters of its caption) + 25 pixels wide,
// whatever its cells hold.
int BestFitWidth(const QString& caption);
