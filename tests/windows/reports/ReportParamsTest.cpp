// The parameter file and the rules by which parameter values go into a report's SQL.
#include "windows/reports/ReportParams.h"
#include "windows/reports/ReportParamsModel.h"
#include "windows/reports/ReportSql.h"

#include "app/AtomicFile.h"
#include "app/Format.h"
#include "support/ScriptedPrompter.h"
#include "support/TempSettings.h"
#include "tree/Nodes.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The in-memory table's stream, put together byte by byte.
struct Bytes {
  // The stream built so far; every helper appends to it and returns *this, so one expression can
  // chain a whole header, field list and rows.
  QByteArray b;
  Bytes& raw(const QByteArray& x) { b += x; return *this; }
  Bytes& u8(quint8 v) { b += char(v); return *this; }
  // Multi-byte integers go in little-endian, the byte order the round-trip test compares against
  // byte for byte.
  Bytes& u16(quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); return *this; }
  Bytes& u32(quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); return *this; }
  // The double's bit pattern is copied into a 64-bit integer so it can be byte-ordered like the
  // integers; the version 1.91 becomes the eight bytes that follow "Ver".
  Bytes& f64(double v) { quint64 x; std::memcpy(&x, &v, 8); char c[8]; qToLittleEndian(x, c); b.append(c, 8); return *this; }
  Bytes& field(const QByteArray& name, quint16 type, quint32 size) {
    // A field descriptor is its size (4 bytes), its type code (2), the name's length counting the
    // closing zero (2), the name and that zero; "Name" stores length 5 and takes 4+2+2+5 = 13
    // bytes.
    return u32(size).u16(type).u16(quint16(name.size() + 1)).raw(name).u8(0);
  }
  // A text cell is a flag byte of 1, a 32-bit length and the raw bytes with no terminator; "cust"
  // takes 1+4+4 = 9 bytes.
  Bytes& text(const QByteArray& t) { return u8(1).u32(quint32(t.size())).raw(t); }
  // An integer cell is the flag byte 1 and the value as 32 bits; the cast keeps a negative value's
  // two's-complement bits.
  Bytes& integer(qint32 v) { return u8(1).u32(quint32(v)); }
};

// The file the program writes for the parameters cust (Text, default 10, "Customer") and
// "since" (Date, no default, "Größe" in Windows-1252).
QByteArray TwoParameterFile() {
  Bytes s;
  // The field count 6 must match the six descriptors written next; the damaged-file test names
  // this count when the list is cut short.
  s.raw("Ver").f64(1.91).u32(6);
  // RecId and Order are declared with type 3 and size 4, the four text fields with type 1.
  s.field("RecId", 3, 4).field("Order", 3, 4).field("Name", 1, 32).field("Type", 1, 16).field("DefaultValue", 1, 16)
      .field("InputText", 1, 32);
  // Rows follow the field list directly, one cell per field in the declared order and with no row
  // count before them.
  s.integer(1).integer(1).text("cust").text("Text").text("10").text("Customer");
  // The missing default is still written, as a zero-length text cell, and the input text is
  // single-byte text that the parser has to turn into the right characters.
  s.integer(2).integer(2).text("since").text("Date").text("").text("Gr\xF6\xDF" "e");
  return s.b;
}

// Runs AskParams with "<P>" and "<\\P>" as begin and end tags; a null result, meaning the user
// cancelled, becomes the marker "<cancelled>" so tests can compare plain strings.
QString Ask(const QString& sql, const TMemTable& params, bool noBackslash = false, const QString& after = {},
            QString* afterOut = nullptr) {
  // The run-after SQL is passed in as well and is filled with the same answers.
  const auto r = ReportSql::AskParams(sql, after, &params, "<P>", "<\\P>", noBackslash);
  if (!r) return "<cancelled>";
  if (afterOut) *afterOut = r->after;
  return r->sql;
}

// Builds a parameter table from name, type, default and input text; QStringList::value turns any
// missing entry into an empty string, so {"x"} is enough.
TMemTable Params(const QList<QStringList>& rows) {
  TMemTable t = ReportParams::NewTable();
  for (const QStringList& p : rows) ReportParams::AddRow(t, p.value(0), p.value(1), p.value(2), p.value(3));
  return t;
}

