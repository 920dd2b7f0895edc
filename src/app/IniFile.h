#pragma once
// A Windows-style INI file (sections in square brackets, key=value lines) read and written
// by the program itself, keeping sections and keys in file order.
//
// Reading: lines end in CR LF or LF; a UTF-8 byte order mark is skipped; blank lines and
// lines starting with ";" are skipped, and so are lines outside a section and lines without
// "="; key and value are trimmed of blanks and a value enclosed in double quotes loses them.
// Section and key names are compared without regard to case; when a name occurs twice, the
// first one wins for lookups (both lines stay in the entry list). Text is decoded as the
// file's encoding says: Utf8 reads a file that is not valid UTF-8 as Windows-1252.
//
// Writing: sections and keys in their order, lines ended by CR LF, "key=value"; a value that
// starts or ends with a blank or a double quote is enclosed in double quotes, so it reads
// back unchanged. A section that stood after a blank line in the file read gets it back.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum class TIniEncoding { Utf8, Cp1252 };

class TIniFile {
public:
  struct TEntry {
    QString key;
    QString value;
  };

  explicit TIniFile(TIniEncoding encoding = TIniEncoding::Utf8) : encoding_(encoding) {}

  // Replaces the content with the file's; false (content empty, *error the reason) when the
  // file cannot be read. A missing file is an error too.
  bool load(const QString& fileName, QString* error = nullptr);
  void parse(const QByteArray& bytes);
  // The content in the written form; characters the encoding cannot carry become "?".
  QByteArray serialize() const;
  // Writes the file through a temporary that replaces it only when complete.
  bool save(const QString& fileName, QString* error = nullptr) const;

  QStringList sections() const;
  bool hasSection(const QString& section) const;
  // Key=value entries of a section in file order (duplicates included); empty when missing.
  QList<TEntry> entries(const QString& section) const;
  QStringList keys(const QString& section) const;
  bool hasKey(const QString& section, const QString& key) const;

  QString value(const QString& section, const QString& key, const QString& def = QString()) const;
  // A decimal integer; def when the key is missing or its value does not convert.
  int intValue(const QString& section, const QString& key, int def) const;
  // An integer; any value but 0 is true. def when missing or not a number.
  bool boolValue(const QString& section, const QString& key, bool def) const;

  // Changes the first entry with that key in place, or appends the key to its section,
  // or appends the section at the end.
  void setValue(const QString& section, const QString& key, const QString& value);
  void setInt(const QString& section, const QString& key, int value) { setValue(section, key, QString::number(value)); }
  void setBool(const QString& section, const QString& key, bool value) { setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0")); }
  void removeKey(const QString& section, const QString& key);
  void eraseSection(const QString& section);
  void clear() { sections_.clear(); }

  TIniEncoding encoding() const { return encoding_; }

private:
  struct TSection {
    QString name;
    QList<TEntry> entries;
    bool blankBefore = false;
  };
  const TSection* find(const QString& section) const;
  TSection* find(const QString& section);

  TIniEncoding encoding_;
  QList<TSection> sections_;
};
