#pragma once
// Reads an .xls file back with a real reader: Debian's python3-xlrd, run by the system
// Python (/usr/bin/python3). available() is false when that reader is missing.
#include <QString>
#include <QStringList>
#include <vector>

struct XlsSheet {
  QString name;
  std::vector<QStringList> rows;  // cell values as texts
  std::vector<int> boldRows;      // rows whose first cell uses a bold font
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
