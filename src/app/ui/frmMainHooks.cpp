// Places where later parts of the program plug into the main window. Each does nothing until
// its part exists.
#include "app/ui/frmMain.h"

// Connecting a server and listing its databases (the tree filling).
void TfrmMain::ConnectServer(TTreeItem*) {}

// What a double-click or Enter does on a tree item (the dispatch by kind).
void TfrmMain::TreeDblClick(TTreeItem*) {}

// The inactivity table "Hide.bin": loaded before the settings at start, saved at shut-down.
void TfrmMain::LoadHideTable() {}
void TfrmMain::SaveHideTable() {}

// The hidden structure popup shown over table items.
void TfrmMain::CreateStructurePopup() {}
