/*
 * Keeps the inactivity records in a vector in insertion order, with a hash from path to vector
 * position, so lookups match the exact path and positions stay fixed because no single record is
 * ever removed. RecordFirstSeen and RecordShown go through add for a new path, and IsHidden
 * compares a record's LastShow with the HidePeriod setting. encode and decode turn the records
 * into the Hide.bin bytes and back, and loadFile and saveFile wrap them with reading the file and
 * replacing it in one step.
 */
#include "tree/HideTable.h"

#include "app/AtomicFile.h"
#include "app/Paths.h"
#include "app/Settings.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cstring>

namespace {

constexpr char kMagic[4] = {'T', 'R', 'H', 'B'};
constexpr quint16 kVersion = 1;
// A path longer than this is not something the program wrote.
constexpr quint32 kMaxPathBytes = 64 * 1024;
// Milliseconds in a day (86,400,000), kept 64-bit so that a day count multiplied by it cannot
// overflow.
constexpr qint64 kMsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace

bool THideTable::IsHidden(const QString& path, const QDateTime& now) const {
  if (Settings().HideInactive == 0) return false;
  const auto it = index_.constFind(path);
  if (it == index_.constEnd()) return false;
  const qint64 elapsed = records_[*it].LastShow.msecsTo(now);
  // The period is widened to qint64 before multiplying, since 30 days is 2,592,000,000 ms, beyond
  // the int range. With HidePeriod 30, a table last shown 30 days and one second ago is hidden,
  // while one shown exactly 30 days ago is not, because the test is strictly greater.
  return elapsed > qint64(Settings().HidePeriod) * kMsPerDay;
}

void THideTable::add(const QString& path, const QDateTime& when) {
  // The index is taken before push_back, so it is the new record's position; both callers call add
  // only for a path the index does not hold yet.
  index_.insert(path, records_.size());
  records_.push_back({path, when.toUTC()});
}

void THideTable::RecordFirstSeen(const QString& path, const QDateTime& when) {
  if (!index_.contains(path)) add(path, when);
}

void THideTable::RecordShown(const QString& path, const QDateTime& when) {
  const auto it = index_.constFind(path);
  if (it == index_.constEnd())
    add(path, when);
  else
    records_[*it].LastShow = when.toUTC();
}

QDateTime THideTable::lastShow(const QString& path) const {
  const auto it = index_.constFind(path);
  return it == index_.constEnd() ? QDateTime() : records_[*it].LastShow;
}

void THideTable::clear() {
  records_.clear();
  index_.clear();
}

QByteArray THideTable::encode() const {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setByteOrder(QDataStream::BigEndian);
  s.writeRawData(kMagic, 4);
  s << kVersion << quint32(records_.size());
  for (const TRecord& r : records_) {
    const QByteArray path = r.Object.toUtf8();
    s << quint32(path.size());
    s.writeRawData(path.constData(), int(path.size()));
    s << qint64(r.LastShow.toMSecsSinceEpoch());
  }
  return out;
}

bool THideTable::decode(const QByteArray& bytes) {
  clear();
  QDataStream s(bytes);
  s.setByteOrder(QDataStream::BigEndian);
  char magic[4];
  quint16 version = 0;
  quint32 count = 0;
  // The magic and the version are checked before any record is read, so a foreign or newer file is
  // rejected at once.
  if (s.readRawData(magic, 4) != 4 || memcmp(magic, kMagic, 4) != 0) return false;
  s >> version >> count;
  if (s.status() != QDataStream::Ok || version != kVersion) return false;
  // Each record takes at least 12 bytes: a count beyond what the file can hold is damage.
  if (qint64(count) * 12 > bytes.size()) return false;
  // Records are collected aside and enter the table only once the whole input has passed every
  // check, so a failure anywhere leaves the table empty, as cleared above.
  std::vector<TRecord> records;
  records.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    quint32 length = 0;
    s >> length;
    // The length cap keeps a damaged length field from allocating gigabytes before the read fails.
    if (s.status() != QDataStream::Ok || length > kMaxPathBytes) return false;
    QByteArray path(int(length), Qt::Uninitialized);
    if (s.readRawData(path.data(), int(length)) != int(length)) return false;
    qint64 ms = 0;
    s >> ms;
    if (s.status() != QDataStream::Ok) return false;
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    // A millisecond count outside the range QDateTime can hold gives an invalid time and rejects
    // the file.
    if (!when.isValid()) return false;
    records.push_back({QString::fromUtf8(path), when});
  }
  // Bytes after the last record make the whole file invalid.
  if (!s.atEnd()) return false;
  // Records are added through RecordShown, so a path that appears twice ends up as one record
  // holding the time of its last occurrence in the file.
  for (const TRecord& r : records) RecordShown(r.Object, r.LastShow);
  return true;
}

bool THideTable::loadFile(const QString& fileName) {
  clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // A read error after a successful open also counts as an unreadable file.
  if (file.error() != QFileDevice::NoError) return false;
  if (!decode(bytes)) {
    clear();
    return false;
  }
  return true;
}

bool THideTable::saveFile(const QString& fileName, QString* error) const {
  // A file the user made read-only (no write bit, or not writable for us) is left alone: a
  // rename would replace it regardless.
  const QFileInfo existing(fileName);
  constexpr auto kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // isWritable covers access for this process, and the permission test catches a file with no
  // write bit at all.
  if (existing.exists() && (!existing.isWritable() || !(existing.permissions() & kAnyWrite))) {
    if (error) *error = QStringLiteral("Can't write the file \"%1\": it is read-only").arg(QDir::toNativeSeparators(fileName));
    return false;
  }
  // The bytes are encoded afresh on each save and written with private access.
  return WriteFileAtomically(fileName, encode(), error, TFileAccess::Private);
}

QString HideFilePath() { return ProgramFolder() + QStringLiteral("Hide.bin"); }

// The result is ignored: loadFile clears the table first, so a missing or bad file simply starts
// an empty table.
void LoadHideTable(THideTable& table) { table.loadFile(HideFilePath()); }

bool SaveHideTable(const THideTable& table, QString* error) { return table.saveFile(HideFilePath(), error); }
