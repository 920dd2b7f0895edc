// Sorting the fetched rows, the copy forms of grid cells and the CSV export, over a real
// result: sort order on a table of cases, INSERT statements run back into a copy of the table,
// the CSV read back by Python's csv module.
#include "support/TestServer.h"
#include "grid/GridCopy.h"
#include "grid/GridSort.h"
#include "grid/TableDataModel.h"
#include "grid/TableExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// SetUp asks for a fresh database of this name before every test, so the edits, deletes and extra
// tables of one test never reach the next.
const QString kDb = QStringLiteral("tdb_grid_sort");

// Each test gets its own connection, query and model over table s. Its five rows are picked to hit
// every sort rule: a row of all NULLs, negative numbers, decimals of different scales, texts that
// order differently from the numbers they spell, times outside one day, and an empty varbinary
// next to binary bytes.
class GridSortCopyTest : public ::testing::Test {
protected:
  void SetUp() override {
    const TestServer& s = TestServer::get();
    s.freshDatabase(kDb);
    // Row 3 is NULL in every column, so each sort and copy test sees where NULL goes. After C++
    // and SQL unescaping, row 5's t holds single and double quotes, a comma, one backslash and a
    // real newline, which CSV and INSERT output must quote. Row 2's b is an empty string, not
    // NULL.
    s.exec({"create table s (id int primary key, n int, d decimal(10,2), t varchar(40), dt date, tm time(1),"
            " b varbinary(10), f double)",
            "insert into s values"
            " (1, 10, 2.50, '10', '2024-01-02', '100:00:00', x'00ff', 1e3),"
            " (2, -3, -1.00, '9', '1999-12-31', '-01:00:00', '', -0.5),"
            " (3, null, null, null, null, null, null, null),"
            " (4, 2, 10.00, 'abc', '2024-01-10', '09:30:00.5', x'27', 2.5),"
            " (5, 2, 2.5, 'Abd \\'q\\' \"x\", \\\\ \\n end', '2024-01-02', '09:30:00.5', 'z', 20)"},
           kDb);
    // The model works through a connection of its own rather than the TestServer helper, so a
    // session setting made on conn, such as sql_mode, applies to every statement the model sends.
    conn.setServer(s.host);
    conn.setPort(s.port);
    conn.setUsername(s.user);
    conn.setPassword(s.password);
    conn.setDatabase(kDb);
    query.setConnection(&conn);
    // Ordering by id fixes the server order. Sort ties keep this order, and setSort(-1) returns to
    // it, giving "1 2 3 4 5".
    query.Open(QStringLiteral("select * from `tdb_grid_sort`.`s` order by id"));
    model.setQuery(&query);
  }

  // Reads column 0 (id) of each visible row and joins the values with spaces. One string then
  // shows both the order and which rows a filter left, e.g. "1 4 5 2".
  QString ids() const {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.cellText(r, 0);
    return out.join(u' ');
  }

  // Members are built in declaration order and destroyed in reverse. conn must come before query,
  // whose initialiser takes &conn. model, which holds &query, is torn down first.
  TMyConnection conn;
  TMyQuery query{&conn};
  TTableDataModel model;
};

}  // namespace

