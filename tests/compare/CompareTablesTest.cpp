// The comparison rules over CREATE texts: the lines of a table and the marking of two sides.
#include "compare/CompareTables.h"

#include <gtest/gtest.h>

namespace {

// Builds CREATE text in the server's layout. For example, table("t", {"a int", "b int"},
// "ENGINE=X") gives "CREATE TABLE t (\n  a int,\n  b int\n) ENGINE=X".
QString table(const QString& name, const QStringList& lines, const QString& options) {
  QString text = "CREATE TABLE " + name + " (\n";
  for (int i = 0; i < lines.size(); ++i) text += "  " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
  return text + ") " + options;
}

const QString kOptions = "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci";

}  // namespace

TEST(CompareLines, CutOnlyTheTrailingCommaAndKeepTheOptionsWithoutAutoIncrement) {
  const QString text = table("t", {"id int(11) NOT NULL AUTO_INCREMENT", "price decimal(10,2) DEFAULT NULL",
                                   "PRIMARY KEY (id)", "KEY k (id,price)"},
                             "ENGINE=InnoDB AUTO_INCREMENT=17 DEFAULT CHARSET=utf8mb4 COMMENT='a, b'");
  // Only the comma at each line end goes. The commas inside decimal(10,2), (id,price) and 'a, b'
  // stay, and the options line loses just AUTO_INCREMENT=17.
  EXPECT_EQ(CompareLinesOf(text),
            QStringList({"id int(11) NOT NULL AUTO_INCREMENT", "price decimal(10,2) DEFAULT NULL", "PRIMARY KEY (id)",
                         "KEY k (id,price)", "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COMMENT='a, b'"}));
}

TEST(CompareLines, AViewOrSequenceIsItsWholeDefinition) {
  const QString view = "CREATE ALGORITHM=UNDEFINED DEFINER=root@localhost SQL SECURITY DEFINER VIEW v AS select 1 AS x";
  // Text without a column list stays one line.
  EXPECT_EQ(CompareLinesOf(view), QStringList{view});
  // Partition clauses on later lines join the options line with single spaces. Empty text gives no
  // lines.
  EXPECT_EQ(CompareLinesOf("CREATE TABLE p (\n  a int\n) ENGINE=InnoDB\n PARTITION BY HASH (a)\nPARTITIONS 4"),
            QStringList({"a int", "ENGINE=InnoDB PARTITION BY HASH (a) PARTITIONS 4"}));
  EXPECT_TRUE(CompareLinesOf("").isEmpty());
}

struct MarkCase {
  const char* what;
  QString left;
  QString right;
  int leftImage;
  int rightImage;
  QStringList unmatchedLeft;  // captions of left lines marked 14
};

class MarkTable : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkTable, MarksLinesAndTables) {
  const MarkCase& c = GetParam();
  // Both sides hold a single table t, so the tables always pair and TableExist is set on both.
  TCompareSide left{CompareTableOf("t", c.left)}, right{CompareTableOf("t", c.right)};
  MarkComparison(left, right);
  EXPECT_TRUE(left[0].TableExist && right[0].TableExist);
  EXPECT_EQ(left[0].ImageIndex, c.leftImage);
  EXPECT_EQ(right[0].ImageIndex, c.rightImage);
  QStringList unmatched;
  for (const TFieldNode& f : left[0].Fields) {
    // Each left line has one of two images, picked by whether the right side has the same line.
    EXPECT_EQ(f.ImageIndex, f.FieldExist ? ImgCompareAllFields : ImgCompareTable);
    if (!f.FieldExist) unmatched << f.Caption;
  }
  EXPECT_EQ(unmatched, c.unmatchedLeft);
}

const QStringList kCols = {"id int(11) NOT NULL", "name varchar(20) DEFAULT NULL", "PRIMARY KEY (id)"};

