// Reading script files statement by statement as bytes: the same cuts as the text splitter,
// whatever the chunk size, plus the things only files have.
#include "db/MyError.h"
#include "db/ScriptReader.h"
#include "db/ScriptSplitter.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Each statement with the 1-based line it starts on, paired by index.
struct Read {
  QList<QByteArray> statements;
  QList<qint64> lines;
};

// Feeds the bytes from a QBuffer in chunks of the given size. It checks that the reader's position
// reaches the end, so trailing comments or unterminated text are still consumed.
Read ReadAll(const QByteArray& bytes, qsizetype chunk) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  TScriptReader r(b, chunk);
  Read out;
  QByteArray st;
  qint64 line = 0;
  while (r.next(st, &line)) {
    out.statements << st;
    out.lines << line;
  }
  EXPECT_EQ(r.position(), bytes.size());
  return out;
}

}  // namespace

// Each script must split exactly as SplitScript splits the same text. Chunks of 1, 2, 3 or 7 bytes
// cut quotes, escapes, comments and delimiter commands mid-token, while 1 << 20 reads everything
// at once.
TEST(ScriptReader, CutsAsTheTextSplitterAtEveryChunkSize) {
  const char* scripts[] = {
      "select 1; select 2;",
      " ; ;;select 1;;\n;",
      "insert into t values ('a;b');select 'it''s;';",
      "select 'a\\';b'; select 2",
      "select \"x;y\", \"q\\\";\"; x",
      "select `a;b` from `t``;`; y",
      "-- head; comment\n# other; one\n/* block; */ select 1;",
      "select 1 /* a;b */ + 2; select 3 -- x;y\n;",
      "select 1--1; select 2 --\n; select 3 --",
      "/*!40101 SET NAMES utf8 */;\n/*!40000 ALTER TABLE `t` DISABLE KEYS */;\n/*M!100101 SET x=1 */;",
      "-- nothing\n/* here */\n# at all",
      "delimiter $$\ncreate procedure p() begin select 1; select 2; end$$\nDELIMITER ;\nselect 3;",
      "delimiter |\ncreate trigger tr before insert on t for each row set new.a = 1;\n|\ndelimiter ;\n",
      "delimiter //\nselect '//', 1//select 2//",
      "select 'delimiter $$'; select 1 delimiter;",
      "  delimiter ;;\nselect 1;;\n\tdelimiter ;\nselect 2;",
      "select 'abc; def",
      "delimiter $$\r\nselect 1$$\r\ndelimiter ;\r\nselect 2;\r\n",
      "select 'a\\",
      "select /* open comment",
  };
  for (const char* script : scripts) {
    const QStringList expected = SplitScript(QString::fromUtf8(script));
    for (qsizetype chunk : {1, 2, 3, 7, 1 << 20}) {
      QStringList got;
      for (const QByteArray& s : ReadAll(script, chunk).statements) got << QString::fromUtf8(s);
      EXPECT_EQ(got, expected) << script << " chunk " << chunk;
    }
  }
}

// The BOM is skipped, and the sandbox line is dropped while the versioned comment stays.
// Statements sharing a line report that line. Bytes that are not valid UTF-8 and embedded zeros
// pass through unchanged, hence the explicit sizes 39 and 38.
TEST(ScriptReader, FileThings) {
  const struct {
    const char* name;
    QByteArray bytes;
    QList<QByteArray> statements;
    QList<qint64> lines;
  } cases[] = {
      {"byte order mark", "\xEF\xBB\xBFselect 1;", {"select 1"}, {1}},
      {"sandbox line of newer dumps",
       "/*M!999999\\- enable the sandbox mode */ \n-- MariaDB dump\n/*!40101 SET NAMES utf8mb4 */;\n",
       {"/*!40101 SET NAMES utf8mb4 */"}, {3}},
      {"line numbers of statements", "select 1;\n\n-- x\nselect\n2;\nselect 3; select 4;", {"select 1", "select\n2", "select 3", "select 4"},
       {1, 4, 6, 6}},
      {"bytes passed on as they are", QByteArray("insert into t values ('\xFF\x00\xFE;', 'caf\xC3\xA9');", 39),
       {QByteArray("insert into t values ('\xFF\x00\xFE;', 'caf\xC3\xA9')", 38)}, {1}},
  };
  for (const auto& c : cases) {
    for (qsizetype chunk : {1, 5, 1 << 20}) {
      const Read r = ReadAll(c.bytes, chunk);
      EXPECT_EQ(r.statements, c.statements) << c.name << " chunk " << chunk;
      EXPECT_EQ(r.lines, c.lines) << c.name << " chunk " << chunk;
    }
  }
}

TEST(ScriptReader, DelimiterWithoutSeparatorIsAnError) {
  // "delimiter" followed by a line end gives no new separator.
  EXPECT_THROW(ReadAll("select 1;\ndelimiter\nselect 2;", 4), EMyError);
}

TEST(ScriptReader, ManyStatementsInSmallChunks) {
  QByteArray script;
  for (int i = 0; i < 20000; ++i) script += "insert into t values (" + QByteArray::number(i) + ");\n";
  const Read r = ReadAll(script, 64);
  ASSERT_EQ(r.statements.size(), 20000);
  EXPECT_EQ(r.statements.last(), "insert into t values (19999)");
  EXPECT_EQ(r.lines.last(), 20000);
}
