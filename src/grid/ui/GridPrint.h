#pragma once
// Printing a data grid on A4 pages: a page header with the window caption in bold (over
// "LogoPrint.bmp" from the program folder, stretched, when that file exists), the grid's
// visible columns with their caption row repeated on each page (each column as wide as its
// caption and texts need, all narrowed together when they are a little wider than the page,
// printed in bands of columns on pages of their own when they are much wider), and a
// footer line: user + " @ " + server + ",  " + the date and time in the system's short date
// and long time formats.
#include <QAbstractItemModel>
#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QList>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

// user + " @ " + server + ",  " + date (short format) + " " + time (long format).
QString PrintFooterText(const QString& user, const QString& server, const QDateTime& when);
// ProgramFolder() + "LogoPrint.bmp"
QString LogoPrintPath();

struct TGridPrintJob {
  const QAbstractItemModel* model = nullptr;
  QList<int> columns;     // visible columns in screen order
  QList<int> widths;      // their widths on screen, in pixels (the least they print with)
  QString caption;        // page header
  QString footer;         // page footer
  QString logoPath;       // header picture; used when the file exists
  QString title;          // report title: its lines stand on the first page above the grid

  // Sets the printer up for A4 portrait pages.
  static void setupPrinter(QPrinter& printer);
  // Paints every page; returns the number of pages.
  int render(QPrinter& printer) const;
  // Rows that fit on one page of that printer.
  int rowsPerPage(QPrinter& printer) const;
};

// The font with which a page caption fits the header rectangle on painter p, and the flags to
// draw it with: one line when it fits, else wrapped onto further lines, in a smaller font when
// even that overflows (a long server, database and table name keeps all its parts).
struct TTitleFit {
  QFont font;
  int flags = 0;
};
TTitleFit FitPageTitle(QPainter& p, const QRectF& rect, const QString& caption, const QFont& font);

// Opens the print preview (modal) from which the user prints.
void ShowPrintPreview(const TGridPrintJob& job, QWidget* parent);
