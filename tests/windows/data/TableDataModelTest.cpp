// The data grid's model over a real result: cells, filter, and editing through the access
// layer (post, append, delete, a refused post).
#include "grid/FilterConditions.h"
#include "support/TestServer.h"
#include "windows/data/AdminViews.h"
#include "grid/TableDataModel.h"

#include <QBrush>
#include <QColor>

#include <gtest/gtest.h>

namespace {

// Name of the scratch database that each test of this file builds its table in.
const QString kDb = QStringLiteral("tdb_data_model");

// Each test starts from four customers: ids 1, 2, 3 and 10. Ann and Dag are in Oslo, Cid's city is
// NULL, and only Bob has a photo. A query over that table is opened on the connection and handed
// to the model, which starts read-only.
class TableDataModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    const TestServer& s = TestServer::get();
    s.freshDatabase(kDb);
    // Id 10 is there so that numeric order differs from text order, because "10" sorts before "3"
    // as text.
    s.exec({"create table customers (id int primary key, name varchar(40) not null, city varchar(40),"
            " photo blob)",
            "insert into customers values (1, 'Ann', 'Oslo', null), (2, 'Bob', 'Bergen', 'xyz'),"
            " (3, 'Cid', null, null), (10, 'Dag', 'Oslo', null)"},
           kDb);
    conn.setServer(s.host);
    conn.setPort(s.port);
    conn.setUsername(s.user);
    conn.setPassword(s.password);
    conn.setDatabase(kDb);
    query.setConnection(&conn);
    // The connection is fully set up before the query opens. The model only receives the query
    // once it holds rows.
    query.Open(TableSelectSql(kDb, "customers"));
    model.setQuery(&query);
  }

  QString cell(int row, int column) { return model.data(model.index(row, column), Qt::DisplayRole).toString(); }
  // Reads through TestServer rather than through the model, so the result shows what the server
  // holds and not the model's unposted edits.
  QString server(const QString& sql) { return TestServer::get().value(sql, kDb); }

  // Declared in this order so conn is built before query takes its address, and model is destroyed
  // before the query it points to.
  TMyConnection conn;
  TMyQuery query{&conn};
  TTableDataModel model;
};

}  // namespace

TEST_F(TableDataModelTest, CellsHeadersAndBlobs) {
  EXPECT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.columnCount(), 4);
  EXPECT_EQ(model.captions(), QStringList({"id", "name", "city", "photo"}));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "name");
  EXPECT_EQ(cell(1, 1), "Bob");
  EXPECT_EQ(cell(2, 2), "");          // NULL reads as empty text
  // A non-NULL blob shows a placeholder, a NULL blob shows empty text, and the raw bytes come from
  // cellBytes.
  EXPECT_EQ(cell(1, 3), "(BLOB)");
  EXPECT_EQ(cell(0, 3), "");
  EXPECT_EQ(model.cellBytes(1, 3), QByteArray("xyz"));
  EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(model.setData(model.index(0, 1), "X", Qt::EditRole));  // read-only at first
}

TEST_F(TableDataModelTest, FilterKeepsAnIndexOfPassingRows) {
  QList<int> changed;
  // filterChanged carries the number of rows that pass.
  QObject::connect(&model, &TTableDataModel::filterChanged, [&](int n) { changed << n; });
  TRowFilter f;
  // Only Ann (source row 0) and Dag (source row 3) are in Oslo.
  f.setCondition(cond("city", TFilterOp::InList, {}, {"Oslo"}));
  model.setFilter(f);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0], 2);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.passingRows(), 2);
  // recordCount stays at the unfiltered total while rowCount follows the filter.
  EXPECT_EQ(model.recordCount(), 4);
  EXPECT_EQ(cell(1, 1), "Dag");
  // Shown row 1 is Dag, source row 3. Source row 1 (Bob, Bergen) is filtered out, so rowOfSource
  // gives -1 for it.
  EXPECT_EQ(model.sourceRow(1), 3);
  EXPECT_EQ(model.rowOfSource(1), -1);

  f.setCondition(cond("id", TFilterOp::Greater, "3"));  // numeric: 10 > 3
  model.setFilter(f);
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(cell(0, 1), "Dag");

  TRowFilter gone;
  // A condition on a column the result lacks lets no row through rather than all of them.
  gone.setCondition(cond("no such column", TFilterOp::IsNotEmpty));
  model.setFilter(gone);
  EXPECT_EQ(model.rowCount(), 0);

  model.setFilter(TRowFilter());
  EXPECT_EQ(model.rowCount(), 4);
  // Values are sorted and NULL comes first as "". The id column below comes back in numeric order:
  // 1, 2, 3, 10.
  EXPECT_EQ(model.distinctValues(2), QStringList({"", "Bergen", "Oslo"}));
  EXPECT_EQ(model.distinctValues(0), QStringList({"1", "2", "3", "10"}));
}

