// Reading results: iteration, NULLs, columns, types, lengths, binary and non-ASCII data.
#include "DbTestUtil.h"
#include "db/MyQuery.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include <mysql.h>

class QueryTest : public ::testing::Test {
protected:
  // Built once for the whole suite, since these tests only read. Row 1 holds ordinary values. Row
  // 2 has an empty name and NULL in every other column. Row 3 holds edge values: a four-byte
  // emoji, 1e300, zero dates, an empty blob and 0.
  static void SetUpTestSuite() {
    const TestServer& s = TestServer::get();
    s.freshDatabase("tdb_db_query");
    s.exec(QStringList{
               "create table t (id int not null auto_increment primary key, name varchar(40), "
               "note text, price decimal(8,2), ratio double, born date, seen datetime, "
               "dur time, flag bit(10), data blob, big bigint unsigned)",
               "insert into t values (1, 'alpha', '', 1.50, 0.1, '2024-02-29', "
               "'2024-01-02 03:04:05', '-100:00:01', b'1000000001', x'00FF0061', 18446744073709551615)",
               "insert into t values (2, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
               "insert into t values (3, 'Ünïcødé €😀', 'x', -3, 1e300, '0000-00-00', "
               "'0000-00-00 00:00:00', '00:00:00', b'0', '', 0)",
           },
           "tdb_db_query");
  }
  void SetUp() override { pointAtTestServer(conn, "tdb_db_query"); }
  TMyConnection conn;
};

// RecNo counts from 1. Stepping past the last row sets Eof while RecNo stays 3 and fields read as
// empty. FieldByName ignores case.
TEST_F(QueryTest, IteratesWithRecNoAndEof) {
  TMyQuery q(&conn);
  q.Open("select id from t order by id");
  EXPECT_TRUE(q.active());
  EXPECT_EQ(q.RecordCount(), 3);
  QStringList ids;
  QList<int> recNos;
  for (q.First(); !q.Eof(); q.Next()) {
    ids << q.Fields(0).AsString();
    recNos << q.RecNo();
  }
  EXPECT_EQ(ids, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(recNos, (QList<int>{1, 2, 3}));
  EXPECT_EQ(q.RecNo(), 3);          // stays on the last row at the end
  EXPECT_EQ(q.Fields(0).AsString(), "");  // no current row
  q.Next();
  EXPECT_TRUE(q.Eof());
  q.First();
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);

  // Reopening with no rows gives Eof at once and RecNo 0; Close clears the columns.
  q.Open("select id from t where id > 100");
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecNo(), 0);
  q.Close();
  EXPECT_FALSE(q.active());
  EXPECT_EQ(q.FieldCount(), 0);
}

// AsString gives "" for both, but IsNull, an invalid QVariant and a null QByteArray mark NULL,
// where '' gives a valid empty value.
TEST_F(QueryTest, NullReadsAsEmptyTextButStaysNullAsValue) {
  TMyQuery q(&conn);
  q.Open("select name, note from t where id = 2");
  q.First();
  // name is '' (empty), note is NULL
  EXPECT_EQ(q.FieldByName("name").AsString(), "");
  EXPECT_EQ(q.FieldByName("note").AsString(), "");
  EXPECT_FALSE(q.FieldByName("name").IsNull());
  EXPECT_TRUE(q.FieldByName("note").IsNull());
  const QVariant empty = q.FieldByName("name").Value(), null = q.FieldByName("note").Value();
  EXPECT_TRUE(empty.isValid());
  EXPECT_EQ(empty.toString(), "");
  EXPECT_FALSE(null.isValid());
  EXPECT_TRUE(null.isNull());
  EXPECT_NE(empty, null);
  EXPECT_TRUE(q.cellIsNull(0, 1));
  EXPECT_TRUE(q.cellBytes(0, 1).isNull());
  EXPECT_FALSE(q.cellBytes(0, 0).isNull());
}

