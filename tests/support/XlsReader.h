#pragma once
// Reads an .xls file back with a real reader: Debian's python3-xlrd, run by the system
// Python (/usr/bin/python3). available() is false when that reader is missing.
#include <QString>
#include <QStringList>
#include <vector>

// One cell as xlrd reads it: its type (0 empty, 1 text, 2 number, 3 date), its value (the
// text, or Python's repr of the number), for a date its "YYYY-MM-DD hh:mm:ss" (xlrd's
// rounding to seconds; "h:mm:ss" for values below 61 days, which xlrd takes for durations),
// and its number format.
struct XlsCell {
  int type = 0;
  QString value;
  QString date;
  QString format;
};

struct XlsSheet {
  QString name;
  std::vector<QStringList> rows;  // cell values as texts
  std::vector<int> boldRows;      // rows whose first cell uses a bold font
  std::vector<std::vector<XlsCell>> cells;
};

struct XlsBook {
  bool ok = false;
  QString error;  // the reader's complaint when !ok
  std::vector<XlsSheet> sheets;
  std::vector<int> types;  // xlrd cell types met (1 = text)
};

namespace XlsReader {
bool available();
XlsBook read(const QString& path);
}  // namespace XlsReader
