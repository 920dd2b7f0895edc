#include "CommandsFixture.h"

#include "commands/DatabaseMove.h"

#include <gtest/gtest.h>

namespace {

TEST(Retarget, ChainsOfTheOldDatabase) {
  const QSet<QString> names{"t", "a", "f", "v"};
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      // The view's own name and the tables it reads.
      {"CREATE VIEW `old`.`v` AS select `old`.`t`.`id` AS `id` from `old`.`t`",
       "CREATE VIEW `new`.`v` AS select `new`.`t`.`id` AS `id` from `new`.`t`"},
      // A table named like the database: only the database part changes.
      {"select `old`.`old`.`x` AS `x` from `old`.`old`", "select `new`.`old`.`x` AS `x` from `old`.`old`"},
      {"select `old`.`a`.`a` AS `a` from `old`.`a`", "select `new`.`a`.`a` AS `a` from `new`.`a`"},
      // A function of the database.
      {"select `old`.`f`(2) AS `ff`", "select `new`.`f`(2) AS `ff`"},
      // An alias with the database's name and a column that is no object: left alone.
      {"select `old`.`id` AS `id` from `old`.`t` `old`", "select `old`.`id` AS `id` from `new`.`t` `old`"},
      // Other databases and strings stay.
      {"select `other`.`t`.`id` from `other`.`t` where 'x`old`.`t`' = \"`old`.`t`\"",
       "select `other`.`t`.`id` from `other`.`t` where 'x`old`.`t`' = \"`old`.`t`\""},
      {"select 'it''s `old`.`t`', 'a\\'`old`.`t`' from `old`.`t`", "select 'it''s `old`.`t`', 'a\\'`old`.`t`' from `new`.`t`"},
      // Backticks inside names.
      {"select `old`.`t`.`we``ird` from `old`.`t`", "select `new`.`t`.`we``ird` from `new`.`t`"},
      {"", ""},
      {"`unterminated", "`unterminated"},
  };
  for (const Case& c : cases) EXPECT_EQ(RetargetReferences(c.in, "old", "new", names), c.out) << c.in;
  // Names with backticks are written quoted.
  EXPECT_EQ(RetargetReferences("from `o``ld`.`t`", "o`ld", "n`ew", names), "from `n``ew`.`t`");
}

// Routine, trigger and event bodies as the user wrote them: bare names, comments, variables.
TEST(Retarget, BodiesWithBareNames) {
  const QSet<QString> names{"t", "log", "F"};
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"insert into shop.log values (1)", "insert into `new`.log values (1)"},
      {"select shop.t.id, shop.`t`.x, `shop`.t from shop.t", "select `new`.t.id, `new`.`t`.x, `new`.t from `new`.t"},
      // Routine names without regard to letter case; other names of the database stay.
      {"select shop.f(1), shop.T, shop.nothing", "select `new`.f(1), `new`.T, shop.nothing"},
      // Longer names, other databases, numbers.
      {"select shopx.t, x.shop.t, shop_t, 1.5 from other.t", "select shopx.t, x.shop.t, shop_t, 1.5 from other.t"},
      // Comments, strings and variables.
      {"select 1 -- shop.t\nfrom shop.t # shop.t\n/* shop.log */", "select 1 -- shop.t\nfrom `new`.t # shop.t\n/* shop.log */"},
      {"set @shop.t = 1, @@session.sql_mode = 'shop.t'", "set @shop.t = 1, @@session.sql_mode = 'shop.t'"},
      {"select 2--1 from shop.t", "select 2--1 from `new`.t"},
      // Non-ASCII names.
      {"select shop.log from shop.tö", "select `new`.log from shop.tö"},
  };
  for (const Case& c : cases) EXPECT_EQ(RetargetReferences(c.in, "shop", "new", names), c.out) << c.in;
  EXPECT_EQ(RetargetReferences("select dbö.t", "dbö", "n", names), "select `n`.t");

  // A database called "new" or "old": in a trigger NEW.t and OLD.t are the rows.
  EXPECT_EQ(RetargetReferences("set NEW.t = (select count(*) from `new`.log), new.log = 1", "new", "n2", names, true),
            "set NEW.t = (select count(*) from `n2`.log), new.log = 1");
  EXPECT_EQ(RetargetReferences("insert into new.log values (1)", "new", "n2", names), "insert into `n2`.log values (1)");
}

