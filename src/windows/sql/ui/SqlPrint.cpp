#include "windows/sql/ui/SqlPrint.h"

#include "app/Prompt.h"

void PrintSqlWindow(const QString&, TMyConnection*, const QString&, TTableDataModel*, const QList<int>&, QWidget*) {
  ShowMessage(QStringLiteral("Printing is not available yet."));
}
