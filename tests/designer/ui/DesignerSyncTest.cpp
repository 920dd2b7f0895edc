// Synchronising from the designer window: the confirmation, its notes, the checks before a
// run, the run in both modes and its report.
#include "DesignerFixture.h"

#include "designer/ui/frmDBSyncConfirm.h"

#include <QMenu>
#include <QPlainTextEdit>

namespace {

// Converting to std::string makes failed comparisons of long scripts print as text.
std::string S(const QString& s) { return s.toStdString(); }

// cust has three rows, which the data-loss note counts, and its third column is named order, which
// must be quoted. other has no key and uses a different engine.
const QStringList kTables = {
    "create table cust (id int not null primary key, name varchar(20), `order` int) engine=InnoDB",
    "insert into cust values (1, 'a', 1), (2, 'b', 2), (3, 'c', 3)",
    "create table other (id int) engine=MyISAM",
};

class DesignerSyncTest : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    freshDatabase(kTables);
    // Dropping cust first gives it identifier 1 and other 2, which is where the #1-cust and
    // #2-other headers in the scripts come from.
    for (const char* name : {"cust", "other"}) designer->DropTreeItem(tableItem(name), QPointF(10, 10));
  }
  TDesignTable& table(int i) { return *designer->design().Tables[i]; }
  // The confirmation: records its script and notes, then edits the script and accepts, or
  // cancels when edit is null.
  void confirm(std::function<QString(const QString&)> edit) {
    // The script is recorded as the dialog first shows it, before the edit is applied.
    dialogs.push_back([this, edit](QDialog& d) {
      auto& c = dynamic_cast<TfrmDBSyncConfirm&>(d);
      scripts << c.script();
      notes << c.meNotes->toPlainText();
      EXPECT_TRUE(c.meNotes->isReadOnly());
      EXPECT_EQ(c.meScript->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      if (!edit) return int(QDialog::Rejected);
      c.meScript->setPlainText(edit(c.script()));
      return int(QDialog::Accepted);
    });
  }
  // Column names come back in the server's ordinal order, so the comparisons check column order
  // too.
  QStringList columns(const QString& t) {
    return TestServer::get().column("select column_name from information_schema.columns where table_schema = '" +
                                    QString(kDb) + "' and table_name = '" + t + "' order by ordinal_position");
  }
  QStringList scripts, notes;
};

TEST_F(DesignerSyncTest, WholeDesignConfirmedWithNotesRunsAndReports) {
  TMemTable& rows = table(0).mdStruct;
  // Removing name and adding email in the same run is what makes the second note warn that a
  // rename is not carried over.
  rows.removeRow(rows.locate("Field", "name"));
  AddColumnRow(rows, "email", "varchar(80)", "Yes", "", "after id");
  confirm([](const QString& s) { return s; });
  designer->Synchronize(nullptr);
  ASSERT_EQ(scripts.size(), 1);
  // Additions come before drops. other has no changes, yet it still gets its header with a blank
  // body.
  EXPECT_EQ(S(scripts[0]), "#1-cust\n"
                           "alter table `cust` add column `email` varchar(80)  after `id`;\n"
                           "alter table `cust` drop column `name`;\n"
                           " \n#2-other\n ");
  EXPECT_EQ(S(notes[0]), "May lose data:\n"
                         "#1-cust: drop column `name` removes its values (3 rows)\n"
                         "#1-cust: `email` added and `name` dropped: a renamed column is added and dropped, so its values "
                         "are not carried over\n");
  EXPECT_EQ(S(prompter.lastMessage()), "DB Design sync successfully done!");
  EXPECT_EQ(columns("cust"), QStringList({"id", "email", "order"}));
}

TEST_F(DesignerSyncTest, CancelAndAnAcceptedEmptyScriptExecuteNothing) {
  table(0).mdStruct.removeRow(table(0).mdStruct.locate("Field", "name"));
  // A cancelled confirmation is shown once and no message follows. An accepted but emptied script
  // still reports success and changes nothing on the server.
  confirm(nullptr);
  designer->Synchronize(nullptr);
  EXPECT_EQ(scripts.size(), 1);
  EXPECT_TRUE(prompter.messages().isEmpty());
  confirm([](const QString&) { return QString(); });
  designer->Synchronize(nullptr);
  EXPECT_EQ(S(prompter.lastMessage()), "DB Design sync successfully done!");
  EXPECT_EQ(columns("cust"), QStringList({"id", "name", "order"}));
}

TEST_F(DesignerSyncTest, AScriptThatFailsItsCheckIsShownAgainAndNothingRuns) {
  // The edited script has a blank line inside the alter statement, so the check rejects it. The
  // second confirmation then shows the script as the user left it and cancels.
  confirm([](const QString&) { return QString("#1-cust\nalter table `cust`\n\nadd column x int;\n"); });
  confirm(nullptr);
  designer->Synchronize(nullptr);
  EXPECT_EQ(S(prompter.lastMessage()), "The script was not run:\r\n\r\nLine 3: a blank line cuts the statement that "
                                       "begins on line 2.");
  ASSERT_EQ(scripts.size(), 2);
  EXPECT_EQ(S(scripts[1]), "#1-cust\nalter table `cust`\n\nadd column x int;\n");  // as the user left it
  EXPECT_EQ(columns("cust"), QStringList({"id", "name", "order"}));
}

TEST_F(DesignerSyncTest, SynchronizeTableRunsOneTableAndStopsBetweenStatements) {
  QMenu* menu = designer->tableMenu(designer->tableItems()[1]);
  QAction* sync = menu->findChild<QAction*>("acSynchronize");
  ASSERT_TRUE(sync);
  EXPECT_EQ(S(sync->text()), "Synchronize table");
  // Both rows have empty Extra, yet the script places a after id and b after a, following their
  // order in the structure.
  AddColumnRow(table(1).mdStruct, "a", "int", "Yes", "", "");
  AddColumnRow(table(1).mdStruct, "b", "int", "Yes", "", "");
  confirm([](const QString& s) { return s; });
  prompter.cancelWaitAtPoll = 3;  // reading: 1 poll; running: before each statement
  sync->trigger();
  ASSERT_EQ(scripts.size(), 1);
  EXPECT_EQ(S(scripts[0]), "#2-other\nalter table `other` add column `a` int  after `id`;\n"
                           "alter table `other` add column `b` int  after `a`;\n ");
  EXPECT_EQ(S(prompter.lastMessage()), "Errors during syncronization:\r\n\r\n\r\n"
                                       "Stopped by the user before line 3.\r\n\r\n"
                                       "Applied (committed by the server, not rolled back): #2-other: 1 statement\r\n\r\n"
                                       "Not run: #2-other: 1 statement\r\n\r\n");
  EXPECT_EQ(columns("other"), QStringList({"id", "a"}));
  // The menu is deleted here, once its action has run.
  delete menu;
}

TEST_F(DesignerSyncTest, AnUnreachableServerEndsTheSynchronisationBeforeTheConfirmation) {
  // Port 1 makes other unreachable, so reading it fails before any confirmation appears. The error
  // then names the table's header.
  table(1).TablePort = "1";
  designer->Synchronize(nullptr);
  EXPECT_TRUE(scripts.isEmpty());
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\n#2-other\r\n")) << S(prompter.lastMessage());
}

}  // namespace
