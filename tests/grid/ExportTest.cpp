// The exporters of the data window: each file is read back (the workbook by a real .xls
// reader, the XML by an XML parser).
#include "support/ScriptedPrompter.h"
#include "support/XlsReader.h"
#include "app/AtomicFile.h"
#include "grid/ExportRun.h"
#include "grid/RowFilter.h"
#include "grid/TableExport.h"
#include "grid/XlsWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Captions and values that trip up careless writers.
TListExportSource oddTable() {
  // The fourth row holds texts that look like a zero-padded number, a decimal, a formula and a
  // lone minus, and each must come back as written. The other rows carry markup characters,
  // non-ASCII letters, an emoji outside the Basic Multilingual Plane, a tab, a CR LF pair and
  // quotes.
  return TListExportSource(
      {"id", "first name", "a<b>&\"c\"", "Größe"},
      {
          {"1", "Ann", "x & y", "ÆØÅ"},
          {"2", "", "<tag>", "\U0001F600 emoji"},
          {"3", "tab\there", "line1\r\nline2", "\"quoted\""},
          {"0042", "1.50", "=1+1", "-"},
      });
}

// Reads the file as UTF-8. A failed open is recorded as a test failure and still returns an empty
// string.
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
  // Each format has its own dialog title, a default extension without the dot, and a filter string
  // in the description|pattern form that QtNameFilters converts.
  for (const Case& c : cases) {
    const TExportDialogSetup s = ExportDialogSetup(c.format);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.defaultExt, c.ext);
    EXPECT_EQ(s.filter, c.filter);
  }
}

TEST(ExcelExport, ReadsBackAsTextCellsWithBoldCaptions) {
  // Without the external .xls reader the test is skipped instead of failed.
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
  // Five rows: the caption row plus the four data rows.
  ASSERT_EQ(s.rows.size(), 5u);
  EXPECT_EQ(s.rows[0], QStringList({"id", "first name", "a<b>&\"c\"", "Größe"}));
  const TListExportSource src = oddTable();
  for (int r = 0; r < src.rowCount(); ++r)
    for (int c = 0; c < src.columnCount(); ++c)
      EXPECT_EQ(s.rows[size_t(r + 1)][c], src.text(r, c)) << r << "," << c;
  EXPECT_EQ(book.types, std::vector<int>({1}));  // every cell is text, "0042" stays "0042"
  // Only the caption row, index 0, is bold.
  EXPECT_EQ(s.boldRows, std::vector<int>({0}));
}

TEST(ExcelExport, LongStringsAndManyRowsSpanRecordsSheetsAndFatSectors) {
  if (!XlsReader::available()) GTEST_SKIP() << "python3-xlrd is not installed";
  // 70,000 rows: a second sheet, told before; texts of over 8 kB cross CONTINUE records; more
  // distinct texts than the string table keeps (the rest in their cells); the workbook is
  // larger than 109 FAT sectors can map, so the compound document needs a DIFAT sector.
  std::vector<QStringList> rows;
  rows.reserve(70000);
  for (int r = 0; r < 70000; ++r)
    rows.push_back({QString::number(r), QStringLiteral("name-%1-ÿ-ž").arg(r, 8, 10, QChar('0')),
                    QStringLiteral("unique text number %1").arg(r)});
  rows[5][2] = QString(9000, QChar(0x0416));     // Ж × 9000, longer than one record
  rows[6][2] = QString(20000, 'x') + "end";      // spans three records
  rows[69000][2] = QString(300, QChar(0x0416));  // too long for a cell's own record
  rows[69001][1] = rows[3][1];                   // a text met early, again
  rows[69002][2] = "Ünïcödé past the bound";
  const TListExportSource src({"n", "name", "text"}, rows);
  QTemporaryDir dir;
  const QString path = dir.filePath("big.xls");
  ScriptedPrompter prompts;
  // Answers Ok to the single question about splitting the rows over sheets.
  prompts.answer(TAnswer::Ok);
  QString error;
  // The sheet name "a:b/c?" contains characters a sheet name can't hold; each becomes an
  // underscore, giving "a_b_c_", and the second sheet adds " (2)".
  ASSERT_EQ(ExportWithProgress(TExportFormat::Excel, path, src, "a:b/c?", &error), TExportOutcome::Done)
      << error.toStdString();
  ASSERT_EQ(prompts.questions().size(), 1u);
  // With 65,535 data rows per sheet, 70,000 rows give the first sheet rows 1 to 65,535 and the
  // second rows 65,536 to 70,000, which is 4,465 rows.
  EXPECT_EQ(prompts.questions().at(0),
            "The grid has 70,000 rows; an Excel 97-2003 sheet holds 65,535 rows below its caption row.\r\n"
            "The rows will be split over 2 sheets, each starting with the caption row:\r\n"
            "\r\n\"a_b_c_\": rows 1 to 65,535\r\n\"a_b_c_ (2)\": rows 65,536 to 70,000\r\n\r\nExport?");
  EXPECT_EQ(prompts.questionButtons.at(0), TQuestionButtons::OkCancel);
  EXPECT_GT(prompts.waitPercents.size(), 30);  // the bar moved as the rows went
  // 109 FAT sectors of 128 entries each, at 512 bytes per sector, map 109 * 128 * 512 = 7,143,424
  // bytes. A larger file therefore needs the DIFAT sector.
  EXPECT_GT(QFile(path).size(), 109LL * 128 * 512);
  const XlsBook book = XlsReader::read(path);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].name, "a_b_c_");
  EXPECT_EQ(book.sheets[1].name, "a_b_c_ (2)");
  // 65,535 data rows plus the caption row.
  ASSERT_EQ(book.sheets[0].rows.size(), 65536u);
  // The remaining 4,465 rows plus the repeated caption row.
  ASSERT_EQ(book.sheets[1].rows.size(), 1u + 70000 - 65535);
  EXPECT_EQ(book.sheets[1].rows[0], QStringList({"n", "name", "text"}));
  EXPECT_EQ(book.sheets[1].boldRows, std::vector<int>({0}));
  for (size_t s = 0; s < 2; ++s)
    for (size_t r = 1; r < book.sheets[s].rows.size(); ++r)
      ASSERT_EQ(book.sheets[s].rows[r], rows[s * 65535 + r - 1]) << s << "," << r;
  EXPECT_EQ(book.types, std::vector<int>({1}));
}