TEST_F(GridSortCopyTest, SortsByValueWithNullFirst) {
  struct Case {
    const char* column;
    Qt::SortOrder order;
    const char* ids;
  } cases[] = {
      {"n", Qt::AscendingOrder, "3 2 4 5 1"},    // numbers by value, ties in server order
      {"n", Qt::DescendingOrder, "1 4 5 2 3"},   // NULL last, ties still in server order
      {"d", Qt::AscendingOrder, "3 2 1 5 4"},    // 10.00 after 2.50
      {"f", Qt::AscendingOrder, "3 2 4 5 1"},    // 20 before 1e3
      {"t", Qt::AscendingOrder, "3 1 2 4 5"},    // text stays text ("10" before "9"), any case
      {"dt", Qt::AscendingOrder, "3 2 1 5 4"},
      {"tm", Qt::AscendingOrder, "3 2 4 5 1"},   // -01:00 < 09:30 < 100:00
      {"tm", Qt::DescendingOrder, "1 4 5 2 3"},
      {"b", Qt::AscendingOrder, "3 2 1 4 5"},    // bytes: '' < 00ff < 27 < 'z'
  };
  // All cases sort the same model one after another without a reset, so each result must not
  // depend on the sort before it. Ties must stay stable in both directions. For n ascending:
  // NULL(3), -3(2), 2(4), 2(5), 10(1); descending reverses the values but keeps 4 before 5.
  for (const Case& c : cases) {
    model.setSort(model.columnOf(c.column), c.order);
    EXPECT_EQ(ids(), c.ids) << c.column << " " << int(c.order);
  }
  // A column of -1 clears the sort, and the rows show in the order the server sent them.
  model.setSort(-1);
  EXPECT_EQ(ids(), "1 2 3 4 5");
}

TEST_F(GridSortCopyTest, HeaderClicksCycleAndTheFilterStillApplies) {
  const int n = model.columnOf("n");
  // Header clicks go ascending, then descending, then unsorted, which sortColumn() reports as -1.
  model.cycleSort(n);
  EXPECT_EQ(ids(), "3 2 4 5 1");
  model.cycleSort(n);
  EXPECT_EQ(ids(), "1 4 5 2 3");
  model.cycleSort(n);
  EXPECT_EQ(model.sortColumn(), -1);
  EXPECT_EQ(ids(), "1 2 3 4 5");

  model.setSort(n, Qt::DescendingOrder);
  TRowFilter f;
  TFilterCondition c;
  c.column = QStringLiteral("t");
  c.op = TFilterOp::IsNotEmpty;
  f.setCondition(c);
  // IsNotEmpty on t drops id 3, whose t is NULL, so NULL counts as empty. The descending order 1 4
  // 5 2 3 becomes 1 4 5 2.
  model.setFilter(f);
  EXPECT_EQ(ids(), "1 4 5 2");
  // rowOfSource maps a fetched row (0-based, server order) to its visible row. Source 4 is id 5,
  // shown third (index 2). Source 2 is id 3, hidden by the filter, so -1.
  EXPECT_EQ(model.rowOfSource(4), 2);
  EXPECT_EQ(model.rowOfSource(2), -1);
}

TEST_F(GridSortCopyTest, EditingASortedGridWritesTheRightRow) {
  model.setSort(model.columnOf("n"), Qt::DescendingOrder);  // 1 4 5 2 3
  model.setEditing(true);
  const int t = model.columnOf("t");
  // Under this sort, visible row 1 is id 4, while source row 1 is id 2. The server check below
  // proves the write went to the row shown, not to the fetched position.
  ASSERT_TRUE(model.setData(model.index(1, t), QStringLiteral("changed"), Qt::EditRole));
  ASSERT_TRUE(model.postPending());
  EXPECT_EQ(TestServer::get().value("select t from s where id = 4", kDb), "changed");
  EXPECT_EQ(model.cellText(1, t), "changed");

  // deleteRows takes visible row numbers.
  model.deleteRows({0});  // id 1
  EXPECT_EQ(ids(), "4 5 2 3");
  EXPECT_EQ(TestServer::get().value("select count(*) from s where id = 1", kDb), "0");
  // After the delete the grid reads 4 5 2 3, so visible row 3 is id 3. A null QByteArray writes
  // NULL, and the change stays pending until postPending sends it.
  EXPECT_TRUE(model.setCellBytes(3, t, QByteArray()));  // NULL into id 3's t
  EXPECT_TRUE(model.isNullCell(3, t));
  EXPECT_EQ(model.pendingRow(), 3);
  ASSERT_TRUE(model.postPending());
}

