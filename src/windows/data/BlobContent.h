#pragma once
// What a BLOB viewer makes of a cell's bytes: whether they are a picture (told by the
// format's signature, not by guessing from a decoder), whether they are binary, and their
// hex listing.
#include <QByteArray>
#include <QString>

enum class TImageKind { None, Png, Jpeg, Gif, Bmp, Ico };

// PNG (its 8-byte signature), JPEG (FF D8 FF), GIF ("GIF87a"/"GIF89a"), BMP ("BM" with a
// known header size at offset 14) and ICO (reserved 0, type 1, at least one entry). Data cut
// short inside the signature or header is no picture.
TImageKind ImageKindOf(const QByteArray& bytes);
QString ImageKindName(TImageKind kind);  // "PNG", ...; empty for None

// Binary: a NUL byte, a control character other than tab, line feed, form feed and carriage
// return, or bytes that are not UTF-8.
bool LooksBinary(const QByteArray& bytes);

// The page a viewer opens on: a picture on the Image page, other binary data on the Hex page,
// text (and NULL) on the Memo page.
enum class TBlobPage { Memo, Image, Hex };
TBlobPage OpeningPage(const QByteArray& bytes);

// Sixteen bytes a line: offset, the bytes in hex, the printable ASCII characters. At most
// maxBytes are listed; a last line then says how many there are in all.
QString HexListing(const QByteArray& bytes, int maxBytes = 64 * 1024);
