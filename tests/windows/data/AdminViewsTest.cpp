/*
 * Checks the helpers behind the administration and data windows as plain functions, with no server
 * or widgets involved. Column widths come from header texts and feed the window shrink
 * calculation. Statements, captions, questions and failure texts come from view kinds, database
 * and table names and process ids. The check result messages decide which rows count as problems.
 * Repair statements are rebuilt from the table names of check result rows.
 */
#include "windows/data/AdminViews.h"
#include "grid/GridFit.h"

#include <gtest/gtest.h>

TEST(DataWindowGeometry, BestFitAndShrinkOfTheIdNameExample) {
  // The widths follow 7 per character plus 25, as the process list test spells out for "Id":
  // 2·7+25 = 39 and 4·7+25 = 53.
  const QList<int> widths = BestFitWidths({"id", "name"});
  EXPECT_EQ(widths, QList<int>({39, 53}));
  // The width 132 is 39+53 plus 40 of room around the cells. Turning on the boolean flag only adds
  // 20 to the height.
  EXPECT_EQ(ShrinkToContent(QSize(800, 600), widths, 3, false), QSize(132, 160));
  EXPECT_EQ(ShrinkToContent(QSize(800, 600), widths, 3, true), QSize(132, 180));
  // Never grows.
  EXPECT_EQ(ShrinkToContent(QSize(100, 150), widths, 3, false), QSize(100, 150));
  // A size that already fits exactly is returned unchanged.
  EXPECT_EQ(ShrinkToContent(QSize(132, 160), widths, 3, false), QSize(132, 160));
  // With 1000 rows the height wanted is larger than 100, so the height stays at 100 while the
  // width still shrinks to 132.
  EXPECT_EQ(ShrinkToContent(QSize(800, 100), widths, 1000, false), QSize(132, 100));
  // A frame that needs more room around the cells, or taller rows, keeps it.
  EXPECT_EQ(ShrinkToContent(QSize(800, 600), widths, 3, false, QSize(70, 130), 24), QSize(162, 226));
  // A frame and row height smaller than the built-in ones give the same result as the defaults, so
  // they never lower it.
  EXPECT_EQ(ShrinkToContent(QSize(800, 600), widths, 3, false, QSize(10, 10), 12), QSize(132, 160));
}

TEST(AdminViews, ServerViewStatementsCaptionsAndFailures) {
  struct Case {
    TServerView view;
    const char *sql, *caption, *failure;
  } cases[] = {
      {TServerView::Status, "show status;", "local status", "Can't show status!"},
      {TServerView::Variables, "show variables;", "local variables", "Can't show status!"},
      {TServerView::Processlist, "show processlist;", "local processlist", "Can't show processlist!"},
  };
  for (const Case& c : cases) {
    // Each statement ends with a semicolon, unlike the table statements below.
    EXPECT_EQ(ServerViewSql(c.view), c.sql);
    // The caption is the server name, a space, then the view's word.
    EXPECT_EQ(ServerViewCaption("local", c.view), c.caption);
    EXPECT_EQ(ServerViewFailure(c.view), c.failure);
  }
}

TEST(AdminViews, NamesAreQuotedInEveryStatement) {
  EXPECT_EQ(TableSelectSql("shop", "customers"), "select * from `shop`.`customers`");
  // Each name is wrapped in backticks with every inner backtick doubled. A dot inside a name stays
  // inside its quotes.
  EXPECT_EQ(TableSelectSql("my.db", "we`ird name"), "select * from `my.db`.`we``ird name`");
  EXPECT_EQ(CheckTableSql("shop", "t"), "check table `shop`.`t`");
  // Pairs are joined by ", " in the order given.
  EXPECT_EQ(CheckTablesSql({{"shop", "a"}, {"shop", "b`c"}}), "check table `shop`.`a`, `shop`.`b``c`");
  // An empty list still yields the bare prefix with its trailing space, which the server then
  // rejects, as the empty database window test shows.
  EXPECT_EQ(CheckTablesSql({}), "check table ");
}

TEST(AdminViews, KillStatementOnlyForProcessNumbers) {
  // The id is trimmed and must be all digits, or the result is the empty string, which callers
  // take as nothing to send.
  EXPECT_EQ(KillSql("42"), "kill 42");
  EXPECT_EQ(KillSql(" 7 "), "kill 7");
  EXPECT_EQ(KillSql("1; drop database x"), "");
  EXPECT_EQ(KillSql(""), "");
  // A leading minus sign is refused like any other non-digit.
  EXPECT_EQ(KillSql("-3"), "");
  EXPECT_EQ(KillQuestion("42"), "You are going to kill process with ID = 42!!\r\n\r\nAre you sure?");
  EXPECT_EQ(KillDoneMessage("42"), "Process with ID = 42 terminated!");
  // The query variant trims and validates the id the same way as the plain kill.
  EXPECT_EQ(KillQuerySql(" 42 "), "kill query 42");
  EXPECT_EQ(KillQuerySql("1; drop database x"), "");
}

TEST(AdminViews, CheckCaptionsQuestionsAndProblemRows) {
  // The single table caption takes the already joined server.database.table path as given.
  EXPECT_EQ(CheckTableCaption("local.shop.customers"), "Check table - local.shop.customers");
  EXPECT_EQ(CheckTablesCaption("local", "shop"), "Check tables - local.shop");
  EXPECT_EQ(CheckAllCaption("local"), "Check tables - local");
  EXPECT_EQ(CheckTablesQuestion(), "You are going to check all tables in database!\r\n\r\nAre you sure?");
  EXPECT_EQ(CheckAllQuestion("local"), "You are going to check ALL tables on server [local]!\r\n\r\nAre you sure?");
  struct Case {
    const char* message;
    bool problem;
  } cases[] = {
      {"OK", false},
      {"Table is already up to date", false},
      {"ok", true},
      {"OK ", true},
      {"The storage engine for the table doesn't support check", true},
      {"Table 'shop.x' doesn't exist", true},
      {"", true},
  };
  // Only the exact messages "OK" and "Table is already up to date" pass. Case, trailing spaces and
  // an empty message all count as problems.
  for (const Case& c : cases) EXPECT_EQ(IsCheckProblem(c.message), c.problem) << c.message;
}

TEST(AdminViews, RepairCaptionAndStatement) {
  // Only the leading "Check" word is swapped, so the rest of the caption is kept whole.
  EXPECT_EQ(RepairCaption("Check table - local.shop.t"), "Repair table - local.shop.t");
  EXPECT_EQ(RepairCaption("Check tables - local.shop"), "Repair tables - local.shop");
  EXPECT_EQ(RepairQuestion(), "You are going to repair selected tables!\r\n\r\nAre you sure?");
  // With no checked pairs, each "db.table" row name splits at its first dot.
  EXPECT_EQ(RepairSql({"shop.a", "shop.b"}, {}), "repair table `shop`.`a`, `shop`.`b`");
  // A database whose name holds a dot is found among the checked tables.
  EXPECT_EQ(RepairSql({"my.db.t"}, {{"my.db", "t"}}), "repair table `my.db`.`t`");
  // A name without a dot is quoted as a bare table name.
  EXPECT_EQ(RepairSql({"t`x"}, {}), "repair table `t``x`");
  // Several result rows of one table (an error and its status) name it once.
  EXPECT_EQ(RepairSql({"shop.v", "shop.v", "shop.a", "shop.v"}, {}), "repair table `shop`.`v`, `shop`.`a`");
}
