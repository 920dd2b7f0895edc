// The exporters of the data window: each file is read back (the workbook by a real .xls
// reader, the XML by an XML parser).
#include "support/XlsReader.h"
#include "app/AtomicFile.h"
#include "grid/RowFilter.h"
#include "grid/TableExport.h"
#include "grid/XlsWriter.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Captions and values that trip up careless writers.
TListExportSource oddTable() {
  return TListExportSource(
      {"id", "first name", "a<b>&\"c\"", "Größe"},
      {
          {"1", "Ann", "x & y", "ÆØÅ"},
          {"2", "", "<tag>", "\U0001F600 emoji"},
          {"3", "tab\there", "line1\r\nline2", "\"quoted\""},
          {"0042", "1.50", "=1+1", "-"},
      });
}

QString readAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QString::fromUtf8(f.readAll());
}

}  // namespace

TEST(ExportDialogs, TitlesExtensionsAndFilters) {
  struct Case {
    TExportFormat format;
    const char *title, *ext, *filter;
  } cases[] = {
      {TExportFormat::Excel, "Export table to MS Excel", "xls", "MSExcel (xls)|*.xls"},
      {TExportFormat::Html, "Export table to HTML", "html", "HTML (html)|*.html"},
      {TExportFormat::Xml, "Export table to XML", "xml", "XML (xml)|*.xml"},
      {TExportFormat::Text, "Export table to Text file", "txt", "Text (txt)|*.txt"},
      {TExportFormat::Csv, "Export table to CSV file", "csv", "CSV (csv)|*.csv"},
  };
  for (const Case& c : cases) {
    const TExportDialogSetup s = ExportDialogSetup(c.format);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.defaultExt, c.ext);
    EXPECT_EQ(s.filter, c.filter);
  }
}

TEST(ExcelExport, ReadsBackAsTextCellsWithBoldCaptions) {
  if (!XlsReader::available()) GTEST_SKIP() << "python3-xlrd is not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath("odd.xls");
  QString error;
  ASSERT_TRUE(ExportToFile(TExportFormat::Excel, path, oddTable(), "customers", &error)) << error.toStdString();
  const XlsBook book = XlsReader::read(path);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  ASSERT_EQ(book.sheets.size(), 1u);
  const XlsSheet& s = book.sheets[0];
  EXPECT_EQ(s.name, "customers");
  ASSERT_EQ(s.rows.size(), 5u);
  EXPECT_EQ(s.rows[0], QStringList({"id", "first name", "a<b>&\"c\"", "Größe"}));
  const TListExportSource src = oddTable();
  for (int r = 0; r < src.rowCount(); ++r)
    for (int c = 0; c < src.columnCount(); ++c)
      EXPECT_EQ(s.rows[size_t(r + 1)][c], src.text(r, c)) << r << "," << c;
  EXPECT_EQ(book.types, std::vector<int>({1}));  // every cell is text, "0042" stays "0042"
  EXPECT_EQ(s.boldRows, std::vector<int>({0}));
}

TEST(ExcelExport, LongStringsAndManyRowsSpanRecordsSheetsAndFatSectors) {
  if (!XlsReader::available()) GTEST_SKIP() << "python3-xlrd is not installed";
  // 70,000 rows: a second sheet; texts of over 8 kB cross CONTINUE records; the workbook is
  // larger than 109 FAT sectors can map, so the compound document needs a DIFAT sector.
  std::vector<QStringList> rows;
  rows.reserve(70000);
  for (int r = 0; r < 70000; ++r)
    rows.push_back({QString::number(r), QStringLiteral("name-%1-ÿ-ž").arg(r, 8, 10, QChar('0')),
                    QStringLiteral("unique text number %1").arg(r)});
  rows[5][2] = QString(9000, QChar(0x0416));     // Ж × 9000, longer than one record
  rows[6][2] = QString(20000, 'x') + "end";      // spans three records
  const TListExportSource src({"n", "name", "text"}, rows);
  QTemporaryDir dir;
  const QString path = dir.filePath("big.xls");
  ASSERT_TRUE(TXlsWriter::write(path, src, "a:b/c?"));
  EXPECT_GT(QFile(path).size(), 109LL * 128 * 512);
  const XlsBook book = XlsReader::read(path);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].name, "a_b_c_");
  EXPECT_EQ(book.sheets[1].name, "a_b_c_ (2)");
  ASSERT_EQ(book.sheets[0].rows.size(), 65536u);
  ASSERT_EQ(book.sheets[1].rows.size(), 1u + 70000 - 65535);
  EXPECT_EQ(book.sheets[1].rows[0], QStringList({"n", "name", "text"}));
  EXPECT_EQ(book.sheets[0].rows[6][2], rows[5][2]);
  EXPECT_EQ(book.sheets[0].rows[7][2], rows[6][2]);
  EXPECT_EQ(book.sheets[0].rows[65535], rows[65534]);
  EXPECT_EQ(book.sheets[1].rows[1], rows[65535]);
  EXPECT_EQ(book.sheets[1].rows.back(), rows.back());
}

TEST(ExcelExport, EmptyGridAndTooManyColumns) {
  if (!XlsReader::available()) GTEST_SKIP() << "python3-xlrd is not installed";
  QTemporaryDir dir;
  const QString empty = dir.filePath("empty.xls");
  ASSERT_TRUE(TXlsWriter::write(empty, TListExportSource({"only"}, {}), ""));
  const XlsBook book = XlsReader::read(empty);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  EXPECT_EQ(book.sheets.at(0).name, "Sheet1");
  EXPECT_EQ(book.sheets.at(0).rows.size(), 1u);

  QStringList wide;
  for (int c = 0; c < 257; ++c) wide << QString::number(c);
  QString error;
  EXPECT_FALSE(TXlsWriter::write(dir.filePath("wide.xls"), TListExportSource(wide, {}), "w", &error));
  EXPECT_TRUE(error.contains("256"));
  EXPECT_FALSE(QFile::exists(dir.filePath("wide.xls")));
}

