// Reading text files as lines: what is read can be written back byte for byte, or it is not
// read at all.
#include "app/TextFile.h"

#include <gtest/gtest.h>

// Each case must read with ok set and give exactly the listed lines. Empty input gives no lines. A
// final line end, whether "\r\n", "\n" or "\r", adds no empty last line, so "\r\n" alone gives one
// empty line. The byte order mark is kept as the first character of the first line.
TEST(TextFile, LinesWhateverTheLineEndsAndTheMarkKept) {
  struct Case { QByteArray bytes; QStringList lines; };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"\r\n", {""}},
      {"\xef\xbb\xbfselect 1\r\n", {QString(QChar(0xfeff)) + "select 1"}},  // the byte order mark stays
      {"Gr\xc3\xb6\xc3\x9f" "e \xf0\x9f\x98\x80", {QString::fromUtf8("Größe 😀")}},
  };
  for (const Case& c : cases) {
    // The bytes are handed over directly, so no file is touched; "f.sql" only appears inside the
    // problem texts.
    const TTextFileLines read = TextLinesOf(c.bytes, "f.sql");
    EXPECT_TRUE(read.ok) << c.bytes.toStdString();
    EXPECT_EQ(read.lines, c.lines) << c.bytes.toStdString();
  }
}

TEST(TextFile, AZeroByteOrBytesThatAreNotUtf8AreReportedWithTheirLine) {
  struct Case { QByteArray bytes; QString problem; };
  const Case cases[] = {
      {QByteArray("a\r\nb", 4) + QByteArray(1, '\0') + "c\r\n",
       "The file \"f.sql\" holds a zero byte on line 2. It is not opened, so that it is never saved back "
       "shorter than it is."},
      {"a\nb\nc\xe9\n", "The file \"f.sql\" is not UTF-8 text (line 3). It is not opened, so that its text is "
                        "not changed."},
      {"\xc3", "The file \"f.sql\" is not UTF-8 text (line 1). It is not opened, so that its text is not changed."},
  };
  for (const Case& c : cases) {
    const TTextFileLines read = TextLinesOf(c.bytes, "f.sql");
    // On any failure ok is false and lines stays empty, so no partial text is ever returned.
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.lines.isEmpty());
    EXPECT_EQ(read.problem, c.problem);
  }
  // A path that cannot be opened sets unreadable.
  EXPECT_TRUE(ReadTextFileLines("/no/such/file.sql").unreadable);
}
