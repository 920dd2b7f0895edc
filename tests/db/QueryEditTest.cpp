// Writing edits of a one-table result back: post, insert and delete, with and without a key.
#include "DbTestUtil.h"
#include "db/MyQuery.h"

#include <gtest/gtest.h>

namespace {

// The message PostRow and DeleteRow are expected to throw when the row shown no longer matches a
// row on the server, for keyed and keyless tables alike.
const char* const kVanished = "The row was changed or deleted by another user; nothing was written.";

// Copies every cell of one row as typed values in column order, the shape PostRow takes. Tests
// change one entry and post the vector back, so the untouched entries must equal what the query
// already holds, or extra columns would be written.
QVector<QVariant> rowValues(const TMyQuery& q, int row) {
  QVector<QVariant> v;
  for (int c = 0; c < q.FieldCount(); ++c) v << q.cellValue(row, c);
  return v;
}

// Gives a row as text with NULL cells spelled as "NULL", so expectations can tell a NULL cell from
// an empty string.
QStringList rowTexts(const TMyQuery& q, int row) {
  QStringList v;
  for (int c = 0; c < q.FieldCount(); ++c) v << (q.cellIsNull(row, c) ? "NULL" : q.cellText(row, c));
  return v;
}

}  // namespace

class QueryEdit : public ::testing::Test {
protected:
  // Rebuilds the database before each test, so every test sees keyed rows 'a', 'b' and 'c' with
  // ids 1 to 3. bare holds two identical rows, which only a keyless match must tell apart, and a
  // row of NULLs. keyed has a unique name and a default of 'fresh' for note, which the insert and
  // refusal cases rely on.
  void SetUp() override {
    const TestServer& s = TestServer::get();
    s.freshDatabase("tdb_db_edit");
    s.exec(QStringList{
               "create table keyed (id int not null auto_increment primary key, "
               "name varchar(40) not null, note varchar(40) default 'fresh', data blob, "
               "unique key u_name (name))",
               "insert into keyed (name, note, data) values ('a', NULL, NULL), ('b', 'x', x'00'), "
               "('c', '', NULL)",
               "create table bare (a int, b varchar(20), f float)",
               "insert into bare values (1, 'same', 0.1), (1, 'same', 0.1), (2, NULL, NULL)",
           },
           "tdb_db_edit");
    pointAtTestServer(conn, "tdb_db_edit");
  }
  // Reads one column back through TestServer rather than through the query under test, so
  // assertions check what the server stored and not the query's local rows.
  QStringList server(const QString& sql) const {
    return TestServer::get().column(sql, "tdb_db_edit");
  }
  TMyConnection conn;
};

// A plain select * from one table opens read-only yet reports canEdit. Posting throws until
// setReadOnly(false).
TEST_F(QueryEdit, ReadOnlyByDefaultAndOnlyForOneTable) {
  TMyQuery q(&conn);
  q.Open("select * from keyed order by id");
  EXPECT_TRUE(q.readOnly());
  EXPECT_TRUE(q.canEdit());
  EXPECT_THROW(q.PostRow(0, rowValues(q, 0)), EMyError);
  q.setReadOnly(false);
  EXPECT_FALSE(q.readOnly());

  // Each of these lacks a single source table: a computed column, a join, a self join (one table
  // under two aliases), an aggregate and a SHOW. setReadOnly(false) must throw for every one.
  for (const char* sql : {"select id, name, 1 + 1 from keyed",
                          "select k.id, b.a from keyed k join bare b",
                          "select k1.id, k2.name from keyed k1 join keyed k2 on k1.id = k2.id",
                          "select count(*) from keyed", "show tables"}) {
    TMyQuery other(&conn);
    other.Open(QString::fromLatin1(sql));
    EXPECT_FALSE(other.canEdit()) << sql;
    try {
      other.setReadOnly(false);
      ADD_FAILURE() << "editable: " << sql;
    } catch (const EMyError& e) {
      EXPECT_EQ(e.message(), "This result cannot be edited: its columns do not all come from one table.");
    }
  }
}

