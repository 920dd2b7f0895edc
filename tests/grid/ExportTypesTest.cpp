// What the exports make of a column's type: the workbook stores numbers, dates and times as
// such (read back by a real .xls reader), texts stay texts; and an export from the cells'
// stored bytes writes exactly what the export from their texts writes.
#include "support/TestServer.h"
#include "support/XlsReader.h"
#include "grid/TableDataModel.h"
#include "grid/TableExport.h"
#include "grid/XlsWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A list source that also hands its cells as UTF-8 bytes (as the data window's model does).
class TBytesSource : public TListExportSource {
public:
  // Keeps each cell's UTF-8 bytes, one QByteArray per cell, alongside the texts held by the base
  // class.
  TBytesSource(const QStringList& captions, const std::vector<QStringList>& rows, std::vector<TExportColumn> types = {})
      : TListExportSource(captions, rows, std::move(types)) {
    for (const QStringList& row : rows) {
      bytes_.emplace_back();
      for (const QString& cell : row) bytes_.back().push_back(cell.toUtf8());
    }
  }
  // Always supplies bytes by pointing the view at a stored array. bytes_ must therefore outlive
  // every view handed out.
  bool textUtf8(int row, int column, QByteArrayView* utf8) const override {
    *utf8 = bytes_[size_t(row)][size_t(column)];
    return true;
  }

private:
  // One vector per row, each holding its cells' UTF-8 bytes in column order.
  std::vector<std::vector<QByteArray>> bytes_;
};

// Exports to a file with no extension and returns its bytes. The temporary directory and the file
// are removed when the function returns.
QByteArray written(TExportFormat format, const TExportSource& source) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out");
  EXPECT_TRUE(ExportToFile(format, path, source, "t"));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// Writes one sheet named "t" and reads it back. A failed read gives an empty sheet, so the
// caller's size checks fail instead of indexing past the end.
XlsSheet readBack(const TExportSource& source) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.xls");
  QString error;
  EXPECT_TRUE(TXlsWriter::write(path, source, "t", &error)) << error.toStdString();
  const XlsBook book = XlsReader::read(path);
  EXPECT_TRUE(book.ok) << book.error.toStdString();
  return book.ok ? book.sheets.at(0) : XlsSheet();
}

}  // namespace

TEST(ExportBytes, EveryFormatWritesFromBytesWhatItWritesFromTexts) {
  const QStringList captions = {"a", "b<&>", "c"};
  const std::vector<QStringList> rows = {
      {"plain", "", "x & y <z> \"q\" 'a'"},
      {"tab\there", "line1\r\nline2", "\"starts with a quote"},
      {"comma, here", "ctrl\x01\x1f" "end", "Ünïcödé & <b>"},
      {"\U0001F600", "in \"middle\"", QString(40000, 'w')},
      {"007", "1.50", "\xEF\xBB\xBF"},
  };
  for (TExportFormat f : {TExportFormat::Html, TExportFormat::Xml, TExportFormat::Text, TExportFormat::Csv,
                          TExportFormat::Excel}) {
    const QByteArray fromTexts = written(f, TListExportSource(captions, rows));
    // Both sources must produce byte-identical files for the same format.
    EXPECT_EQ(written(f, TBytesSource(captions, rows)), fromTexts) << int(f);
    // The 40,000-character cell keeps each file above 32,767 bytes.
    EXPECT_GT(fromTexts.size(), 32767);
  }
}

