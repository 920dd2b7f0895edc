#pragma once
// Exports of a data grid: Excel (TXlsWriter), HTML, XML, Text and CSV. Each writes the whole grid
// (the caption row and every row the grid lists) as displayed texts.
//
// - HTML: one UTF-8 page holding a <table>: <th> cells for the captions, <td> cells for the
//   values, every text escaped.
// - XML: UTF-8, <table name="..."> with a <columns> list (each column's caption and the
//   element name used for it) and one <row> element per row holding one child element per
//   column. Element names are made from the captions so that any caption gives a valid,
//   distinct name (blanks and odd characters become "_", "_" in front of a digit, ...).
//   Characters XML cannot carry (control characters other than tab and line breaks) are
//   replaced by U+FFFD.
// - Text: UTF-8, the caption line first, then one line per row; values separated by one tab,
//   lines ended by CR LF, nothing else before or after a line. A value holding a tab, a line
//   break or beginning with a double quote is enclosed in double quotes with its inner
//   double quotes doubled, as spreadsheets and the tab-separated import read it back.
// - CSV: as RFC 4180 has it: UTF-8, the caption line first, values separated by commas,
//   lines ended by CR LF; a value holding a comma, a double quote or a line break is enclosed
//   in double quotes with its inner double quotes doubled.
#include "grid/ExportSource.h"

#include <QIODevice>
#include <QString>

enum class TExportFormat { Excel, Html, Xml, Text, Csv };

// The save dialog of an export: title, default extension and filter.
struct TExportDialogSetup {
  QString title;
  QString defaultExt;
  QString filter;
};
TExportDialogSetup ExportDialogSetup(TExportFormat format);

// progress (when set) is asked every few thousand rows; false stops the writing there.
void WriteHtml(QIODevice& out, const TExportSource& source, const QString& title, const TExportProgress& progress = {});
void WriteXml(QIODevice& out, const TExportSource& source, const QString& tableName,
              const TExportProgress& progress = {});
void WriteText(QIODevice& out, const TExportSource& source, const TExportProgress& progress = {});
void WriteCsv(QIODevice& out, const TExportSource& source, const TExportProgress& progress = {});

// The element names the XML export uses for the captions (valid and distinct).
QStringList XmlElementNames(const QStringList& captions);

// Writes the file (atomically: a failed export leaves no half-written file); false with the
// reason in *error. title names the HTML page, the XML table and the Excel sheet. When
// progress stops the export: false with *error empty, and no file under the name.
bool ExportToFile(TExportFormat format, const QString& path, const TExportSource& source,
                  const QString& title, QString* error = nullptr, const TExportProgress& progress = {});
