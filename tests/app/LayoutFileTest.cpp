/*
 * Checks the layout file format. Window lists are turned into a TIniFile with LayoutToIni and read
 * back with LayoutFromIni. The round trip serializes, parses into a fresh TIniFile and compares
 * field by field, and the windows come back in reverse order. Single-section cases show which
 * missing or bad keys mark a window as skipped and which fall back to defaults. Whole files are
 * read with ReadLayoutFile, and the filter-file name and the one-line rule are checked last.
 */
#include "app/LayoutFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds twelve windows whose positions skip one number: i = 0..4 give positions 0..4 and i =
// 5..11 give 6..12, so section names differ from list indexes. Every numeric field varies with i,
// and state cycles 1, 2, 3 through i % 3, so any mix-up between windows shows.
QList<TLayoutWindow> Twelve() {
  QList<TLayoutWindow> out;
  for (int i = 0; i < 12; ++i) {
    TLayoutWindow w;
    w.position = i + (i >= 5 ? 1 : 0);  // a gap after the fifth
    // The object text has a double space, parentheses and a trailing dot, and all of them must
    // come back unchanged.
    w.object = QStringLiteral("Ostrel.10.0.0.5.a.b.tables.t%1  (%2).").arg(i).arg(i * 10);
    w.caption = QStringLiteral("10.0.0.5.a.b.t%1").arg(i);
    w.left = i;
    w.top = 2 * i;
    w.width = 300 + i;
    w.height = 200 + i;
    w.state = 1 + i % 3;
    w.rowIndex = i;
    out.append(w);
  }
  return out;
}

}  // namespace

TEST(LayoutFile, WritesKeysInOrderAndReadsTwelveBackLastFirst) {
  const QList<TLayoutWindow> saved = Twelve();
  const TIniFile ini = LayoutToIni(saved);
  // Keys in a section come out in this fixed order, and the row index is stored under FROWINDEX.
  EXPECT_EQ(ini.keys("WINDOW_0"), (QStringList{"OBJECT", "CAPTION", "LEFT", "TOP", "WIDTH", "HEIGHT", "STATE",
                                               "FROWINDEX"}));
  // Serialization uses CRLF line ends and puts the section of position 0 first.
  EXPECT_TRUE(ini.serialize().startsWith("[WINDOW_0]\r\nOBJECT=Ostrel.10.0.0.5.a.b.tables.t0  (0).\r\n"));

  TIniFile back;
  back.parse(ini.serialize());
  const QList<TLayoutWindow> read = LayoutFromIni(back);
  ASSERT_EQ(read.size(), 12);
  for (int i = 0; i < 12; ++i) {
    // The read list is reversed: saved[0] is compared with read[11], and saved[11] with read[0].
    const TLayoutWindow& w = read[11 - i];
    const TLayoutWindow& s = saved[i];
    // Section names are rebuilt from the saved position, so the gap shows as WINDOW_4 followed by
    // WINDOW_6.
    EXPECT_EQ(w.section, QStringLiteral("WINDOW_%1").arg(s.position));
    EXPECT_EQ(w.position, s.position);
    EXPECT_EQ(w.object, s.object);
    EXPECT_EQ(w.caption, s.caption);
    EXPECT_EQ(QList<int>({w.left, w.top, w.width, w.height, w.state, w.rowIndex}),
              QList<int>({s.left, s.top, s.width, s.height, s.state, s.rowIndex}));
    EXPECT_FALSE(w.skipped);
  }
  EXPECT_EQ(read.last().section, "WINDOW_0");  // opened last: on top
}

TEST(LayoutFile, DefaultsAndSkips) {
  struct Case {
    const char* body;
    bool skipped;
    int state;
    int row;
  };
  // With STATE and FROWINDEX absent, a window gets state 2 and row 1. STATE=0, STATE=9 and a
  // non-numeric FROWINDEX fall back to those same defaults, while FROWINDEX=-4 gives row 0. A
  // window is skipped when OBJECT or CAPTION is missing, OBJECT is ERROR, LEFT is negative, or
  // HEIGHT is missing or not a number.
  const Case cases[] = {
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\n", false, 2, 1},
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\nSTATE=3\nFROWINDEX=7\n", false, 3, 7},
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\nSTATE=0\n", false, 2, 1},
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\nSTATE=9\nFROWINDEX=x\n", false, 2, 1},
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\nFROWINDEX=-4\n", false, 2, 0},
      {"CAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\n", true, 2, 1},
      {"OBJECT=a.b.\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\n", true, 2, 1},
      {"OBJECT=ERROR\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\n", true, 2, 1},
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=-1\nTOP=2\nWIDTH=3\nHEIGHT=4\n", true, 2, 1},
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\n", true, 2, 1},
      {"OBJECT=a.b.\nCAPTION=b\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=abc\n", true, 2, 1},
  };
  for (const Case& c : cases) {
    TIniFile ini;
    ini.parse(QByteArray("[WINDOW_4]\n") + c.body);
    const QList<TLayoutWindow> read = LayoutFromIni(ini);
    // A skipped window is still returned as an entry in the list; only its flag differs.
    ASSERT_EQ(read.size(), 1) << c.body;
    EXPECT_EQ(read[0].skipped, c.skipped) << c.body;
    EXPECT_EQ(read[0].state, c.state) << c.body;
    EXPECT_EQ(read[0].rowIndex, c.row) << c.body;
  }
}

TEST(LayoutFile, ReadingFiles) {
  QTemporaryDir dir;
  struct Case {
    QByteArray bytes;
    bool ok;
    int windows;
  };
  // An empty file, or one with only a UTF-8 byte order mark and blank lines, reads as a valid
  // layout with no windows. Section and key names match regardless of case, a line starting with ;
  // is accepted, and a quoted value is read. Text with no section, or arbitrary bytes, fail.
  const Case cases[] = {
      {"", true, 0},
      {"\xEF\xBB\xBF\n\n", true, 0},
      {"[WINDOW_0]\nOBJECT=a.b.\n", true, 1},
      {"\xEF\xBB\xBF; typed by hand\n[window_0]\nobject=\"Ostrel.S.D.tables.T.\"\n", true, 1},
      {"this is not a layout\r\n", false, 0},
      {QByteArray("PK\x03\x04\x00\x01garbage", 14), false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("f%1.lay").arg(n++));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    QList<TLayoutWindow> windows;
    QString error;
    EXPECT_EQ(ReadLayoutFile(path, &windows, &error), c.ok) << c.bytes.constData();
    EXPECT_EQ(windows.size(), c.windows) << c.bytes.constData();
    // Success and an empty error go together: a failed read must fill in the error text and a
    // successful one must leave it empty.
    EXPECT_EQ(error.isEmpty(), c.ok) << c.bytes.constData();
  }
  QString error;
  // A missing file fails and fills in the error even when a null window list is passed.
  EXPECT_FALSE(ReadLayoutFile(dir.filePath("missing.lay"), nullptr, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(LayoutFile, FilterFileAndLineRule) {
  // The object name and .filter are appended to the layout path, and slashes and backslashes in
  // the name become underscores: S.D.a/b\c gives S.D.a_b_c.
  EXPECT_EQ(LayoutFilterFilePath("/l/x.lay", "S.D.a/b\\c"), "/l/x.lay.S.D.a_b_c.filter");
  // A value fits a layout line only if it contains no line feed and no carriage return.
  EXPECT_TRUE(FitsLayoutLine("S.D.t"));
  EXPECT_FALSE(FitsLayoutLine("S.D.t\nx"));
  EXPECT_FALSE(FitsLayoutLine("S.D.t\rx"));
}
