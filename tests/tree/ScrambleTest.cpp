#include "app/SettingsStore.h"
#include "tree/Scramble.h"

#include "support/TempSettings.h"

#include <gtest/gtest.h>

TEST(Scramble, PairsAreCombinedLowByteFirst) {
  // 'a' (0x61) ^ 0x5C = 0x3D '=', 'b' (0x62) ^ 0x3E = 0x5C '\'.
  EXPECT_EQ(ScrambleText("ab"), QString("=\\"));
  EXPECT_EQ(ScrambleText(""), QString());
}

TEST(Scramble, OddLengthGetsABlankInFront) {
  const QString s = ScrambleText("abc");
  ASSERT_EQ(s.size(), 4);
  EXPECT_EQ(s[0].unicode(), ' ' ^ 0x5C);
  EXPECT_EQ(s[1].unicode(), 'a' ^ 0x3E);
}

TEST(Scramble, RoundTrips) {
  struct Case {
    const char* plain;
    const char* expected;
  } cases[] = {
      {"secret", "secret"},
      {"odd", "odd"},            // odd length: the padding blank goes again
      {"pass ", "pass"},         // a trailing blank is lost
      {"  lead", "lead"},        // so are leading ones
      {"", ""},
      {"p\\>w", "p\\>w"},        // holds characters equal to the key bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnscrambleText(ScrambleText(QString::fromUtf8(c.plain))), QString::fromUtf8(c.expected)) << c.plain;
}

TEST(Scramble, NonLatinCharactersSurvive) {
  const QString text = QString::fromUtf8("пароль€");
  EXPECT_EQ(UnscrambleText(ScrambleText(text)), text);
}

TEST(Scramble, ZeroCharacterIsStoredAndReadBackWhole) {
  // '\' is the key's low byte: in the first place of a pair it scrambles to a zero character.
  const QString scrambled = ScrambleText("\\x");
  ASSERT_EQ(scrambled[0].unicode(), 0);
  TempSettings settings;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test", true));
    ASSERT_TRUE(reg.WriteString("V", scrambled));
  }
  settings.reload();  // read from the file again
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Test", false));
  EXPECT_EQ(reg.ReadString("V"), scrambled);
  EXPECT_EQ(UnscrambleText(reg.ReadString("V")), QString("\\x"));
}
