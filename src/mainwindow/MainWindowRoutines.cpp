// The main window's routine-editor operation (TWindowHost): the tree's double-click on a
// trigger, procedure or function.
#include "mainwindow/frmMain.h"
#include "routines/ui/RoutineWindows.h"

void TfrmMain::OpenRoutineWindow(TTreeItem* routineItem) { ::OpenRoutineWindow(state(), windows(), routineItem); }
