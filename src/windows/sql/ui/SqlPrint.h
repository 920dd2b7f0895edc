#pragma once
// Printing an SQL window on A4 pages. The page header is the window caption in bold (over
// "LogoPrint.bmp" from the program folder, stretched, when that file exists); the footer is
// user + " @ " + server of the database's connection + ",  " + the date and time. A window
// whose grid holds no rows prints its editor text; otherwise the grid is printed with the
// editor text as the report title above it. The print preview opens, from which the user
// prints.
#include "grid/ui/GridPrint.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;
class TMyConnection;
class TTableDataModel;

// The editor text on pages: monospace lines, long lines wrapped, header and footer on each
// page as for the grid.
struct TTextPrintJob {
  QStringList lines;
  QString caption;   // page header
  QString footer;    // page footer
  QString logoPath;  // header picture; used when the file exists

  // Paints every page; returns the number of pages.
  int render(QPrinter& printer) const;
};

// The footer of a window's printout: the connection's user and server, now.
QString SqlPrintFooter(TMyConnection* connection);

TTextPrintJob SqlTextPrintJob(const QString& caption, const QString& footer, const QString& editorText);
TGridPrintJob SqlGridPrintJob(const QString& caption, const QString& footer, const QString& editorText,
                              const TTableDataModel* model, const QList<int>& columnWidths);

// Builds the job that fits the window's content and opens the print preview (modal).
void PrintSqlWindow(const QString& caption, TMyConnection* connection, const QString& editorText,
                    TTableDataModel* model, const QList<int>& columnWidths, QWidget* parent);
