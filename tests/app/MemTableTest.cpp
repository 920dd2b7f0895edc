/*
 * Tests TMemTable, an in-memory table of typed fields and rows, and TMemTableStream, which writes
 * such a table to a binary byte stream and reads it back. The test builds a table by hand to match
 * a fixture file from the source tree, and the writer must reproduce that file byte for byte.
 * Reading is all or nothing. Truncated or patched input is refused with a specific error text and
 * leaves the target table as it was. The one exception is a cut that falls exactly after the field
 * list or between rows.
 */
#include "app/MemTable.h"
#include "app/MemTableStream.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads the fixture from the folder named by an environment variable. A failed open is reported as
// a test failure and yields an empty array.
QByteArray Fixture() {
  QFile f(QString::fromLocal8Bit(std::getenv("TRELLISA_SOURCE_DIR")) + "/tests/app/fixtures/structure.dbt");
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

// The structure rows of the fixture, built through the table's own interface.
TMemTable FixtureTable() {
  TMemTable t;
  t.addField("RecId", TMemFieldType::Integer);
  t.addField("Order", TMemFieldType::Integer);
  for (const char* name : {"Field", "Type", "NULL", "Default"}) t.addField(name, TMemFieldType::Text, 255);
  t.addField("Primary", TMemFieldType::Boolean);
  t.addField("Key", TMemFieldType::Text, 255);
  // Each row passes a null QVariant for RecId, yet the rows read back numbered from 1, so the
  // table fills RecId itself.
  t.appendRow({QVariant(), 1, "id", "int(11)", "", QVariant(), true, ""});
  t.appendRow({QVariant(), 2, "name", "varchar(40)", "YES", QStringLiteral("Müller €"), false, " name_idx"});
  t.appendRow({QVariant(), 3, "changed", "timestamp", "", "current_timestamp()", false, ""});
  t.appendRow();  // every value NULL
  // Key fields added while the table holds rows: the rows stay, the new field is NULL.
  for (const char* name : {"Complex_key  ab_idx", "Unique_key  name_uq"}) {
    t.addField(name, TMemFieldType::Boolean);
    // Only rows 0 to 2 get false, so row 3, the all-NULL row, also keeps NULL in the new fields.
    for (int r = 0; r < 3; ++r) t.setValue(r, name, false);
  }
  t.setValue(1, "Complex_key  ab_idx", true);
  // The field name is spelled in a different case here and still sets the same field. Field lookup
  // by name ignores case, while locate matches values with case.
  t.setValue(2, "complex_KEY  ab_idx", true);
  t.setValue(1, "Unique_key  name_uq", true);
  // Extra is declared with size 20, but row 2's value is 29 characters long ("on update
  // current_timestamp()"). The writer stores 29 as the field size.
  t.addField("Extra", TMemFieldType::Text, 20);
  t.setValue(0, "Extra", "auto_increment");
  t.setValue(1, "Extra", "");
  t.setValue(2, "Extra", "on update current_timestamp()");
  return t;
}

}  // namespace

TEST(MemTable, RecIdNumbersRowsAndAddedFieldsKeepThem) {
  const TMemTable t = FixtureTable();
  ASSERT_EQ(t.rowCount(), 4);
  EXPECT_TRUE(t.hasRecId());
  for (int r = 0; r < 4; ++r) EXPECT_EQ(t.integer(r, "RecId"), r + 1);
  EXPECT_TRUE(t.isNull(3, t.fieldIndex("Order")));
  EXPECT_EQ(t.text(1, "default"), QStringLiteral("Müller €"));
  EXPECT_EQ(t.locate("Field", "changed"), 2);
  // locate matches values with case and returns -1 when no row matches.
  EXPECT_EQ(t.locate("Field", "CHANGED"), -1);
  EXPECT_EQ(t.field(t.fieldCount() - 1).name, "Extra");
  // The copy changes on its own. Removing the first row leaves RecIds 2, 3 and 4. The appended row
  // lands at index 3 with RecId 5, so RecId 1 is not reused and the number is not taken from the
  // row count.
  TMemTable u = t;
  u.removeRow(0);
  EXPECT_EQ(u.appendRow(), 3);
  EXPECT_EQ(u.integer(3, "RecId"), 5);
}

TEST(MemTableStream, WritesTheHandMadeFileByteForByteAndReadsItBack) {
  const QByteArray fixture = Fixture();
  ASSERT_EQ(fixture.size(), 487);
  const TMemTable t = FixtureTable();
  EXPECT_EQ(TMemTableStream::write(t), fixture);  // Extra's size raised from 20 to 29
  TMemTable back;
  QString error;
  ASSERT_TRUE(TMemTableStream::read(fixture, back, &error)) << error.toStdString();
  EXPECT_EQ(back.field(back.fieldIndex("Extra")).size, 29);
  EXPECT_EQ(back.rowCount(), 4);
  EXPECT_EQ(back.text(2, "Extra"), "on update current_timestamp()");
  EXPECT_TRUE(back.isNull(3, back.fieldIndex("Field")));
  // An empty string stays distinct from NULL. Row 0's NULL field holds "" and is not null, while
  // row 3's Field is null.
  EXPECT_FALSE(back.isNull(0, back.fieldIndex("NULL")));
  // Writing what was read gives the same bytes again, so the stream round-trips completely.
  EXPECT_EQ(TMemTableStream::write(back), fixture);
}

