// The main window's SQL-window operations (TWindowHost): the tree's double-click on a saved SQL
// object and the new windows of the commands.
#include "mainwindow/frmMain.h"
#include "windows/sql/ui/SqlWindows.h"

void TfrmMain::OpenSqlWindow(TTreeItem* sqlItem) { ::OpenSqlWindow(state(), windows(), sqlItem); }

void TfrmMain::NewSqlWindow(const QString& text, const QString& caption) {
  ::NewSqlWindow(state(), windows(), text, caption);
}

void TfrmMain::NewSqlWindowForDatabase(TTreeItem* databaseItem, const QString& caption, QWidget* owner) {
  ::NewSqlWindowForDatabase(state(), windows(), databaseItem, caption, owner);
}