// Parsing and writing back must give the identical bytes, so any change to the writer's field
// order, type codes or text encoding fails here.
TEST(ReportParamFile, ReadsTheStreamByteByByteAndWritesTheSameBytes) {
  TMemTable t;
  QString error;
  ASSERT_TRUE(ReportParams::Parse(TwoParameterFile(), t, &error)) << error.toStdString();
  ASSERT_EQ(t.rowCount(), 2);
  EXPECT_EQ(t.text(0, "Name"), "cust");
  EXPECT_EQ(t.text(0, "DefaultValue"), "10");
  EXPECT_EQ(t.text(1, "Type"), "Date");
  // The single-byte bytes from the file must come out as the same characters this literal spells
  // in UTF-8.
  EXPECT_EQ(t.text(1, "InputText"), QString::fromUtf8("Größe"));
  EXPECT_EQ(t.integer(1, "Order"), 2);

  TempSettings temp;
  const QString path = temp.path("r.param");
  ASSERT_TRUE(ReportParams::WriteFile(path, t, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The comparison is byte for byte against the stream the parser was given.
  EXPECT_EQ(f.readAll(), TwoParameterFile());
}

TEST(ReportParamFile, FieldsAreTakenByNameAndRowsWrittenInOrder) {
  // Another field order, no RecId, no Order: rows keep their stored order.
  Bytes s;
  // Only two fields, and InputText comes first, so a parser that went by position would swap the
  // name and the prompt.
  s.raw("Ver").f64(1.91).u32(2).field("InputText", 1, 32).field("Name", 1, 32);
  s.text("Who?").text("cust");
  TMemTable t;
  ASSERT_TRUE(ReportParams::Parse(s.b, t, nullptr));
  EXPECT_EQ(t.text(0, "Name"), "cust");
  EXPECT_EQ(t.text(0, "InputText"), "Who?");
  // A field the file lacks reads as empty text, and a missing Order is taken from the row's
  // position, 1 for the first row.
  EXPECT_EQ(t.text(0, "Type"), "");
  EXPECT_EQ(t.integer(0, "Order"), 1);

  // Saved rows follow Order, so parameters are asked in the order the window shows.
  TMemTable p = Params({{"a"}, {"b"}});
  // The Order values are set against the rows' storage order, so the written file shows which of
  // the two the writer follows.
  p.setValue(0, "Order", 2);
  p.setValue(1, "Order", 1);
  TempSettings temp;
  ASSERT_TRUE(ReportParams::WriteFile(temp.path("p.param"), p, nullptr));
  TMemTable back;
  ASSERT_TRUE(ReportParams::ReadFile(temp.path("p.param"), back, nullptr));
  // "b" comes back first because it has Order 1, though it was stored second.
  EXPECT_EQ(back.text(0, "Name"), "b");
  EXPECT_EQ(back.text(1, "Name"), "a");
}

TEST(ReportParamFile, DamagedFilesAreRefusedNamingFileAndReason) {
  // left(40) cuts inside the second descriptor: the header is 3+8+4 = 15 bytes, RecId's descriptor
  // 4+2+2+6 = 14 (up to 29), and Order needs 14 more (up to 43); dropping the last 3 bytes cuts
  // into row 2's final text cell.
  const QByteArray good = TwoParameterFile();
  Bytes noName;
  noName.raw("Ver").f64(1.91).u32(1).field("Title", 1, 32).text("x");
  const struct {
    const char* what;
    QByteArray bytes;
    const char* reason;
  } cases[] = {
      {"empty", QByteArray(), "does not start with"},
      {"foreign", QByteArray("PK\x03\x04 zip"), "does not start with"},
      {"newer version", Bytes().raw("Ver").f64(2.5).u32(0).b, "version 2.5"},
      {"truncated in a row", good.left(good.size() - 3), "ends inside row 2"},
      {"truncated in the field list", good.left(40), "field count 6"},
      {"no Name field", noName.b, "Name"},
  };
  TempSettings temp;
  // Every case must fail, name the file and its reason, and leave node.Params unset, so a damaged
  // file never leaves a half-read table.
  for (const auto& c : cases) {
    TReportNode node;
    node.ParamFile = temp.path("bad.param");
    QFile f(node.ParamFile);
    // Truncate makes each case's bytes the whole file, so a shorter case is not followed by bytes
    // left over from a longer one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    QString error;
    EXPECT_FALSE(LoadParams(node, &error)) << c.what;
    EXPECT_TRUE(error.contains(node.ParamFile)) << c.what << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << c.what << ": " << error.toStdString();
    EXPECT_FALSE(node.Params.has_value()) << c.what;
  }
}

TEST(ReportParamFile, MissingFileKeepsEarlierRowsAndForeignCharactersAreRefusedBeforeWriting) {
  TempSettings temp;
  TReportNode node;
  node.ParamFile = temp.path("r.param");
  node.Params = Params({{"x"}});
  // Nothing exists at the path yet, so success here shows that a missing file is not an error and
  // the rows already held are kept.
  EXPECT_TRUE(LoadParams(node, nullptr));
  ASSERT_TRUE(node.Params);
  EXPECT_EQ(node.Params->text(0, "Name"), "x");

  QFile old(node.ParamFile);
  // Known content is put in place first, so the check below can tell whether the refused write
  // touched the file.
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  QString error;
  // θ has no form in the file's Windows-1252 text, so the whole write is refused, naming the
  // parameter and the character.
  EXPECT_FALSE(ReportParams::WriteFile(node.ParamFile, Params({{"ok"}, {"angle", "Text", "", "Winkel θ"}}), &error));
  EXPECT_TRUE(error.contains("\"angle\"")) << error.toStdString();
  EXPECT_TRUE(error.contains(QString::fromUtf8("θ"))) << error.toStdString();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  // The old content is still there, so the refusal happened before anything was written.
  EXPECT_EQ(old.readAll(), "old");
}

TEST(ReportParamValues, QuotedPlacesAreEscapedForTheirQuoteAndMode) {
  // The prompter answers in place of dialogs: each input() queues one answer, and it records
  // requests and messages for the checks.
  ScriptedPrompter prompts;
  const TMemTable p = Params({{"v"}});
  const struct {
    const char* sql;
    QString value;
    bool noBackslash;
    QString expected;
  } cases[] = {
      {"select '<P>v<\\P>'", "O'Brien", false, "select 'O''Brien'"},
      {"select '<P>v<\\P>'", "a\\b'", false, "select 'a\\\\b'''"},
      {"select '<P>v<\\P>'", "a\\b'", true, "select 'a\\b'''"},
      {"select \"<P>v<\\P>\"", "say \"hi\" O'Brien", false, "select \"say \"\"hi\"\" O'Brien\""},
      {"select \"<P>v<\\P>\"", "x\\\"", true, "select \"x\\\"\"\""},
      {"select * from `<P>v<\\P>`", "a`b", false, "select * from `a``b`"},
      {"select 1 -- <P>v<\\P>", "one; two", false, "select 1 -- one; two"},
      {"select '<P>v<\\P>'; select 2", "a;b", false, "select 'a;b'; select 2"},
  };
  for (const auto& c : cases) {
    prompts.input(c.value);
    // Each case uses exactly one queued answer.
    EXPECT_EQ(Ask(c.sql, p, c.noBackslash), c.expected) << c.sql;
  }
  // No message means none of these values was refused.
  EXPECT_TRUE(prompts.messages().isEmpty());
  // Statements splits only at semicolons outside quotes, so the ';' put into 'a;b' stays in the
  // first statement.
  EXPECT_EQ(ReportSql::Statements("select 'a;b'; select 2"), QStringList({"select 'a;b'", "select 2"}));
}

TEST(ReportParamValues, OutsideQuotesOnlyNumbersNamesListsAndDates) {
  // Outside quotes, numbers, names, dotted names, comma lists, dates, empty text and surrounding
  // spaces pass; spaces between words, operators, quotes, comment markers and parentheses do not.
  for (const char* ok : {"42", "-1.5e3", "cust_id", "shop.orders", "1, 2,3", "a,b", "2026-01-31", "2026-01-31 10:20:30",
                         "", " 7 "})
    EXPECT_TRUE(ReportSql::ValueFor(ReportSql::TPlace::Plain, QString::fromLatin1(ok), false)) << ok;
  for (const char* bad : {"1 or 1=1", "1; drop table t", "x'", "a -- b", "1)", "/*", "#", "a b", "--1"})
    EXPECT_FALSE(ReportSql::ValueFor(ReportSql::TPlace::Plain, QString::fromLatin1(bad), false)) << bad;
  EXPECT_FALSE(ReportSql::ValueFor(ReportSql::TPlace::Comment, "a */ drop", false));
  EXPECT_FALSE(ReportSql::ValueFor(ReportSql::TPlace::Comment, "a\ndrop", false));

  // A refused value is explained, naming the parameter, and asked again with it proposed.
  ScriptedPrompter prompts;
  prompts.input("1 or 1=1");
  prompts.input("5");
  // The first answer is refused, a message names the parameter, and the dialog opens again with
  // the refused text proposed, which the second answer replaces.
  EXPECT_EQ(Ask("select * from t where id = <P>id<\\P>", Params({{"id", "Text", "", "Which id?"}})),
            "select * from t where id = 5");
  ASSERT_EQ(prompts.messages().size(), 1);
  EXPECT_TRUE(prompts.messages()[0].contains("\"id\""));
  ASSERT_EQ(prompts.inputRequests.size(), 2u);
  EXPECT_EQ(prompts.inputRequests[1].caption, "Which id?");
  EXPECT_EQ(prompts.inputRequests[1].value, "1 or 1=1");

  // A Number must be a number, also in quotes.
  prompts.clear();
  prompts.input("ten");
  prompts.input("10");
  // The type is checked even inside quotes: "ten" is refused once before "10" is taken.
  EXPECT_EQ(Ask("select '<P>n<\\P>'", Params({{"n", "Number"}})), "select '10'");
  EXPECT_EQ(prompts.messages().size(), 1);
}

TEST(ReportParamValues, TagsNamesDefaultsAndTypes) {
  ScriptedPrompter prompts;
  // The default is proposed in a dialog captioned with the input text.
  prompts.inputs.push_back({true, "10", false});
  EXPECT_EQ(Ask("select * from orders where cust = '<P>cust<\\P>'", Params({{"cust", "Text", "10", "Customer"}})),
            "select * from orders where cust = '10'");
  EXPECT_EQ(prompts.inputRequests.back().caption, "Customer");
  // The recorded request shows the caption taken from the input text and the default "10"
  // proposed.
  EXPECT_EQ(prompts.inputRequests.back().value, "10");

  // Without its tag a name replaces every occurrence of its letters, also inside words.
  prompts.input("7");
  // With no tag, the letters "id" are replaced wherever they stand, so "valid" becomes "val7" and
  // the column id becomes 7.
  EXPECT_EQ(Ask("select valid from t where id = 1", Params({{"id"}})), "select val7 from t where 7 = 1");

  // An empty name replaces only its tag; without the tag it is not asked.
  prompts.clear();
  prompts.input("3");
  EXPECT_EQ(Ask("select <P><\\P> + 1", Params({{""}})), "select 3 + 1");
  // Only one dialog is counted over both calls, so the second call, with no tag, asked nothing.
  EXPECT_EQ(Ask("select 1", Params({{""}})), "select 1");
  EXPECT_EQ(prompts.inputRequests.size(), 1u);

  // An unknown type is asked as text; a value is never searched for another tag.
  prompts.clear();
  prompts.input("<P>b<\\P>");
  prompts.input("2");
  // The first answer, which looks like b's tag, stays text in a's quotes with its backslash
  // doubled; b is then asked once and fills only its real tag.
  EXPECT_EQ(Ask("select '<P>a<\\P>', <P>b<\\P>", Params({{"a", "Colour"}, {"b"}})), "select '<P>b<\\\\P>', 2");

  // A Date with no default proposes today; the value is YYYY-MM-DD.
  prompts.clear();
  prompts.dates.push_back({true, QDate(2026, 3, 4)});
  EXPECT_EQ(Ask("select '<P>d<\\P>'", Params({{"d", "Date", "", "Since"}})), "select '2026-03-04'");
  ASSERT_EQ(prompts.dateRequests.size(), 1u);
  // With no default, the date dialog proposes today.
  EXPECT_EQ(prompts.dateRequests[0].value, QDate::currentDate());
  EXPECT_EQ(prompts.dateRequests[0].caption, "Since");

  // The run-after SQL gets the same values.
  prompts.clear();
  prompts.input("O'Brien");
  QString after;
  EXPECT_EQ(Ask("select '<P>c<\\P>'", Params({{"c"}}), false, "insert into log values ('<P>c<\\P>')", &after),
            "select 'O''Brien'");
  // The run-after SQL gets the same escaped value as the query, without a second question.
  EXPECT_EQ(after, "insert into log values ('O''Brien')");

  // Cancelling the second of three dialogs ends everything.
  prompts.clear();
  prompts.input("1");
  prompts.cancelInput();
  // The first answer is used, the second dialog is cancelled, and the whole call returns the
  // cancel marker.
  EXPECT_EQ(Ask("select <P>a<\\P>, <P>b<\\P>, <P>c<\\P>", Params({{"a"}, {"b"}, {"c"}})), "<cancelled>");
  // Two requests show that the third parameter was never asked.
  EXPECT_EQ(prompts.inputRequests.size(), 2u);
}

TEST(ReportStatements, CommentLinesGoOnlyOutsideQuotedTexts) {
  // Lines starting with # or // are dropped, CRLF breaks are handled, and statements are split at
  // semicolons and trimmed.
  EXPECT_EQ(ReportSql::Statements("# note\r\nset @a = 1;\r\n// old\r\nselect @a; select 2"),
            QStringList({"set @a = 1", "select @a", "select 2"}));
  // The quoted text spans lines, so "#b" and "//c" inside it stay; "#x" and "//y" become empty
  // lines, which keeps the line count, and a -- comment is left as it is.
  EXPECT_EQ(ReportSql::DropCommentLines("select 'a\n#b\n//c'\n#x\n//y\nfrom t -- z"), "select 'a\n#b\n//c'\n\n\nfrom t -- z");
  // Leading blanks and letter case do not stop a query word from being found.
  EXPECT_TRUE(ReportSql::IsQueryStatement("  \tDescribe t"));
  // Only the first keyword counts, so an insert with a select inside is not a query.
  EXPECT_FALSE(ReportSql::IsQueryStatement("insert into t select 1"));
}

}  // namespace

namespace {

// Lists each row as "name:Order" in RowsByOrder's sequence, so one comparison checks both the
// names and their orders.
QStringList Names(const TMemTable& t) {
  QStringList out;
  for (int r : ReportParams::RowsByOrder(t)) out << t.text(r, "Name") + ":" + QString::number(t.integer(r, "Order"));
  return out;
}

TEST(ReportParamList, TagScanOnlyAddsRows) {
  TMemTable t = ReportParams::NewTable();
  const QString sql = "select * from t where a = <P>x<\\P> and b = <P>y<\\P>";
  // Each new name becomes a row with the next Order and the type Text, in the order the names
  // first appear.
  EXPECT_EQ(ReportParams::ScanTags(t, sql, "<P>", "<\\P>"), 2);
  EXPECT_EQ(Names(t), QStringList({"x:1", "y:2"}));
  EXPECT_EQ(t.text(1, "Type"), "Text");
  // A second scan of the same SQL adds nothing, since both names are already rows.
  EXPECT_EQ(ReportParams::ScanTags(t, sql, "<P>", "<\\P>"), 0);

  TMemTable u = ReportParams::NewTable();
  EXPECT_EQ(ReportParams::ScanTags(u, "where c = '[[cust]]' and [[Cust]]", "[[", "]]"), 2);  // case counts
  EXPECT_EQ(Names(u), QStringList({"cust:1", "Cust:2"}));
  // An end tag before the next begin tag gives an empty name, once; empty tags find nothing.
  TMemTable v = ReportParams::NewTable();
  // The first "]]" comes before any "[[", which gives an empty name; the stray "]]" after x adds
  // no second empty row, so the count is 3.
  EXPECT_EQ(ReportParams::ScanTags(v, "a ]] b [[x]] ]] [[y]]", "[[", "]]"), 3);
  EXPECT_EQ(Names(v), QStringList({":1", "x:2", "y:3"}));
  // An empty begin tag makes the scan find nothing rather than match everywhere.
  EXPECT_EQ(ReportParams::ScanTags(v, "<P>z<\\P>", "", "<\\P>"), 0);
}

TEST(ReportParamList, UpAndDownSwapOrdersAndStopAtTheEnds) {
  TMemTable t = ReportParams::NewTable();
  for (const char* n : {"a", "b", "c"}) ReportParams::AddRow(t, n);
  // After the removal the orders are 1 and 3, with a gap.
  t.removeRow(1);  // b (Order 2) goes; c keeps 3
  EXPECT_TRUE(ReportParams::MoveRow(t, 1, -1));
  EXPECT_EQ(Names(t), QStringList({"a:1", "c:2"}));
  EXPECT_FALSE(ReportParams::MoveRow(t, 0, -1));  // first row
  EXPECT_FALSE(ReportParams::MoveRow(t, 1, +1));  // last row
  // Moving the first row down exchanges it with the next, which gives c:1 and a:2.
  EXPECT_TRUE(ReportParams::MoveRow(t, 0, +1));
  EXPECT_EQ(Names(t), QStringList({"c:1", "a:2"}));
  TMemTable empty = ReportParams::NewTable();
  // With no rows there is nothing to move, and the call reports false.
  EXPECT_FALSE(ReportParams::MoveRow(empty, 0, -1));
}

}  // namespace
