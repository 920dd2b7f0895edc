// Cutting scripts into statements, and running them on the server.
#include "DbTestUtil.h"
#include "db/MyQuery.h"
#include "db/MyScript.h"
#include "db/ScriptSplitter.h"

#include <gtest/gtest.h>

// Each case pairs a script with the statements SplitScript must return, in order, with separators
// and surrounding blanks removed; the case name goes into the failure message so the broken case
// can be found.
TEST(SplitScript, Cases) {
  // The cases cover quoting (single, double and backtick quotes, doubled and backslash-escaped
  // quotes), the three comment forms, conditional comments kept as statement text, DELIMITER lines
  // in either case and indented, a quote left open, and CRLF line ends.
  const struct { const char* name; QString text; QStringList statements; } cases[] = {
      {"plain", "select 1; select 2;", {"select 1", "select 2"}},
      {"last without separator", "select 1;\n select 2 \n", {"select 1", "select 2"}},
      {"empty statements dropped", " ; ;;select 1;;\n;", {"select 1"}},
      {"empty text", "  \n\t", {}},
      {"separator in single quotes", "insert into t values ('a;b');select 'it''s;';",
       {"insert into t values ('a;b')", "select 'it''s;'"}},
      {"escaped quote", "select 'a\\';b'; select 2", {"select 'a\\';b'", "select 2"}},
      {"separator in double quotes", "select \"x;y\", \"q\\\";\"; x",
       {"select \"x;y\", \"q\\\";\"", "x"}},
      {"separator in backticks", "select `a;b` from `t``;`; y", {"select `a;b` from `t``;`", "y"}},
      {"leading comments dropped", "-- head; comment\n# other; one\n/* block; */ select 1;",
       {"select 1"}},
      {"comment inside kept", "select 1 /* a;b */ + 2; select 3 -- x;y\n;",
       {"select 1 /* a;b */ + 2", "select 3 -- x;y"}},
      {"dash without blank is minus", "select 1--1; select 2", {"select 1--1", "select 2"}},
      {"conditional comment is text",
       "/*!40101 SET NAMES utf8 */;\n/*!40000 ALTER TABLE `t` DISABLE KEYS */;",
       {"/*!40101 SET NAMES utf8 */", "/*!40000 ALTER TABLE `t` DISABLE KEYS */"}},
      {"comment-only script", "-- nothing\n/* here */\n# at all", {}},
      {"delimiter lines",
       "delimiter $$\ncreate procedure p() begin select 1; select 2; end$$\nDELIMITER ;\nselect 3;",
       {"create procedure p() begin select 1; select 2; end", "select 3"}},
      {"delimiter with separator on its own line",
       "delimiter |\ncreate trigger tr before insert on t for each row set new.a = 1;\n|\ndelimiter ;\n",
       {"create trigger tr before insert on t for each row set new.a = 1;"}},
      {"multi-character delimiter inside strings", "delimiter //\nselect '//', 1//select 2//",
       {"select '//', 1", "select 2"}},
      {"delimiter word only at line start", "select 'delimiter $$'; select 1 delimiter;",
       {"select 'delimiter $$'", "select 1 delimiter"}},
      {"indented delimiter", "  delimiter ;;\nselect 1;;\n\tdelimiter ;\nselect 2;",
       {"select 1", "select 2"}},
      {"unterminated quote runs to the end", "select 'abc; def", {"select 'abc; def"}},
      {"CRLF line ends", "delimiter $$\r\nselect 1$$\r\ndelimiter ;\r\nselect 2;\r\n",
       {"select 1", "select 2"}},
  };
  // QStringList equality compares both order and content, so a statement split in two, merged with
  // the next or reordered fails here.
  for (const auto& c : cases) EXPECT_EQ(SplitScript(c.text), c.statements) << c.name;
}

TEST(SplitScript, DelimiterWithoutSeparatorIsAnError) {
  // A DELIMITER line with no separator after it throws EMyError, even though the statements around
  // it are valid.
  EXPECT_THROW(SplitScript("select 1;\ndelimiter\nselect 2;"), EMyError);
}

TEST(ScriptSplitter, PositionGrowsToTheEnd) {
  const QString text = "select 1;\nselect 2;\n-- end\n";
  TScriptSplitter s(text);
  QString st;
  ASSERT_TRUE(s.next(st));
  // position() is the offset just past the consumed separator: "select 1;" has 9 characters, so it
  // reads 9 after the first statement.
  EXPECT_EQ(s.position(), 9);
  ASSERT_TRUE(s.next(st));
  // The second statement starts after the newline at offset 9, and "\nselect 2;" adds 10 more,
  // giving 19.
  EXPECT_EQ(s.position(), 19);
  // What is left is a newline, a comment and a newline, which yields no statement, so next returns
  // false and the position still moves to text.size().
  EXPECT_FALSE(s.next(st));
  EXPECT_EQ(s.position(), text.size());
}

