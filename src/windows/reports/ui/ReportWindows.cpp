/*
 * Connects report nodes of the tree to the report windows and commands. OpenReportWindow and
 * OpenReport act only on items that are TReportNode. BindReportCommands registers each
 * context-menu entry by its caption; the handlers read state.CurrentNode when they fire, not when
 * they are bound, so one binding serves whichever node is current.
 */
#include "windows/reports/ui/ReportWindows.h"

#include "tree/MainState.h"
#include "tree/Nodes.h"
#include "tree/TreeDispatch.h"
#include "tree/ui/ObjectWindows.h"
#include "tree/ui/TreeContextMenu.h"
#include "windows/reports/ReportFiles.h"
#include "windows/reports/ui/ReportCommands.h"
#include "windows/reports/ui/frmReportEdit.h"

#include <QAction>

TfrmReportEdit* OpenReportWindow(TObjectWindowManager& windows, TTreeItem* reportItem) {
  // A null item or one that isn't a report gives nullptr.
  if (!reportItem || !reportItem->as<TReportNode>()) return nullptr;
  TObjectWindow* opened =
      windows.OpenObjectWindow(reportItem, [&]() -> TObjectWindow* { return new TfrmReportEdit(reportItem); });
  // qobject_cast gives nullptr when the window returned is null or not a report edit window.
  return qobject_cast<TfrmReportEdit*>(opened);
}

void OpenReport(TMainState&, TObjectWindowManager& windows, TTreeItem* reportItem, int fireReport,
                QWidget* dialogParent) {
  auto* report = reportItem ? reportItem->as<TReportNode>() : nullptr;
  if (!report) return;
  // Values other than 1, 2 and 3 do nothing.
  switch (fireReport) {
    case 1: OpenReportWindow(windows, reportItem); break;
    case 2: DesignReportNode(dialogParent, *report); break;
    case 3: ExecuteReportNode(dialogParent, *report, TMissingTemplate::Refuse); break;
    default: break;
  }
}

void BindReportCommands(TTreeContextMenu& menu, TMainState& state, TObjectWindowManager& windows,
                        QWidget* dialogParent) {
  // The handlers keep these pointers, so state and windows must outlive the menu's handlers.
  auto* s = &state;
  auto* w = &windows;
  auto current = [s]() -> TTreeItem* { return s->CurrentNode; };
  auto report = [s]() -> TReportNode* { return s->CurrentNode ? s->CurrentNode->as<TReportNode>() : nullptr; };
  menu.setHandler(QStringLiteral("New report"), [s, current] { RunGuarded([&] { NewReport(*s, current()); }); });
  menu.setHandler(QStringLiteral("Assign query"), [s] { acAssignQueryExecute(*s); });
  menu.setHandler(QStringLiteral("Edit report"), [w, current] { OpenReportWindow(*w, current()); });
  // report() is null when the current node isn't a report, and the entry then does nothing.
  menu.setHandler(QStringLiteral("Design report"), [report, dialogParent] {
    if (TReportNode* r = report()) DesignReportNode(dialogParent, *r);
  });
  menu.setHandler(QStringLiteral("Execute report"), [report, dialogParent] {
    if (TReportNode* r = report()) ExecuteReportNode(dialogParent, *r, TMissingTemplate::Refuse);
  });
  menu.setHandler(QStringLiteral("Delete report"), [s, current] { DeleteReport(*s, current()); });
}
