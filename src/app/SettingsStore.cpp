/*
 * Keeps the program's registry-style settings tree in a JSON file and reads and writes it through
 * TRegistry. The tree of TRegKey and TRegValue lives in one static TStore. loadedStore reads the
 * file on first use, and again whenever the file's stamp shows it changed since this process last
 * touched it. Every change that alters the tree calls save, which writes the whole tree back. Key
 * and value names match without regard to case, and key paths are texts split at backslashes. The
 * load state decides what save may do: an unreadable file is never replaced, and a damaged one is
 * first copied aside.
 */
#include "app/SettingsStore.h"

#include "app/AtomicFile.h"
#include "app/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kFormat = QStringLiteral("Trellisa settings");
// Written into every saved file; loading checks only the format text, not this number.
constexpr int kVersion = 1;

struct TRegValue {
  QString name;
  TRegDataType type = TRegDataType::String;
  QString text;
  qint32 number = 0;
};

struct TRegKey {
  QString name;
  std::vector<TRegValue> values;
  std::vector<std::unique_ptr<TRegKey>> keys;

  // Lookup ignores case, so "Options" and "options" name one key; the first match wins.
  TRegKey* child(const QString& n) const {
    for (const auto& k : keys)
      if (k->name.compare(n, Qt::CaseInsensitive) == 0) return k.get();
    return nullptr;
  }
  TRegValue* value(const QString& n) {
    for (TRegValue& v : values)
      if (v.name.compare(n, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
  }
};

// What became of the file when it was loaded; it decides whether a save may replace it.
enum class TFileState { Missing, Good, Corrupt, Unreadable };

// What the file looked like when this process last read or wrote it. Another run of the
// program that changes the file changes its stamp (a save replaces the file).
struct TFileStamp {
  // Existence, size, modification time and metadata-change time are compared together; a missing
  // file equals the default stamp, so a file that stays missing never causes a reload.
  bool exists = false;
  qint64 size = -1;
  QDateTime modified, changed;
  bool operator==(const TFileStamp&) const = default;
};

struct TStore {
  QString explicitFile;
  bool loaded = false;
  TFileStamp stamp;
  TFileState state = TFileState::Missing;
  // Set once the damaged file has been copied to ".corrupt", so later saves in the same run, when
  // the file already holds the new tree, do not copy it again.
  bool corruptCopyKept = false;
  QString loadProblem;  // what the user should hear about the file, "" when nothing
  QString saveProblem;  // why the last save failed, "" when it did not
  TRegKey root;
};

TStore& store() {
  static TStore s;
  return s;
}

QString currentFile() {
  const TStore& s = store();
  // A path set through setStoreFile wins; otherwise the file sits in Qt's per-application config
  // folder.
  if (!s.explicitFile.isEmpty()) return s.explicitFile;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/settings.json");
}

TFileStamp stampOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return {};
  return {true, info.size(), info.lastModified(), info.metadataChangeTime()};
}

// Empty parts are dropped, so a leading, trailing or doubled backslash reaches the same key as the
// plain path.
QStringList splitPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

// ---- reading the file

void readKey(const QJsonObject& obj, TRegKey& key) {
  for (const QJsonValue& jv : obj.value(QStringLiteral("values")).toArray()) {
    const QJsonObject o = jv.toObject();
    TRegValue v;
    v.name = o.value(QStringLiteral("name")).toString();
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonValue data = o.value(QStringLiteral("data"));
    if (type == QLatin1String("string") && data.isString()) {
      v.type = TRegDataType::String;
      v.text = data.toString();
    } else if (type == QLatin1String("integer") && data.isDouble()) {
      const double d = data.toDouble();
      // An integer outside the qint32 range is dropped rather than wrapped; for example,
      // 3000000000 is left out.
      if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max()) continue;
      v.type = TRegDataType::Integer;
      v.number = static_cast<qint32>(d);
    } else {
      continue;  // an entry of a kind this program does not know is left out
    }
    // A duplicate value name, compared without case, keeps the first entry.
    if (!key.value(v.name)) key.values.push_back(v);
  }
  for (const QJsonValue& jk : obj.value(QStringLiteral("keys")).toArray()) {
    const QJsonObject o = jk.toObject();
    const QString name = o.value(QStringLiteral("name")).toString();
    // A key with no name, with a backslash (which path splitting could never reach), or with a
    // name already present is skipped together with all it holds.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || key.child(name)) continue;
    auto sub = std::make_unique<TRegKey>();
    sub->name = name;
    readKey(o, *sub);
    key.keys.push_back(std::move(sub));
  }
}

