// The main window's table-window operation (TWindowHost): the tree's double-click on a table.
#include "mainwindow/frmMain.h"
#include "windows/data/ui/TableWindows.h"

void TfrmMain::OpenTableWindow(TTreeItem* tableItem) { ::OpenTableWindow(state(), windows(), tableItem); }
