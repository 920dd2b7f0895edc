/*
 * Tests for the options dialog TfrmOptions, each run against a temporary settings store kept by
 * TempSettings. Values are written under RegOptionsKey with store(), and showing the dialog loads
 * them into its controls. Apply and OK write every control back, both to the store and to the
 * in-memory Settings(); Cancel writes nothing. The dialog deletes itself when closed, so tests
 * that keep it on the stack clear WA_DeleteOnClose. Tests that let it close deliver the deferred
 * delete and then check a QPointer to it. The SQL folder chooser goes through ScriptedPrompter,
 * which supplies the answer and records the request.
 */
#include "app/RegistryKeys.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "app/ui/frmOptions.h"
#include "db/MyConnection.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns empty bytes when the file cannot be opened, so a before/after comparison still holds if
// the store file was never written.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper only returns from store(); the calling test carries on after
// such a failure.
void store(const std::function<void(TRegistry&)>& write) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(RegOptionsKey, true));
  write(reg);
}

// Every control set away from what the stored values above would show.
void changeEveryControl(TfrmOptions& dlg) {
  // Each value here differs from what the stored values and form defaults would show. The Apply
  // test expects exactly these values back, both in Settings() and in the store.
  dlg.cbIdioticMode->setChecked(true);
  dlg.cbSyntaxHighlight->setChecked(true);
  dlg.cbExpand->setChecked(false);
  dlg.cbHide->setChecked(false);
  dlg.edPeriod->setValue(14);
  dlg.cbPopupStruct->setChecked(false);
  dlg.edQueryTimeout->setValue(30);
  dlg.edKeyPrefix->setText("k_");
  dlg.edParamStart->setText("[[");
  dlg.edParamEnd->setText("]]");
  dlg.txtSQLPath->setText("/srv/sql/");
}

}  // namespace

TEST(OptionsDialog, ControlsAndCaptions) {
  TempSettings tmp;
  // Allocated with new because closing deletes it. The guard becomes null once that deletion has
  // run.
  auto* dlg = new TfrmOptions;
  QPointer<TfrmOptions> guard(dlg);
  EXPECT_EQ(dlg->windowTitle(), "Trellisa Options");
  EXPECT_FALSE(dlg->isModal());
  EXPECT_EQ(dlg->cbIdioticMode->text(), "Enable \"Are you sure?\" mode");
  EXPECT_EQ(dlg->cbSyntaxHighlight->text(), "Syntax highlighting");
  EXPECT_EQ(dlg->cbExpand->text(), "Expand SQL nodes on initialization");
  EXPECT_EQ(dlg->cbHide->text(), "Hide inactive nodes");
  EXPECT_EQ(dlg->cbPopupStruct->text(), "Show table structure on mouse over");
  EXPECT_EQ(dlg->edPeriod->minimum(), 1);
  EXPECT_TRUE(dlg->txtSQLPath->isReadOnly());
  EXPECT_EQ(dlg->btnOk->text(), "OK");
  EXPECT_EQ(dlg->btnCancel->text(), "Cancel");
  EXPECT_EQ(dlg->btnApply->text(), "Apply");
  // Controls are also found by object name, so each one needs its objectName set to the listed
  // name.
  for (const char* name : {"cbIdioticMode", "cbSyntaxHighlight", "cbExpand", "cbHide", "edPeriod", "cbPopupStruct",
                           "edKeyPrefix", "edParamStart", "edParamEnd", "txtSQLPath", "btnSQLPath"})
    EXPECT_NE(dlg->findChild<QWidget*>(name), nullptr) << name;
  dlg->btnCancel->click();
  // The self-deletion is deferred. Posted DeferredDelete events must be delivered before the guard
  // can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull()) << "the dialog deletes itself when closed";
}

