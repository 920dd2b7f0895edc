/*
 * Tests how table commands behave on view nodes in the tables folder. SetUp loads the realistic
 * schema into kDb and adds v_blobs over blobs. It then finds the tables folder and sets
 * Settings().Idiotic to 0 before any command runs. select puts a named node into
 * state.CurrentNode, which is what each ac...Execute command acts on. The checks read three
 * things: the prompter's messages, the statements the StatementLog catches, and row counts taken
 * from the server.
 */
#include "CommandsFixture.h"

#include "commands/TableCommands.h"

// Views in the tables folder: marked with their own image, and the table commands do on them
// only what a view allows. Run over the realistic schema.
namespace {

const QString kDb = QStringLiteral("tdb_cmd_views");

class ViewCommands : public CommandsFixture {
protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    dropAfter(kDb);
    TestServer::get().loadRealistic(kDb);
    // An updatable view: a DELETE through it would empty the table under it.
    TestServer::get().exec("create view v_blobs as select * from blobs", kDb);
    tables = tablesOf(kDb);
    ASSERT_TRUE(tables);
    Settings().Idiotic = 0;
  }

  TTreeItem* select(const QString& name) {
    state.CurrentNode = tableItem(tables, name);
    // EXPECT rather than ASSERT, so a missing node is reported and null is returned to the caller.
    EXPECT_TRUE(state.CurrentNode) << name.toStdString();
    return state.CurrentNode;
  }
  static QString refusal(const QString& view, const QString& command) {
    // The exact refusal text. For example, refusal("v_blobs", "Empty table") gives "[v_blobs] is a
    // view, not a table! Empty table does not apply to views."
    return "[" + view + "] is a view, not a table! " + command + " does not apply to views.";
  }

  TTreeItem* tables = nullptr;
};

TEST_F(ViewCommands, TheFolderMarksViews) {
  // Three of these views come from the realistic schema and v_blobs from SetUp. Every other child
  // is expected to be a plain table.
  const QStringList views{"a_big_spenders", "v_blobs", "v_counts", "v_customer_totals"};
  int seen = 0;
  for (int i = 0; i < tables->childCount(); ++i) {
    const TTreeItem* item = tables->child(i);
    const auto* node = item->as<TTableNode>();
    ASSERT_TRUE(node);
    const bool view = views.contains(node->Name);
    // A bool adds 0 or 1. Since names in the folder are unique, seen reaches views.size() only if
    // each listed view is present.
    seen += view;
    EXPECT_EQ(node->IsView, view) << node->Name.toStdString();
    EXPECT_EQ(item->imageIndex(), view ? ImgView : ImgTable) << node->Name.toStdString();
  }
  EXPECT_EQ(seen, views.size());
  // Views keep their row count in the caption.
  EXPECT_EQ(tableItem(tables, "v_blobs")->text(), "v_blobs  (3)");
}

TEST_F(ViewCommands, EmptyTableNeverEmptiesTheTableUnderAView) {
  select("v_blobs");
  StatementLog log;
  acEmptyTableExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{refusal("v_blobs", "Empty table")});
  // No DELETE of any kind may be sent, and blobs keeps its 3 rows.
  for (const QString& sql : log.statements) EXPECT_FALSE(sql.startsWith("delete", Qt::CaseInsensitive)) << sql.toStdString();
  EXPECT_EQ(count(kDb, "blobs"), "3");

  // Also when the folder still shows a table that was replaced by a view since.
  TestServer::get().exec({"drop view v_blobs", "create table v_blobs (id int)", "insert into v_blobs values (1)"}, kDb);
  RefreshTables(state, tables);
  EXPECT_FALSE(tableItem(tables, "v_blobs")->as<TTableNode>()->IsView);
  TestServer::get().exec({"drop table v_blobs", "create view v_blobs as select * from blobs"}, kDb);
  select("v_blobs");
  // Clears the first refusal so that only the second run's messages are compared.
  prompter.clear();
  acEmptyTableExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{refusal("v_blobs", "Empty table")});
  EXPECT_EQ(count(kDb, "blobs"), "3");
  // The command found the view on the server despite the stale node, and the node now says view.
  EXPECT_TRUE(tableItem(tables, "v_blobs")->as<TTableNode>()->IsView);
}

TEST_F(ViewCommands, ChangeTableTypeIsRefused) {
  select("v_customer_totals");
  StatementLog log;
  acChangeTableTypeExecute(state, "MyISAM");
  EXPECT_EQ(prompter.messages(), QStringList{refusal("v_customer_totals", "Change table type")});
  // No ALTER may be sent for the view.
  for (const QString& sql : log.statements) EXPECT_FALSE(sql.startsWith("alter", Qt::CaseInsensitive)) << sql.toStdString();
}

TEST_F(ViewCommands, DropSendsDropView) {
  select("a_big_spenders");
  StatementLog log;
  acDropTableExecute(state);
  // A view is dropped with DROP VIEW, qualified with the database and with IF EXISTS.
  EXPECT_TRUE(log.statements.contains("drop view if exists `tdb_cmd_views`.`a_big_spenders`")) << log.statements.join("\n").toStdString();
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_FALSE(tablesOnServer(kDb).contains("a_big_spenders"));
  EXPECT_FALSE(tableItem(tables, "a_big_spenders"));
  // The view it read stays, and so do the tables under it.
  EXPECT_TRUE(tablesOnServer(kDb).contains("v_customer_totals"));
  EXPECT_EQ(count(kDb, "customer"), "3");
}

TEST_F(ViewCommands, RenameUsesRenameTable) {
  select("v_counts");
  prompter.input("v_counts renamed");
  StatementLog log;
  acRenameTableExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  // A view is renamed with RENAME TABLE, with both names quoted but not qualified with the
  // database.
  EXPECT_TRUE(log.statements.contains("rename table `v_counts` to `v_counts renamed`"));
  // The server confirms that the new name is still a view.
  EXPECT_EQ(TestServer::get().value("select TABLE_TYPE from information_schema.TABLES where TABLE_SCHEMA = 'tdb_cmd_views' "
                                    "and TABLE_NAME = 'v_counts renamed'"),
            "VIEW");
  TTreeItem* renamed = tableItem(tables, "v_counts renamed");
  ASSERT_TRUE(renamed);
  EXPECT_TRUE(renamed->as<TTableNode>()->IsView);
}

TEST_F(ViewCommands, TablesAreNotRefused) {
  // blobs is a real table: no refusal, and Empty table deletes its rows. v_blobs over it stays.
  TDatabaseNode* db = DatabaseNodeOf(select("blobs"));
  EXPECT_FALSE(RefusedOnView(*db, *state.CurrentNode->as<TTableNode>(), "Empty table"));
  acEmptyTableExecute(state);
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_EQ(count(kDb, "blobs"), "0");
}

}  // namespace
