/*
 * Tests the pure text helpers of the SQL window: telling a query from other statements, turning
 * lines into quoted string-literal form and back, FixText for pasted literals, searching a list of
 * lines forward, backward or for every match, and reading a go-to-line answer. Each test feeds
 * small inputs and checks exact outputs, so details such as the blank put before a closing quote
 * and case-sensitive matching are pinned down. The tests share no state.
 */
#include "QtPrinters.h"
#include "windows/sql/SqlText.h"

#include <gtest/gtest.h>

// Leading blanks and tabs are skipped, case does not matter and a prefix is enough ("showtime()"
// counts); a parenthesis, an insert, an empty text and a WITH clause are not queries.
TEST(SqlText, QueryDetection) {
  struct Case {
    const char* text;
    bool query;
  } cases[] = {
      {"select 1", true},        {"  SELECT 1", true},      {"Show tables", true},
      {"showtime()", true},      {"describe t", true},      {"check table t", true},
      {"explain select 1", true}, {"\tselect 1", true},     {"(select 1)", false},
      {"insert into t values (1)", false}, {"", false},     {"with x as (select 1) select * from x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsQueryStatement(c.text), c.query) << c.text;
}

TEST(SqlText, QuoteLeavesBlankLinesAndClosesOnlyANonEmptyLastLine) {
  // Each line becomes 'line '+ with a blank before the closing quote; since the last line is
  // empty, "from t" keeps '+ instead of closing with ;.
  EXPECT_EQ(QuoteLines({"select *", "from t", ""}), (QStringList{"'select * '+", "'from t '+", ""}));
  // A blank line is kept as it is, while "  from t  " is trimmed before quoting and, being the
  // non-empty last line, ends with ';.
  EXPECT_EQ(QuoteLines({"select *", "   ", "  from t  "}), (QStringList{"'select * '+", "   ", "'from t ';"}));
  EXPECT_EQ(QuoteLines({}), QStringList());
}

TEST(SqlText, AlreadyQuotedLines) {
  // Surrounding blanks do not hide a quoted line: the trimmed text opens with a quote and ends
  // with '+.
  EXPECT_TRUE(HasQuotedLine({"select", "  'from t '+  "}));
  EXPECT_TRUE(HasQuotedLine({"'x ';"}));
  EXPECT_FALSE(HasQuotedLine({"select '+' from t"}));
  EXPECT_FALSE(HasQuotedLine({"'a'+b'+"}));  // the pair occurs before the end
  // A lone quote cannot both open and close a line.
  EXPECT_FALSE(HasQuotedLine({"'"}));
  EXPECT_FALSE(HasQuotedLine({""}));
}

TEST(SqlText, UnQuoteKeepsTheBlankQuotePutBeforeTheClosingQuote) {
  const QStringList quoted = QuoteLines({"select *", "from t"});
  // Quoting and unquoting does not round-trip: the blank added before each closing quote stays, so
  // "select *" comes back as "select * ".
  EXPECT_EQ(UnQuoteLines(quoted), (QStringList{"select * ", "from t "}));
  // Blanks around a quoted line are dropped, an unquoted line passes through and "'+" alone leaves
  // an empty line.
  EXPECT_EQ(UnQuoteLines({"  'a'+ ", "plain", "'b';", "'+"}), (QStringList{"a", "plain", "b", ""}));
}

TEST(SqlText, FixBreaksALiteralIntoLines) {
  // Trace: a break before "select" gives the leading newline, #$D#$A gives the next, and a break
  // before "from" adds one more, hence the empty third line.
  EXPECT_EQ(FixText("'select * '#$D#$A'from t'"), QString("\nselect * \n\nfrom t"));
  EXPECT_EQ(FixText("'select * '#$D#$A'from t'")->split('\n'), (QStringList{"", "select * ", "", "from t"}));
  // Keywords are matched case-sensitively, also inside longer words.
  EXPECT_EQ(FixText("SELECT a FROM b"), QString("SELECT a FROM b"));
  // "order" is found inside "orderly", so a break goes in before it.
  EXPECT_EQ(FixText("x orderly"), QString("x \norderly"));
  EXPECT_EQ(FixText("a#$D#$A'b'#$D#$Ac"), QString("a\nb\nc"));
  // A text of blanks and one line break gives no result at all, not an empty string.
  EXPECT_EQ(FixText(" \r\n "), std::nullopt);
}

TEST(SqlText, FindDownAndUp) {
  const QStringList lines{"select a", "from t", "where a = 1 and a > 0"};
  // Positions are zero-based {line, column}, and a match ends one past its last character: the "a"
  // of "select a" spans columns 7 to 8.
  auto m = FindDownIn(lines, "a", {0, 0});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->from, (TTextPos{0, 7}));
  EXPECT_EQ(m->to, (TTextPos{0, 8}));
  // Searching on from the previous end skips "from t", which has no "a", and finds "where a" at
  // column 6.
  m = FindDownIn(lines, "a", m->to);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->from, (TTextPos{2, 6}));
  m = FindDownIn(lines, "a", {2, 19});
  EXPECT_FALSE(m);                                    // nothing after the last "a"
  EXPECT_TRUE(FindDownIn(lines, "a", {0, 0}));        // the next search starts at the top
  EXPECT_FALSE(FindDownIn(lines, "A", {0, 0}));       // case-sensitive
  EXPECT_FALSE(FindDownIn(lines, "", {0, 0}));
  m = FindDownIn(lines, "t\nwhere", {0, 0});          // a match across a line break
  ASSERT_TRUE(m);
  // The "\n" of the pattern matches the line break: "t" is at column 5 of "from t" and the match
  // ends after "where".
  EXPECT_EQ(m->from, (TTextPos{1, 5}));
  EXPECT_EQ(m->to, (TTextPos{2, 5}));

  m = FindUpIn(lines, "a", {2, 6});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->from, (TTextPos{0, 7}));
  // One column further, the "a" at 6 to 7 ends at the start position and is found.
  m = FindUpIn(lines, "a", {2, 7});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->from, (TTextPos{2, 6}));
  // "select " holds no "a" before column 7.
  EXPECT_FALSE(FindUpIn(lines, "a", {0, 7}));

  EXPECT_EQ(FirstVisibleLineFor(10), 7);
  EXPECT_EQ(FirstVisibleLineFor(1), 0);
}

