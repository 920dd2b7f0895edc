/*
 * Checks TFilterCondition matching and text, the AND-joined TRowFilter with one condition per
 * column, its JSON file form and file naming, and operator names. Case tables build conditions
 * with cond() and state the expected answer next to each cell. The last test checks
 * TPreparedCondition against the plain condition, the reference, over a grid of operators,
 * operands and cells given as raw bytes.
 */
#include "FilterConditions.h"
#include "grid/PreparedFilter.h"
#include "grid/RowFilter.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Equals and InList compare exactly, but two texts that both parse as numbers compare as numbers.
// Contains and BeginsWith ignore case. Ordering operators compare numbers as numbers and other
// text ignoring case. An empty cell fails a comparison, and IsEmpty accepts only "", not a space.
TEST(FilterCondition, Matches) {
  struct Case {
    TFilterCondition c;
    const char* cell;
    bool expected;
  } cases[] = {
      {cond("x", TFilterOp::Equals, "abc"), "abc", true},
      {cond("x", TFilterOp::Equals, "abc"), "ABC", false},  // picked values match exactly
      {cond("x", TFilterOp::Equals, "1.5"), "1.50", true},  // numbers as numbers
      {cond("x", TFilterOp::NotEquals, "abc"), "abd", true},
      {cond("x", TFilterOp::Contains, "Ab"), "xxaBxx", true},
      {cond("x", TFilterOp::Contains, "q"), "abc", false},
      {cond("x", TFilterOp::NotContains, "q"), "abc", true},
      {cond("x", TFilterOp::BeginsWith, "ab"), "ABcd", true},
      {cond("x", TFilterOp::BeginsWith, "b"), "abc", false},
      {cond("x", TFilterOp::Greater, "3"), "10", true},  // not "10" < "3" as texts
      {cond("x", TFilterOp::Greater, "3"), "3", false},
      {cond("x", TFilterOp::GreaterOrEqual, "3"), "3", true},
      {cond("x", TFilterOp::Less, "b"), "A", true},      // texts ignoring case
      {cond("x", TFilterOp::Less, "2024-02-01"), "2024-01-31 23:00:00", true},
      {cond("x", TFilterOp::LessOrEqual, "-1"), "-1.0", true},
      {cond("x", TFilterOp::Greater, "3"), "", false},
      {cond("x", TFilterOp::IsEmpty), "", true},
      {cond("x", TFilterOp::IsEmpty), " ", false},
      {cond("x", TFilterOp::IsNotEmpty), "a", true},
      {cond("x", TFilterOp::InList, {}, {"Oslo", "Bergen"}), "Bergen", true},
      {cond("x", TFilterOp::InList, {}, {"Oslo", "Bergen"}), "oslo", false},
      {cond("x", TFilterOp::InList, {}, {"", "7"}), "", true},
      {cond("x", TFilterOp::InList, {}, {}), "a", false},
  };
  // The message prints the condition's readable text, so a failing row of the table can be found.
  for (const Case& c : cases)
    EXPECT_EQ(c.c.matches(c.cell), c.expected) << c.c.text().toStdString() << " on '" << c.cell << "'";
}