TEST(OptionsDialog, ShowSetsTheControlsFromTheStore) {
  TempSettings tmp;
  store([](TRegistry& r) {
    // Idiotic stored as 2 leaves its box unticked, while PopupStruct stored as 2 ticks it. The
    // "Are you sure?" box ticks only for exactly 1, and the other booleans tick for any value
    // other than 0.
    r.WriteInteger("Idiotic", 2);  // only 1 ticks the box
    r.WriteInteger("SyntaxHighlight", 1);
    r.WriteInteger("ExpandSql", 0);
    r.WriteInteger("HideInactive", 1);
    r.WriteInteger("HidePeriod", 9);
    r.WriteInteger("PopupStruct", 2);  // booleans: any value but 0 ticks
    r.WriteInteger("QueryTimeout", 12);
    r.WriteString("KeyPrefix", "ix_");
    r.WriteString("ParamBegin", "<P>");
    r.WriteString("ParamEnd", "<\\P>");
    r.WriteString("SQLFolder", "/home/u/sql/");
  });
  TfrmOptions dlg;
  // The dialog lives on the stack here, so closing it must not also delete it.
  dlg.setAttribute(Qt::WA_DeleteOnClose, false);
  dlg.show();
  EXPECT_FALSE(dlg.cbIdioticMode->isChecked());
  EXPECT_TRUE(dlg.cbSyntaxHighlight->isChecked());
  EXPECT_FALSE(dlg.cbExpand->isChecked());
  EXPECT_TRUE(dlg.cbHide->isChecked());
  EXPECT_EQ(dlg.edPeriod->value(), 9);
  EXPECT_EQ(dlg.edQueryTimeout->value(), 12);
  EXPECT_TRUE(dlg.cbPopupStruct->isChecked());
  EXPECT_EQ(dlg.edKeyPrefix->text(), "ix_");
  EXPECT_EQ(dlg.edParamStart->text(), "<P>");
  EXPECT_EQ(dlg.edParamEnd->text(), "<\\P>");
  EXPECT_EQ(dlg.txtSQLPath->text(), "/home/u/sql/");
  dlg.hide();
}

TEST(OptionsDialog, MissingValuesLeaveTheFormDefaults) {
  TempSettings tmp;
  store([](TRegistry& r) { r.WriteInteger("HidePeriod", 5); });
  TfrmOptions dlg;
  dlg.setAttribute(Qt::WA_DeleteOnClose, false);
  // FormShow is called directly, so the values load without the dialog being shown. Only
  // HidePeriod is stored; the other controls keep their form defaults, unticked or empty.
  dlg.FormShow();
  EXPECT_FALSE(dlg.cbExpand->isChecked());
  EXPECT_FALSE(dlg.cbPopupStruct->isChecked());
  EXPECT_EQ(dlg.edPeriod->value(), 5);
  EXPECT_EQ(dlg.edParamStart->text(), "");
  EXPECT_EQ(dlg.txtSQLPath->text(), "");
}

TEST(OptionsDialog, ApplyWritesEveryControlInOrderToStoreAndMemory) {
  TempSettings tmp;
  // Values that have no control in the dialog; Apply must leave them as set.
  Settings().SplashPeriod = 777;
  Settings().FireReport = 3;
  TfrmOptions dlg;
  dlg.setAttribute(Qt::WA_DeleteOnClose, false);
  dlg.FormShow();
  changeEveryControl(dlg);
  dlg.btnApply->click();

  const TSettings& s = Settings();
  EXPECT_EQ(s.Idiotic, 1);
  EXPECT_EQ(s.SyntaxHighlight, 1);
  EXPECT_EQ(s.ExpandSql, 0);
  EXPECT_EQ(s.HideInactive, 0);
  EXPECT_EQ(s.HidePeriod, 14);
  EXPECT_FALSE(s.PopupStruct);
  EXPECT_EQ(s.QueryTimeout, 30);
  // Apply also passes the timeout on to TMyConnection. The next line resets it to 0, so later
  // tests do not inherit 30.
  EXPECT_EQ(TMyConnection::queryTimeout(), 30);  // the access layer stops statements after it
  TMyConnection::setQueryTimeout(0);
  EXPECT_EQ(s.KeyPrefix, "k_");
  EXPECT_EQ(s.ParamBegin, "[[");
  EXPECT_EQ(s.ParamEnd, "]]");
  EXPECT_EQ(s.SQLFolder, "/srv/sql/");
  EXPECT_EQ(s.SplashPeriod, 777);  // not the dialog's
  EXPECT_EQ(s.FireReport, 3);

  tmp.reload();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(RegOptionsKey, false));
  // The names are compared as an ordered list, so Apply must write them in exactly this order. The
  // list includes HistoryLines, which this test never sets.
  EXPECT_EQ(reg.GetValueNames(), (QStringList{"Idiotic", "SyntaxHighlight", "ExpandSql", "HideInactive", "HidePeriod",
                                              "PopupStruct", "QueryTimeout", "HistoryLines", "KeyPrefix", "ParamBegin", "ParamEnd",
                                              "SQLFolder"}));
  EXPECT_EQ(reg.ReadInteger("QueryTimeout"), 30);
  EXPECT_EQ(reg.ReadInteger("Idiotic"), 1);
  EXPECT_EQ(reg.ReadInteger("ExpandSql"), 0);
  EXPECT_EQ(reg.ReadInteger("HidePeriod"), 14);
  // PopupStruct is a bool in memory but is written as an integer, 0 or 1.
  EXPECT_EQ(reg.GetDataType("PopupStruct"), TRegDataType::Integer);
  EXPECT_EQ(reg.ReadInteger("PopupStruct"), 0);
  EXPECT_EQ(reg.ReadString("ParamEnd"), "]]");
  EXPECT_EQ(reg.ReadString("SQLFolder"), "/srv/sql/");
}