void load() {
  TStore& s = store();
  s.loaded = true;
  s.root = TRegKey();
  s.corruptCopyKept = false;
  // The stamp is taken before reading, so a change made while the file is read shows as a
  // differing stamp on the next access and causes another load.
  s.stamp = stampOf(currentFile());
  s.loadProblem.clear();
  const QString path = currentFile();
  const QString shown = QDir::toNativeSeparators(path);
  QFile f(path);
  // A missing file is a normal first start: default settings, no problem text, and save may create
  // the file.
  if (!f.exists()) {
    s.state = TFileState::Missing;
    return;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    s.state = TFileState::Unreadable;
    s.loadProblem = QStringLiteral("The settings file \"%1\" cannot be read.\r\n\r\nThe program starts with "
                                   "default settings and no server registrations, and changes made in this "
                                   "run will not be kept.").arg(shown);
    return;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    s.state = TFileState::Unreadable;
    s.loadProblem = QStringLiteral("The settings file \"%1\" cannot be read (%2).\r\n\r\nThe program starts "
                                   "with default settings and no server registrations, and changes made in this "
                                   "run will not be kept.").arg(shown, f.errorString());
    return;
  }
  // The program never writes an empty file: one that is empty was cut short (a full disk),
  // and what it held is lost; it is kept aside and the user is told, like any damage.
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
  // An empty file, bad JSON, a top level that is not an object, or a wrong format tag all count as
  // damage; save keeps a copy before replacing such a file.
  if (bytes.trimmed().isEmpty() || err.error != QJsonParseError::NoError || !doc.isObject() ||
      doc.object().value(QStringLiteral("format")).toString() != kFormat) {
    s.state = TFileState::Corrupt;
    s.loadProblem = QStringLiteral("The settings file \"%1\" is damaged and cannot be used.\r\n\r\nThe program "
                                   "starts with default settings and no server registrations; the damaged file "
                                   "is kept as \"%1.corrupt\".").arg(shown);
    return;
  }
  s.state = TFileState::Good;
  readKey(doc.object(), s.root);
  // The tree is still used when the file is read-only; the user is only told that changes will not
  // be kept.
  if (!QFileInfo(path).isWritable())
    s.loadProblem = QStringLiteral("The settings file \"%1\" is read-only.\r\n\r\nChanges to the settings and "
                                   "server registrations made in this run will not be kept.").arg(shown);
}

// The tree is read again when the file changed since this process last read or wrote it
// (another run of the program saved it), so that a change made here never writes back an old
// copy over registrations and settings saved by the other run.
TStore& loadedStore() {
  TStore& s = store();
  if (!s.loaded || stampOf(currentFile()) != s.stamp) load();
  return s;
}

// ---- writing the file

QJsonObject writeKey(const TRegKey& key) {
  QJsonObject obj;
  // The root key has no name, so the top object carries no name field; save adds the format and
  // version.
  if (!key.name.isEmpty()) obj.insert(QStringLiteral("name"), key.name);
  QJsonArray values;
  for (const TRegValue& v : key.values) {
    QJsonObject o;
    o.insert(QStringLiteral("name"), v.name);
    if (v.type == TRegDataType::Integer) {
      o.insert(QStringLiteral("type"), QStringLiteral("integer"));
      o.insert(QStringLiteral("data"), v.number);
    } else {
      o.insert(QStringLiteral("type"), QStringLiteral("string"));
      o.insert(QStringLiteral("data"), v.text);
    }
    values.append(o);
  }
  QJsonArray keys;
  for (const auto& k : key.keys) keys.append(writeKey(*k));
  obj.insert(QStringLiteral("values"), values);
  obj.insert(QStringLiteral("keys"), keys);
  return obj;
}