TEST(RowFilter, AndAcrossColumnsAndReadableText) {
  TRowFilter f;
  EXPECT_TRUE(f.isEmpty());
  EXPECT_EQ(f.text(), "");
  f.setCondition(cond("name", TFilterOp::Contains, "ab"));
  f.setCondition(cond("id", TFilterOp::Greater, "3"));
  // Conditions join with " and ". A number operand stays bare (3), while text is quoted ("ab").
  EXPECT_EQ(f.text(), "name contains \"ab\" and id > 3");
  QMap<QString, QString> row{{"name", "xaby"}, {"id", "4"}};
  auto cell = [&](const QString& c) { return row.value(c); };
  EXPECT_TRUE(f.accepts(cell));
  // Only id changes. Its failure alone rejects the row, although name still matches.
  row["id"] = "3";
  EXPECT_FALSE(f.accepts(cell));

  // One condition per column: setting replaces, removing drops.
  f.setCondition(cond("id", TFilterOp::IsNotEmpty));
  // Two conditions remain, because the new id condition replaced the old one instead of adding a
  // second.
  EXPECT_EQ(f.conditions().size(), 2u);
  EXPECT_EQ(f.text(), "name contains \"ab\" and id is not empty");
  f.removeCondition("name");
  EXPECT_EQ(f.text(), "id is not empty");

  // Equals and NotEquals leave a numeric operand bare but quote Contains and dates, and escape
  // inner double quotes with backslashes. Column names are not quoted, even with a space.
  struct TextCase {
    TFilterCondition c;
    const char* text;
  } texts[] = {
      {cond("city", TFilterOp::InList, {}, {"Oslo", "7"}), "city in (\"Oslo\", 7)"},
      {cond("note", TFilterOp::IsEmpty), "note is empty"},
      {cond("n", TFilterOp::Equals, "say \"hi\""), "n = \"say \\\"hi\\\"\""},
      {cond("n", TFilterOp::NotEquals, "5"), "n <> 5"},
      {cond("n", TFilterOp::Contains, "5"), "n contains \"5\""},
      {cond("d", TFilterOp::LessOrEqual, "2024-01-01"), "d <= \"2024-01-01\""},
      {cond("first name", TFilterOp::BeginsWith, "A"), "first name begins with \"A\""},
  };
  for (const TextCase& t : texts) EXPECT_EQ(t.c.text(), t.text);
}

TEST(RowFilter, FilterFileRoundTripAndMalformedFiles) {
  TRowFilter f;
  // The operand holds a double quote, a backslash and a newline, and the list below holds an empty
  // string and a non-ASCII name. All of them must survive save and load.
  f.setCondition(cond("name", TFilterOp::Contains, "a\"b\\c\nd"));
  f.setCondition(cond("city", TFilterOp::InList, {}, {"Oslo", "", "Bø"}));
  f.setCondition(cond("note", TFilterOp::IsEmpty));
  QTemporaryDir dir;
  // The folder and the name are joined as given, with ".filter" added.
  const QString path = FilterFilePath(dir.path() + "/", "local.shop.customers");
  EXPECT_EQ(path, dir.path() + "/local.shop.customers.filter");
  ASSERT_TRUE(f.save(path));
  TRowFilter g;
  ASSERT_TRUE(g.load(path));
  EXPECT_EQ(g, f);

  // An empty filter round-trips too, and replaces a loaded one.
  ASSERT_TRUE(TRowFilter().save(path));
  ASSERT_TRUE(g.load(path));
  EXPECT_TRUE(g.isEmpty());

  // Bad input covers an empty file, text that is not JSON, a top-level array, conditions that are
  // not a list, an unknown operator, and a condition with no column.
  for (const char* bad : {"", "not json", "[]", "{\"conditions\": 3}",
                          "{\"conditions\": [{\"column\": \"a\", \"op\": \"sounds like\"}]}",
                          "{\"conditions\": [{\"op\": \"is empty\"}]}"}) {
    // Each try starts from a copy of f, so the check below proves a failed parse leaves the filter
    // as it was.
    TRowFilter h = f;
    EXPECT_FALSE(h.fromJson(bad)) << bad;
    EXPECT_EQ(h, f) << bad;
  }
  TRowFilter missing;
  EXPECT_FALSE(missing.load(dir.filePath("no.filter")));
}

TEST(RowFilter, FilterFilePathStaysInsideTheFolder) {
  // Slashes and backslashes become underscores, so ".." parts stay inside the folder:
  // "a/../../etc.s.t" gives "a_.._.._etc.s.t". Dots are kept.
  EXPECT_EQ(FilterFilePath("/l/", "a/../../etc.s.t"), "/l/a_.._.._etc.s.t.filter");
  EXPECT_EQ(FilterFilePath("/l/", "srv\\x.db.t"), "/l/srv_x.db.t.filter");
}