TEST_F(TableDataModelTest, EditRoundTripPostAppendDelete) {
  // Edit mode must be switched on before setData accepts anything.
  model.setEditing(true);
  EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(model.flags(model.index(0, 3)).testFlag(Qt::ItemIsEditable));  // BLOBs: the viewer

  // Post a changed cell.
  ASSERT_TRUE(model.setData(model.index(1, 1), "Bobby", Qt::EditRole));
  // setData only buffers the change in row 1; nothing reaches the server until postPending.
  EXPECT_TRUE(model.hasPending());
  EXPECT_EQ(model.pendingRow(), 1);
  EXPECT_EQ(server("select name from customers where id = 2"), "Bob");  // not before the post
  ASSERT_TRUE(model.postPending());
  EXPECT_FALSE(model.hasPending());
  EXPECT_EQ(server("select name from customers where id = 2"), "Bobby");
  EXPECT_EQ(server("select photo from customers where id = 2"), "xyz");  // untouched columns stay

  // Append: a pending row at the end, posted as an INSERT; untouched cells stay NULL.
  const int row = model.appendRow();
  // The appended row takes the index equal to the old row count.
  EXPECT_EQ(row, 4);
  EXPECT_EQ(model.rowCount(), 5);
  ASSERT_TRUE(model.setData(model.index(row, 0), "20", Qt::EditRole));
  ASSERT_TRUE(model.setData(model.index(row, 1), "Eve", Qt::EditRole));
  // This call returns false and leaves the cell alone, so the INSERT still sends NULL for city.
  EXPECT_FALSE(model.setData(model.index(row, 2), "", Qt::EditRole));
  ASSERT_TRUE(model.postPending());
  // After a successful INSERT the new row stays in the model; row count is still 5.
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(server("select concat(name, '/', ifnull(city, 'NULL')) from customers where id = 20"), "Eve/NULL");
  EXPECT_EQ(cell(4, 1), "Eve");

  // Delete two rows.
  model.deleteRows({0, 4});
  // Rows 0 and 4 are Ann (id 1) and Eve (id 20). The rows after them move up, which leaves Bob at
  // row 0.
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(server("select group_concat(id order by id) from customers"), "2,3,10");
  EXPECT_EQ(cell(0, 1), "Bobby");

  // Leaving edit mode drops an unposted change.
  ASSERT_TRUE(model.setData(model.index(0, 1), "Never", Qt::EditRole));
  // Leaving edit mode discards the pending row without posting it.
  model.setEditing(false);
  EXPECT_FALSE(model.hasPending());
  EXPECT_EQ(cell(0, 1), "Bobby");
  EXPECT_EQ(server("select name from customers where id = 2"), "Bobby");
}