TEST(HtmlExport, OneEscapedTablePage) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  WriteHtml(buf, oddTable(), "shop <customers>");
  const QString html = QString::fromUtf8(buf.data());
  EXPECT_TRUE(html.startsWith("<!DOCTYPE html>\n<html>"));
  EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
  EXPECT_TRUE(html.contains("<title>shop &lt;customers&gt;</title>"));
  EXPECT_TRUE(html.contains("<th>a&lt;b&gt;&amp;&quot;c&quot;</th>"));
  EXPECT_TRUE(html.contains("<td>x &amp; y</td>"));
  EXPECT_TRUE(html.contains("<td>&lt;tag&gt;</td>"));
  EXPECT_TRUE(html.contains("<td>\U0001F600 emoji</td>"));
  EXPECT_EQ(html.count("<tr>"), 5);
  EXPECT_EQ(html.count("<td>"), 16);
  EXPECT_EQ(html.count("<th>"), 4);
  EXPECT_TRUE(html.trimmed().endsWith("</html>"));
}

TEST(XmlExport, WellFormedWithSafeElementNames) {
  EXPECT_EQ(XmlElementNames({"id", "first name", "1st", "a<b>&\"c\"", "xmlThing", "", "Id", "Größe"}),
            QStringList({"id", "first_name", "_1st", "a_b___c_", "_xmlThing", "column", "Id_2", "Größe"}));

  TListExportSource src({"id", "first name", "a<b>&\"c\""},
                        {{"1", "Ann\x01Lee", "line1\r\nline2"}, {"2", "", "<&>\"'"}});
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  WriteXml(buf, src, "cust\"omers");
  QXmlStreamReader xml(buf.data());
  QString table;
  QStringList columns;
  std::vector<QStringList> rows;
  int depth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) --depth;
    if (!xml.isStartElement()) continue;
    ++depth;
    if (xml.name() == u"table") table = xml.attributes().value("name").toString();
    else if (xml.name() == u"column") columns << xml.attributes().value("name").toString();
    else if (xml.name() == u"row") rows.push_back({});
    else if (depth == 3 && !rows.empty()) {
      rows.back() << xml.readElementText();
      --depth;
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(table, "cust\"omers");
  EXPECT_EQ(columns, QStringList({"id", "first name", "a<b>&\"c\""}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], QStringList({"1", QStringLiteral("Ann\uFFFDLee"), "line1\r\nline2"}));
  EXPECT_EQ(rows[1], QStringList({"2", "", "<&>\"'"}));
}

TEST(TextExport, TabSeparatedLinesEndedByCrLf) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  WriteText(buf, TListExportSource({"id", "name"}, {{"1", "Ann"}, {"2", ""}, {"3", "a\tb"},
                                                    {"4", "two\nlines"}, {"5", "\"q\" x"}, {"6", "in \"middle\""}}));
  EXPECT_EQ(QString::fromUtf8(buf.data()),
            "id\tname\r\n1\tAnn\r\n2\t\r\n3\t\"a\tb\"\r\n4\t\"two\nlines\"\r\n5\t\"\"\"q\"\" x\"\r\n"
            "6\tin \"middle\"\r\n");
}

TEST(ExportToFile, WritesEachFormatAndReportsAnUnwritablePath) {
  QTemporaryDir dir;
  for (TExportFormat f : {TExportFormat::Html, TExportFormat::Xml, TExportFormat::Text}) {
    const QString path = dir.filePath("out." + ExportDialogSetup(f).defaultExt);
    ASSERT_TRUE(ExportToFile(f, path, oddTable(), "t"));
    EXPECT_TRUE(readAll(path).contains("ÆØÅ"));
  }
  QString error;
  EXPECT_FALSE(ExportToFile(TExportFormat::Text, dir.filePath("no/such/folder/x.txt"), oddTable(), "t", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(ExportToFile(TExportFormat::Excel, dir.filePath("no/such/folder/x.xls"), oddTable(), "t", &error));
}

TEST(ExportToFile, AFullDiskKeepsTheFileThatWasThereAndSaysWhy) {
  QTemporaryDir dir;
  for (TExportFormat f : {TExportFormat::Excel, TExportFormat::Html, TExportFormat::Xml, TExportFormat::Text}) {
    const QString path = dir.filePath("old." + ExportDialogSetup(f).defaultExt);
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("the user's file");
    }
    SetAtomicWriteFailureForTests("No space left on device");
    QString error;
    EXPECT_FALSE(ExportToFile(f, path, oddTable(), "t", &error));
    SetAtomicWriteFailureForTests({});
    EXPECT_EQ(error, "Can't write the file \"" + path + "\": No space left on device");
    EXPECT_EQ(readAll(path), "the user's file");
  }
  // The grid's filter file goes the same way.
  const QString filterPath = dir.filePath("t.filter");
  ASSERT_TRUE(TRowFilter().save(filterPath));
  const QString before = readAll(filterPath);
  TRowFilter filter;
  filter.setCondition({"name", TFilterOp::IsEmpty, {}, {}});
  SetAtomicWriteFailureForTests("No space left on device");
  QString error;
  EXPECT_FALSE(filter.save(filterPath, &error));
  SetAtomicWriteFailureForTests({});
  EXPECT_TRUE(error.endsWith("No space left on device"));
  EXPECT_EQ(readAll(filterPath), before);
}