bool save() {
  // Passing through loadedStore runs the stamp check once more right before writing.
  TStore& s = loadedStore();
  const QString path = currentFile();
  // An unreadable file is never replaced, since its content may be intact; changes made in this
  // run stay in memory only.
  if (s.state == TFileState::Unreadable) return false;
  if (s.state == TFileState::Corrupt && !s.corruptCopyKept) {
    const QString copy = path + QStringLiteral(".corrupt");
    // Any older copy is removed first because QFile::copy does not overwrite; if the copy fails,
    // the save stops and the damaged file stays as it is.
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
      s.saveProblem = QStringLiteral("The damaged settings file \"%1\" could not be kept as \"%2\"; it is left "
                                     "as it is and changes are not saved.")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy));
      return false;
    }
    s.corruptCopyKept = true;
  }
  // The config folder may not exist yet on a first start.
  CreateFolderPath(QFileInfo(path).absolutePath());
  QJsonObject top = writeKey(s.root);
  top.insert(QStringLiteral("format"), kFormat);
  top.insert(QStringLiteral("version"), kVersion);
  QString error;
  if (!WriteFileAtomically(path, QJsonDocument(top).toJson(QJsonDocument::Indented), &error,
                           TFileAccess::Private)) {
    s.saveProblem = error;
    return false;
  }
  // The new stamp is recorded, so this process's own save does not cause a reload on the next
  // access.
  s.state = TFileState::Good;
  s.stamp = stampOf(path);
  return true;
}

// Finds the key at the given path; with create, makes the missing keys (created tells
// whether anything was made).
TRegKey* resolve(const QStringList& parts, bool create, bool* created = nullptr) {
  // Every lookup goes through loadedStore, so even a read may reload the tree from the file.
  TRegKey* key = &loadedStore().root;
  for (const QString& part : parts) {
    TRegKey* next = key->child(part);
    if (!next) {
      if (!create) return nullptr;
      auto sub = std::make_unique<TRegKey>();
      sub->name = part;
      next = sub.get();
      key->keys.push_back(std::move(sub));
      // created is only ever set to true here, so callers start it at false.
      if (created) *created = true;
    }
    key = next;
  }
  return key;
}

}  // namespace

void TRegistry::setStoreFile(const QString& path) {
  TStore& s = store();
  s.explicitFile = path;
  // Clearing loaded makes the next access read the newly chosen file.
  s.loaded = false;
  s.root = TRegKey();
}

QString TRegistry::storeFile() { return currentFile(); }

QString TRegistry::TakeLoadProblem() {
  TStore& s = loadedStore();
  // The problem is handed out once and then cleared, so the user hears about it once per load.
  return std::exchange(s.loadProblem, QString());
}

QString TRegistry::TakeSaveProblem() { return std::exchange(store().saveProblem, QString()); }

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
  const QStringList parts = splitPath(path);
  bool created = false;
  if (!resolve(parts, canCreate, &created)) return false;
  if (created) save();  // the key stays open for this run even when the file cannot be written
  openPath_ = parts;
  open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  openPath_.clear();
  open_ = false;
}

QString TRegistry::CurrentPath() const {
  if (!open_) return {};
  // The path is rebuilt from the split parts with one leading backslash, so a path opened as
  // "Software\X" reads back as "\Software\X".
  return QStringLiteral("\\") + openPath_.join(QLatin1Char('\\'));
}

bool TRegistry::KeyExists(const QString& path) const { return resolve(splitPath(path), false) != nullptr; }

