#pragma once
// The layout file: one INI section per saved object window, named "WINDOW_" + the window's
// position from the front (0 is the top window; windows that were not saved leave gaps), with
// the keys OBJECT (the NodePath of the window's tree item), CAPTION, LEFT, TOP, WIDTH, HEIGHT,
// STATE (1 minimised, 2 normal, 3 maximised) and FROWINDEX (a table window's focused row as
// shown, 0 for an SQL window), in that order.
#include "app/IniFile.h"

#include <QList>
#include <QString>

struct TLayoutWindow {
  int position = 0;
  QString object;
  QString caption;
  int left = -1;
  int top = -1;
  int width = -1;
  int height = -1;
  int state = 2;
  int rowIndex = 1;
  // Set by reading: the section lacks OBJECT, CAPTION or one of the four numbers.
  bool skipped = false;
  QString section;
};

enum TLayoutState { lsMinimized = 1, lsNormal = 2, lsMaximized = 3 };

// Whether a text can stand on one INI line (no line break).
bool FitsLayoutLine(const QString& text);

// The sections of the given windows, in the given order.
TIniFile LayoutToIni(const QList<TLayoutWindow>& windows);

// Every section of the file from the last to the first (the order windows are opened in, so
// the first saved one ends on top). Missing OBJECT / CAPTION read "ERROR", the four numbers
// -1, STATE 2 and FROWINDEX 1; a section with "ERROR" or -1 is marked skipped; a STATE other
// than 1-3 reads 2 and a negative FROWINDEX 0.
QList<TLayoutWindow> LayoutFromIni(const TIniFile& ini);

// Reads a layout file. False (and *error the reason) when it cannot be read or holds text but
// not a single section; an empty file is an empty layout.
bool ReadLayoutFile(const QString& path, QList<TLayoutWindow>* windows, QString* error);

// The filter file of a table window saved in a layout: layout path + "." + caption +
// ".filter", path separators in the caption made "_".
QString LayoutFilterFilePath(const QString& layoutPath, const QString& caption);