TEST(SqlText, ReplaceAllFindsEveryOccurrenceOnce) {
  const QList<TTextMatch> all = FindAllIn({"aaa a", "xa"}, "aa");
  // In "aaa a" the first match takes columns 0 to 2 and the search goes on from 2, so "aa" is
  // counted once; "xa" has none.
  ASSERT_EQ(all.size(), 1);  // not overlapping
  EXPECT_EQ(all[0].from, (TTextPos{0, 0}));
  // The empty middle line yields nothing; the second match is in "ba" at column 1.
  const QList<TTextMatch> each = FindAllIn({"a b", "", "ba"}, "a");
  ASSERT_EQ(each.size(), 2);
  EXPECT_EQ(each[1].from, (TTextPos{2, 1}));
  EXPECT_EQ(each[1].to, (TTextPos{2, 2}));
  EXPECT_TRUE(FindAllIn({"abc"}, "").isEmpty());
}

TEST(SqlText, GoToLineTargets) {
  struct Case {
    const char* answer;
    std::optional<int> line;
  } cases[] = {{"1", 0}, {" 7 ", 6}, {"10", 9}, {"99", 9}, {"0", std::nullopt}, {"-2", std::nullopt},
               {"", std::nullopt}, {"3a", std::nullopt}, {"99999999999999999999", std::nullopt}};
  // Answers are 1-based and trimmed, the result is zero-based, a line past the end goes to the
  // last one (99 becomes 9 of 10), and zero, negative, non-numeric, empty or too large answers
  // give nullopt.
  for (const Case& c : cases) EXPECT_EQ(GoToLineTarget(c.answer, 10), c.line) << c.answer;
}