TEST(RowFilter, OperatorNames) {
  for (TFilterOp op : {TFilterOp::Equals, TFilterOp::NotEquals, TFilterOp::Contains, TFilterOp::NotContains,
                       TFilterOp::BeginsWith, TFilterOp::Greater, TFilterOp::GreaterOrEqual, TFilterOp::Less,
                       TFilterOp::LessOrEqual, TFilterOp::IsEmpty, TFilterOp::IsNotEmpty, TFilterOp::InList}) {
    TFilterOp back;
    // Each operator's name must parse back to the same operator. An unknown name such as "like"
    // returns false.
    ASSERT_TRUE(FilterOpFromName(FilterOpName(op), &back));
    EXPECT_EQ(back, op);
  }
  TFilterOp x;
  EXPECT_FALSE(FilterOpFromName("like", &x));
}

TEST(PreparedCondition, AnswersAsTheConditionOnEveryKindOfCell) {
  // Every operator and operand against cells of every kind, given as stored bytes (a null
  // view is NULL): the prepared condition answers as the plain one does on the cell's text.
  const QStringList operands = {"abc", "ABC", "1.5", "1.50", "10", "-1", "0042", "42", "", " 7 ", "1e3",
                                "2024-01-31", "2024-01-31 23:00:00", "Ün", "straße", "ß", "\u212A", "k",
                                "nan", "inf", "+5", "x\uFFFDy", "a b"};
  // The cells include numbers padded with spaces, in scientific form or with a sign, nan and inf,
  // a non-breaking space before a digit, and letters whose case mapping is not one to one. They
  // also include a lone \xFF, which is never valid UTF-8. QString::fromUtf8 turns it into U+FFFD,
  // so that cell reads as the same text as the one holding the encoded replacement character.
  std::vector<QByteArray> cells = {QByteArray(),  // NULL
                                   "", " ", "abc", "ABC", "xxaBcxx", "1.5", "1.50", "10", "3", "-1.0", "0042",
                                   "42", "42.0", " 7", "7 ", "1000", "1e3", "2024-01-31", "2024-01-31 23:00:00",
                                   "2024-02-01", "Ünïcödé", "STRASSE", "straße", "K", "k", "\xE2\x84\xAA",
                                   "nan", "inf", "+5", "5", "\xC2\xA0" "5", "x\xFF" "y", "x\xEF\xBF\xBDy",
                                   "a b", "a\tb"};
  const TFilterOp ops[] = {TFilterOp::Equals,  TFilterOp::NotEquals,      TFilterOp::Contains,
                           TFilterOp::NotContains, TFilterOp::BeginsWith, TFilterOp::Greater,
                           TFilterOp::GreaterOrEqual, TFilterOp::Less,    TFilterOp::LessOrEqual,
                           TFilterOp::IsEmpty, TFilterOp::IsNotEmpty};
  auto check = [&](const TFilterCondition& c, bool numericColumn) {
    const TPreparedCondition p(c, numericColumn);
    for (const QByteArray& cell : cells) {
      const QString text = QString::fromUtf8(cell);
      // A null QByteArray becomes a default (null) view to stand for NULL. An empty but non-null
      // array stays an empty view, so NULL and "" are both tried.
      const QByteArrayView view = cell.isNull() ? QByteArrayView() : QByteArrayView(cell);
      // Both entry points of the prepared condition, raw UTF-8 bytes and decoded text, must answer
      // as the plain condition does on the decoded text.
      EXPECT_EQ(p.matchesUtf8(view), c.matches(text))
          << c.text().toStdString() << " on \"" << cell.toStdString() << "\" (numeric column " << numericColumn << ")";
      EXPECT_EQ(p.matches(text), c.matches(text));
    }
  };
  for (TFilterOp op : ops)
    for (const QString& v : operands)
      for (bool numeric : {false, true}) check(cond("x", op, v), numeric);
  for (bool numeric : {false, true}) {
    // InList takes its operands from values, not value, so it is checked apart. The lists include
    // an empty string, the replacement character and an empty list.
    check(cond("x", TFilterOp::InList, {}, {"abc", "1.5", ""}), numeric);
    check(cond("x", TFilterOp::InList, {}, {"42", "x\uFFFDy"}), numeric);
    check(cond("x", TFilterOp::InList, {}, {}), numeric);
  }
}
