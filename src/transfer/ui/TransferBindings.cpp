/*
 * Installs handlers for the three transfer entries of the tree's context menu; each calls its
 * command with a callback that opens the matching dialog.
 */
#include "transfer/ui/TransferBindings.h"

#include "transfer/DumpCommands.h"
#include "transfer/ImportCommand.h"
#include "transfer/ui/frmDumpTables.h"
#include "transfer/ui/frmTabImport.h"
#include "tree/ui/TreeContextMenu.h"

#include <QPointer>

void BindTransferCommands(TTreeContextMenu& menu, TMainState& state, QWidget* parent) {
  TMainState* s = &state;
  // A QPointer gives a null parent, not a dangling one, if the window is deleted before a handler
  // runs; the state itself must outlive the menu.
  QPointer<QWidget> over = parent;
  menu.setHandler(QStringLiteral("Dump database"), [s, over] {
    acDumpDatabaseExecute(*s, [over](const QStringList& tables) { return TfrmDumpTables::Ask(tables, over); });
  });
  menu.setHandler(QStringLiteral("Load dump"), [s] { acLoadDumpExecute(*s); });
  menu.setHandler(QStringLiteral("Import from Tab separated file"), [s, over] {
    acImportFromTabSeparatedFileExecute(*s, [over](TTabImport& import) {
      TfrmTabImport window(import, over);
      window.exec();
    });
  });
}