TEST_F(QueryEdit, KeyedRoundTripOfPostInsertDelete) {
  TMyQuery q(&conn);
  q.Open("select * from keyed order by id");
  q.setReadOnly(false);
  MonitorRecorder rec;

  // post: only the changed column is written, the row is found by its key
  QVector<QVariant> v = rowValues(q, 0);
  // Only note differs, so SET names only `note`, and WHERE uses only the primary key. The quote
  // and double quotes come out backslash-escaped in the statement.
  v[2] = QString("it's \"new\"");
  q.PostRow(0, v);
  EXPECT_TRUE(rec.texts(TMySQLMonitor::Kind::Statement)
                  .contains("UPDATE `tdb_db_edit`.`keyed` SET `note` = 'it\\'s \\\"new\\\"' WHERE `id` = '1' LIMIT 1"))
      << rec.all().join("\n").toStdString();
  EXPECT_EQ(q.cellText(0, 2), "it's \"new\"");
  EXPECT_EQ(server("select note from keyed where id = 1"), QStringList{"it's \"new\""});

  // an unchanged row sends nothing
  rec.events.clear();
  q.PostRow(0, rowValues(q, 0));
  EXPECT_TRUE(rec.events.isEmpty());

  // a value set to NULL, and a key change
  v = rowValues(q, 1);
  // Changes the key from 2 to 20 and sets note to NULL in one post. The blob x'00' reads back as a
  // single zero character.
  v[0] = 20;
  v[2] = QVariant();
  q.PostRow(1, v);
  EXPECT_EQ(rowTexts(q, 1), (QStringList{"20", "b", "NULL", QString(QChar(0))}));
  EXPECT_EQ(server("select concat(id, ':', ifnull(note, 'NULL')) from keyed where name = 'b'"),
            QStringList{"20:NULL"});
  // the next post finds the row by its new key
  v[1] = "bb";
  // Succeeds only if the query kept the new key 20 from the previous post; with the old id 2 the
  // WHERE would find no row.
  q.PostRow(1, v);
  EXPECT_EQ(server("select name from keyed where id = 20"), QStringList{"bb"});

  // insert: the auto-increment key is filled in and the server's default shows
  const int row = q.InsertRow({QVariant(), "d", QVariant(), QVariant(QByteArray("\x01\x02", 2))});
  // The new row is appended after the three rows already read, at index 3.
  EXPECT_EQ(row, 3);
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.cellText(row, 0), "21");
  EXPECT_EQ(q.cellText(row, 2), "fresh");
  EXPECT_EQ(q.cellBytes(row, 3), QByteArray("\x01\x02", 2));
  EXPECT_EQ(server("select concat(id, ':', name, ':', note, ':', hex(data)) from keyed where name = 'd'"),
            QStringList{"21:d:fresh:0102"});

  // delete
  q.DeleteRow(2);  // 'c'
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.cellText(2, 1), "d");
  EXPECT_EQ(server("select name from keyed order by id"), (QStringList{"a", "bb", "d"}));

  // the inserted row can itself be posted and deleted
  v = rowValues(q, 2);
  v[1] = "dd";
  q.PostRow(2, v);
  EXPECT_EQ(server("select name from keyed where id = 21"), QStringList{"dd"});
  q.DeleteRow(2);
  EXPECT_EQ(server("select name from keyed order by id"), (QStringList{"a", "bb"}));
}