TEST(MemTableStream, WithoutRecIdAndWithoutRows) {
  TMemTable t;
  t.addField("Order", TMemFieldType::Integer);
  t.addField("Name", TMemFieldType::Text, 32);
  TMemTable back;
  // An empty table with two fields and no RecId survives a write and read and compares equal.
  ASSERT_TRUE(TMemTableStream::read(TMemTableStream::write(t), back));
  EXPECT_EQ(back, t);
  t.appendRow({7, "x"});
  ASSERT_TRUE(TMemTableStream::read(TMemTableStream::write(t), back));
  // A table without RecId stays without it after reading; the field is not added on the way.
  EXPECT_FALSE(back.hasRecId());
  EXPECT_EQ(back, t);
}

TEST(MemTableStream, EveryCutIsRefusedOrEndsAtARow) {
  const QByteArray fixture = Fixture();
  const int fieldsEnd = 0xC5;  // where the first row begins
  int refused = 0;
  // The loop runs n up to size - 1, so the cut after row 4, which is the whole file, is never
  // tried. That leaves four accepted cuts.
  for (int n = 0; n < fixture.size(); ++n) {
    TMemTable t = FixtureTable();
    const TMemTable before = t;
    QString error;
    if (TMemTableStream::read(fixture.left(n), t, &error)) {
      // Only a cut between two rows is a whole (shorter) table.
      EXPECT_GE(n, fieldsEnd) << n;
      // An accepted prefix rewrites to exactly the same bytes, so the table read from it holds the
      // field list and whole rows only.
      EXPECT_EQ(TMemTableStream::write(t), fixture.left(n)) << n;
    } else {
      ++refused;
      EXPECT_EQ(t, before) << n;  // unchanged
      EXPECT_FALSE(error.isEmpty()) << n;
    }
  }
  EXPECT_EQ(refused, fixture.size() - 4);  // cuts after the field list and after rows 1-3
  QString error;
  TMemTable t;
  // Cutting off the last three bytes lands inside the fourth row, and the message counts rows from
  // 1.
  EXPECT_FALSE(TMemTableStream::read(fixture.left(fixture.size() - 3), t, &error));
  EXPECT_EQ(error, "it ends inside row 4");
}

TEST(MemTableStream, DamagedStreamsAreRefusedByFault) {
  const QByteArray fixture = Fixture();
  // Returns a copy of the fixture with bytes overwritten in place at the given offset; the length
  // stays the same.
  auto patched = [&](int at, QByteArray bytes) {
    QByteArray b = fixture;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  struct Case { const char* name; QByteArray bytes; const char* error; };
  // Each case damages one spot, and read must fail with exactly this message and leave the table
  // with no fields. The header check is case-sensitive. The version fills the eight bytes after
  // the header letters, and the field count the four bytes after that. A text length running past
  // the end is reported as the stream ending inside the row. A stream with no fields but a row is
  // refused.
  const Case cases[] = {
      {"header", patched(0, "VER"), "it does not start with \"Ver\""},
      {"version 2", patched(3, QByteArray("\0\0\0\0\0\0\0\x40", 8)), "version 2 is not supported"},
      {"version 1.9", patched(3, QByteArray("\x66\x66\x66\x66\x66\x66\xFE\x3F", 8)), "version 1.9 is not supported"},
      {"field count", patched(11, QByteArray("\xFF\xFF\xFF\xFF", 4)), "the field count 4294967295 is not possible"},
      {"type code", patched(0x13, QByteArray("\x07\0", 2)), "field 1 has the unknown type code 7"},
      {"name end", patched(0x1C, "x"), "the name of field 1 is damaged"},
      {"presence", patched(0xC5, "\x02"), "row 1, field RecId: the presence byte is 2"},
      {"text count", patched(0xD0, QByteArray("\xFF\xFF\xFF\x7F", 4)), "it ends inside row 1"},
      {"rows without fields", QByteArray("Ver\x8f\xc2\xf5\x28\x5c\x8f\xfe\x3f\0\0\0\0\x01", 16), "it holds rows without fields"},
  };
  for (const Case& c : cases) {
    TMemTable t;
    QString error;
    EXPECT_FALSE(TMemTableStream::read(c.bytes, t, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(t.fieldCount(), 0) << c.name;
  }
}

// canWrite checks every text against Windows-1252. Ü and € pass, but a Cyrillic letter fails, and
// the message names the row (counting from 1) and the field.
TEST(MemTableStream, CanWriteNamesTheRowAndFieldOfATextOutsideWindows1252) {
  TMemTable t;
  t.addField("Field", TMemFieldType::Text, 255);
  t.appendRow({QStringLiteral("Müller €")});
  QString error;
  EXPECT_TRUE(TMemTableStream::canWrite(t, &error));
  t.appendRow({QStringLiteral("Жук")});
  EXPECT_FALSE(TMemTableStream::canWrite(t, &error));
  EXPECT_EQ(error, QStringLiteral("row 2, field Field: the character \"Ж\" cannot be stored (Windows-1252)"));
}
