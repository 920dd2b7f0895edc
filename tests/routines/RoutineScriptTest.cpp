/*
 * Checks the text helpers behind routine editors. CreateScript wraps a single CREATE in a "|"
 * delimiter block unless the text already changes the delimiter itself. ParseCreateHead and
 * CreatedObject find the kind, database and name of the object a CREATE makes. DroppedObjects
 * lists the triggers, procedures and functions removed by DROP statements separated by "|".
 * WithTriggerOrder rewrites a trigger's FOLLOWS/PRECEDES clause. Most tests are tables of inputs
 * with their expected results.
 */
#include "routines/RoutineScript.h"

#include <gtest/gtest.h>

namespace {

// A "delimiter" word counts only when it is a statement of its own; inside a string literal or a
// "--" comment it does not, and such text still gets wrapped.
TEST(RoutineScript, WrappedUnlessItHasItsOwnDelimiter) {
  EXPECT_EQ(CreateScript("create procedure p() begin select 1; end"),
            "delimiter |\ncreate procedure p() begin select 1; end\n|\ndelimiter ;\n");
  // This dump already switches the delimiter to ";;", so CreateScript must return it byte for
  // byte.
  const QString dump = "DELIMITER ;;\nCREATE PROCEDURE p() BEGIN SELECT 1; END;;\nDELIMITER ;\n";
  EXPECT_TRUE(HasOwnDelimiter(dump));
  EXPECT_EQ(CreateScript(dump), dump);
  EXPECT_FALSE(HasOwnDelimiter("create procedure p() select 'delimiter $$'"));
  EXPECT_FALSE(HasOwnDelimiter("-- delimiter ;;\ncreate procedure p() select 1"));
}

TEST(RoutineScript, TheObjectACreateMakes) {
  const struct {
    QString statement;
    bool ok;
    TRoutineKind kind;
    QString database, name;
  } cases[] = {
      {"CREATE DEFINER=`root`@`localhost` TRIGGER `order_bi` BEFORE INSERT ON `order` FOR EACH ROW set @a=1", true,
       TRoutineKind::Trigger, "", "order_bi"},
      {"create or replace definer = current_user() procedure shop.restock(in p int) select 1", true,
       TRoutineKind::Procedure, "shop", "restock"},
      {"/* c */ create aggregate function if not exists `a``b`(x int) returns int begin return 1; end", true,
       TRoutineKind::Function, "", "a`b"},
      {"create definer='u'@'%' function f() returns int return 1", true, TRoutineKind::Function, "", "f"},
      {"create table trigger (x int)", false, TRoutineKind::Trigger, "", ""},
      {"select 1", false, TRoutineKind::Trigger, "", ""},
  };
  for (const auto& c : cases) {
    TRoutineName n;
    // ASSERT stops the test on a wrong success flag, because n means nothing after a failed parse;
    // the statement is added to the failure output.
    ASSERT_EQ(ParseCreateHead(c.statement, &n), c.ok) << c.statement.toStdString();
    if (!c.ok) continue;
    EXPECT_EQ(n, (TRoutineName{c.kind, c.database, c.name})) << c.statement.toStdString();
  }
  TRoutineName n;
  // The wrapped script begins with a drop, so CreatedObject has to look past it to the create in
  // order to find p.
  EXPECT_TRUE(CreatedObject(CreateScript("drop procedure p|\ncreate procedure p() select 1"), &n));
  EXPECT_EQ(n.name, "p");
}

TEST(RoutineScript, TheObjectsDropsRemove) {
  // Only trigger, procedure and function drops are listed, so "drop table x" is skipped. The case
  // also checks that IF EXISTS, a qualified d.t1, a backquoted name with a space and upper case
  // are all handled.
  const QList<TRoutineName> dropped =
      DroppedObjects(CreateScript("drop trigger if exists d.t1|drop procedure `p 2`|DROP FUNCTION f|drop table x|"
                                  "create procedure p() select 1"));
  EXPECT_EQ(dropped, (QList<TRoutineName>{{TRoutineKind::Trigger, "d", "t1"},
                                          {TRoutineKind::Procedure, "", "p 2"},
                                          {TRoutineKind::Function, "", "f"}}));
  // Without "|" the whole text is one statement: nothing is dropped on its own.
  EXPECT_TRUE(DroppedObjects(CreateScript("drop procedure p; create procedure p() select 1")).isEmpty());
}

TEST(RoutineScript, TriggerPlacedBeforeAnother) {
  const QString head = "CREATE DEFINER=`root`@`%` TRIGGER t BEFORE INSERT ON `o` FOR EACH ROW";
  const struct {
    QString statement, precedes, want;
  } cases[] = {
      {head + " set @a = 'for each row'", "t2", head + " PRECEDES `t2` set @a = 'for each row'"},
      {head + " FOLLOWS t0 set @a = 1", "t`2", head + " PRECEDES `t``2` set @a = 1"},
      {head + " precedes `x` set @a = 1", "", head + " set @a = 1"},
      {head + "\nBEGIN\n set @a = 1;\nEND", "", head + "\nBEGIN\n set @a = 1;\nEND"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithTriggerOrder(c.statement, c.precedes), c.want);
}

}  // namespace