// FieldName gives the alias, orgName and orgTable give the source column and table, and a computed
// column has an empty orgTable. FindField returns -1 for an unknown name, while FieldByName
// throws.
TEST_F(QueryTest, FieldNamesTypesAndFlags) {
  TMyQuery q(&conn);
  q.Open("select id, name as label, price, data, 1 + 1 as two from t");
  ASSERT_EQ(q.FieldCount(), 5);
  EXPECT_EQ(q.FieldName(0), "id");
  EXPECT_EQ(q.FieldName(1), "label");
  EXPECT_EQ(q.field(1).orgName, "name");
  EXPECT_EQ(q.field(1).orgTable, "t");
  EXPECT_EQ(q.field(1).db, "tdb_db_query");
  EXPECT_EQ(q.FieldType(0), MYSQL_TYPE_LONG);
  EXPECT_EQ(q.FieldType(1), MYSQL_TYPE_VAR_STRING);
  EXPECT_EQ(q.FieldType(2), MYSQL_TYPE_NEWDECIMAL);
  EXPECT_EQ(q.FieldType(3), MYSQL_TYPE_BLOB);
  EXPECT_TRUE(q.field(0).isPrimaryKey());
  EXPECT_TRUE(q.field(0).isAutoIncrement());
  EXPECT_TRUE(q.field(0).isNotNull());
  EXPECT_FALSE(q.field(1).isPrimaryKey());
  EXPECT_TRUE(q.field(3).isBlob());
  EXPECT_TRUE(q.field(3).isBinary());
  EXPECT_FALSE(q.field(1).isBinary());
  EXPECT_EQ(q.field(4).orgTable, "");
  EXPECT_EQ(q.FindField("LABEL"), 1);
  EXPECT_EQ(q.FindField("nothing"), -1);
  try {
    q.FieldByName("nothing");
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.message(), "Field 'nothing' not found");
  }
}