// Edits, new rows and deletes write what was typed under any SQL mode of the session: with
// NO_BACKSLASH_ESCAPES a backslash is a plain character, with ANSI_QUOTES a double quote opens
// a name.
TEST_F(GridSortCopyTest, EditsUnderAnsiQuotesAndNoBackslashEscapes) {
  // The mode is set on the model's own connection. The query is then reopened and handed to the
  // model again, so the grid works on a result fetched under that session.
  conn.ExecSQL("SET SESSION sql_mode = 'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'");
  query.Open(QStringLiteral("select * from `tdb_grid_sort`.`s` order by id"));
  model.setQuery(&query);
  model.setEditing(true);
  // Unescaped, the typed value holds a\b, 'q', "x" and a backslash followed by n. Each of these is
  // special under one of the two modes.
  const QString typed = QStringLiteral("a\\b 'q' \"x\" \\n");
  const int t = model.columnOf("t");
  ASSERT_TRUE(model.setData(model.index(1, t), typed, Qt::EditRole));  // id 2
  ASSERT_TRUE(model.postPending());
  // appendRow returns the visible row of the new, still unsaved row. The id and t values below
  // fill it before one postPending writes it.
  const int row = model.appendRow();
  ASSERT_TRUE(model.setData(model.index(row, model.columnOf("id")), QStringLiteral("9"), Qt::EditRole));
  ASSERT_TRUE(model.setData(model.index(row, t), typed + QStringLiteral("'"), Qt::EditRole));
  // The explicit size of 4 keeps the embedded zero byte. The four bytes are a backslash, a zero, a
  // single quote and a double quote, which read back as hex 5C002722.
  ASSERT_TRUE(model.setCellBytes(row, model.columnOf("b"), QByteArray("\\\0'\"", 4)));
  ASSERT_TRUE(model.postPending());
  model.deleteRows({4});  // id 5, whose text has quotes and a backslash
  const TestServer& s = TestServer::get();
  EXPECT_EQ(s.value("select t from s where id = 2", kDb), typed);
  EXPECT_EQ(s.value("select t from s where id = 9", kDb), typed + "'");
  EXPECT_EQ(s.value("select hex(b) from s where id = 9", kDb), "5C002722");
  EXPECT_EQ(s.value("select count(*) from s where id = 5", kDb), "0");
  // Reading the mode back on conn shows the session still holds both flags after the edits, insert
  // and delete.
  TMyQuery mode(&conn);
  mode.Open("select @@session.sql_mode");
  EXPECT_EQ(mode.cellText(0, 0), "ANSI_QUOTES,NO_BACKSLASH_ESCAPES");
}