// Lines match only when exactly equal, letter case included, except that AUTO_INCREMENT is
// ignored. A right-only column changes only the right table's image.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkTable,
    ::testing::Values(
        MarkCase{"itself", table("t", kCols, kOptions), table("t", kCols, kOptions), 28, 28, {}},
        MarkCase{"auto increment only", table("t", kCols, "ENGINE=InnoDB AUTO_INCREMENT=5"),
                 table("t", kCols, "ENGINE=InnoDB AUTO_INCREMENT=900"), 28, 28, {}},
        MarkCase{"type differs", table("t", kCols, kOptions),
                 table("t", {"id bigint(20) NOT NULL", kCols[1], kCols[2]}, kOptions), 30, 30, {"id int(11) NOT NULL"}},
        MarkCase{"letter case differs", table("t", kCols, kOptions),
                 table("t", {"ID int(11) NOT NULL", kCols[1], kCols[2]}, kOptions), 30, 30, {"id int(11) NOT NULL"}},
        MarkCase{"extra column on the right", table("t", kCols, kOptions),
                 table("t", {kCols[0], kCols[1], "extra int(11) DEFAULT NULL", kCols[2]}, kOptions), 28, 30, {}},
        MarkCase{"DEFAULT NULL against DEFAULT ''", table("t", kCols, kOptions),
                 table("t", {kCols[0], "name varchar(20) DEFAULT ''", kCols[2]}, kOptions), 30, 30, {kCols[1]}},
        MarkCase{"column collation", table("t", kCols, kOptions),
                 table("t", {kCols[0], "name varchar(20) COLLATE utf8mb4_bin DEFAULT NULL", kCols[2]}, kOptions), 30, 30,
                 {kCols[1]}},
        MarkCase{"table collations differ", table("t", kCols, kOptions),
                 table("t", kCols, "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin"), 30, 30, {kOptions}},
        MarkCase{"decimal as last column", table("t", {"id int", "price decimal(10,2)"}, kOptions),
                 table("t", {"id int", "price decimal(10,3)"}, kOptions), 30, 30, {"price decimal(10,2)"}},
        MarkCase{"key over two columns", table("t", {"a int", "b int", "c int", "KEY k (a,b)"}, kOptions),
                 table("t", {"a int", "b int", "c int", "KEY k (a,c)"}, kOptions), 30, 30, {"KEY k (a,b)"}},
        MarkCase{"views", "CREATE VIEW v AS select a from t", "CREATE VIEW v AS select b from t", 30, 30,
                 {"CREATE VIEW v AS select a from t"}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) {
      // Turns each case's text into a test name. For example, "auto increment only" becomes
      // "auto_increment_only".
      QString name = QString::fromLatin1(info.param.what);
      for (QChar& ch : name)
        if (!ch.isLetterOrNumber()) ch = u'_';
      return name.toStdString();
    });

TEST(MarkComparison, FolderModeMatchesTablesByExactName) {
  const QString a = table("a", {"x int"}, kOptions);
  // "B" and "b" differ in case, so they do not pair. "a" pairs with right[1] although it sits at
  // another position.
  TCompareSide left{CompareTableOf("a", a), CompareTableOf("only_left", a), CompareTableOf("B", a)};
  TCompareSide right{CompareTableOf("b", a), CompareTableOf("a", a)};
  MarkComparison(left, right);
  EXPECT_EQ(left[0].ImageIndex, ImgCompareAllFields);
  EXPECT_EQ(right[1].ImageIndex, ImgCompareAllFields);
  // Each unpaired table and all of its lines get ImgCompareTable.
  for (const TCompareTableNode* t : {&left[1], &left[2], &right[0]}) {
    EXPECT_FALSE(t->TableExist) << t->Name.toStdString();
    EXPECT_EQ(t->ImageIndex, ImgCompareTable);
    for (const TFieldNode& f : t->Fields) EXPECT_EQ(f.ImageIndex, ImgCompareTable);
  }
}

TEST(CompareTreeGeometry, TreesShareTheWidth) {
  const TCompareTreeGeometry g = CompareTreeGeometry(801);
  EXPECT_EQ(g.width, 386);  // (801 - 30) / 2 = 385.5, rounded
  // The right tree starts 16 past the left tree's width: 801 - 386 - 16 = 399.
  EXPECT_EQ(g.rightLeft, 801 - 386 - 16);
}