TEST_F(QueryEdit, KeylessRoundTripMatchesAllValuesAndTouchesOneRow) {
  TMyQuery q(&conn);
  q.Open("select * from bare");
  q.setReadOnly(false);
  MonitorRecorder rec;

  // two identical rows: exactly one changes
  QVector<QVariant> v = rowValues(q, 0);
  // Rows 0 and 1 are the identical twins (1, 'same', 0.1). WHERE compares a and b with the
  // NULL-safe <=> and b again as bytes, and leaves f out. LIMIT 1 makes exactly one twin change.
  v[1] = "changed";
  q.PostRow(0, v);
  EXPECT_EQ(rec.texts(TMySQLMonitor::Kind::Statement).value(0).toStdString(),
            "UPDATE `tdb_db_edit`.`bare` SET `b` = 'changed' WHERE `a` <=> '1' AND `b` <=> 'same' AND "
            "CAST(CONVERT(`b` USING utf8mb4) AS BINARY) <=> CAST('same' AS BINARY) LIMIT 1");
  EXPECT_EQ(server("select b from bare where a = 1 order by b"), (QStringList{"changed", "same"}));

  // a row with NULLs is found NULL-safely
  v = rowValues(q, 2);
  v[1] = "was null";
  q.PostRow(2, v);
  EXPECT_EQ(server("select b from bare where a = 2"), QStringList{"was null"});

  // insert of a partial row
  const int row = q.InsertRow({3, QVariant(), QVariant()});
  EXPECT_EQ(rowTexts(q, row), (QStringList{"3", "NULL", "NULL"}));
  EXPECT_EQ(server("select count(*) from bare where a = 3 and b is null"), QStringList{"1"});

  // delete one of the former twins
  q.DeleteRow(1);
  EXPECT_EQ(server("select concat(a, ':', ifnull(b, 'NULL')) from bare order by a, b"),
            (QStringList{"1:changed", "2:was null", "3:NULL"}));
  EXPECT_EQ(q.RecordCount(), 3);
}

// Without a key every original value must find its row again: typed values read back from
// the grid cause no spurious changes, and each column type matches its own text.
TEST_F(QueryEdit, KeylessMatchWorksForEveryColumnType) {
  TestServer::get().exec(
      QStringList{"create table typed (i int, u bigint unsigned, d decimal(10,3), r double, "
                  "f float, dt date, ts datetime, tf datetime(3), tm time, y year, "
                  "b bit(12), e enum('x','y'), s set('p','q'), t text, vb varbinary(10), "
                  "j json, z varchar(5))",
                  "insert into typed values (-7, 18446744073709551615, 12.500, 0.1, 0.1, "
                  "'2024-02-29', '2024-03-31 02:30:00', '2024-01-01 00:00:00.125', '-01:02:03', "
                  "2024, b'101010101010', 'y', 'p,q', 'tëxt', x'00ff', '{\"a\": 1}', 'old')"},
      "tdb_db_edit");
  TMyQuery q(&conn);
  q.Open("select * from typed");
  q.setReadOnly(false);
  MonitorRecorder rec;
  QVector<QVariant> v = rowValues(q, 0);
  // z is column 16, the last of 17. Every other column's re-read value must match its stored
  // value, or the update finds no row and throws.
  v[16] = "new";
  q.PostRow(0, v);
  const QStringList statements = rec.texts(TMySQLMonitor::Kind::Statement);
  // Exactly one statement is recorded, so matching all those types needed no retry or extra reads.
  ASSERT_EQ(statements.size(), 1);
  EXPECT_TRUE(statements[0].startsWith("UPDATE `tdb_db_edit`.`typed` SET `z` = 'new' WHERE "))
      << statements[0].toStdString();
  EXPECT_EQ(server("select z from typed"), QStringList{"new"});
  // and once more, now matching the row by the values it was given
  v = rowValues(q, 0);
  v[16] = QVariant();
  // The WHERE now has to match z by the value 'new' that the previous post wrote.
  q.PostRow(0, v);
  EXPECT_EQ(server("select ifnull(z, 'NULL') from typed"), QStringList{"NULL"});
  q.DeleteRow(0);
  EXPECT_EQ(server("select count(*) from typed"), QStringList{"0"});
}

