/*
 * Reads an .xls workbook by running a Python script that uses xlrd in a child process and turning
 * the JSON it prints into an XlsBook. available() only checks that the interpreter can import xlrd
 * within 30 seconds. read() passes the script with -c and the workbook path as its argument, and
 * waits up to two minutes. On a timeout or a non-zero exit it returns a book with ok false and the
 * process's standard error as error. The JSON carries, per sheet, the name, row texts, bold row
 * indexes and typed cells, plus the sorted cell types of the whole book.
 */
#include "XlsReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

const char* const kPython = "/usr/bin/python3";

const char* const kScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {"sheets": [], "types": []}
types = set()
for sh in book.sheets():
    rows, bold, cells = [], [], []
    for r in range(sh.nrows):
        row, typed = [], []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype != 0:
                types.add(cell.ctype)
            row.append(cell.value if isinstance(cell.value, str) else str(cell.value))
            date = ""
            if cell.ctype == 3 and cell.value < 61:
                secs = round(cell.value * 86400)
                date = "%d:%02d:%02d" % (secs // 3600, secs // 60 % 60, secs % 60)
            elif cell.ctype == 3:
                date = "%04d-%02d-%02d %02d:%02d:%02d" % xlrd.xldate_as_tuple(cell.value, book.datemode)
            fmt = book.format_map[book.xf_list[sh.cell_xf_index(r, c)].format_key].format_str
            typed.append([cell.ctype, cell.value if isinstance(cell.value, str) else repr(cell.value), date, fmt])
        rows.append(row)
        cells.append(typed)
        if sh.ncols and book.font_list[book.xf_list[sh.cell_xf_index(r, 0)].font_index].bold:
            bold.append(r)
    out["sheets"].append({"name": sh.name, "rows": rows, "bold": bold, "cells": cells})
out["types"] = sorted(types)
print(json.dumps(out))
)";

}  // namespace

bool XlsReader::available() {
  QProcess p;
  p.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
  // A missing interpreter or module makes the process fail to start or exit non-zero, so this
  // returns false.
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

XlsBook XlsReader::read(const QString& path) {
  XlsBook book;
  QProcess p;
  p.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromLatin1(kScript), path});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    book.error = QString::fromUtf8(p.readAllStandardError());
    return book;
  }
  const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
  for (const QJsonValue& s : root.value("sheets").toArray()) {
    XlsSheet sheet;
    sheet.name = s.toObject().value("name").toString();
    for (const QJsonValue& r : s.toObject().value("rows").toArray()) {
      QStringList row;
      for (const QJsonValue& c : r.toArray()) row << c.toString();
      sheet.rows.push_back(row);
    }
    for (const QJsonValue& b : s.toObject().value("bold").toArray()) sheet.boldRows.push_back(b.toInt());
    for (const QJsonValue& r : s.toObject().value("cells").toArray()) {
      std::vector<XlsCell> row;
      for (const QJsonValue& c : r.toArray()) {
        const QJsonArray a = c.toArray();
        // The four positions follow the order of typed.append in the script: type, value, date,
        // format.
        row.push_back({a.at(0).toInt(), a.at(1).toString(), a.at(2).toString(), a.at(3).toString()});
      }
      sheet.cells.push_back(row);
    }
    book.sheets.push_back(sheet);
  }
  for (const QJsonValue& t : root.value("types").toArray()) book.types.push_back(t.toInt());
  book.ok = true;
  return book;
}