class ScriptOnServer : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before every test, so each test gets freshDatabase on tdb_db_script before conn
    // is pointed at it.
    TestServer::get().freshDatabase("tdb_db_script");
    pointAtTestServer(conn, "tdb_db_script");
  }
  TMyConnection conn;
};

TEST_F(ScriptOnServer, RunsDelimiterBlocksAndSeparatorsInStrings) {
  TMyScript script;
  script.setConnection(&conn);
  // The script mixes what the splitter must handle on the server: separators inside strings, a
  // string that reads like a DELIMITER line, a procedure body with its own semicolons and comment,
  // and a trigger under the "|" delimiter whose body also holds "|" in a string.
  script.setSQL(
      "-- a dump-like script\n"
      "create table t (id int primary key, s varchar(50));\n"
      "insert into t values (1, 'semi;colon'), (2, 'delimiter $$');\n"
      "insert into t values (3, 'it''s \\'quoted\\'; really');\n"
      "delimiter $$\n"
      "create procedure p_count(out n int)\n"
      "begin\n"
      "  -- a comment; inside the body\n"
      "  select count(*) into n from t;\n"
      "end$$\n"
      "delimiter |\n"
      "create trigger tr_up before update on t for each row\n"
      "set new.s = concat(new.s, '|')\n"
      "|\n"
      "delimiter ;\n"
      "update t set s = 'x;' where id = 1;\n");
  QList<int> numbers;
  qint64 lastPosition = 0, total = 0;
  // The slot records each statement number and checks that the reported position never goes
  // backwards; total keeps the last reported total.
  QObject::connect(&script, &TMyScript::statementExecuted, [&](int n, qint64 pos, qint64 tot) {
    numbers << n;
    EXPECT_GE(pos, lastPosition);
    lastPosition = pos;
    total = tot;
  });
  script.Execute();
  // The six statements are create table, two inserts, create procedure, create trigger and update;
  // the DELIMITER lines and the leading comment are not counted.
  EXPECT_EQ(script.executedCount(), 6);
  EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6}));
  // The reported total equals the length of the script text, the same unit as the position.
  EXPECT_EQ(total, script.SQL().size());

  const TestServer& s = TestServer::get();
  // Row 1 shows that 'x;' arrived whole and that the trigger appended "|" on update; row 3 shows
  // that the server read the doubled and backslash-escaped quotes.
  EXPECT_EQ(s.column("select s from t order by id", "tdb_db_script"),
            (QStringList{"x;|", "delimiter $$", "it's 'quoted'; really"}));
  conn.ExecSQL("call p_count(@n)");
  TMyQuery q(&conn);
  q.Open("select @n");
  // The procedure counts three rows, so its body with inner semicolons reached the server as one
  // statement.
  EXPECT_EQ(q.cellText(0, 0), "3");
  // The body keeps its comment.
  EXPECT_TRUE(s.value("select routine_definition from information_schema.routines "
                      "where routine_schema = 'tdb_db_script' and routine_name = 'p_count'")
                  .contains("-- a comment; inside the body"));
}

TEST_F(ScriptOnServer, StopsAtTheFirstErrorWithTheServersMessage) {
  TMyScript script;
  script.setConnection(&conn);
  script.setSQL("create table a (x int);\ninsert into a values (1);\n"
                "insert into missing_table values (2);\ncreate table b (x int);\n");
  try {
    script.Execute();
    FAIL() << "no error";
  } catch (const EMyError& e) {
    // The server's own message and code 1146 come through unchanged, and the statement is given
    // without its trailing separator.
    EXPECT_EQ(e.message(), "Table 'tdb_db_script.missing_table' doesn't exist");
    EXPECT_EQ(e.code(), 1146);
    EXPECT_EQ(e.statement(), "insert into missing_table values (2)");
  }
  // failedStatement counts from 1: the third statement failed after two succeeded, and table b is
  // absent, so Execute went no further than the error.
  EXPECT_EQ(script.failedStatement(), 3);
  EXPECT_EQ(script.executedCount(), 2);
  EXPECT_EQ(TestServer::get().column("show tables", "tdb_db_script"), QStringList{"a"});
}

TEST_F(ScriptOnServer, WithoutConnectionIsAnError) {
  TMyScript script;
  script.setSQL("select 1");
  // Execute with no connection set throws EMyError.
  EXPECT_THROW(script.Execute(), EMyError);
}
