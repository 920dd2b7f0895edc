#pragma once
// Printing an SQL window: the page header is the window caption, the footer the user and
// server of the database's connection with the date and time. A window whose grid holds no
// rows prints its editor text; otherwise the grid is printed with the editor text as the
// report title. The print preview opens, from which the user prints.
#include <QList>
#include <QString>

class QWidget;
class TMyConnection;
class TTableDataModel;

void PrintSqlWindow(const QString& caption, TMyConnection* connection, const QString& editorText,
                    TTableDataModel* model, const QList<int>& columnWidths, QWidget* parent);
