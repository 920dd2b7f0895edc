/*
 * Tests the statement builders and parsers in StructureSql and the key grouping in BuildStructure
 * without a server. The tests pin the exact SQL text, the server-version rule for RENAME COLUMN,
 * column-definition extraction from CREATE TABLE, type replacement, and how keys become structure
 * columns and Key cells.
 */
#include "StructureFixture.h"

#include "windows/structure/StructureSql.h"
#include "windows/structure/TableStructure.h"

using namespace StructureSql;

namespace {

TEST(StructureSql, StatementsNameTheDatabaseAndQuoteNames) {
  const struct {
    QString got, want;
  } cases[] = {
      {AddField("d", "order", TFieldSpec{"my col", "varchar(20)", true, "O'Brien", "after `select`"}),
       "alter table `d`.`order` add column `my col` varchar(20) not null default 'O\\'Brien' after `select`"},
      {AddField("d", "t", TFieldSpec{"n", "int", false, "", ""}), "alter table `d`.`t` add column `n` int"},
      {DropField("d", "order", "select"), "alter table `d`.`order` drop column `select`"},
      {RenameField("d", "order", "my col", "a`b", true, {}), "alter table `d`.`order` rename column `my col` to `a``b`"},
      {RenameField("d", "t", "a", "b", false, "int(11) NOT NULL COMMENT 'x'"),
       "alter table `d`.`t` change column `a` `b` int(11) NOT NULL COMMENT 'x'"},
      {ModifyField("d", "t", "a", "bigint NOT NULL"), "alter table `d`.`t` modify column `a` bigint NOT NULL"},
      {SetDefault("d", "t", "a", "O'Brien"), "alter table `d`.`t` alter column `a` set default 'O\\'Brien'"},
      {AddIndex("d", "t", " idx", "my col"), "alter table `d`.`t` add index ` idx` (`my col`)"},
      {DropIndex("d", "t", "k"), "alter table `d`.`t` drop index `k`"},
      {AddKey("d", "t", "unique", "u", {"a", "my col"}), "alter table `d`.`t` add unique `u` (`a`, `my col`)"},
      {AddKey("d", "t", "index", "c", {"a", "b"}), "alter table `d`.`t` add index `c` (`a`, `b`)"},
      {AddKey("d", "t", "primary key", "", {"a"}), "alter table `d`.`t` add primary key (`a`)"},
      {DropPrimaryKey("d", "t"), "alter table `d`.`t` drop primary key"},
      {ShowCreateTable("d", "order"), "show create table `d`.`order`"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(StructureSql, RenameColumnByServerVersion) {
  const struct {
    const char* version;
    bool rename;
  } cases[] = {{"10.11.6-MariaDB", true}, {"10.5.0-MariaDB-log", true}, {"10.4.30-MariaDB", false},
               {"5.5.5-10.6.12-MariaDB", true}, {"5.5.68-MariaDB", false}, {"8.0.35", true},
               {"5.7.44-log", false}, {"11.2.2-MariaDB", true}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(SupportsRenameColumn(c.version), c.rename) << c.version;
}

TEST(StructureSql, ColumnDefinitionsFromCreateTable) {
  const QString create =
      "CREATE TABLE `t` (\n"
      "  `id` int(11) NOT NULL AUTO_INCREMENT,\n"
      "  `my col` varchar(80) CHARACTER SET latin1 COLLATE latin1_swedish_ci NOT NULL DEFAULT 'a,b)' COMMENT 'x, (y'"
      ",\n"
      "  `a``b` enum('p','q,r') DEFAULT NULL,\n"
      "  `price` decimal(10,2) NOT NULL DEFAULT 0.00 CHECK (`price` >= 0),\n"
      "  `created` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),\n"
      "  PRIMARY KEY (`id`)\n"
      ") ENGINE=InnoDB";
  const struct {
    QString column, definition;
  } cases[] = {
      {"id", "int(11) NOT NULL AUTO_INCREMENT"},
      {"MY COL", "varchar(80) CHARACTER SET latin1 COLLATE latin1_swedish_ci NOT NULL DEFAULT 'a,b)' COMMENT 'x, (y'"},
      {"a`b", "enum('p','q,r') DEFAULT NULL"},
      {"price", "decimal(10,2) NOT NULL DEFAULT 0.00 CHECK (`price` >= 0)"},
      {"created", "timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp()"},
      {"gone", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ColumnDefinition(create, c.column), c.definition) << c.column.toStdString();
}

TEST(StructureSql, TypeReplacedKeepingTheRest) {
  const struct {
    QString definition, newType, want;
  } cases[] = {
      {"varchar(80) CHARACTER SET latin1 COLLATE latin1_swedish_ci NOT NULL COMMENT 'c'", "varchar(120)",
       "varchar(120) CHARACTER SET latin1 COLLATE latin1_swedish_ci NOT NULL COMMENT 'c'"},
      {"varchar(80) COLLATE utf8mb4_bin NOT NULL", "int", "int NOT NULL"},
      {"varchar(80) CHARACTER SET latin1 NOT NULL", "varchar(9) charset utf8mb4", "varchar(9) charset utf8mb4 NOT NULL"},
      {"int(10) unsigned zerofill NOT NULL DEFAULT 5", "bigint", "bigint NOT NULL DEFAULT 5"},
      {"enum('a','b c') NOT NULL DEFAULT 'a'", "enum('a','b c','d')", "enum('a','b c','d') NOT NULL DEFAULT 'a'"},
      {"decimal(12,2) GENERATED ALWAYS AS (`x` * 1.2) VIRTUAL", "decimal(14,2)",
       "decimal(14,2) GENERATED ALWAYS AS (`x` * 1.2) VIRTUAL"},
      {"text", "mediumtext", "mediumtext"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceType(c.definition, c.newType), c.want) << c.definition.toStdString();
}

// A key part on column c with an optional prefix length.
TKeyPart P(const QString& c, int prefix = 0) { return TKeyPart{c, prefix, false, {}}; }
// A NOT NULL int(11) DESCRIBE row with an optional key flag such as "PRI".
TDescribeRow D(const QString& f, const QString& key = {}) { return TDescribeRow{f, "int(11)", "NO", key, {}, {}}; }

TEST(TableStructure, KeysGroupedAndOrdered) {
  const QList<TDescribeRow> rows{D("a", "PRI"), D("b"), D("my col"), D("select")};
  const QList<TTableKey> keys{
      {"PRIMARY", TKeyKind::Primary, {P("a")}},
      {"zz", TKeyKind::Unique, {P("b")}},
      {"Only b", TKeyKind::Index, {P("b")}},
      {"also_b", TKeyKind::Index, {P("b")}},
      {"pre", TKeyKind::Index, {P("my col", 10)}},
      {"c2", TKeyKind::Index, {P("select"), P("my col")}},
      {"AA", TKeyKind::Unique, {P("a"), P("select")}},
      {"ft", TKeyKind::Fulltext, {P("select")}},
  };
  const TTableStructure s = BuildStructure(rows, keys);
  QStringList captions;
  for (int c = 0; c < s.columnCount(); ++c) captions << s.caption(c);
  // Seven fixed columns come first, then the complex key c2, then the unique keys in name order,
  // then Extra. Single-column indexes go to the Key cell, and the fulltext key gets no column.
  EXPECT_EQ(captions, (QStringList{"", "Field", "Type", "NULL", "Default", "Primary", "Key", "Complex key c2",
                                   "Unique key AA", "Unique key zz", "Extra"}));
  EXPECT_TRUE(s.rows[0].primary);
  EXPECT_FALSE(s.rows[1].primary);
  // "also_b" and "Only b" both index b alone. The cell shows "Only b", which comes last when
  // compared without case. The unique zz on b has its own column instead.
  EXPECT_EQ(s.rows[1].key, "Only b");  // sorted last of the keys on b alone
  EXPECT_EQ(s.rows[2].key, "pre");     // a prefix key marks its column
  // c2 covers select and my col (rows 2 and 3); AA covers a and select (rows 0 and 3).
  EXPECT_EQ(s.keyColumns[0].checked, (QVector<bool>{false, false, true, true}));
  EXPECT_EQ(s.keyColumns[1].checked, (QVector<bool>{true, false, false, true}));
  // Row numbers start at 1; a row with no default gives an invalid cell, not an empty string.
  EXPECT_EQ(s.cell(0, TStructCol::RowNo).toInt(), 1);
  EXPECT_FALSE(s.cell(0, TStructCol::Default).isValid());
}

TEST(TableStructure, PrimaryOnlyFromTheKeyPrimary) {
  // describe says PRI for a unique NOT NULL key of a table without a primary key.
  const TTableStructure s = BuildStructure({D("a", "PRI"), D("b")}, {{"ua", TKeyKind::Unique, {P("a")}}});
  EXPECT_FALSE(s.rows[0].primary);
  ASSERT_EQ(s.keyColumns.size(), 1);
  // Key columns start at index 7, after the seven fixed ones. With no keys there are 8 columns and
  // Extra sits at 7.
  EXPECT_EQ(s.caption(7), "Unique key ua");
  const TTableStructure none = BuildStructure({D("a")}, {});
  EXPECT_EQ(none.columnCount(), 8);
  EXPECT_EQ(none.caption(7), "Extra");
}

}  // namespace