TEST(ExcelExport, ACancelledExportLeavesNoFile) {
  std::vector<QStringList> rows;
  for (int r = 0; r < 70000; ++r) rows.push_back({QString::number(r), QStringLiteral("v%1").arg(r % 7)});
  const TListExportSource src({"n", "v"}, rows);
  QTemporaryDir dir;
  ScriptedPrompter prompts;
  QString error;
  // Called off when told how the rows are split: nothing is written.
  prompts.answer(TAnswer::Cancel);
  EXPECT_EQ(ExportWithProgress(TExportFormat::Excel, dir.filePath("t.xls"), src, "t", &error),
            TExportOutcome::Cancelled);
  // No wait progress was reported, so the export stopped at the question.
  EXPECT_TRUE(prompts.waitPercents.isEmpty());
  // Cancel in the wait window, for every format: no file, nothing left beside it.
  for (TExportFormat format : {TExportFormat::Excel, TExportFormat::Text, TExportFormat::Html, TExportFormat::Xml,
                               TExportFormat::Csv}) {
    prompts.clear();
    prompts.answer(TAnswer::Ok);
    // The scripted prompter cancels the wait window at its third poll; the export must poll
    // exactly three times and stop there.
    prompts.cancelWaitAtPoll = 3;
    EXPECT_EQ(ExportWithProgress(format, dir.filePath("t.out"), src, "t", &error), TExportOutcome::Cancelled);
    EXPECT_EQ(prompts.waitPolls, 3);
    // Hidden files are listed too, so a temporary file left beside the target would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }
}

TEST(ExcelExport, EmptyGridAndTooManyColumns) {
  if (!XlsReader::available()) GTEST_SKIP() << "python3-xlrd is not installed";
  QTemporaryDir dir;
  const QString empty = dir.filePath("empty.xls");
  // An empty sheet name falls back to "Sheet1", and a grid with no rows still gets its caption
  // row.
  ASSERT_TRUE(TXlsWriter::write(empty, TListExportSource({"only"}, {}), ""));
  const XlsBook book = XlsReader::read(empty);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  EXPECT_EQ(book.sheets.at(0).name, "Sheet1");
  EXPECT_EQ(book.sheets.at(0).rows.size(), 1u);

  QStringList wide;
  // 257 columns, one more than an .xls sheet holds. The writer must refuse, name the limit in its
  // error and leave no file.
  for (int c = 0; c < 257; ++c) wide << QString::number(c);
  QString error;
  EXPECT_FALSE(TXlsWriter::write(dir.filePath("wide.xls"), TListExportSource(wide, {}), "w", &error));
  EXPECT_TRUE(error.contains("256"));
  EXPECT_FALSE(QFile::exists(dir.filePath("wide.xls")));
}

TEST(HtmlExport, OneEscapedTablePage) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  // The page title is escaped the same way as the cells.
  WriteHtml(buf, oddTable(), "shop <customers>");
  const QString html = QString::fromUtf8(buf.data());
  EXPECT_TRUE(html.startsWith("<!DOCTYPE html>\n<html>"));
  EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
  EXPECT_TRUE(html.contains("<title>shop &lt;customers&gt;</title>"));
  EXPECT_TRUE(html.contains("<th>a&lt;b&gt;&amp;&quot;c&quot;</th>"));
  EXPECT_TRUE(html.contains("<td>x &amp; y</td>"));
  EXPECT_TRUE(html.contains("<td>&lt;tag&gt;</td>"));
  EXPECT_TRUE(html.contains("<td>\U0001F600 emoji</td>"));
  // One caption row in th cells and four data rows, giving 4 x 4 = 16 td cells.
  EXPECT_EQ(html.count("<tr>"), 5);
  EXPECT_EQ(html.count("<td>"), 16);
  EXPECT_EQ(html.count("<th>"), 4);
  EXPECT_TRUE(html.trimmed().endsWith("</html>"));
}

