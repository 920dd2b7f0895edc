/*
 * Checks how blob bytes are classified for the blob viewer. Images are recognised by signature
 * checks on the leading bytes. The opening page is chosen from those bytes as image, hex or memo.
 * The hex listing lays the bytes out line by line with an optional byte limit.
 */
#include "windows/data/BlobContent.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A 4 by 3 blue image written through Qt's image writers into memory. The EXPECT flags a format
// whose writer is unavailable, which would make its cases meaningless.
QByteArray Encoded(const char* format) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return bytes;
}

}  // namespace

// Besides real images, the cases cover empty and null input, signatures cut short, text that
// starts like a bitmap, and icon-like headers that the case names mark as having no entries or
// being a cursor. All of these must give None.
TEST(BlobContent, ImagesAreToldByTheirSignatures) {
  const QByteArray png = Encoded("PNG"), jpeg = Encoded("JPEG"), bmp = Encoded("BMP"), ico = Encoded("ICO");
  struct Case {
    const char* what;
    QByteArray bytes;
    TImageKind kind;
  } cases[] = {
      {"png", png, TImageKind::Png},
      {"jpeg", jpeg, TImageKind::Jpeg},
      {"bmp", bmp, TImageKind::Bmp},
      {"ico", ico, TImageKind::Ico},
      {"gif87a", QByteArray("GIF87a\x04\x00\x03\x00", 10), TImageKind::Gif},
      {"gif89a", QByteArray("GIF89a"), TImageKind::Gif},
      {"zero bytes", QByteArray(""), TImageKind::None},
      {"null", QByteArray(), TImageKind::None},
      {"png cut inside its signature", png.left(7), TImageKind::None},
      {"jpeg cut inside its signature", jpeg.left(2), TImageKind::None},
      {"gif cut short", QByteArray("GIF8"), TImageKind::None},
      {"bmp header cut short", bmp.left(16), TImageKind::None},
      {"text starting with BM", QByteArray("BMW 320i, 4 doors, blue, 1998"), TImageKind::None},
      {"ico without entries", QByteArray("\0\0\1\0\0\0", 6) + QByteArray(16, 'x'), TImageKind::None},
      {"ico header only", ico.left(6), TImageKind::None},
      {"cursor, not icon", QByteArray("\0\0\2\0\1\0", 6) + QByteArray(16, 'x'), TImageKind::None},
      {"plain text", QByteArray("hello"), TImageKind::None},
  };
  // The case name is printed with any failure, so a failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(ImageKindOf(c.bytes), c.kind) << c.what;
  EXPECT_EQ(ImageKindName(TImageKind::Png), "PNG");
}

TEST(BlobContent, OpeningPageAndHexListing) {
  // A recognised image opens on the image page.
  EXPECT_EQ(OpeningPage(Encoded("PNG")), TBlobPage::Image);
  EXPECT_EQ(OpeningPage(QByteArray("a\0b", 3)), TBlobPage::Hex);
  // A NUL byte or bytes that are not valid UTF-8 open on the hex page. Valid UTF-8 text with CR
  // LF, tabs and non-ASCII letters opens as a memo, and so do zero bytes.
  EXPECT_EQ(OpeningPage(QByteArray("\xff\xfe text")), TBlobPage::Hex);  // not UTF-8
  EXPECT_EQ(OpeningPage(QByteArray("line one\r\nzwölf\tend")), TBlobPage::Memo);
  EXPECT_EQ(OpeningPage(QByteArray("")), TBlobPage::Memo);

  // Each line holds an eight-digit hex offset, the bytes in hex padded out to sixteen columns,
  // then the bytes as characters with '.' for unprintable ones.
  EXPECT_EQ(HexListing(QByteArray("AB\0", 3)),
            "00000000  41 42 00                                          AB.\n");
  // Null input gives an empty listing, with no offset line.
  EXPECT_EQ(HexListing(QByteArray()), "");
  const QString cut = HexListing(QByteArray(40, 'z'), 16);
  // A limit of 16 on 40 bytes gives one full data line plus a trailer line naming the shown and
  // total byte counts.
  EXPECT_EQ(cut.count('\n'), 2);
  EXPECT_TRUE(cut.endsWith("... the first 16 of 40 bytes\n"));
}
