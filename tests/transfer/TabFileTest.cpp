// Cutting tab-separated text into records, and the encodings a file may come in.
#include "transfer/TabFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Turns records into nested std::string vectors so EXPECT_EQ can compare them with literal tables
// and print them on failure.
std::vector<std::vector<std::string>> Values(const QList<TTabRecord>& records) {
  std::vector<std::vector<std::string>> out;
  for (const TTabRecord& r : records) {
    std::vector<std::string> v;
    for (const QString& s : r.values) v.push_back(s.toStdString());
    out.push_back(v);
  }
  return out;
}

// Copies the bytes because QBuffer needs a non-const array, then pulls records through TTabFile,
// which reads chunk bytes at a time, until next() reports the end; a TTabFileError thrown while
// reading passes to the caller.
QList<TTabRecord> ReadBytes(const QByteArray& bytes, qsizetype chunk) {
  QByteArray copy = bytes;
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  TTabFile f(b, chunk);
  QList<TTabRecord> out;
  TTabRecord r;
  while (f.next(r)) out << r;
  return out;
}

}  // namespace

TEST(TabFile, Splitting) {
  using V = std::vector<std::vector<std::string>>;
  const struct {
    const char* name;
    QString text;
    V records;
  } cases[] = {
      {"tabs", "a\tb\tc", {{"a", "b", "c"}}},
      {"line ends of every kind", "a\tb\r\nc\td\n e\rf", {{"a", "b"}, {"c", "d"}, {"e"}, {"f"}}},
      {"blank line inside", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"blanks and control characters trimmed", "  a  \t\x01" "b\x02 ", {{"a", "b"}}},
      {"empty piece between tabs", "a\t\tb", {{"a", "", "b"}}},
      {"quotes removed, doubled quote made single", "\"x\"\"y\"\tz", {{"x\"y", "z"}}},
      {"quoted value keeps its blanks, blanks after the quote go", " \" s \" \tb", {{" s ", "b"}}},
      {"tabs and line breaks inside quotes", "\"multi\nline\"\t\"tab\there\"\n2\t3",
       {{"multi\nline", "tab\there"}, {"2", "3"}}},
      {"a lone quote inside is text", "\"a\"b\"\tc", {{"a\"b", "c"}}},
      {"never closed: a plain value", "\"open\tx\ny", {{"\"open", "x"}, {"y"}}},
      {"quote inside a plain value stays", "say \"hi\"\t1", {{"say \"hi\"", "1"}}},
      {"backslashes are text", "C:\\dir\\\t\\n", {{"C:\\dir\\", "\\n"}}},
      {"empty text", "", {}},
  };
  // Each case must come out the same from the whole-text splitter and from the streamed reader at
  // chunk sizes 4, 5 and 7, where records and multi-byte characters straddle chunk ends.
  for (const auto& c : cases) {
    EXPECT_EQ(Values(SplitTabText(c.text)), c.records) << c.name;
    for (qsizetype chunk : {4, 5, 7})  // records and characters cut by chunk ends
      EXPECT_EQ(Values(ReadBytes(c.text.toUtf8(), chunk)), c.records) << c.name << " chunk " << chunk;
  }
}

TEST(TabFile, LinesOfRecords) {
  const QList<TTabRecord> r = SplitTabText("a\n\"b\nc\r\nd\"\te\nf");
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(std::pair(r[0].firstLine, r[0].lastLine), std::pair(qint64(1), qint64(1)));
  EXPECT_EQ(std::pair(r[1].firstLine, r[1].lastLine), std::pair(qint64(2), qint64(4)));
  EXPECT_EQ(std::pair(r[2].firstLine, r[2].lastLine), std::pair(qint64(5), qint64(5)));
}

TEST(TabFile, Encodings) {
  const QString text = QString::fromUtf8("caf\xC3\xA9\t\xF0\x9F\x98\x80\n2\tx");
  const std::vector<std::vector<std::string>> expected{{"café", "😀"}, {"2", "x"}};
  QByteArray le("\xFF\xFE"), be("\xFE\xFF");
  // Each QChar is a UTF-16 code unit, so the four-byte character becomes a surrogate pair, written
  // low byte first for le and high byte first for be after their byte order marks.
  for (QChar c : text) {
    le += char(c.unicode() & 0xFF);
    le += char(c.unicode() >> 8);
    be += char(c.unicode() >> 8);
    be += char(c.unicode() & 0xFF);
  }
  // At 1 << 16 the whole input fits in one chunk; at 4 and 5 the byte order marks, code units and
  // surrogate pairs are cut across chunks.
  for (qsizetype chunk : {4, 5, 1 << 16}) {
    EXPECT_EQ(Values(ReadBytes(text.toUtf8(), chunk)), expected);
    EXPECT_EQ(Values(ReadBytes("\xEF\xBB\xBF" + text.toUtf8(), chunk)), expected);
    EXPECT_EQ(Values(ReadBytes(le, chunk)), expected);
    EXPECT_EQ(Values(ReadBytes(be, chunk)), expected);
  }
  // Windows-1252 text, a cut-off character at the end: refused, naming the line.
  for (const QByteArray& bad : {QByteArray("a\nb\ncaf\xE9\n"), QByteArray("a\nb\nc\xC3")}) {
    try {
      ReadBytes(bad, 4);
      ADD_FAILURE() << "no error";
    } catch (const TTabFileError& e) {
      EXPECT_EQ(e.line, 3);
      EXPECT_FALSE(e.reason.isEmpty());
    }
  }
}

TEST(TabFile, FirstRecord) {
  const struct {
    QByteArray bytes;
    std::optional<QStringList> first;
  } cases[] = {
      {"", std::nullopt},
      {"\xEF\xBB\xBF", std::nullopt},
      {"\n\r\n\n", std::nullopt},
      {"id\tname\nrest", QStringList{"id", "name"}},
      {"\nx", QStringList{""}},
  };
  // Input holding only line ends, or nothing after a byte order mark, gives no record; a blank
  // first line followed by text gives a record with one empty value.
  for (const auto& c : cases) {
    QByteArray bytes = c.bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    const std::optional<TTabRecord> r = FirstTabRecord(b);
    ASSERT_EQ(r.has_value(), c.first.has_value()) << c.bytes.toStdString();
    if (r) {
      EXPECT_EQ(r->values, *c.first);
    }
  }
}
