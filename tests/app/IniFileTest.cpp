/*
 * Exercises TIniFile. Parsing copes with either line ending, a byte-order mark, comments, stray
 * lines and surrounding quotes. Lookups ignore case, and the first duplicate wins. Serializing
 * writes sections in order with CR LF and quotes values that would not read back. Saving goes
 * through the atomic writer, so a failed save keeps the old file.
 */
#include "app/IniFile.h"

#include "app/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Flattens the parsed sections into [section]key=value| text, so each case compares a single
// string.
QString Dump(const TIniFile& ini) {
  QString out;
  for (const QString& s : ini.sections()) {
    out += u'[' + s + u']';
    for (const TIniFile::TEntry& e : ini.entries(s)) out += e.key + u'=' + e.value + u'|';
  }
  return out;
}

}  // namespace

TEST(IniFile, ReadingCases) {
  struct Case { const char* name; QByteArray bytes; const char* dump; };
  const Case cases[] = {
      {"crlf", "[A]\r\nk=v\r\nx=1\r\n", "[A]k=v|x=1|"},
      {"lf, no last break", "[A]\nk=v\nx=1", "[A]k=v|x=1|"},
      {"bom", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "[A]k=v|"},
      {"blanks and comments", "\r\n; note\r\n[A]\r\n\r\n  ;x=2\r\n k = v \r\n", "[A]k=v|"},
      {"quotes stripped", "[A]\r\na=\" x \"\r\nb=\"\r\nc=\"\"\r\nd=\"q\r\n", "[A]a= x |b=\"|c=|d=\"q|"},
      {"stray lines", "k=outside\r\n[A]\r\njunk\r\n[broken\r\nk=v=w\r\n", "[A]k=v=w|"},
      {"duplicates: lines kept, the first section wins", "[A]\r\nk=1\r\nK=2\r\n[a]\r\nk=3\r\n", "[A]k=1|K=2|[a]k=1|K=2|"},
      {"utf-8", "[A]\r\nk=M\xC3\xBCller \xE2\x82\xAC\r\n", "[A]k=Müller €|"},
      {"not utf-8: windows-1252", "[A]\r\nk=M\xFCller \x80\r\n", "[A]k=Müller €|"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    TIniFile ini;
    ini.parse(c.bytes);
    // In the duplicates case, sections() lists both [A] and [a], but entries for [a] return the
    // first section's lines, because section names match without case.
    EXPECT_EQ(Dump(ini), QString::fromUtf8(c.dump)) << c.name;
  }
}

TEST(IniFile, LookupsIgnoreCaseAndTheFirstDuplicateWins) {
  TIniFile ini;
  // The Port value has a letter in it, so it fails to parse as an integer.
  ini.parse("[General]\r\nName=one\r\nname=two\r\nPort=33o6\r\nN=-5\r\nConfirm=7\r\nOff=0\r\n");
  EXPECT_EQ(ini.value("GENERAL", "NAME"), "one");
  EXPECT_EQ(ini.value("general", "missing", "ERROR"), "ERROR");
  EXPECT_EQ(ini.value("nosuch", "Name", "ERROR"), "ERROR");
  EXPECT_EQ(ini.intValue("General", "Port", 3306), 3306);  // does not parse: the default
  EXPECT_EQ(ini.intValue("General", "N", 1), -5);
  EXPECT_TRUE(ini.boolValue("General", "Confirm", false));
  EXPECT_FALSE(ini.boolValue("General", "Off", true));
  EXPECT_TRUE(ini.boolValue("General", "Name", true));
  EXPECT_TRUE(ini.hasKey("general", "port"));
}

TEST(IniFile, WritesInOrderWithCrLfAndQuotesWhatWouldNotReadBack) {
  TIniFile ini;
  // LF input is written back with CR LF, and the blank line between the sections is kept.
  ini.parse("[WINDOW_10]\nb=1\n\n[WINDOW_2]\na=2\n");
  // Section and key names match existing ones without case, so this adds to WINDOW_2 and the next
  // line replaces a while keeping its original spelling. A leading space needs quotes to survive
  // the trimming on read.
  ini.setValue("window_2", "Z", " lead");
  ini.setValue("WINDOW_2", "A", "changed");
  // A value that starts and ends with quotes is wrapped once more, so stripping on read gives it
  // back; quotes only inside a value stay as written.
  ini.setValue("New", "q", "\"x\"");
  ini.setValue("New", "t", "trail ");
  ini.setValue("New", "m", "in \"side\" ok");
  const QByteArray expected =
      "[WINDOW_10]\r\nb=1\r\n\r\n[WINDOW_2]\r\na=changed\r\nZ=\" lead\"\r\n"
      "[New]\r\nq=\"\"x\"\"\r\nt=\"trail \"\r\nm=in \"side\" ok\r\n";
  EXPECT_EQ(ini.serialize(), expected);
  TIniFile back;
  back.parse(ini.serialize());
  for (const char* k : {"q", "t", "m"}) EXPECT_EQ(back.value("New", k), ini.value("New", k)) << k;
  EXPECT_EQ(back.value("WINDOW_2", "z"), " lead");
  // Round trip: reparsing the output and serializing it again gives the same bytes.
  EXPECT_EQ(back.serialize(), expected);

  // Erasing sections and removing keys also match without case.
  ini.eraseSection("window_10");
  ini.removeKey("new", "Q");
  EXPECT_EQ(ini.sections(), QStringList({"WINDOW_2", "New"}));
  EXPECT_EQ(ini.keys("New"), QStringList({"t", "m"}));
}

TEST(IniFile, EncodingsOnWrite) {
  TIniFile utf8;
  utf8.setValue("A", "k", QStringLiteral("Müller €"));
  EXPECT_EQ(utf8.serialize(), "[A]\r\nk=M\xC3\xBCller \xE2\x82\xAC\r\n");
  TIniFile cp(TIniEncoding::Cp1252);
  cp.setValue("A", "k", QStringLiteral("Müller €"));
  EXPECT_EQ(cp.serialize(), "[A]\r\nk=M\xFCller \x80\r\n");
  // A Windows-1252 file that happens to be valid UTF-8 still reads as Windows-1252.
  TIniFile back(TIniEncoding::Cp1252);
  back.parse("[A]\r\nk=\xC3\xBC\r\n");
  EXPECT_EQ(back.value("A", "k"), QStringLiteral("Ã¼"));
}

TEST(IniFile, LoadAndSaveFiles) {
  QTemporaryDir dir;
  const QString path = dir.filePath("x.ini");
  TIniFile ini;
  QString error;
  // Loading a missing file fails and fills in the error.
  EXPECT_FALSE(ini.load(path, &error));
  EXPECT_FALSE(error.isEmpty());
  ini.setValue("S", "k", "v");
  ASSERT_TRUE(ini.save(path, &error)) << error.toStdString();
  TIniFile back;
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.value("s", "K"), "v");
  EXPECT_FALSE(ini.save(dir.filePath("no/such/folder/x.ini"), &error));
  EXPECT_FALSE(error.isEmpty());
  // A full disk leaves the file as it was.
  ini.setValue("S", "k", "changed");
  // The injected failure reaches save, which shows that it writes through WriteFileAtomically and
  // leaves the old file in place.
  SetAtomicWriteFailureForTests("No space left on device");
  EXPECT_FALSE(ini.save(path, &error));
  SetAtomicWriteFailureForTests({});
  EXPECT_TRUE(error.endsWith("No space left on device"));
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.value("S", "k"), "v");
}
