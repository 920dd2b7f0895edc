#include "QtPrinters.h"
#include "windows/sql/StatementLocator.h"

#include "db/MyError.h"

#include <gtest/gtest.h>

namespace {

TEST(StatementLocator, TheStatementUnderTheCaret) {
  struct Case {
    QStringList lines;
    TTextPos caret;
    const char* expected;  // nullptr: none
  } cases[] = {
      // Inside, at the start, just past the separator.
      {{"select 1; select 2; select 3"}, {0, 12}, "select 2"},
      {{"select 1; select 2; select 3"}, {0, 10}, "select 2"},
      {{"select 1;", "select 2;", "select 3;"}, {1, 9}, "select 2"},
      {{"select 1;", "select 2;", "select 3"}, {2, 0}, "select 3"},
      // After the separator on the same line (blanks, a comment): the statement just ended.
      {{"select 1;   -- done", "", "select 2;"}, {0, 15}, "select 1"},
      // Between statements: the next one; after the last: the last.
      {{"select 1;", "", "select 2;"}, {1, 0}, "select 2"},
      {{"select 1;", "-- next one", "select 2;"}, {1, 4}, "select 2"},
      {{"select 1;", "select 2;", "", ""}, {3, 0}, "select 2"},
      // A statement over several lines.
      {{"select a,", "  b", "from t;", "select 2"}, {1, 2}, "select a,\n  b\nfrom t"},
      // ";" inside strings, backticks and comments does not cut.
      {{"select 'a;b', `c;d` /* e;f */ from t; select 2"}, {0, 8}, "select 'a;b', `c;d` /* e;f */ from t"},
      {{"select 'a;b', `c;d` /* e;f */ from t; select 2"}, {0, 25}, "select 'a;b', `c;d` /* e;f */ from t"},
      {{"select 1 -- x; y", "from dual; select 2"}, {0, 14}, "select 1 -- x; y\nfrom dual"},
      // A DELIMITER block: the routine whole, and the statement after it.
      {{"delimiter $$", "create procedure p() begin select 1; select 2; end$$", "delimiter ;", "call p();"},
       {1, 35}, "create procedure p() begin select 1; select 2; end"},
      {{"delimiter $$", "create procedure p() begin select 1; select 2; end$$", "delimiter ;", "call p();"},
       {3, 2}, "call p()"},
      {{"delimiter $$", "create procedure p() begin select 1; select 2; end$$", "delimiter ;", "call p();"},
       {0, 3}, "create procedure p() begin select 1; select 2; end"},
      // Comment lines are dropped as a run drops them.
      {{"# select 9;", "select 1"}, {0, 5}, "select 1"},
      // Nothing to run.
      {{""}, {0, 0}, nullptr},
      {{"-- only a note", "/* and ; this */"}, {1, 3}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join('|').toStdString() + " @" + std::to_string(c.caret.line) + ":" +
                 std::to_string(c.caret.column));
    const std::optional<TSqlStatement> found = TStatementLocator(c.lines).at(c.caret);
    if (!c.expected) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->text, c.expected);
  }
  EXPECT_THROW(TStatementLocator({"delimiter", "select 1"}), EMyError);
}

TEST(StatementLocator, StatementsKnowTheirLines) {
  const TStatementLocator l({"select 1;", "", "delimiter //", "create trigger x", "before insert on t", "for each row",
                             "begin set @a = 1; end//", "delimiter ;", "  select", "  2"});
  ASSERT_EQ(l.statements().size(), 3);
  EXPECT_EQ(l.statements()[0].from, (TTextPos{0, 0}));
  EXPECT_EQ(l.statements()[0].to, (TTextPos{0, 9}));
  EXPECT_EQ(l.statements()[1].from, (TTextPos{3, 0}));
  EXPECT_EQ(l.statements()[1].to, (TTextPos{6, 23}));
  EXPECT_EQ(l.statements()[2].from, (TTextPos{8, 2}));
  EXPECT_EQ(l.statements()[2].to, (TTextPos{9, 3}));  // no separator: its last character
}

}  // namespace