TEST(XmlExport, WellFormedWithSafeElementNames) {
  // Spaces and characters not allowed in a name become underscores. A name starting with a digit
  // or "xml" gets a leading underscore, and an empty caption becomes "column". "Id" becomes "Id_2"
  // because it differs from "id" only in case. Non-ASCII letters are kept.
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
  // Counts open elements: the table at depth 1, a row at 2 and a row's cells at 3.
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
      // readElementText consumes the end tag, so no end-element event follows; depth is lowered
      // here instead.
      rows.back() << xml.readElementText();
      --depth;
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(table, "cust\"omers");
  EXPECT_EQ(columns, QStringList({"id", "first name", "a<b>&\"c\""}));
  ASSERT_EQ(rows.size(), 2u);
  // The control character \x01 can't appear in XML 1.0 text and is expected back as U+FFFD.
  EXPECT_EQ(rows[0], QStringList({"1", QStringLiteral("Ann\uFFFDLee"), "line1\r\nline2"}));
  EXPECT_EQ(rows[1], QStringList({"2", "", "<&>\"'"}));
}

TEST(TextExport, TabSeparatedLinesEndedByCrLf) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  WriteText(buf, TListExportSource({"id", "name"}, {{"1", "Ann"}, {"2", ""}, {"3", "a\tb"},
                                                    {"4", "two\nlines"}, {"5", "\"q\" x"}, {"6", "in \"middle\""}}));
  // Fields are tab-separated and lines end in CR LF. A field holding a tab, a line break or a
  // leading quote is quoted, with its quotes doubled; a quote in the middle leaves the field
  // unquoted.
  EXPECT_EQ(QString::fromUtf8(buf.data()),
            "id\tname\r\n1\tAnn\r\n2\t\r\n3\t\"a\tb\"\r\n4\t\"two\nlines\"\r\n5\t\"\"\"q\"\" x\"\r\n"
            "6\tin \"middle\"\r\n");
}

TEST(ExportToFile, WritesEachFormatAndReportsAnUnwritablePath) {
  QTemporaryDir dir;
  for (TExportFormat f : {TExportFormat::Html, TExportFormat::Xml, TExportFormat::Text}) {
    // The file name takes each format's default extension.
    const QString path = dir.filePath("out." + ExportDialogSetup(f).defaultExt);
    ASSERT_TRUE(ExportToFile(f, path, oddTable(), "t"));
    // The non-ASCII letters must survive in each of these three formats.
    EXPECT_TRUE(readAll(path).contains("ÆØÅ"));
  }
  QString error;
  EXPECT_FALSE(ExportToFile(TExportFormat::Text, dir.filePath("no/such/folder/x.txt"), oddTable(), "t", &error));
  EXPECT_FALSE(error.isEmpty());
  // The Excel writer must fail on the missing folder as well.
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
    // The hook makes the atomic write fail with this reason. It is cleared right after each use,
    // so later writes work normally.
    SetAtomicWriteFailureForTests("No space left on device");
    QString error;
    EXPECT_FALSE(ExportToFile(f, path, oddTable(), "t", &error));
    SetAtomicWriteFailureForTests({});
    EXPECT_EQ(error, "Can't write the file \"" + path + "\": No space left on device");
    // The failed export left the old contents in place.
    EXPECT_EQ(readAll(path), "the user's file");
  }
  // The grid's filter file goes the same way.
  const QString filterPath = dir.filePath("t.filter");
  // Saves an empty filter first, so there is an existing file to keep.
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
