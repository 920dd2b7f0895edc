/*
 * Writes an in-memory table to the byte stream laid out in MemTableStream.h and reads it back.
 * TWriter appends little-endian numbers to one growing buffer. TReader consumes the input with a
 * position and a sticky short-read mark, so read can chain several reads and test the mark once
 * per group. read builds a separate table and hands it over only once the whole stream has parsed,
 * and canWrite checks the texts against Windows-1252.
 */
#include "app/MemTableStream.h"

#include "app/Cp1252.h"

#include <QtEndian>
#include <cstring>

namespace {

class TWriter {
public:
  void raw(const QByteArray& b) { out += b; }
  void u8(quint8 v) { out += char(v); }
  void u16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
  }
  void u32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  }
  // The double's bit pattern is copied into an integer so it can be byte-ordered; 1.91 goes out as
  // its 8 IEEE bytes.
  void f64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
  }
  QByteArray out;
};

// Reads from the buffer; every read past its end sets the failure mark and returns zeros.
class TReader {
public:
  explicit TReader(const QByteArray& b) : bytes(b) {}
  bool atEnd() const { return pos >= bytes.size(); }
  // The n >= 0 test makes a negative request a failure instead of a backward move.
  bool has(qsizetype n) const { return n >= 0 && bytes.size() - pos >= n; }
  QByteArray take(qsizetype n) {
    // Jumping to the end makes every later read fail as well and makes atEnd true.
    if (!has(n)) {
      short_ = true;
      pos = bytes.size();
      return {};
    }
    QByteArray r = bytes.mid(pos, n);
    pos += n;
    return r;
  }
  quint8 u8() {
    const QByteArray b = take(1);
    return b.isEmpty() ? 0 : quint8(b[0]);
  }
  quint16 u16() {
    const QByteArray b = take(2);
    return b.isEmpty() ? 0 : qFromLittleEndian<quint16>(b.constData());
  }
  quint32 u32() {
    const QByteArray b = take(4);
    return b.isEmpty() ? 0 : qFromLittleEndian<quint32>(b.constData());
  }
  double f64() {
    const QByteArray b = take(8);
    if (b.isEmpty()) return 0;
    const quint64 bits = qFromLittleEndian<quint64>(b.constData());
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  bool shortRead() const { return short_; }

  const QByteArray& bytes;
  qsizetype pos = 0;

private:
  bool short_ = false;
};

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

QByteArray TMemTableStream::write(const TMemTable& table) {
  TWriter w;
  w.raw("Ver");
  w.f64(kVersion);
  w.u32(quint32(table.fieldCount()));
  for (int f = 0; f < table.fieldCount(); ++f) {
    const TMemField& field = table.field(f);
    // A text field's written size is the larger of its size and its longest non-NULL value in
    // characters: size 10 with a 14-character value writes 14.
    int size = field.size;
    if (field.type == TMemFieldType::Text) {
      for (int r = 0; r < table.rowCount(); ++r)
        if (!table.isNull(r, f)) size = std::max(size, int(table.value(r, f).toString().size()));
    }
    const QByteArray name = EncodeCp1252(field.name);
    w.u32(quint32(size));
    w.u16(quint16(field.type));
    // The name "Id" is written as length 3, then 'I', 'd' and a zero byte.
    w.u16(quint16(name.size() + 1));
    w.raw(name);
    w.u8(0);
  }
  for (int r = 0; r < table.rowCount(); ++r) {
    for (int f = 0; f < table.fieldCount(); ++f) {
      const bool present = !table.isNull(r, f);
      const QVariant v = table.value(r, f);
      // Integer and boolean slots are written in full even when NULL; a NULL text writes only the
      // presence byte.
      w.u8(present ? 1 : 0);
      switch (table.field(f).type) {
        case TMemFieldType::Integer: w.u32(present ? quint32(v.toInt()) : 0); break;
        case TMemFieldType::Boolean: w.u16(present && v.toBool() ? 1 : 0); break;
        case TMemFieldType::Text:
          if (present) {
            const QByteArray text = EncodeCp1252(v.toString());
            w.u32(quint32(text.size()));
            w.raw(text);
          }
          break;
      }
    }
  }
  return w.out;
}

bool TMemTableStream::read(const QByteArray& bytes, TMemTable& table, QString* error) {
  TReader in(bytes);
  if (in.take(3) != "Ver") return Fail(error, QStringLiteral("it does not start with \"Ver\""));
  // The version is compared exactly, and the written constant reads back with identical bits, so
  // 1.91 matches.
  const double version = in.f64();
  if (in.shortRead()) return Fail(error, QStringLiteral("it ends inside the header"));
  if (version != kVersion) return Fail(error, QStringLiteral("version %1 is not supported").arg(version));
  const quint32 count = in.u32();
  if (in.shortRead()) return Fail(error, QStringLiteral("it ends inside the header"));
  // Each field takes at least 9 bytes: a count the rest of the stream cannot hold is damage.
  if (count > quint32(bytes.size() - in.pos) / 9)
    return Fail(error, QStringLiteral("the field count %1 is not possible").arg(count));

  TMemTable result;
  for (quint32 f = 1; f <= count; ++f) {
    const quint32 size = in.u32();
    const quint16 code = in.u16();
    const quint16 nameLen = in.u16();
    // A name length of 0 takes nothing and is rejected below as a damaged name.
    const QByteArray name = nameLen > 0 ? in.take(nameLen - 1) : QByteArray();
    const quint8 zero = in.u8();
    // This check comes before the type check, so a stream cut inside a descriptor reports the cut
    // rather than a type code of 0.
    if (in.shortRead()) return Fail(error, QStringLiteral("it ends inside field %1 of the field list").arg(f));
    const auto type = TMemFieldType(code);
    if (type != TMemFieldType::Text && type != TMemFieldType::Integer && type != TMemFieldType::Boolean)
      return Fail(error, QStringLiteral("field %1 has the unknown type code %2").arg(f).arg(code));
    if (nameLen == 0 || zero != 0 || name.isEmpty() || name.contains('\0'))
      return Fail(error, QStringLiteral("the name of field %1 is damaged").arg(f));
    // addField takes an int, so a size beyond its range fails here.
    if (size > 0x7FFFFFFF) return Fail(error, QStringLiteral("field %1 has the size %2").arg(f).arg(size));
    result.addField(DecodeCp1252(name), type, int(size));
  }

  // Without fields a row would consume no bytes and the row loop would never reach the end.
  if (result.fieldCount() == 0 && !in.atEnd()) return Fail(error, QStringLiteral("it holds rows without fields"));
  int row = 0;
  while (!in.atEnd()) {
    ++row;
    QList<QVariant> values(result.fieldCount());
    for (int f = 0; f < result.fieldCount(); ++f) {
      const TMemField& field = result.field(f);
      const quint8 flag = in.u8();
      // A cut read returns 0, so the flag test is passed over and the cut is reported after the
      // switch.
      if (!in.shortRead() && flag > 1)
        return Fail(error, QStringLiteral("row %1, field %2: the presence byte is %3").arg(row).arg(field.name).arg(flag));
      switch (field.type) {
        case TMemFieldType::Integer: {
          // The fixed bytes are read even for NULL, keeping the position in step with write.
          const qint32 v = qint32(in.u32());
          if (flag) values[f] = int(v);
          break;
        }
        case TMemFieldType::Boolean: {
          const quint16 v = in.u16();
          if (flag) values[f] = v != 0;
          break;
        }
        case TMemFieldType::Text:
          if (flag) {
            const quint32 len = in.u32();
            const QByteArray text = in.take(qsizetype(len));
            if (!in.shortRead()) values[f] = DecodeCp1252(text);
          }
          break;
      }
      if (in.shortRead()) return Fail(error, QStringLiteral("it ends inside row %1").arg(row));
    }
    const int added = result.appendRow(values);
    // appendRow would give a NULL RecId a fresh number; setting it back keeps the row as it was
    // stored.
    if (result.hasRecId() && !values[0].isValid()) result.setNull(added, 0);  // kept as stored
  }
  // Assigning only here leaves the caller's table untouched on every failure above.
  table = std::move(result);
  return true;
}

bool TMemTableStream::canWrite(const TMemTable& table, QString* error) {
  for (int f = 0; f < table.fieldCount(); ++f)
    if (FirstNonCp1252(table.field(f).name) >= 0)
      return Fail(error, QStringLiteral("the field name \"%1\" holds a character Windows-1252 cannot carry").arg(table.field(f).name));
  for (int r = 0; r < table.rowCount(); ++r)
    for (int f = 0; f < table.fieldCount(); ++f) {
      if (table.isNull(r, f) || table.field(f).type != TMemFieldType::Text) continue;
      const QString text = table.value(r, f).toString();
      const qsizetype at = FirstNonCp1252(text);
      // A character outside the Basic Multilingual Plane is shown as its whole surrogate pair.
      if (at >= 0)
        return Fail(error, QStringLiteral("row %1, field %2: the character \"%3\" cannot be stored (Windows-1252)")
                               .arg(r + 1).arg(table.field(f).name, text.mid(at, text[at].isHighSurrogate() ? 2 : 1)));
    }
  return true;
}
