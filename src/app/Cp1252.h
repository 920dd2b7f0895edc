#pragma once
// The Windows-1252 (Western European) code page, used by the design files and by INI files
// edited with legacy Windows tools. Bytes 0x00-0x7F and 0xA0-0xFF are the Unicode code points
// of the same value; 0x80-0x9F follow the code page's own table, and its five undefined bytes
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same value, so that
// every byte string decodes and encodes back unchanged.
#include <QByteArray>
#include <QString>

QString DecodeCp1252(const QByteArray& bytes);
// Characters the code page has no byte for become "?" (and *ok is set false).
QByteArray EncodeCp1252(const QString& text, bool* ok = nullptr);
// The position of the first character the code page cannot carry, -1 when there is none.
qsizetype FirstNonCp1252(const QString& text);
