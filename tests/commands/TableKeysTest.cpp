/*
 * Checks that ReadTableKeys turns the keys the server reports for a table into TTableKey values:
 * the kind, the name, and the parts in key order with prefix length and descending flag. SetUp
 * points the fixture's connection at the test server before any read, and TearDown marks it
 * disconnected before the fixture's own teardown runs. The cases cover every key kind under names
 * that need quoting, the database named in the call winning over the connection's current one,
 * tables without keys, views, a missing table, and the realistic schema.
 */
#include "CommandsFixture.h"

#include "commands/TableKeys.h"

#include <algorithm>

namespace {

const QString kDb = QStringLiteral("tdb_cmd_keys");

class TableKeys : public CommandsFixture {
protected:
  void SetUp() override {
    CommandsFixture::SetUp();
    pointAtTestServer(conn);
  }
  void TearDown() override {
    conn.setConnected(false);
    CommandsFixture::TearDown();
  }
  TMyConnection conn;
};

// Builds an expected key part. With the defaults it is ascending with prefix 0, which is how these
// tests write a part over the whole column, as Part("b") for `b`. The last member is left empty.
TKeyPart Part(const QString& column, int prefix = 0, bool desc = false) { return TKeyPart{column, prefix, desc, {}}; }

TEST_F(TableKeys, EveryKindWithItsPartsInOrder) {
  // Each name here needs quoting: `order` and `select` are reserved words, `my col` holds a space
  // and ` idx` starts with one. The spatial key needs the NOT NULL point column g.
  fresh(kDb, {"create table `order` (a int not null, b int not null, `my col` varchar(40) not null, "
              "`select` varchar(30), note text, g point not null, "
              "primary key (b, a), unique key `u one` (`select`), key ` idx` (`my col`(10), a desc), "
              "key plain (a), fulltext key ft (note), spatial key sp (g)) engine=InnoDB"});
  const QList<TTableKey> keys = ReadTableKeys(&conn, kDb, "order");
  // The spatial key sp is left out here because its parts are only checked loosely below.
  const QList<TTableKey> expected{
      {"PRIMARY", TKeyKind::Primary, {Part("b"), Part("a")}},
      {"u one", TKeyKind::Unique, {Part("select")}},
      {" idx", TKeyKind::Index, {Part("my col", 10), Part("a", 0, true)}},
      {"plain", TKeyKind::Index, {Part("a")}},
      {"ft", TKeyKind::Fulltext, {Part("note")}},
  };
  // The one extra key is sp, making six in all.
  ASSERT_EQ(keys.size(), expected.size() + 1);
  for (const TTableKey& want : expected) {
    // The comparison finds each key by name, but the checks at the end still rely on PRIMARY
    // coming first and " idx" third.
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const TTableKey& k) { return k.name == want.name; });
    ASSERT_NE(it, keys.end()) << want.name.toStdString();
    EXPECT_EQ(*it, want) << want.name.toStdString();
  }
  // A spatial key (the server may report a sub-part for it).
  const auto sp = std::find_if(keys.begin(), keys.end(), [](const TTableKey& k) { return k.name == "sp"; });
  ASSERT_NE(sp, keys.end());
  EXPECT_EQ(sp->kind, TKeyKind::Spatial);
  EXPECT_EQ(sp->columnNames(), QStringList{"g"});
  EXPECT_EQ(keys.first().name, "PRIMARY");
  // " idx" is expected to cover its column when asked in other letter case, as "MY COL" finds "my
  // col".
  EXPECT_TRUE(keys[2].covers("MY COL"));
  // The column names keep part order and drop the prefix length and direction.
  EXPECT_EQ(keys[2].columnNames(), (QStringList{"my col", "a"}));
}

TEST_F(TableKeys, NamesTheDatabaseNotTheConnectionsDefault) {
  fresh(kDb, {"create table t (id int primary key)"});
  // This database also has a table t, but with a unique key and no primary key, so a read from the
  // wrong database would give kind Unique.
  fresh("tdb_cmd_keys2", {"create table t (x int, unique key ux (x))"});
  conn.setDatabase("tdb_cmd_keys2");
  StatementLog log;
  const QList<TTableKey> keys = ReadTableKeys(&conn, kDb, "t");
  ASSERT_EQ(keys.size(), 1);
  EXPECT_EQ(keys[0].kind, TKeyKind::Primary);
  // The statement names the database from the call, not the connection's default, with both names
  // in backquotes.
  EXPECT_TRUE(log.statements.contains("show index from `tdb_cmd_keys`.`t`"));
}

TEST_F(TableKeys, NoKeysAndMissingTable) {
  fresh(kDb, {"create table t (x int)", "create view v as select x from t"});
  EXPECT_TRUE(ReadTableKeys(&conn, kDb, "t").isEmpty());
  EXPECT_TRUE(ReadTableKeys(&conn, kDb, "v").isEmpty());
  // A table that does not exist makes the read throw instead of returning an empty list.
  EXPECT_THROW(ReadTableKeys(&conn, kDb, "gone"), EMyError);
}

TEST_F(TableKeys, RealisticSchema) {
  dropAfter("tdb_cmd_keys_real");
  TestServer::get().loadRealistic("tdb_cmd_keys_real");
  const QList<TTableKey> customer = ReadTableKeys(&conn, "tdb_cmd_keys_real", "customer");
  QStringList names;
  // Builds "KIND:name" strings so the checks below do not depend on key order.
  for (const TTableKey& k : customer) names << KeyKindName(k.kind) + ":" + k.name;
  EXPECT_TRUE(names.contains("PRIMARY:PRIMARY"));
  EXPECT_TRUE(names.contains("UNIQUE:uq_email"));
  EXPECT_TRUE(names.contains("INDEX:name_prefix"));
  for (const TTableKey& k : customer)
    if (k.name == "name_prefix") {
      EXPECT_EQ(k.parts, QList<TKeyPart>{Part("name", 10)});
    }
  // The backquotes in this name have to be doubled when it is quoted for the server.
  const QList<TTableKey> odd = ReadTableKeys(&conn, "tdb_cmd_keys_real", "odd `name` table");
  ASSERT_EQ(odd.size(), 1);
  EXPECT_EQ(odd[0].columnNames(), QStringList{"id"});
}

}  // namespace