// Rows that the column's collation takes as equal ('a' and 'A', 'x' and 'x ') are told apart by
// their bytes; a key dropped by another user since the read never lets one edit hit two rows.
TEST_F(QueryEdit, EditsHitOnlyTheRowShown) {
  const TestServer& s = TestServer::get();
  s.exec(QStringList{"create table twins (a int, s varchar(10), l varchar(10) character set latin1) "
                     "collate utf8mb4_general_ci",
                     "insert into twins values (1, 'a', 'é'), (1, 'A', 'É'), (2, 'x', 'p'), (2, 'x ', 'p')",
                     "create table comp (a int, b varchar(5), c int, primary key (a, b))",
                     "insert into comp values (1, 'x', 0)"},
         "tdb_db_edit");
  TMyQuery q(&conn);
  // Ordering by binary s puts 'A' (0x41) before 'a' (0x61). utf8mb4_general_ci treats the two as
  // equal, so only the byte comparison makes the delete hit 'A' alone.
  q.Open("select * from twins order by a, binary s");
  q.setReadOnly(false);
  ASSERT_EQ(q.cellText(0, 1), "A");
  q.DeleteRow(0);
  EXPECT_EQ(server("select concat(a, ':', s, ':', l) from twins order by a, binary s"),
            (QStringList{"1:a:é", "2:x:p", "2:x :p"}));
  // After the delete, index 0 is 'a', 1 is 'x' and 2 is 'x '. The collation compares 'x' and 'x '
  // as equal, so the byte comparison picks the trailing-space row.
  QVector<QVariant> v = rowValues(q, 2);  // 'x '
  ASSERT_EQ(v[1].toString(), "x ");
  v[2] = "q";
  q.PostRow(2, v);
  EXPECT_EQ(server("select concat('[', s, ']', l) from twins where a = 2 order by binary s"),
            (QStringList{"[x]p", "[x ]q"}));

  TMyQuery k(&conn);
  k.Open("select * from comp");
  k.setReadOnly(false);
  v = rowValues(k, 0);
  v[2] = 7;
  k.PostRow(0, v);  // the key is learnt here
  // The primary key the query learnt is dropped and a second (1, 'x', 0) row added. The next post
  // still changes one row: the expected result holds both 0 and 8.
  s.exec(QStringList{"alter table comp drop primary key", "insert into comp values (1, 'x', 0)"}, "tdb_db_edit");
  v[2] = 8;
  k.PostRow(0, v);
  EXPECT_EQ(server("select c from comp order by c"), (QStringList{"0", "8"}));
}

TEST_F(QueryEdit, RefusedPostLeavesTheLocalRowUnchanged) {
  TMyQuery q(&conn);
  q.Open("select * from keyed order by id");
  q.setReadOnly(false);
  const QStringList before = rowTexts(q, 0);

  QVector<QVariant> v = rowValues(q, 0);
  // Renaming 'a' to 'b' breaks u_name. The server's error 1062 reaches the caller, and the local
  // row stays as it was.
  v[1] = "b";  // unique key violation
  try {
    q.PostRow(0, v);
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.code(), 1062);
    EXPECT_TRUE(e.message().startsWith("Duplicate entry 'b'")) << e.message().toStdString();
  }
  EXPECT_EQ(rowTexts(q, 0), before);

  // name is NOT NULL, so the server refuses this post as well.
  v[1] = QVariant();  // NOT NULL violation
  EXPECT_THROW(q.PostRow(0, v), EMyError);
  EXPECT_EQ(rowTexts(q, 0), before);

  // A second 'a' breaks u_name; no row is appended locally or on the server.
  EXPECT_THROW(q.InsertRow({QVariant(), "a", QVariant(), QVariant()}), EMyError);
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(server("select name from keyed order by id"), (QStringList{"a", "b", "c"}));
}

TEST_F(QueryEdit, RowChangedOrDeletedByAnotherUserIsAnError) {
  TMyQuery q(&conn);
  q.Open("select * from keyed order by id");
  q.setReadOnly(false);
  TMyQuery b(&conn);
  b.Open("select * from bare");
  b.setReadOnly(false);
  const TestServer& s = TestServer::get();
  // Both changes happen after both queries have read: keyed id 2 (q's row 1) disappears, and
  // bare's NULL b in the a = 2 row becomes 'other'.
  s.exec(QStringList{"delete from keyed where id = 2", "update bare set b = 'other' where a = 2"},
         "tdb_db_edit");

  const QStringList before = rowTexts(q, 1);
  QVector<QVariant> v = rowValues(q, 1);
  v[1] = "mine";
  // Post and delete of the vanished row both throw the same message; neither touches the local row
  // or the row count.
  for (auto action : {0, 1}) {
    try {
      if (action == 0) q.PostRow(1, v);
      else q.DeleteRow(1);
      ADD_FAILURE() << "no error for action " << action;
    } catch (const EMyError& e) {
      EXPECT_EQ(e.message(), kVanished);
    }
  }
  EXPECT_EQ(rowTexts(q, 1), before);
  EXPECT_EQ(q.RecordCount(), 3);

  // without a key, a row whose values changed on the server is not found either
  v = rowValues(b, 2);
  v[0] = 5;
  try {
    b.PostRow(2, v);
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.message(), kVanished);
  }
  EXPECT_EQ(server("select count(*) from bare where a = 5"), QStringList{"0"});
}