TEST(TriggerSql, Definer) {
  EXPECT_EQ(DefinerClause("root@localhost"), "DEFINER=`root`@`localhost` ");
  EXPECT_EQ(DefinerClause("a@b@%"), "DEFINER=`a@b`@`%` ");
  EXPECT_EQ(DefinerClause("some_role"), "DEFINER=`some_role` ");
  EXPECT_EQ(DefinerClause(""), "");
}

TEST(TriggerSql, CreateStatement) {
  // For the default database: the names stand without one.
  TTriggerDef t{"tr", "my t", "BEFORE", "INSERT", "set new.x = 1", "root@%", "", "", "", ""};
  EXPECT_EQ(CreateTriggerSql(t), "CREATE DEFINER=`root`@`%` TRIGGER `tr` BEFORE INSERT ON `my t` FOR EACH ROW set new.x = 1");
  t.definer.clear();
  t.timing = "after";
  t.event = "delete";
  EXPECT_EQ(CreateTriggerSql(t), "CREATE TRIGGER `tr` AFTER DELETE ON `my t` FOR EACH ROW set new.x = 1");
  // Only the timings and events the server knows.
  t.timing = "INSTEAD OF";
  EXPECT_EQ(CreateTriggerSql(t), "");
}

class DatabaseMove : public CommandsFixture {};

// A table whose move fails keeps its data and its triggers in the old database.
struct MoveCase {
  const char* what;
  QStringList target;  // statements for the new database
};

TEST_F(DatabaseMove, TableThatCannotMoveStaysWithItsTriggers) {
  const MoveCase cases[] = {
      // The table's name is taken in the new database: the rename fails.
      {"table name taken", {"create table t (id int)"}},
      // A trigger of that name exists there: the table moves, its trigger cannot follow, and the
      // table goes back.
      {"trigger name taken", {"create table other (id int)", "create trigger tr before insert on other for each row set new.id = 0"}},
  };
  const TestServer& ts = TestServer::get();
  TMyConnection like;
  pointAtTestServer(like);
  for (const MoveCase& c : cases) {
    fresh("tdb_cmd_mv_from", {"create table t (id int)", "insert into t values (1)",
                              "create trigger tr before insert on t for each row set new.id = new.id + 1",
                              "create trigger tr_b before insert on t for each row set new.id = new.id * 2"});
    fresh("tdb_cmd_mv_to", c.target);
    const QStringList left = MoveDatabaseObjects(like, "tdb_cmd_mv_from", "tdb_cmd_mv_to");
    EXPECT_EQ(left, (QStringList{"table t", "trigger tr", "trigger tr_b"})) << c.what;
    EXPECT_EQ(count("tdb_cmd_mv_from", "t"), "1") << c.what;
    // Both triggers are back on the table, in their order: (10 + 1) * 2.
    ts.exec("insert into t values (10)", "tdb_cmd_mv_from");
    EXPECT_EQ(ts.value("select max(id) from t", "tdb_cmd_mv_from"), "22") << c.what;
    EXPECT_EQ(ts.value("select count(*) from information_schema.TRIGGERS where TRIGGER_SCHEMA = 'tdb_cmd_mv_to' "
                       "and EVENT_OBJECT_TABLE = 't'"), "0") << c.what;
  }
}

TEST_F(DatabaseMove, ObjectsOfADatabase) {
  fresh("tdb_cmd_objs", {"create table t (id int)", "create view v as select * from t",
                         "create trigger tr before insert on t for each row set new.id = 1", "create procedure p() select 1",
                         "create function f() returns int return 1", "create event e on schedule every 1 hour disable do select 1"});
  TMyConnection conn;
  pointAtTestServer(conn);
  QStringList objects = DatabaseObjects(conn, "tdb_cmd_objs");
  objects.sort();
  EXPECT_EQ(objects, (QStringList{"event e", "function f", "procedure p", "table t", "trigger tr", "view v"}));
}

}  // namespace
