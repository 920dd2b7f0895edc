// Reading both sides of a comparison from the test server.
#include "commands/CommandsFixture.h"
#include "compare/CompareTables.h"

namespace {

// SetUp gives both databases the same table, table and view. "tdb_cmp a" has a space in its name,
// an extra table only_left and one row in `odd name`. In tdb_cmp_b, same.b is one character wider.
class CompareRead : public CommandsFixture {
protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    const QStringList common{"create table `odd name` (`my col` int not null auto_increment primary key, "
                             "price decimal(10,2)) auto_increment=40",
                             "create table same (a int, b varchar(5) default null)",
                             "create view v as select a from same"};
    // The inserted row takes id 40 and moves AUTO_INCREMENT on the left side only.
    fresh("tdb_cmp a", common + QStringList{"create table only_left (x int)", "insert into `odd name` values ()"});
    fresh("tdb_cmp_b", common + QStringList{"alter table same modify b varchar(6) default null"});
  }

  // Looks for an exact name and returns null when the side has no such table.
  static const TCompareTableNode* find(const TCompareSide& side, const QString& name) {
    for (const TCompareTableNode& t : side)
      if (t.Name == name) return &t;
    return nullptr;
  }
};

}  // namespace

TEST_F(CompareRead, FolderModeReadsEveryTableWithQuotedNames) {
  TTreeItem* left = tablesOf("tdb_cmp a");
  TTreeItem* right = tablesOf("tdb_cmp_b");
  ASSERT_TRUE(left && right);
  // Two tables folders give Folder mode.
  ASSERT_EQ(CompareModeOf(left, right), TCompareMode::Folder);
  StatementLog log;
  TCompareSide l = ReadCompareSide(left, TCompareMode::Folder);
  TCompareSide r = ReadCompareSide(right, TCompareMode::Folder);
  // Reading switches to the database with its name in backquotes and asks for SHOW CREATE with
  // qualified, quoted names.
  EXPECT_TRUE(log.statements.contains("use `tdb_cmp a`"));
  EXPECT_TRUE(log.statements.contains("show create table `tdb_cmp a`.`odd name`"));
  MarkComparison(l, r);

  // The four are `odd name`, same, v and only_left.
  ASSERT_EQ(l.size(), 4u);
  const TCompareTableNode* odd = find(l, "odd name");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->ImageIndex, ImgCompareAllFields);  // AUTO_INCREMENT differs only
  // The last line of a table is its options, without AUTO_INCREMENT=41.
  EXPECT_EQ(odd->Fields.back().Caption, "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci");
  // same differs only in the width of b, 5 against 6.
  EXPECT_EQ(find(l, "same")->ImageIndex, ImgCompareBoth);
  EXPECT_EQ(find(l, "only_left")->ImageIndex, ImgCompareTable);
  ASSERT_EQ(find(l, "v")->Fields.size(), 1u);  // a view is its definition
  EXPECT_TRUE(find(l, "v")->Fields[0].Caption.contains("VIEW"));
  EXPECT_EQ(CompareSideLabel(left), "Ostrel.local.tdb_cmp a");
}

TEST_F(CompareRead, TableModeAndQuoteShowCreateRestoredOnError) {
  TTreeItem* left = tablesOf("tdb_cmp a");
  TTreeItem* right = tablesOf("tdb_cmp_b");
  TTreeItem* same = tableItem(left, "same");
  ASSERT_TRUE(same);
  EXPECT_EQ(CompareModeOf(same, right), TCompareMode::Mismatch);
  // A table against a tables folder is Mismatch, and against a database node it is None.
  EXPECT_EQ(CompareModeOf(same, left->parentItem()), TCompareMode::None);
  const TCompareSide side = ReadCompareSide(same, TCompareMode::Table);
  ASSERT_EQ(side.size(), 1u);
  EXPECT_EQ(side[0].Fields[1].Caption, "b varchar(5) DEFAULT NULL");  // names unquoted

  TestServer::get().exec("drop table `tdb_cmp a`.same");
  // Once the table is gone the read throws. The session setting checked below must still be back
  // at 1.
  EXPECT_THROW(ReadCompareSide(same, TCompareMode::Table), EMyError);
  TMyQuery q(DatabaseNodeOf(same)->Connection());
  q.Open("select @@session.sql_quote_show_create");
  EXPECT_EQ(q.cellText(0, 0), "1");
}