TEST(ExcelExport, NumbersDatesAndTimesByTheColumnsType) {
  if (!XlsReader::available()) GTEST_SKIP() << "python3-xlrd is not installed";
  using K = TExportKind;
  // format is the number format string the cell carries; it is "General" for texts and empty
  // cells.
  struct Case {
    TExportColumn column;
    const char* text;
    int type;           // xlrd: 0 empty, 1 text, 2 number, 3 date
    const char* value;  // number: Python's repr; date: "YYYY-MM-DD hh:mm:ss"; text: the text
    const char* format;
  } cases[] = {
      {{K::Integer}, "42", 2, "42.0", "0"},
      {{K::Integer}, "-7", 2, "-7.0", "0"},
      {{K::Integer}, "", 0, "", "General"},                           // NULL
      {{K::Integer}, "1099511627776", 2, "1099511627776.0", "0"},     // 2^40: past an RK record's reach
      {{K::Integer}, "999999999999999", 2, "999999999999999.0", "0"}, // 15 digits: Excel shows them all
      {{K::Integer}, "9007199254740993", 1, "9007199254740993", "General"},    // 2^53 + 1: stays text
      {{K::Integer}, "18446744073709551615", 1, "18446744073709551615", "General"},
      {{K::Decimal, 2}, "1234.50", 2, "1234.5", "0.00"},
      {{K::Decimal, 2}, "-0.01", 2, "-0.01", "0.00"},
      {{K::Decimal, 2}, "12345678901234.56", 1, "12345678901234.56", "General"},  // 16 digits
      {{K::Decimal, 0}, "12", 2, "12.0", "0"},
      {{K::Float}, "1.5e-7", 2, "1.5e-07", "General"},
      {{K::Float}, "-3.25", 2, "-3.25", "General"},
      {{K::Float}, "0.30000000000000004", 1, "0.30000000000000004", "General"},
      {{K::Date}, "2024-02-29", 3, "2024-02-29 00:00:00", "yyyy-mm-dd"},
      {{K::Date}, "1900-03-01", 3, "1900-03-01 00:00:00", "yyyy-mm-dd"},
      {{K::Date}, "1900-02-28", 1, "1900-02-28", "General"},  // Excel's calendar has a 29 Feb 1900
      {{K::Date}, "0000-00-00", 1, "0000-00-00", "General"},
      {{K::Date}, "2023-02-29", 1, "2023-02-29", "General"},
      {{K::DateTime}, "2024-01-31 23:59:58", 3, "2024-01-31 23:59:58", "yyyy-mm-dd hh:mm:ss"},
      {{K::DateTime, 3}, "2024-01-31 10:00:00.250", 3, "2024-01-31 10:00:00", "yyyy-mm-dd hh:mm:ss.000"},
      {{K::DateTime, 6}, "2024-01-31 10:00:00.123456", 1, "2024-01-31 10:00:00.123456", "General"},
      {{K::Time}, "838:59:59", 3, "838:59:59", "[h]:mm:ss"},
      {{K::Time}, "12:30:00", 3, "12:30:00", "[h]:mm:ss"},
      {{K::Time}, "-01:00:00", 1, "-01:00:00", "General"},
      {{K::Text}, "007", 1, "007", "General"},
      {{K::Text}, "42", 1, "42", "General"},
      {{K::Text}, "2024-01-01", 1, "2024-01-01", "General"},
  };
  // One column per case, one data row; read back from texts and from bytes.
  QStringList captions, row;
  std::vector<TExportColumn> types;
  // Case i becomes column i, captioned with its own index, so each case's type applies to exactly
  // one cell.
  for (const Case& c : cases) {
    captions << QString::number(captions.size());
    row << QString::fromUtf8(c.text);
    types.push_back(c.column);
  }
  // The same columns are read back once from texts and once from bytes.
  for (bool bytes : {false, true}) {
    const XlsSheet s = bytes ? readBack(TBytesSource(captions, {row}, types)) : readBack(TListExportSource(captions, {row}, types));
    // Two rows: the captions and the single data row.
    ASSERT_EQ(s.cells.size(), 2u);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      // cells[1] is the data row; cells[0] holds the captions.
      const XlsCell& cell = s.cells[1][i];
      EXPECT_EQ(cell.type, c.type) << c.text;
      // Date cells are compared by their date text, all other cells by their value.
      EXPECT_EQ(cell.type == 3 ? cell.date : cell.value, c.value) << c.text;
      EXPECT_EQ(cell.format, c.format) << c.text;
    }
    EXPECT_EQ(s.cells[0][0].type, 1);  // captions stay texts
  }
}

TEST(ExcelExport, TheDataWindowsColumnsKeepTheirTypes) {
  if (!XlsReader::available()) GTEST_SKIP() << "python3-xlrd is not installed";
  const QString db = QStringLiteral("tdb_export_types");
  const TestServer& server = TestServer::get();
  // A fresh database on the shared test server gets a table with one column of each type, one row
  // of values and one row of nulls.
  server.freshDatabase(db);
  server.exec({"create table t (i int, big bigint unsigned, z int(4) zerofill, d decimal(10,2), f double,"
               " dt date, ts datetime, tm time, s varchar(20), bits bit(4))",
               "insert into t values (1, 18446744073709551615, 42, 2.50, 0.5, '2024-03-01', '2024-03-01 08:00:00',"
               " '10:00:00', '007', b'101'),"
               " (2, null, null, null, null, null, null, null, null, null)"},
              db);
  TMyConnection conn;
  conn.setServer(server.host);
  conn.setPort(server.port);
  conn.setUsername(server.user);
  conn.setPassword(server.password);
  TMyQuery query(&conn);
  query.Open(QStringLiteral("select * from `tdb_export_types`.`t`"));
  TTableDataModel model;
  model.setQuery(&query);
  // Exports through the model, which reads from the open query.
  const XlsSheet s = readBack(TModelExportSource(model));
  // The caption row and the two inserted rows.
  ASSERT_EQ(s.cells.size(), 3u);
  // In the first row, unsigned 2^64 - 1 stays text, the zerofill column keeps its zeros as the
  // text "0042", and the varchar "007" stays text. The bit value b'101' becomes the number 5.
  struct Expect {
    int type;
    const char* value;
  } first[] = {{2, "1.0"}, {1, "18446744073709551615"}, {1, "0042"}, {2, "2.5"}, {2, "0.5"},
               {3, "2024-03-01 00:00:00"}, {3, "2024-03-01 08:00:00"}, {3, "10:00:00"}, {1, "007"},
               {2, "5.0"}};
  for (size_t c = 0; c < std::size(first); ++c) {
    const XlsCell& cell = s.cells[1][c];
    EXPECT_EQ(cell.type, first[c].type) << c;
    EXPECT_EQ(cell.type == 3 ? cell.date : cell.value, first[c].value) << c;
    // Column 0 is skipped because the null row's id is 2, not NULL.
    if (c > 0) {
      EXPECT_EQ(s.cells[2][c].type, 0) << c;  // NULL: no cell
    }
  }
}
