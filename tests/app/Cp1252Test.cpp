/*
 * Checks the Windows-1252 codec. All 256 bytes must decode to 256 characters and encode back to
 * the same bytes. In the table of single characters, each one encodes to its listed byte; a -1
 * entry instead expects a failed encode that yields "?", with FirstNonCp1252 reporting position 0.
 */
#include "app/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteDecodesAndEncodesBackUnchanged) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all += char(b);
  const QString text = DecodeCp1252(all);
  ASSERT_EQ(text.size(), 256);
  bool ok = false;
  EXPECT_EQ(EncodeCp1252(text, &ok), all);
  EXPECT_TRUE(ok);
}

TEST(Cp1252, TableOfCharacters) {
  struct Case { char16_t ch; int byte; };  // -1: not in the code page
  const Case cases[] = {
      {u'A', 0x41}, {0x20AC, 0x80}, {0x201A, 0x82}, {0x0178, 0x9F}, {0x2122, 0x99},
      {0x0081, 0x81}, {0x008D, 0x8D}, {0x009D, 0x9D},  // undefined bytes: same control code
      {0x00FC, 0xFC}, {0x00A0, 0xA0}, {0x0080, -1}, {0x0416, -1}, {0x201F, -1},
  };
  for (const Case& c : cases) {
    const QString s(QChar(c.ch));
    bool ok = false;
    const QByteArray b = EncodeCp1252(s, &ok);
    EXPECT_EQ(ok, c.byte >= 0) << int(c.ch);
    EXPECT_EQ(FirstNonCp1252(s), c.byte >= 0 ? -1 : 0) << int(c.ch);
    if (c.byte >= 0) {
      EXPECT_EQ(quint8(b[0]), c.byte) << int(c.ch);
      EXPECT_EQ(DecodeCp1252(b), s);
    } else {
      EXPECT_EQ(b, "?");
    }
  }
  EXPECT_EQ(DecodeCp1252("M\xFCller \x80"), QStringLiteral("Müller €"));
  // FirstNonCp1252 returns the index of the first character that has no byte, or -1 when every
  // character encodes.
  EXPECT_EQ(FirstNonCp1252(QStringLiteral("ab€Жc")), 3);
}
