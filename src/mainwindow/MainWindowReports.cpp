// The main window's report commands: the context-menu entries of reports folders and reports,
// the click that ends the assign mode, and a double-click on a report (TWindowHost).
#include "mainwindow/frmMain.h"
#include "tree/TreeDispatch.h"
#include "tree/ui/TreeInteraction.h"
#include "windows/reports/ReportFiles.h"
#include "windows/reports/ui/ReportWindows.h"

#include <QPointer>
#include <QTimer>

void TfrmMain::OpenReport(TTreeItem* reportItem, int fireReport) {
  ::OpenReport(state(), windows(), reportItem, fireReport, this);
}

void TfrmMain::BindReportCommands() {
  ::BindReportCommands(*treeUi_->contextMenu(), state_, *windows_, this);
  // The click is handled after the view has seen all of it.
  connect(treeUi_, &TTreeInteraction::assignClicked, this, [this](TTreeItem* item) {
    QTimer::singleShot(0, this, [this, clicked = QPointer<TTreeItem>(item)] {
      RunGuarded([&] { AssignModeClick(state_, clicked); });
    });
  });
}