TEST_F(TableDataModelTest, RefusedPostKeepsTheEditAndTheMessage) {
  model.setEditing(true);
  QStringList refused;
  QObject::connect(&model, &TTableDataModel::postRefused, [&](const QString& m) { refused << m; });
  // Changing Bob's id to 1 collides with Ann's primary key.
  ASSERT_TRUE(model.setData(model.index(1, 0), "1", Qt::EditRole));  // duplicate key
  ASSERT_TRUE(model.setData(model.index(1, 1), "Typed", Qt::EditRole));
  // A refused post emits postRefused once with the server's text. The edit stays pending, and the
  // message is kept in pendingError and in the cell tooltip.
  EXPECT_FALSE(model.postPending());
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].contains("Duplicate entry")) << refused[0].toStdString();
  EXPECT_TRUE(model.hasPending());
  EXPECT_TRUE(model.pendingError().contains("Duplicate entry"));
  EXPECT_EQ(cell(1, 0), "1");
  EXPECT_EQ(cell(1, 1), "Typed");
  EXPECT_TRUE(model.data(model.index(1, 1), Qt::ToolTipRole).toString().contains("Duplicate"));
  EXPECT_EQ(server("select name from customers where id = 2"), "Bob");

  // Editing another row first tries to post the pending one, and refuses while it fails.
  EXPECT_FALSE(model.setData(model.index(2, 1), "Other", Qt::EditRole));
  // appendRow is refused for the same reason while the pending row cannot be posted.
  EXPECT_EQ(model.appendRow(), -1);
  EXPECT_EQ(cell(1, 1), "Typed");

  // Fixing the key lets it through.
  ASSERT_TRUE(model.setData(model.index(1, 0), "5", Qt::EditRole));
  // A new edit to the pending row clears the stored error.
  EXPECT_TRUE(model.pendingError().isEmpty());
  ASSERT_TRUE(model.postPending());
  EXPECT_EQ(server("select name from customers where id = 5"), "Typed");

  // A refused insert keeps the new row too.
  const int row = model.appendRow();
  // Id 3 is Cid's, so this INSERT is refused.
  ASSERT_TRUE(model.setData(model.index(row, 0), "3", Qt::EditRole));
  EXPECT_FALSE(model.postPending());
  // The refused new row stays in the model until cancelPending removes it.
  EXPECT_EQ(model.rowCount(), 5);
  EXPECT_EQ(cell(row, 0), "3");
  model.cancelPending();
  EXPECT_EQ(model.rowCount(), 4);
}

// A status listing is not one table's rows. setEditing throws EMyError and the model stays
// read-only.
TEST_F(TableDataModelTest, ResultsOfOtherStatementsCannotBeEdited) {
  TMyQuery status(&conn);
  status.Open(ServerViewSql(TServerView::Status));
  TTableDataModel m;
  m.setQuery(&status);
  EXPECT_GT(m.rowCount(), 10);
  EXPECT_THROW(m.setEditing(true), EMyError);
  EXPECT_FALSE(m.editing());
}

TEST_F(TableDataModelTest, ProblemRowsOfACheckResult) {
  TMyQuery check(&conn);
  check.Open("select 'shop.a' as `Table`, 'check' as Op, 'status' as Msg_type, 'OK' as Msg_text union all "
             "select 'shop.b', 'check', 'status', 'Table is already up to date' union all "
             "select 'shop.c', 'check', 'error', 'Table is marked as crashed'");
  TTableDataModel m;
  m.setQuery(&check);
  // Of the three rows, only the one whose Msg_type is error gets a red foreground, and it gets it
  // in all four columns. Turning the option off removes the colour.
  m.setMarkProblemRows(true);
  EXPECT_FALSE(m.data(m.index(0, 0), Qt::ForegroundRole).isValid());
  EXPECT_FALSE(m.data(m.index(1, 2), Qt::ForegroundRole).isValid());
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(m.data(m.index(2, c), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  m.setMarkProblemRows(false);
  EXPECT_FALSE(m.data(m.index(2, 0), Qt::ForegroundRole).isValid());
}

TEST_F(TableDataModelTest, AClearedNumberOrDateCellBecomesNullAndAClearedTextStaysEmpty) {
  TestServer::get().exec({"create table sizes (id int primary key, n int, d date, s varchar(10))",
                          "insert into sizes values (1, 7, '2024-02-29', 'abc')"},
                         kDb);
  TMyQuery sizes(&conn);
  sizes.Open(TableSelectSql(kDb, "sizes"));
  // Rebinds the fixture's model to the sizes query, replacing the customers query.
  model.setQuery(&sizes);
  model.setEditing(true);
  for (int column : {1, 2, 3}) ASSERT_TRUE(model.setData(model.index(0, column), "", Qt::EditRole));
  ASSERT_TRUE(model.postPending()) << model.pendingError().toStdString();
  // Expected result "1|1|0|1": n and d became NULL, while s is not NULL and equals the empty
  // string.
  EXPECT_EQ(server("select concat_ws('|', n is null, d is null, s is null, s = '') from sizes"), "1|1|0|1");
  // Detaches the model before the local sizes query is destroyed at the end of the body, because
  // the fixture's model outlives it.
  model.setQuery(nullptr);
}
