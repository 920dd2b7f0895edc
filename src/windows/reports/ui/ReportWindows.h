#pragma once
// The report commands of the tree: New report, Assign query, Edit report, Design report,
// Execute report, Delete report, and a double-click on a report by the FireReport setting.
class QWidget;
class TMainState;
class TObjectWindowManager;
class TTreeContextMenu;
class TTreeItem;
class TfrmReportEdit;

// Edit report: the report's edit window through the opening protocol (an open one comes to
// the front; a new one is captioned with the report's TreePath and listed in the Window menu
// with the report image, without a bottom-strip button). Failures are ignored silently.
TfrmReportEdit* OpenReportWindow(TObjectWindowManager& windows, TTreeItem* reportItem);

// A double-click on a report: 1 Edit, 2 Design, 3 Execute report; any other value nothing.
void OpenReport(TMainState& state, TObjectWindowManager& windows, TTreeItem* reportItem, int fireReport,
                QWidget* dialogParent);

// Binds the context-menu entries of reports folders and reports to these commands on
// state.CurrentNode.
void BindReportCommands(TTreeContextMenu& menu, TMainState& state, TObjectWindowManager& windows,
                        QWidget* dialogParent);