// Integers read as qlonglong and decimal as text, keeping the digits "1.50". datetime reads as
// UTC. time stays text: -100:00:01 is beyond what QTime holds. bit b'1000000001' reads as 512 + 1
// = 513.
TEST_F(QueryTest, TypedValues) {
  TMyQuery q(&conn);
  q.Open("select id, price, ratio, born, seen, dur, flag, data, big, name from t order by id");
  EXPECT_EQ(q.cellValue(0, 0), QVariant(qlonglong(1)));
  EXPECT_EQ(q.cellValue(0, 1), QVariant(QString("1.50")));
  EXPECT_EQ(q.cellValue(0, 2), QVariant(0.1));
  EXPECT_EQ(q.cellValue(0, 3), QVariant(QDate(2024, 2, 29)));
  EXPECT_EQ(q.cellValue(0, 4).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
  EXPECT_EQ(q.cellValue(0, 5), QVariant(QString("-100:00:01")));
  EXPECT_EQ(q.cellValue(0, 6), QVariant(qulonglong(513)));
  EXPECT_EQ(q.cellText(0, 6), "513");
  EXPECT_EQ(q.cellValue(0, 7), QVariant(QByteArray("\x00\xff\x00\x61", 4)));
  EXPECT_EQ(q.cellValue(0, 8), QVariant(qulonglong(18446744073709551615ULL)));
  EXPECT_EQ(q.cellValue(2, 2), QVariant(1e300));
  // zero dates keep their text
  EXPECT_EQ(q.cellValue(2, 3), QVariant(QString("0000-00-00")));
  EXPECT_EQ(q.cellValue(2, 4), QVariant(QString("0000-00-00 00:00:00")));
  EXPECT_EQ(q.cellValue(2, 9), QVariant(QString("Ünïcødé €😀")));
  EXPECT_EQ(q.cellValue(1, 9), QVariant(QString("")));
  // Row index 1 is NULL in columns 1 to 8, and each reads as an invalid QVariant.
  for (int c = 1; c < 9; ++c) EXPECT_FALSE(q.cellValue(1, c).isValid()) << c;
}

// The cell lengths worked out from the row pointers agree with the client library's own
// mysql_fetch_lengths, for NULLs, empty values and binary data with zero bytes.
TEST_F(QueryTest, CellLengthsAgreeWithTheClientLibrary) {
  // The literal x'000000' is three zero bytes: length 3, though its C string ends at once. NULL
  // and '' pin down the two zero-length cases.
  const QString sql = "select id, name, note, data, flag, big, null, '', x'000000' from t order by id";
  TMyQuery q(&conn);
  q.Open(sql);
  const TestServer& s = TestServer::get();
  MYSQL* m = mysql_init(nullptr);
  // Same character set as the query's connection, so text columns give the same bytes.
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  ASSERT_TRUE(mysql_real_connect(m, s.host.toUtf8(), s.user.toUtf8(), s.password.toUtf8(),
                                 "tdb_db_query", s.port, nullptr, 0));
  ASSERT_EQ(mysql_query(m, sql.toUtf8().constData()), 0);
  MYSQL_RES* r = mysql_store_result(m);
  int row = 0;
  while (MYSQL_ROW raw = mysql_fetch_row(r)) {
    const unsigned long* lengths = mysql_fetch_lengths(r);
    for (int c = 0; c < q.FieldCount(); ++c) {
      EXPECT_EQ(q.cellLength(row, c), static_cast<qsizetype>(lengths[c])) << row << "," << c;
      // The client library marks NULL with a null pointer.
      EXPECT_EQ(q.cellIsNull(row, c), raw[c] == nullptr);
      if (raw[c]) {
        EXPECT_EQ(q.cellBytes(row, c), QByteArray(raw[c], lengths[c]));
      }
    }
    ++row;
  }
  EXPECT_EQ(row, q.rowCount());
  mysql_free_result(r);
  mysql_close(m);
}

TEST_F(QueryTest, StatementWithoutRowsOpensEmpty) {
  TMyQuery q(&conn);
  q.Open("update t set note = note where id = 1");
  EXPECT_TRUE(q.active());
  EXPECT_EQ(q.FieldCount(), 0);
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(q.Eof());
  // note = note changes nothing, yet the count is 1, so rowsAffected counts rows matched.
  EXPECT_EQ(q.rowsAffected(), 1);
}

// A failing Open after a good one leaves the query closed with no rows. A query with no connection
// throws on Open.
TEST_F(QueryTest, RefusedStatementLeavesTheQueryClosed) {
  TMyQuery q(&conn);
  q.Open("select 1");
  try {
    q.Open("select * from no_such_table");
    FAIL();
  } catch (const EMyError& e) {
    EXPECT_EQ(e.message(), "Table 'tdb_db_query.no_such_table' doesn't exist");
  }
  EXPECT_FALSE(q.active());
  EXPECT_EQ(q.RecordCount(), 0);
  TMyQuery none;
  EXPECT_THROW(none.Open("select 1"), EMyError);
}

TEST_F(QueryTest, ProcedureResultsAreDrained) {
  conn.ExecSQL("drop procedure if exists p_two");
  conn.ExecSQL("create procedure p_two() begin select 1 as a; select 2 as b; end");
  TMyQuery q(&conn);
  // The call returns two result sets; Open keeps the first and must read off the rest, or the next
  // statement on this connection would fail out of sync.
  q.Open("call p_two()");
  ASSERT_EQ(q.FieldCount(), 1);
  EXPECT_EQ(q.FieldName(0), "a");
  EXPECT_EQ(q.cellText(0, 0), "1");
  q.Open("select 3");  // the connection is still in step
  EXPECT_EQ(q.cellText(0, 0), "3");
  conn.ExecSQL("call p_two()");
  conn.ExecSQL("select 4");
}

// Rows stay readable after disconnecting. Deleting the connection clears q2.connection() to
// nullptr, and a later Open throws.
TEST_F(QueryTest, ResultOutlivesItsConnection) {
  TMyQuery q(&conn);
  q.Open("select name from t order by id");
  conn.setConnected(false);
  EXPECT_EQ(q.cellText(0, 0), "alpha");
  q.Close();
  {
    auto* c = new TMyConnection;
    pointAtTestServer(*c, "tdb_db_query");
    TMyQuery q2(c);
    q2.Open("select 1");
    delete c;  // the query keeps its rows and forgets the connection
    EXPECT_EQ(q2.cellText(0, 0), "1");
    EXPECT_EQ(q2.connection(), nullptr);
    EXPECT_THROW(q2.Open("select 1"), EMyError);
  }
}
