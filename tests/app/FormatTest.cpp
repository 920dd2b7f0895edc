/*
 * Pins the text of three formatters. FormatElapsed turns milliseconds into seconds with three
 * decimals, adding minutes from one minute and hours from one hour. DateTimeToText drops a zero
 * time and the zero date. BestFitWidth derives a column width from the caption alone.
 */
#include "app/Format.h"

#include <gtest/gtest.h>

TEST(FormatElapsed, ShowsHoursAndMinutesOnlyWhenNeeded) {
  struct Case { qint64 ms; const char* text; };
  const Case cases[] = {
      {0, "00.000"},
      {7, "00.007"},
      {1234, "01.234"},
      {59999, "59.999"},
      {60000, "01:00.000"},
      {61001, "01:01.001"},
      {3599999, "59:59.999"},
      {3600000, "1:00:00.000"},  // minutes shown as 00 when hours are there
      {3600000 + 5 * 1000, "1:00:05.000"},
      {10LL * 3600000 + 2 * 60000 + 3 * 1000 + 45, "10:02:03.045"},
      {123LL * 3600000, "123:00:00.000"},
      {-5, "00.000"},
  };
  // Hours are not padded and not capped, e.g. 123 hours gives 123:00:00.000, and negative
  // durations print as zero.
  for (const Case& c : cases) EXPECT_EQ(FormatElapsed(c.ms), c.text) << c.ms;
}

TEST(DateTimeToText, LeavesOutZeroParts) {
  struct Case { QDate date; QTime time; const char* text; };
  const Case cases[] = {
      {QDate(2024, 3, 5), QTime(0, 0), "2024-03-05"},
      {QDate(2024, 3, 5), QTime(), "2024-03-05"},
      {QDate(2024, 12, 31), QTime(9, 8, 7), "2024-12-31 09:08:07"},
      {QDate(2024, 12, 31), QTime(0, 0, 0, 500), "2024-12-31 00:00:00"},  // only milliseconds
      {QDate(812, 1, 2), QTime(23, 59, 59), "0812-01-02 23:59:59"},
      {QDate(1899, 12, 30), QTime(10, 0), "10:00:00"},  // day zero of the date count
      {QDate(), QTime(10, 0), "10:00:00"},
      {QDate(), QTime(), ""},
      {QDate(1899, 12, 30), QTime(0, 0), ""},
  };
  // A time of only 500 milliseconds still counts as a time and prints as 00:00:00, because
  // milliseconds are never shown.
  for (const Case& c : cases) EXPECT_EQ(DateTimeToText(c.date, c.time), c.text) << c.text;
  EXPECT_EQ(DateTimeToText(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6))), "2001-02-03 04:05:06");
  EXPECT_EQ(DateTimeToText(QDateTime(QDate(2001, 2, 3), QTime(0, 0))), "2001-02-03");
}

TEST(BestFit, ColumnWidthComesFromTheCaptionOnly) {
  struct Case { QString caption; int width; };
  const Case cases[] = {
      {"", 25},
      {"id", 39},
      {"name", 53},
      {"Variable_name", 7 * 13 + 25},
      {QString::fromUtf8("größe"), 7 * 5 + 25},
      {QString::fromUtf8("\xF0\x9F\x98\x80"), 32},  // one character outside the basic plane
  };
  // Widths follow 7 pixels per character plus 25, e.g. "name" gives 7*4+25 = 53; a character
  // taking two UTF-16 units counts once, giving 7+25 = 32.
  for (const Case& c : cases) EXPECT_EQ(BestFitWidth(c.caption), c.width) << c.caption.toStdString();
}
