#pragma once
// TXlsWriter: writes a grid as an Excel 97-2003 workbook (.xls): a BIFF8 "Workbook" stream
// inside an OLE2 compound document. The first row holds the column captions in bold, columns
// get the grid's widths. Cells of number, date and time columns (TExportSource::columnType)
// are stored as numbers with a number format that shows them as the grid does ("0", "0.00",
// "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "[h]:mm:ss"; dates as day numbers from 1899-12-30);
// a cell the sheet could not show as the grid (more than 15 significant digits, dates before
// 1 March 1900, zero dates, negative times, more than 3 digits of seconds' fractions) keeps
// its text, and so does every cell of a text column, whatever it looks like. NULL and the
// empty text leave the cell empty.
//
// A sheet holds at most 65,536 rows: longer grids continue on further sheets named
// "<name> (2)", "<name> (3)" ..., each starting with the caption row again (splitNotice tells
// the user before). The format has at most 256 columns and 32,767 characters per cell; a wider
// grid is refused with a message, a longer text is cut.
//
// The workbook goes to disk as the rows are read (memory does not grow with the grid): texts
// met again share one entry of the workbook's string table, up to a bound, past which short
// texts are written in their cells (so are those of a column whose texts hardly repeat).
#include "grid/ExportSource.h"

#include <QString>
#include <QStringList>

class TXlsWriter {
public:
  static constexpr int kMaxColumns = 256;
  static constexpr int kMaxRowsPerSheet = 65536;  // the caption row included
  static constexpr int kMaxCellChars = 32767;

  // Writes the file; false with a message in *error when the grid does not fit the format or
  // the file cannot be written, false with *error empty when progress stopped it. Whatever
  // stops the export, no file is left under the name (an older one stays as it was).
  static bool write(const QString& path, const TExportSource& source, const QString& sheetName,
                    QString* error = nullptr, const TExportProgress& progress = {});

  // The sheets a grid of `rows` rows takes, and their names.
  static int sheetCount(int rows);
  static QStringList sheetNames(int rows, const QString& sheetName);
  // What the user is told before a grid too long for one sheet is exported (which rows go to
  // which sheet); empty when one sheet holds it.
  static QString splitNotice(int rows, const QString& sheetName);

  // A sheet name Excel accepts: at most 31 characters, none of []:*?/\ , not empty.
  static QString safeSheetName(const QString& name);
};