TEST_F(GridSortCopyTest, NullShowsAsAGreyMarkOnlyInTheGrid) {
  // With the mark on, the display role shows NULL for a NULL cell. cellText, used by copy and
  // export, still gives an empty string. Row 2 is id 3.
  model.setShowNullMark(true);
  const QModelIndex nullCell = model.index(2, model.columnOf("t"));
  EXPECT_EQ(model.data(nullCell, Qt::DisplayRole).toString(), "NULL");
  EXPECT_EQ(model.cellText(2, model.columnOf("t")), "");
  EXPECT_EQ(model.data(model.index(0, model.columnOf("t")), Qt::DisplayRole).toString(), "10");
  // Numeric columns get right alignment. A text column returns no alignment at all (an invalid
  // QVariant), so the view's default applies.
  EXPECT_TRUE(model.data(model.index(0, model.columnOf("n")), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_FALSE(model.data(model.index(0, model.columnOf("t")), Qt::TextAlignmentRole).isValid());
}

TEST_F(GridSortCopyTest, CopyTextWithAndWithoutNames) {
  const QList<int> columns{model.columnOf("id"), model.columnOf("t")};
  // Columns are joined by tabs and rows by newlines, with no newline at the end. Row 2 (id 3) has
  // a NULL t and copies as nothing after the tab.
  EXPECT_EQ(CopyText(model, {1, 2}, columns, false), "2\t9\n3\t");
  EXPECT_EQ(CopyText(model, {0}, columns, true), "id\tt\n1\t10");
}

TEST_F(GridSortCopyTest, InsertStatementsRunBackGiveTheSameRows) {
  const TestServer& s = TestServer::get();
  // CREATE TABLE ... LIKE gives s_copy the same columns and key, so the rewritten INSERTs fit it
  // unchanged.
  s.exec("create table s_copy like s", kDb);
  QList<int> rows, columns;
  for (int r = 0; r < model.rowCount(); ++r) rows << r;
  for (int c = 0; c < model.columnCount(); ++c) columns << c;
  model.setSort(model.columnOf("t"), Qt::DescendingOrder);  // any order gives the same rows
  QString sql = CopyAsInserts(model, rows, columns, &conn);
  EXPECT_EQ(sql.count(QStringLiteral("INSERT INTO `tdb_grid_sort`.`s` (`id`, `n`, `d`, `t`, `dt`, `tm`, `b`, `f`) VALUES (")), 5);
  // The id 2 row shows the literal forms: decimal -1.00 keeps its scale, time(1) adds its fraction
  // digit as -01:00:00.0, and an empty varbinary becomes X''.
  EXPECT_TRUE(sql.contains(QStringLiteral("VALUES (2, -3, -1.00, '9', '1999-12-31', '-01:00:00.0', X'', -0.5);")))
      << sql.toStdString();
  sql.replace(QStringLiteral("`tdb_grid_sort`.`s` ("), QStringLiteral("`tdb_grid_sort`.`s_copy` ("));
  s.runScript(sql.toUtf8(), kDb);
  // CHECKSUM TABLE returns the table name and its checksum, and column 1 is the checksum. Equal
  // checksums mean the INSERTs rebuilt the same values, NULLs and bytes included.
  auto checksum = [&](const char* table) {
    TMyQuery q(&conn);
    q.Open(QStringLiteral("checksum table ") + table);
    return q.cellText(0, 1);
  };
  // Without this check, two failed queries would both return an empty string and compare equal.
  EXPECT_FALSE(checksum("s").isEmpty());
  EXPECT_EQ(checksum("s"), checksum("s_copy"));
  EXPECT_EQ(s.value("select count(*) from s_copy", kDb), "5");
}

TEST_F(GridSortCopyTest, CsvReadBackByPythonEqualsTheGrid) {
  QTemporaryDir dir;
  const QString path = dir.filePath("grid.csv");
  // The export follows the sorted view. The row-by-row comparison below reads cellText under the
  // same sort.
  model.setSort(model.columnOf("n"), Qt::AscendingOrder);
  QString error;
  ASSERT_TRUE(ExportToFile(TExportFormat::Csv, path, TModelExportSource(model), "s", &error)) << error.toStdString();
  // Python's csv module parses the file under its own quoting rules and prints the rows as a JSON
  // list of string lists.
  QProcess py;
  py.start("/usr/bin/python3", {"-c",
                                "import csv, json, sys\n"
                                "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                "    print(json.dumps(list(csv.reader(f))))\n",
                                path});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QJsonArray read = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  // The count is one header row plus one record per row. It only holds if id 5's embedded newline
  // is quoted inside its field rather than ending the record.
  ASSERT_EQ(read.size(), model.rowCount() + 1);
  for (int c = 0; c < model.columnCount(); ++c) EXPECT_EQ(read[0].toArray()[c].toString(), model.caption(c));
  for (int r = 0; r < model.rowCount(); ++r)
    for (int c = 0; c < model.columnCount(); ++c)
      EXPECT_EQ(read[r + 1].toArray()[c].toString(), model.cellText(r, c)) << r << "," << c;
}