bool TRegistry::CreateKey(const QString& path) {
  bool created = false;
  if (!resolve(splitPath(path), true, &created)) return false;
  // A key that already existed needs no save and counts as success; a new key succeeds only when
  // the file was written.
  return !created || save();
}

bool TRegistry::DeleteKey(const QString& path) {
  QStringList parts = splitPath(path);
  // An empty path would name the root, which cannot be deleted.
  if (parts.isEmpty()) return false;
  const QString last = parts.takeLast();
  TRegKey* parent = resolve(parts, false);
  if (!parent) return false;
  auto& keys = parent->keys;
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if ((*it)->name.compare(last, Qt::CaseInsensitive) == 0) {
      keys.erase(it);
      save();
      return true;
    }
  }
  return false;
}

QStringList TRegistry::GetKeyNames() const {
  QStringList out;
  if (!open_) return out;
  // The open key is looked up again on each call, so if it was deleted or lost in a reload after
  // OpenKey, the list comes back empty.
  if (const TRegKey* key = resolve(openPath_, false))
    for (const auto& k : key->keys) out << k->name;
  return out;
}

QStringList TRegistry::GetValueNames() const {
  QStringList out;
  if (!open_) return out;
  if (const TRegKey* key = resolve(openPath_, false))
    for (const TRegValue& v : key->values) out << v.name;
  return out;
}

namespace {
const TRegValue* findValue(bool open, const QStringList& path, const QString& name) {
  if (!open) return nullptr;
  TRegKey* key = resolve(path, false);
  return key ? key->value(name) : nullptr;
}
}  // namespace

bool TRegistry::ValueExists(const QString& name) const { return findValue(open_, openPath_, name) != nullptr; }

TRegDataType TRegistry::GetDataType(const QString& name) const {
  const TRegValue* v = findValue(open_, openPath_, name);
  return v ? v->type : TRegDataType::None;
}

bool TRegistry::DeleteValue(const QString& name) {
  if (!open_) return false;
  TRegKey* key = resolve(openPath_, false);
  if (!key) return false;
  for (auto it = key->values.begin(); it != key->values.end(); ++it) {
    if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
      key->values.erase(it);
      return save();
    }
  }
  return false;
}

QString TRegistry::ReadString(const QString& name, const QString& def) const {
  const TRegValue* v = findValue(open_, openPath_, name);
  // A value of the other type counts as absent and gives the default.
  return v && v->type == TRegDataType::String ? v->text : def;
}

int TRegistry::ReadInteger(const QString& name, int def) const {
  const TRegValue* v = findValue(open_, openPath_, name);
  return v && v->type == TRegDataType::Integer ? v->number : def;
}

bool TRegistry::ReadBool(const QString& name, bool def) const {
  const TRegValue* v = findValue(open_, openPath_, name);
  // Booleans are stored as integers: any non-zero number reads as true.
  return v && v->type == TRegDataType::Integer ? v->number != 0 : def;
}

namespace {
bool writeValue(bool open, const QStringList& path, const TRegValue& value) {
  if (!open) return false;
  TRegKey* key = resolve(path, false);
  if (!key) return false;
  // An existing value, found without regard to case, is overwritten in place along with its type,
  // while its stored name keeps its first spelling.
  if (TRegValue* v = key->value(value.name)) {
    v->type = value.type;
    v->text = value.text;
    v->number = value.number;
  } else {
    key->values.push_back(value);
  }
  return save();
}
}  // namespace

bool TRegistry::WriteString(const QString& name, const QString& value) {
  return writeValue(open_, openPath_, {name, TRegDataType::String, value, 0});
}

bool TRegistry::WriteInteger(const QString& name, int value) {
  return writeValue(open_, openPath_, {name, TRegDataType::Integer, {}, value});
}

// true writes 1 and false writes 0, which ReadBool reads back as non-zero or zero.
bool TRegistry::WriteBool(const QString& name, bool value) { return WriteInteger(name, value ? 1 : 0); }
