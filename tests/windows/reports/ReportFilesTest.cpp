// New report, Assign query and Delete report on the tree of the test server.
#include "ReportTreeFixture.h"

#include "app/AtomicFile.h"

#include <QFileInfo>

namespace {

const QString kDb = QStringLiteral("tdb_rfile");
// A second database, made fresh before each test and dropped after it, which only the Assign query
// test uses as the source of a query.
const QString kOther = QStringLiteral("tdb_rfile2");

class ReportFiles : public ReportTreeFixture {
protected:
  // The base fixture goes first, then kOther is recreated, and only then is kDb opened, so dbItem
  // points at a database item that is already open.
  void SetUp() override {
    ReportTreeFixture::SetUp();
    TestServer::get().freshDatabase(kOther);
    dbItem = open(kDb);
  }
  void TearDown() override {
    // kOther is dropped before the base fixture's own teardown runs.
    TestServer::get().exec("DROP DATABASE IF EXISTS `" + kOther + "`");
    ReportTreeFixture::TearDown();
  }
  // A saved SQL object item under the database's "sql" folder.
  TTreeItem* addSqlObject(TTreeItem* db, const QString& name, const QStringList& lines) {
    auto node = std::make_unique<TSQLNode>();
    node->Name = name;
    node->SqlList = lines;
    // The node is moved into the tree. It is added under the database's "sql" child, so that child
    // must exist in the tree.
    return tree().addChild(child(db, "sql"), name, std::move(node), ImgSqlObject);
  }
  // Prefix of every file of a report, ending in a dot for the extension: base("sales") + "rpt"
  // gives reportsFolder() + "local.tdb_rfile.reports.sales.rpt".
  QString base(const QString& name) const { return reportsFolder() + "local." + kDb + ".reports." + name + "."; }
  TTreeItem* dbItem = nullptr;
};

TEST_F(ReportFiles, NewReportKeepsDottedNamesAndRefusesIllegalOnes) {
  prompter.input("q1.v2");
  TTreeItem* item = NewReport(state, reports(dbItem));
  ASSERT_TRUE(item);
  EXPECT_EQ(prompter.inputRequests.back().caption, "Enter report name");
  EXPECT_EQ(prompter.inputRequests.back().value, "reportname");
  EXPECT_TRUE(read(base("q1.v2") + "rpt").startsWith("[GLOBAL]\r\nCreated="));
  auto* node = item->as<TReportNode>();
  // The tree path has no "reports" segment, while the file names made by base() do.
  EXPECT_EQ(node->TreePath, "local." + kDb + ".q1.v2");
  EXPECT_EQ(node->FrfFile, base("q1.v2") + "fr3");
  // After a refresh the report is still q1.v2.
  EXPECT_TRUE(refill(dbItem, "q1.v2"));

  // The empty name and each of nine characters. The prompter is cleared on every pass, so
  // lastMessage() comes from this attempt only.
  for (const char* bad : {"", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\\b"}) {
    prompter.clear();
    prompter.input(bad);
    EXPECT_FALSE(NewReport(state, reports(dbItem))) << bad;
    EXPECT_EQ(prompter.lastMessage(), "Empty name or illegal character in name!!") << bad;
  }
}

TEST_F(ReportFiles, NewReportOnAnExistingNameOnlyRewritesTheCreationTime) {
  TTreeItem* item = addReport(dbItem, "sales", {"select 1"}, {{"p"}});
  ASSERT_TRUE(item);
  write(base("sales") + "rpt", "[GLOBAL]\r\nCreated=old\r\nOwner=me\r\n");
  write(base("sales") + "fr3", "template");
  const QByteArray sql = read(base("sales") + "sql"), param = read(base("sales") + "param");

  prompter.input("sales");  // Cancel on the question
  EXPECT_FALSE(NewReport(state, reports(dbItem)));
  EXPECT_EQ(prompter.questions(), QStringList{"Overwrite existing?"});
  EXPECT_EQ(prompter.questionButtons.back(), TQuestionButtons::OkCancel);
  // The refused overwrite leaves the old creation time in place.
  EXPECT_TRUE(read(base("sales") + "rpt").contains("Created=old"));

  // With Ok, only the Created line is rewritten. The Owner key and the sql, param and fr3 files
  // stay byte for byte, and no second report node appears.
  prompter.input("sales");
  prompter.answer(TAnswer::Ok);
  EXPECT_TRUE(NewReport(state, reports(dbItem)));
  const QByteArray marker = read(base("sales") + "rpt");
  EXPECT_FALSE(marker.contains("Created=old"));
  EXPECT_TRUE(marker.contains("Owner=me"));
  EXPECT_EQ(read(base("sales") + "sql"), sql);
  EXPECT_EQ(read(base("sales") + "param"), param);
  EXPECT_EQ(read(base("sales") + "fr3"), "template");
  EXPECT_EQ(countKind(reports(dbItem), "TReportNode"), 1);
}

TEST_F(ReportFiles, AssignQueryFromAnotherDatabase) {
  TTreeItem* item = addReport(dbItem, "r", {"select 1"});
  TTreeItem* other = child(server, kOther);
  // The other database is opened first, since addSqlObject needs its "sql" folder.
  ASSERT_TRUE(item && other && OpenDatabase(state, other));
  TTreeItem* sqlItem = addSqlObject(other, "q", {"select * from t", "where a = '<P>a<\\P>'"});

  state.CurrentNode = item;
  // This only enters assign mode; the next AssignModeClick decides what happens.
  acAssignQueryExecute(state);
  EXPECT_TRUE(state.AssignMode);
  EXPECT_FALSE(AssignModeClick(state, other));  // another kind of item only ends the mode
  EXPECT_FALSE(state.AssignMode);
  EXPECT_EQ(item->as<TReportNode>()->SqlList, QStringList{"select 1"});

  acAssignQueryExecute(state);
  // Choosing the saved query takes both its lines and its database. The backslash in the text is
  // kept as written.
  EXPECT_TRUE(AssignModeClick(state, sqlItem));
  auto* node = item->as<TReportNode>();
  EXPECT_EQ(node->DatabaseNode, other->as<TDatabaseNode>());
  EXPECT_EQ(node->SqlList, QStringList({"select * from t", "where a = '<P>a<\\P>'"}));
  // Each line is written with a CRLF ending, the last one included.
  EXPECT_EQ(read(base("r") + "sql"), "select * from t\r\nwhere a = '<P>a<\\P>'\r\n");

  // A file that cannot be written changes nothing.
  SetAtomicWriteFailureForTests("No space left on device");
  TTreeItem* second = addSqlObject(other, "q2", {"select 2"});
  // The write failure is switched off again right after this call, so it cannot reach later
  // writes.
  EXPECT_FALSE(AssignQuery(item, second));
  SetAtomicWriteFailureForTests("");
  EXPECT_TRUE(prompter.lastMessage().startsWith("Can't assign SQL query to report!"));
  EXPECT_EQ(node->SqlList, QStringList({"select * from t", "where a = '<P>a<\\P>'"}));
}

TEST_F(ReportFiles, DeleteMovesFilesInOrderStopsAtAFailureAndClosesTheWindow) {
  TTreeItem* item = addReport(dbItem, "r", {"select 1"}, {{"p"}}, {"select 2"});
  ASSERT_TRUE(item);
  write(base("r") + "fr3", "t");
  // Marks the report as shown, and the host lists a window under the report's tree path, so the
  // delete has a window to close.
  item->as<TReportNode>()->ReportShown = true;
  host.windows << "local." + kDb + ".r";
  EXPECT_TRUE(DeleteReport(state, item));
  // Each of the four files is renamed to a ".deleted" name rather than removed.
  for (const char* ext : {"sql", "sqlafter", "rpt", "fr3"}) {
    EXPECT_FALSE(QFileInfo::exists(base("r") + ext)) << ext;
    EXPECT_TRUE(QFileInfo::exists(base("r") + ext + ".deleted")) << ext;
  }
  // The param file is not renamed.
  EXPECT_TRUE(QFileInfo::exists(base("r") + "param"));
  EXPECT_EQ(host.calls, QStringList{"close:local." + kDb + ".r"});
  EXPECT_EQ(countKind(reports(dbItem), "TReportNode"), 0);
  EXPECT_TRUE(prompter.messages().isEmpty());

  // A second report of that name: its run-after file cannot take the ".deleted" name.
  host.calls.clear();
  item = addReport(dbItem, "r", {"select 1"}, {}, {"select 2"});
  ASSERT_TRUE(item);
  write(base("r") + "sqlafter.deleted", "occupied");
  // Frees the sql target, so the first rename succeeds and the second, sqlafter, is the one that
  // fails.
  QFile::remove(base("r") + "sql.deleted");
  EXPECT_FALSE(DeleteReport(state, item));
  EXPECT_TRUE(QFileInfo::exists(base("r") + "sql.deleted"));
  // The failed rename stops the run, so sqlafter and rpt keep their names. The node still leaves
  // the tree.
  EXPECT_TRUE(QFileInfo::exists(base("r") + "sqlafter"));
  EXPECT_TRUE(QFileInfo::exists(base("r") + "rpt"));
  EXPECT_EQ(prompter.lastMessage(), "Problems occured while deleting report!");
  EXPECT_EQ(countKind(reports(dbItem), "TReportNode"), 0);
  EXPECT_TRUE(host.calls.isEmpty());  // no window was open
}

}  // namespace
