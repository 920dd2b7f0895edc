// Synchronising the design (the toolbar's Synchronize) or one table ("Synchronize table") with
// the servers: read, confirm, run, report.
#include "app/Prompt.h"
#include "db/MyError.h"
#include "designer/DesignSync.h"
#include "designer/SyncConnections.h"
#include "designer/SyncScript.h"
#include "designer/ui/DesignTableItem.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/frmDBDesigner.h"
#include "designer/ui/frmDBSyncConfirm.h"

void TfrmDBDesigner::Synchronize(TDesignTableItem* item) {
  QList<TDesignTable*> tables;
  if (item) tables << &item->table();
  else
    for (const auto& t : design_.Tables) tables << t.get();
  if (tables.isEmpty()) {
    ShowMessage(QStringLiteral("The design has no tables to synchronize."));
    return;
  }
  // The connections of this synchronisation, closed when it ends.
  TSyncConnections connections(&design_);

  // Read every table's server and write the script; nothing runs yet.
  TSyncScript script;
  {
    QStringList before;
    for (const auto& t : design_.Tables) before << t->TableStorage + u'\n' + t->TablePassword;
    std::unique_ptr<TWait> wait = prompter().wait(QStringLiteral("Reading the tables on the servers..."));
    for (int i = 0; i < tables.size(); ++i) {
      TDesignTable* t = tables[i];
      wait->setProgress(100 * i / int(tables.size()), SyncHeader(*t));
      if (wait->cancelRequested()) {
        wait.reset();
        ShowMessage(QStringLiteral("Synchronization stopped; nothing was run."));
        return;
      }
      try {
        GenerateTableScript(connections, *t, design_.StorageEngine, script);
      } catch (const EMyError& e) {
        wait.reset();
        ShowError(QStringLiteral("ERROR!\r\n\r\n") + SyncHeader(*t) + QStringLiteral("\r\n") + e.message());
        return;
      }
    }
    QStringList after;
    for (const auto& t : design_.Tables) after << t->TableStorage + u'\n' + t->TablePassword;
    if (after != before) modified_ = true;  // a new table's engine, a remembered password
  }

  // Confirmation: the script as the user leaves it, checked before anything runs.
  const bool whole = item == nullptr;
  QString text = script.lines.join(u'\n');
  TSyncPlan plan;
  for (;;) {
    TfrmDBSyncConfirm dialog(this);
    dialog.setScript(text);
    dialog.setNotes(script.notesText());
    if (RunDesignerDialog(dialog) != QDialog::Accepted) return;
    text = dialog.script();
    plan = ParseSyncScript(text, whole, [this](int id) { return design_.FindTable(id) != nullptr; });
    if (plan.problem.isEmpty()) break;
    ShowError(QStringLiteral("The script was not run:\r\n\r\n") + plan.problem);
  }

  TSyncRunResult result;
  {
    std::unique_ptr<TWait> wait = prompter().wait(QStringLiteral("Synchronizing..."));
    result = RunSyncPlan(
        plan, connections, [this](int id) { return design_.FindTable(id); }, item ? &item->table() : nullptr, wait.get());
  }
  connections.closeAll();
  if (result.ok) ShowMessage(result.message);
  else ShowError(result.message);
}
