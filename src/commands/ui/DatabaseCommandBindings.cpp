/*
 * Wires each database, table, engine and copy entry of the tree context menu to its command. Each
 * handler is a lambda that calls the command on the main state, captured by address, so the state
 * must still exist whenever a menu entry fires.
 */
#include "commands/ui/DatabaseCommandBindings.h"

#include "commands/DatabaseCommands.h"
#include "commands/TableCommands.h"
#include "commands/TableCopy.h"
#include "commands/ui/frmCreateAllDatabases.h"
#include "tree/ui/TreeContextMenu.h"

#include <QPointer>

void BindDatabaseCommands(TTreeContextMenu& menu, TMainState& state, TfrmCreateAllDatabases* createAll) {
  TMainState* s = &state;
  menu.setHandler(QStringLiteral("Create database"), [s] { acCreateDatabaseExecute(*s); });
  menu.setHandler(QStringLiteral("Drop database"), [s] { acDropDatabaseExecute(*s); });
  menu.setHandler(QStringLiteral("Rename database"), [s] { acRenameDatabaseExecute(*s); });
  menu.setHandler(QStringLiteral("Empty database"), [s] { acEmptyDatabaseExecute(*s); });
  // The dialog is held through a QPointer. A handler that runs after the dialog was destroyed
  // therefore sees null and gives the command no names (nullopt) instead of touching a freed
  // widget.
  QPointer<TfrmCreateAllDatabases> dialog = createAll;
  menu.setHandler(QStringLiteral("Create all databases"), [s, dialog] {
    acCreateAllDatabasesExecute(*s, [dialog]() -> std::optional<QStringList> {
      if (!dialog) return std::nullopt;
      return dialog->Ask();
    });
  });
  menu.setHandler(QStringLiteral("Drop all databases"), [s] { acDropAllDatabasesExecute(*s); });

  menu.setHandler(QStringLiteral("Rename table"), [s] { acRenameTableExecute(*s); });
  menu.setHandler(QStringLiteral("Empty table"), [s] { acEmptyTableExecute(*s); });
  menu.setHandler(QStringLiteral("Drop table"), [s] { acDropTableExecute(*s); });
  // There is one handler per name TableEngines returns, and each lambda holds its own copy of that
  // name. The menu entry's text is thus the engine handed to acChangeTableTypeExecute.
  for (const QString& engine : TableEngines())
    menu.setHandler(engine, [s, engine] { acChangeTableTypeExecute(*s, engine); });

  menu.setHandler(QStringLiteral("Copy"), [s] { acCopyExecute(*s); });
  menu.setHandler(QStringLiteral("Paste"), [s] { acPasteExecute(*s); });
  menu.setHandler(QStringLiteral("Paste structure"), [s] { acPasteStructureExecute(*s); });
}