TEST_F(QueryEdit, PostOfAValueAnotherUserAlreadySetSucceeds) {
  // The server reports the row as found (not as unchanged), so this is no false alarm.
  TMyQuery q(&conn);
  q.Open("select * from keyed order by id");
  q.setReadOnly(false);
  TestServer::get().exec("update keyed set note = 'same' where id = 1", "tdb_db_edit");
  QVector<QVariant> v = rowValues(q, 0);
  v[2] = "same";
  // Locally note is still NULL, so the query does send an update, which matches a row whose value
  // is already 'same'.
  q.PostRow(0, v);
  EXPECT_EQ(q.cellText(0, 2), "same");
}

TEST_F(QueryEdit, BlobAndUtf8RoundTripsExactly) {
  QByteArray blob;
  // All 256 byte values plus quote, backslash, double quote, 0x1a, CR and LF, repeated 40 times:
  // (256 + 7) * 40 = 10520 bytes.
  for (int i = 0; i < 256; ++i) blob += static_cast<char>(i);
  blob += QByteArray("'\\\"\x1a\r\n", 7);
  blob = blob.repeated(40);
  // Non-ASCII text with a four-byte emoji, quotes, backslash, a semicolon and a comment marker.
  const QString text = "Ünïcødé €😀 ' \" \\ ; --";

  TMyQuery q(&conn);
  q.Open("select * from keyed order by id");
  q.setReadOnly(false);
  const int row = q.InsertRow({QVariant(), text, QVariant(), blob});
  EXPECT_EQ(q.cellBytes(row, 3), blob);
  EXPECT_EQ(q.cellText(row, 1), text);

  TMyQuery check(&conn);
  // A separate query reads the stored row, so the check does not depend on the inserting query's
  // local copy.
  check.Open("select name, data, length(data) from keyed where id = " + q.cellText(row, 0));
  EXPECT_EQ(check.cellText(0, 1 - 1), text);
  EXPECT_EQ(check.cellBytes(0, 1), blob);
  // length(data) is the server's byte count, 10520, so no byte was lost or added in transit.
  EXPECT_EQ(check.cellText(0, 2), QString::number(blob.size()));

  // and back through a post
  QVector<QVariant> v = rowValues(q, row);
  QByteArray other = blob;
  // The reversed blob has the same bytes in a different order, so the post must write it in full.
  std::reverse(other.begin(), other.end());
  v[3] = other;
  q.PostRow(row, v);
  check.Open("select data from keyed where id = " + q.cellText(row, 0));
  EXPECT_EQ(check.cellBytes(0, 0), other);
  EXPECT_EQ(q.cellBytes(row, 3), other);
}

TEST_F(QueryEdit, WrongArgumentsAreClearErrors) {
  TMyQuery q(&conn);
  q.Open("select * from keyed order by id");
  q.setReadOnly(false);
  // Wrong count: 2 values for 4 columns.
  EXPECT_THROW(q.PostRow(0, {1, 2}), EMyError);
  // Index 7 is past the 3 rows.
  EXPECT_THROW(q.PostRow(7, rowValues(q, 0)), EMyError);
  EXPECT_THROW(q.DeleteRow(-1), EMyError);
  TMyQuery closed(&conn);
  // A query that was never opened has no columns to insert into.
  EXPECT_THROW(closed.InsertRow({}), EMyError);
}
