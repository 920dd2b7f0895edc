// The table choice dialog, the wait window and the import window, driven as a user would.
#include "dialogs/ui/frmWait.h"
#include "transfer/TabImport.h"
#include "transfer/ui/frmDumpTables.h"
#include "transfer/ui/frmTabImport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

// Defaults seen here: drop is on and triggers off, while lock is switched off by the test. With
// every table checked, as on opening, choice().tables is empty, the same all-tables meaning
// DumpTableList gives.
TEST(DumpTablesDialog, OkFollowsTheChecks) {
  TfrmDumpTables d({"a", "b", "c"});
  EXPECT_EQ(d.windowTitle(), "Choose tables to dump");
  d.btnNone->click();
  d.btnOk->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);  // nothing checked: still open
  d.btnAll->click();
  d.clbTables->item(1)->setCheckState(Qt::Unchecked);
  d.cbProcedures->setChecked(true);
  d.cbLock->setChecked(false);
  d.btnOk->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.choice().tables, (QStringList{"a", "c"}));
  EXPECT_TRUE(d.choice().procedures);
  EXPECT_FALSE(d.choice().triggers);
  EXPECT_TRUE(d.choice().drop);
  EXPECT_FALSE(d.choice().lock);

  TfrmDumpTables all({"a", "b"});
  all.btnOk->click();
  EXPECT_EQ(all.result(), QDialog::Accepted);
  EXPECT_TRUE(all.choice().tables.isEmpty());
}

TEST(WaitWindow, CancelThenFinnished) {
  auto* w = new TfrmWait;
  w->show();
  w->setProgress(40, "Dumping data... [a] 1/2");
  EXPECT_EQ(w->pbProgress->value(), 40);
  // Finnished! stays disabled until finish(); Cancel sets cancelled() without closing the window.
  EXPECT_FALSE(w->btnFinnished->isEnabled());
  w->btnCancel->click();
  EXPECT_TRUE(w->cancelled());
  w->finish();
  EXPECT_TRUE(w->btnFinnished->isEnabled());
  QPointer<TfrmWait> alive = w;
  w->btnFinnished->click();
  // The window is freed through a deferred delete; with no event loop running, sending the posted
  // DeferredDelete events carries it out so the QPointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);  // Finnished! closes and frees the window
}

TEST(TabImportWindow, GridEditsTheAssignment) {
  TTabImport import(nullptr, "db", "t", "unused.txt");
  import.fields = {{"id", 1, false}, {"price", 2, false}};
  TfrmTabImport w(import);
  EXPECT_EQ(w.windowTitle(), "Tab delimited text import");
  ASSERT_EQ(w.mdFields->rowCount(), 2);
  EXPECT_EQ(w.mdFields->item(1, 0)->text(), "price");
  // Clear sets every field's column to 0 in both the import and the grid, whose columns are name,
  // file column and the comma-to-dot check.
  w.btnClearClick();
  EXPECT_EQ(import.fields[0].column, 0);
  EXPECT_EQ(w.mdFields->item(1, 1)->data(Qt::EditRole).toInt(), 0);
  w.mdFields->item(1, 1)->setData(Qt::EditRole, 3);
  w.mdFields->item(1, 2)->setCheckState(Qt::Checked);
  w.btnClearClick();  // reads the grid first, then clears
  EXPECT_EQ(import.fields[1].column, 0);
  // The checked comma-to-dot survives Clear, while the typed column 3 is overwritten with 0.
  EXPECT_TRUE(import.fields[1].commaToDot);
}
