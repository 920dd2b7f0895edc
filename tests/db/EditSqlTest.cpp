// The text of the statements that write edits back.
#include "db/EditSql.h"

#include <gtest/gtest.h>

namespace {

// The key is column 0 (id), and every column may be used for matching.
TEditTable keyed() {
  TEditTable t;
  t.db = "shop";
  t.table = "order";
  t.columns = {"id", "name", "note"};
  t.key = {0};
  t.matchable = {true, true, true};
  return t;
}

// Without a key, rows are matched with <=>, which treats NULL as equal to NULL. Column f is not
// matchable, so it is left out of the WHERE.
TEditTable keyless() {
  TEditTable t = keyed();
  t.key.clear();
  t.columns = {"a", "f", "b"};
  t.matchable = {true, false, true};
  return t;
}

}  // namespace

TEST(EditSql, Statements) {
  // The original values are already SQL literals and are inserted as they stand.
  const QStringList orig = {"'7'", "'x'", "NULL"};
  const struct { QString sql; QString expected; } cases[] = {
      {BuildUpdateSql(keyed(), {{1, "'y'"}, {2, "'n'"}}, orig),
       "UPDATE `shop`.`order` SET `name` = 'y', `note` = 'n' WHERE `id` = '7' LIMIT 1"},
      {BuildUpdateSql(keyless(), {{0, "'8'"}}, orig),
       "UPDATE `shop`.`order` SET `a` = '8' WHERE `a` <=> '7' AND `b` <=> NULL LIMIT 1"},
      {BuildInsertSql(keyed(), {{1, "'y'"}}), "INSERT INTO `shop`.`order` (`name`) VALUES ('y')"},
      {BuildInsertSql(keyed(), {}), "INSERT INTO `shop`.`order` () VALUES ()"},
      {BuildDeleteSql(keyed(), orig), "DELETE FROM `shop`.`order` WHERE `id` = '7' LIMIT 1"},
      {BuildDeleteSql(keyless(), orig),
       "DELETE FROM `shop`.`order` WHERE `a` <=> '7' AND `b` <=> NULL LIMIT 1"},
      {BuildSelectRowSql(keyed(), orig),
       "SELECT `id`, `name`, `note` FROM `shop`.`order` WHERE `id` = '7' LIMIT 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.sql, c.expected);
}

// For text column b, the row must also match after converting to utf8mb4 and comparing as binary,
// so a match under the column's collation alone is not enough.
TEST(EditSql, KeylessTextColumnsAreAlsoMatchedByTheirBytes) {
  TEditTable t = keyless();
  t.text = {false, false, true};
  EXPECT_EQ(BuildDeleteSql(t, {"1", "2", "'x'"}),
            "DELETE FROM `shop`.`order` WHERE `a` <=> 1 AND `b` <=> 'x' AND "
            "CAST(CONVERT(`b` USING utf8mb4) AS BINARY) <=> CAST('x' AS BINARY) LIMIT 1");
}

// When no column is matchable, all columns are used rather than an empty WHERE.
TEST(EditSql, KeylessWithNothingMatchableUsesAllColumns) {
  TEditTable t = keyless();
  t.matchable = {false, false, false};
  EXPECT_EQ(BuildDeleteSql(t, {"1", "2", "3"}),
            "DELETE FROM `shop`.`order` WHERE `a` <=> 1 AND `f` <=> 2 AND `b` <=> 3 LIMIT 1");
}

// Backticks are doubled in the database, table and column names, and the two key columns are
// joined with AND.
TEST(EditSql, CompositeKeyAndQuotedNames) {
  TEditTable t;
  t.db = "d`b";
  t.table = "t`1";
  t.columns = {"k`1", "k2", "v"};
  t.key = {0, 1};
  EXPECT_EQ(BuildUpdateSql(t, {{2, "'v'"}}, {"'a'", "'b'", "'c'"}),
            "UPDATE `d``b`.`t``1` SET `v` = 'v' WHERE `k``1` = 'a' AND `k2` = 'b' LIMIT 1");
}
