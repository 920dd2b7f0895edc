/*
 * TIniFile keeps sections in file order, each an ordered list of key/value entries. parse() builds
 * them from bytes, serialize() writes them back with CRLF line ends, and save() hands that to a
 * private atomic write. Section and key lookups ignore case and take the first match. setValue()
 * adds a missing section or key at the end, and the two removers drop every match.
 */
#include "app/IniFile.h"

#include "app/AtomicFile.h"
#include "app/Cp1252.h"

#include <QFile>
#include <QStringDecoder>

namespace {

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// In UTF-8 mode, bytes that are not valid UTF-8 are read as Windows-1252 instead, so a legacy file
// still loads.
QString DecodeText(const QByteArray& bytes, TIniEncoding encoding) {
  if (encoding == TIniEncoding::Cp1252) return DecodeCp1252(bytes);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) return DecodeCp1252(bytes);
  return text;
}

// parse() trims values and strips one pair of outer quotes, so this quoting keeps edge blanks
// across a save and load: " a" is written "\" a\"" and read back as " a".
bool NeedsQuotes(const QString& value) {
  if (value.isEmpty()) return false;
  auto special = [](QChar c) { return c == u' ' || c == u'\t' || c == u'"'; };
  return special(value.front()) || special(value.back());
}

}  // namespace

bool TIniFile::load(const QString& fileName, QString* error) {
  // Cleared before opening, so a failed load leaves the file empty.
  sections_.clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  // A read error after a partial read returns false with nothing parsed.
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = file.errorString();
    return false;
  }
  parse(bytes);
  return true;
}

void TIniFile::parse(const QByteArray& input) {
  sections_.clear();
  QByteArray bytes = input;
  // A UTF-8 byte order mark is removed in either encoding.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const QString text = DecodeText(bytes, encoding_);
  TSection* current = nullptr;
  // Set by an empty line and carried to the next section header, whose blankBefore makes
  // serialize() emit one empty line before it again.
  bool blank = false;
  for (QStringView raw : QStringView(text).split(u'\n')) {
    if (raw.endsWith(u'\r')) raw.chop(1);
    const QStringView line = raw.trimmed();
    if (line.isEmpty()) {
      blank = true;
      continue;
    }
    // Comment lines are not stored, so a save drops them.
    if (line.startsWith(u';')) continue;
    if (line.startsWith(u'[')) {
      const qsizetype close = line.indexOf(u']');
      // close is never 0 because index 0 holds '['; a line like "[abc" without "]" is read as an
      // entry line.
      if (close > 0) {
        sections_.append(TSection{line.mid(1, close - 1).trimmed().toString(), {}, blank});
        // Points into sections_, which is not appended to again until the next header resets this
        // pointer.
        current = &sections_.last();
        blank = false;
        continue;
      }
    }
    blank = false;
    const qsizetype eq = line.indexOf(u'=');
    // Lines before the first section or without "=" are dropped.
    if (!current || eq < 0) continue;
    QStringView value = line.mid(eq + 1).trimmed();
    // Only one pair of outer quotes is removed.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.mid(1, value.size() - 2);
    current->entries.append(TEntry{line.left(eq).trimmed().toString(), value.toString()});
  }
}

QByteArray TIniFile::serialize() const {
  QString text;
  for (const TSection& s : sections_) {
    // The first section never gets an empty line before it.
    if (s.blankBefore && !text.isEmpty()) text += QStringLiteral("\r\n");
    text += u'[' + s.name + QStringLiteral("]\r\n");
    for (const TEntry& e : s.entries) {
      text += e.key + u'=';
      text += NeedsQuotes(e.value) ? u'"' + e.value + u'"' : e.value;
      text += QStringLiteral("\r\n");
    }
  }
  // Characters with no Windows-1252 byte come out as "?".
  return encoding_ == TIniEncoding::Cp1252 ? EncodeCp1252(text) : text.toUtf8();
}

bool TIniFile::save(const QString& fileName, QString* error) const {
  return WriteFileAtomically(fileName, serialize(), error, TFileAccess::Private);
}

// With duplicate sections, the first one wins, both here and in setValue().
const TIniFile::TSection* TIniFile::find(const QString& section) const {
  for (const TSection& s : sections_)
    if (SameName(s.name, section)) return &s;
  return nullptr;
}

TIniFile::TSection* TIniFile::find(const QString& section) {
  for (TSection& s : sections_)
    if (SameName(s.name, section)) return &s;
  return nullptr;
}

QStringList TIniFile::sections() const {
  QStringList names;
  for (const TSection& s : sections_) names.append(s.name);
  return names;
}

bool TIniFile::hasSection(const QString& section) const { return find(section) != nullptr; }

QList<TIniFile::TEntry> TIniFile::entries(const QString& section) const {
  const TSection* s = find(section);
  return s ? s->entries : QList<TEntry>();
}

QStringList TIniFile::keys(const QString& section) const {
  QStringList names;
  if (const TSection* s = find(section))
    for (const TEntry& e : s->entries) names.append(e.key);
  return names;
}

bool TIniFile::hasKey(const QString& section, const QString& key) const {
  if (const TSection* s = find(section))
    for (const TEntry& e : s->entries)
      if (SameName(e.key, key)) return true;
  return false;
}

QString TIniFile::value(const QString& section, const QString& key, const QString& def) const {
  if (const TSection* s = find(section))
    for (const TEntry& e : s->entries)
      if (SameName(e.key, key)) return e.value;
  return def;
}

int TIniFile::intValue(const QString& section, const QString& key, int def) const {
  bool ok = false;
  // A missing key yields "", which fails toInt and gives def.
  const int v = value(section, key).toInt(&ok);
  return ok ? v : def;
}

bool TIniFile::boolValue(const QString& section, const QString& key, bool def) const {
  bool ok = false;
  // Any nonzero integer is true; text such as "true" gives def.
  const qlonglong v = value(section, key).toLongLong(&ok);
  return ok ? v != 0 : def;
}

void TIniFile::setValue(const QString& section, const QString& key, const QString& value) {
  TSection* s = find(section);
  if (!s) {
    // A new section gets no empty line before it.
    sections_.append(TSection{section, {}, false});
    s = &sections_.last();
  }
  for (TEntry& e : s->entries)
    if (SameName(e.key, key)) {
      e.value = value;
      return;
    }
  s->entries.append(TEntry{key, value});
}

void TIniFile::removeKey(const QString& section, const QString& key) {
  if (TSection* s = find(section))
    s->entries.removeIf([&](const TEntry& e) { return SameName(e.key, key); });
}

void TIniFile::eraseSection(const QString& section) {
  // Every section of that name goes, with its entries.
  sections_.removeIf([&](const TSection& s) { return SameName(s.name, section); });
}
