#pragma once
// The stream form of an in-memory table (field list, then rows), all numbers little-endian:
//   "Ver"                      3 bytes
//   version                    64-bit IEEE double, 1.91 (the only version read)
//   field count                32-bit
//   per field:  size           32-bit (characters of a text field; 4 integer, 2 boolean)
//               type code      16-bit (1 text, 3 integer, 5 boolean)
//               name length+1  16-bit, then the name's characters and one zero byte
//   per row, per field:  presence byte (1 value, 0 NULL), then
//               integer: 4 bytes, boolean: 2 bytes (1 true, 0 false), zeros when NULL;
//               text: only when present, a 32-bit character count and the characters.
// Rows follow until the end of the stream; there is no row count. Texts are Windows-1252.
// Nothing is cut on writing: a text longer than its field's size is written whole and the
// size written for that field is raised to fit.
#include "app/MemTable.h"

#include <QByteArray>
#include <QString>

class TMemTableStream {
public:
  static constexpr double kVersion = 1.91;

  static QByteArray write(const TMemTable& table);
  // The table from a stream; on a damaged stream false, *error says where and what
  // ("ends inside row 3", "version 2 is not supported", ...), and the table is unchanged.
  static bool read(const QByteArray& bytes, TMemTable& table, QString* error = nullptr);

  // Whether every text can be written: false with *error naming the first row (from 1),
  // field and character that Windows-1252 cannot carry.
  static bool canWrite(const TMemTable& table, QString* error = nullptr);
};