TEST(OptionsDialog, ApplyKeepsTheDialogOpenAndOkCloses) {
  TempSettings tmp;
  // Open shows the dialog and returns at once, because the dialog is not modal.
  auto* dlg = TfrmOptions::Open(nullptr);
  QPointer<TfrmOptions> guard(dlg);
  EXPECT_TRUE(dlg->isVisible());
  dlg->btnApply->click();
  EXPECT_TRUE(dlg->isVisible());
  dlg->cbIdioticMode->setChecked(true);
  dlg->btnOk->click();
  // OK applies before it closes, so the value is already in Settings() before the deferred delete
  // runs.
  EXPECT_EQ(Settings().Idiotic, 1);  // OK applies first
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST(OptionsDialog, CancelWritesNothing) {
  TempSettings tmp;
  store([](TRegistry& r) {
    r.WriteInteger("Idiotic", 0);
    r.WriteInteger("HidePeriod", 2);
    r.WriteString("KeyPrefix", "");
  });
  // Matches the stored 2, so that both memory and store can be checked as unchanged after Cancel.
  Settings().HidePeriod = 2;
  // A snapshot of the store file's bytes. Cancel must leave the file identical, byte for byte.
  const QByteArray before = fileBytes(tmp.storeFile());
  auto* dlg = TfrmOptions::Open(nullptr);
  changeEveryControl(*dlg);
  dlg->btnCancel->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fileBytes(tmp.storeFile()), before);
  EXPECT_EQ(Settings().Idiotic, 0);
  EXPECT_EQ(Settings().HidePeriod, 2);
  EXPECT_EQ(Settings().KeyPrefix, "");
}

TEST(OptionsDialog, ApplyThenCancelKeepsTheAppliedValues) {
  TempSettings tmp;
  auto* dlg = TfrmOptions::Open(nullptr);
  dlg->edPeriod->setValue(21);
  dlg->btnApply->click();
  // Changed after Apply; Cancel discards 40 and leaves the applied 21 in memory and in the store.
  dlg->edPeriod->setValue(40);
  dlg->btnCancel->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Settings().HidePeriod, 21);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(RegOptionsKey, false));
  EXPECT_EQ(reg.ReadInteger("HidePeriod"), 21);
}

TEST(OptionsDialog, SqlPathChooserTakesTheFolderOfTheChosenFile) {
  TempSettings tmp;
  Settings().SQLFolder = "/home/u/SQLsave/";
  TfrmOptions dlg;
  dlg.setAttribute(Qt::WA_DeleteOnClose, false);
  dlg.txtSQLPath->setText("/home/u/SQLsave/");
  ScriptedPrompter p;
  // The queued answer is a file path. The text box gets only its folder with a trailing slash, so
  // ".../queries/monthly.sql" becomes ".../queries/".
  p.file("/mnt/shared/queries/monthly.sql");
  dlg.btnSQLPath->click();
  EXPECT_EQ(dlg.txtSQLPath->text(), "/mnt/shared/queries/");
  ASSERT_EQ(p.fileRequests.size(), 1u);
  EXPECT_EQ(p.fileRequests[0].title, "SQL objects folder");
  EXPECT_EQ(p.fileRequests[0].defaultExt, "sql");
  EXPECT_EQ(p.fileRequests[0].filter, ".sql");
  // The chooser starts in the folder currently shown in the text box.
  EXPECT_EQ(p.fileRequests[0].startFolder, "/home/u/SQLsave/");
  EXPECT_EQ(p.shown[0].kind, "open");
  // Choosing changes only the text box; Settings() keeps its old folder until Apply or OK.
  EXPECT_EQ(Settings().SQLFolder, "/home/u/SQLsave/");  // stored only by Apply or OK

  dlg.btnSQLPath->click();  // cancelled: the path stays
  EXPECT_EQ(dlg.txtSQLPath->text(), "/mnt/shared/queries/");
}
