/*
 * Gives the window host's open-window methods a default that only tells the user, through
 * ShowMessage, that the window kind does not exist yet; an implementation overrides the ones it
 * can open.
 */
#include "app/WindowHost.h"

#include "app/Prompt.h"

void TWindowHost::NotAvailableYet(const QString& what) {
  ShowMessage(what + QStringLiteral(" is not available yet."));
}

// The arguments are ignored; only the window kind named in the message differs.
void TWindowHost::OpenTableWindow(TTreeItem*) { NotAvailableYet(QStringLiteral("The table window")); }
void TWindowHost::OpenSqlWindow(TTreeItem*) { NotAvailableYet(QStringLiteral("The SQL window")); }
void TWindowHost::NewSqlWindow(const QString&, const QString&) { NotAvailableYet(QStringLiteral("The SQL window")); }
void TWindowHost::NewSqlWindowForDatabase(TTreeItem*, const QString&, QWidget*) {
  NotAvailableYet(QStringLiteral("The SQL window"));
}
void TWindowHost::OpenRoutineWindow(TTreeItem*) { NotAvailableYet(QStringLiteral("The routine editor")); }
void TWindowHost::OpenReport(TTreeItem*, int) { NotAvailableYet(QStringLiteral("The report window")); }
