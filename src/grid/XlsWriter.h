#pragma once
// TXlsWriter: writes a grid as an Excel 97-2003 workbook (.xls): a BIFF8 "Workbook" stream
// inside an OLE2 compound document. Every cell is written as its displayed text (shared
// string table), the first row holds the column captions in bold, columns get the grid's
// widths. A sheet holds at most 65,536 rows: longer grids continue on further sheets, each
// starting with the caption row again. The format has at most 256 columns and 32,767
// characters per cell; a wider grid is refused with a message, a longer text is cut.
#include "grid/ExportSource.h"

#include <QByteArray>
#include <QString>

class TXlsWriter {
public:
  static constexpr int kMaxColumns = 256;
  static constexpr int kMaxRowsPerSheet = 65536;  // the caption row included
  static constexpr int kMaxCellChars = 32767;

  // Writes the file; false with a message in *error when the grid does not fit the format or
  // the file cannot be written.
  static bool write(const QString& path, const TExportSource& source, const QString& sheetName,
                    QString* error = nullptr);

  // The parts, for tests: the BIFF8 record stream, and the compound document holding a
  // stream of that name.
  static QByteArray workbookStream(const TExportSource& source, const QString& sheetName);
  static QByteArray compoundDocument(const QByteArray& stream, const QString& streamName);

  // A sheet name Excel accepts: at most 31 characters, none of []:*?/\ , not empty.
  static QString safeSheetName(const QString& name);
};
