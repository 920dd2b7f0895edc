/*
 * Reads and writes a design as files in one folder: a Windows-1252 INI design file (.dbd) with a
 * General section and a Tables section of fifteen keys per table, one .dbt file per table holding
 * its column rows as written by TMemTableStream, and a .dbc link file with one "id:field:id:field"
 * line per link. SaveDesign checks the name and every text first, builds every file in memory and
 * hands them to WriteAll, which replaces files only after all temporaries were written. LoadDesign
 * clears the design and fills it back from the same files. CreateDesignFile writes only the
 * General connection values.
 */
#include "designer/DesignFiles.h"

#include "app/AtomicFile.h"
#include "app/Cp1252.h"
#include "app/IniFile.h"
#include "app/MemTableStream.h"
#include "app/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kTables = QStringLiteral("Tables");
const QString kError = QStringLiteral("ERROR");
// The loader takes table values by position in groups of this size, so kTableKeys, the values
// array in SaveDesign and the reading order in LoadDesign must stay in step.
constexpr int kKeysPerTable = 15;
const char* const kTableKeys[kKeysPerTable] = {
    "TableFile", "TableHost", "TableDatabase", "TableName", "TableUser", "TablePassword", "TablePort", "TableX",
    "TableY", "TableW", "TableH", "TableVis", "TableIdentifier", "TableStorage", "TableCharset"};

// Slash, backslash and control characters become '_', so a host or table name such as "a/b" cannot
// point the table file into another folder.
QString SafePart(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
  return out;
}

// Text that is not a whole number, empty text included, gives def.
int IntOr(const QString& text, int def) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok ? v : def;
}

bool ReadFile(const QString& path, QByteArray* bytes, QString* error) {
  // A folder is refused by name before opening, for a clearer message than the open error.
  if (QFileInfo(path).isDir()) {
    *error = QStringLiteral("it is a folder");
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  *bytes = file.readAll();
  // readAll can stop early on a read error, so the device error is checked after it.
  if (file.error() != QFileDevice::NoError) {
    *error = file.errorString();
    return false;
  }
  return true;
}

// Why a text cannot be stored in a line of the design files; empty when it can.
QString TextFault(const QString& text, bool inLine) {
  // Line breaks are refused only when inLine is set; texts of the column rows are checked with
  // inLine false.
  if (inLine && (text.contains(u'\r') || text.contains(u'\n'))) return QStringLiteral("a line break");
  const qsizetype at = FirstNonCp1252(text);
  // A surrogate pair is shown as both of its QChars, so the message names the whole character.
  if (at >= 0) return QStringLiteral("the character \"%1\"").arg(text.mid(at, text[at].isHighSurrogate() ? 2 : 1));
  return {};
}

QString Unstorable(const QString& where, const QString& fault) {
  return QStringLiteral("%1 holds %2, which design files cannot store (Windows-1252 text, one line).").arg(where, fault);
}

bool CheckTexts(const TDesign& d, QString* error) {
  const QPair<const char*, QString> general[] = {{"Name", d.Name}, {"Host", d.Host}, {"Database", d.Database},
                                                 {"User", d.User}, {"Pass", d.Pass}, {"Port", d.Port},
                                                 {"StorageEngine", d.StorageEngine}};
  for (const auto& [key, value] : general) {
    const QString fault = TextFault(value, true);
    // The comma operator sets *error and returns false; the first fault found ends the check.
    if (!fault.isEmpty()) return *error = Unstorable(QStringLiteral("The design's %1").arg(QLatin1String(key)), fault), false;
  }
  for (const auto& t : d.Tables) {
    const QPair<const char*, QString> values[] = {
        {"name", t->TableName}, {"host", t->TableHost}, {"database", t->TableDatabase}, {"user", t->TableUser},
        {"password", t->TablePassword}, {"port", t->TablePort}, {"storage engine", t->TableStorage},
        {"character set", t->TableCharset}};
    for (const auto& [key, value] : values) {
      const QString fault = TextFault(value, true);
      if (!fault.isEmpty())
        return *error = Unstorable(QStringLiteral("The %1 of table [%2]").arg(QLatin1String(key), t->TableName), fault), false;
    }
    const TMemTable& rows = t->mdStruct;
    for (int f = 0; f < rows.fieldCount(); ++f) {
      // Field names of the column rows are checked as well as their values.
      const QString fault = TextFault(rows.field(f).name, false);
      if (!fault.isEmpty())
        return *error = Unstorable(QStringLiteral("Table [%1], field list entry [%2]").arg(t->TableName, rows.field(f).name), fault), false;
    }
    for (int r = 0; r < rows.rowCount(); ++r)
      for (int f = 0; f < rows.fieldCount(); ++f) {
        // Null cells and fields that are not text hold nothing to check.
        if (rows.isNull(r, f) || rows.field(f).type != TMemFieldType::Text) continue;
        const QString fault = TextFault(rows.value(r, f).toString(), false);
        if (!fault.isEmpty())
          return *error = Unstorable(QStringLiteral("Table [%1], column [%2], %3")
                                         .arg(t->TableName, rows.text(r, QStringLiteral("Field")), rows.field(f).name),
                                     fault),
                 false;
      }
  }
  for (const TTableLink& l : d.Links) {
    const TDesignTable* t1 = d.FindTable(l.TableIdentifier1);
    const TDesignTable* t2 = d.FindTable(l.TableIdentifier2);
    const QString where = QStringLiteral("The link [%1].[%2] - [%3].[%4]")
                              .arg(t1 ? t1->TableName : QString::number(l.TableIdentifier1), l.TableField1,
                                   t2 ? t2->TableName : QString::number(l.TableIdentifier2), l.TableField2);
    QString fault = TextFault(l.TableField1, true);
    // A link line is cut at its first three colons, so a colon is refused in the source column;
    // one in the target column is fine, as that column is all the text after the third colon.
    if (fault.isEmpty() && l.TableField1.contains(u':')) fault = QStringLiteral("\":\" in its source column");
    if (fault.isEmpty()) fault = TextFault(l.TableField2, true);
    if (!fault.isEmpty()) return *error = Unstorable(where, fault), false;
  }
  return true;
}

// Writes every file to a temporary first; the files are replaced only when all were written
// (every byte out, checked before the first one replaces its file).
bool WriteAll(const QList<QPair<QString, QByteArray>>& files, QString* error) {
  // Holds the files written to temporaries and not yet committed.
  std::vector<std::unique_ptr<TAtomicFile>> open;
  for (const auto& [path, bytes] : files) {
    auto file = std::make_unique<TAtomicFile>(path, TFileAccess::Private);
    // A folder at the target path is reported as such rather than with the file's reason.
    if (QFileInfo(path).isDir() || !file->open() || !file->write(bytes) || !file->finish()) {
      *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                            QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file->reason());
      // Cancelling the earlier temporaries leaves every target file as it was.
      for (auto& f : open) f->cancel();
      return false;
    }
    open.push_back(std::move(file));
  }
  // Commits in list order; if one fails, files before it are already replaced and those after it
  // are cancelled.
  for (size_t i = 0; i < open.size(); ++i)
    if (!open[i]->commit()) {
      *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(files[qsizetype(i)].first), open[i]->reason());
      for (size_t j = i + 1; j < open.size(); ++j) open[j]->cancel();
      return false;
    }
  return true;
}

QString PasswordFor(const TPasswordSaver& saver, const QString& user, const QString& host, const QString& port,
                    const QString& password) {
  // Without a saver the password is written as given.
  return saver ? saver(user, host, port, password) : password;
}

void WriteGeneral(TIniFile& ini, const TDesign& d, const TPasswordSaver& passwords, bool all) {
  ini.setValue(kGeneral, QStringLiteral("Name"), d.Name);
  ini.setValue(kGeneral, QStringLiteral("Host"), d.Host);
  ini.setValue(kGeneral, QStringLiteral("Database"), d.Database);
  ini.setValue(kGeneral, QStringLiteral("User"), d.User);
  ini.setValue(kGeneral, QStringLiteral("Pass"), PasswordFor(passwords, d.User, d.Host, d.Port, d.Pass));
  ini.setValue(kGeneral, QStringLiteral("Port"), d.Port);
  // all false writes only the connection values, as CreateDesignFile does.
  if (!all) return;
  ini.setInt(kGeneral, QStringLiteral("TableProperties"), d.TableProperties);
  ini.setBool(kGeneral, QStringLiteral("Confirm"), d.Confirm);
  ini.setValue(kGeneral, QStringLiteral("StorageEngine"), d.StorageEngine);
}

}  // namespace

QString DesignsFolder() { return ProgramFolder() + QStringLiteral("Designs/"); }

// The name becomes the stem of file names, so separators, control characters and "." or ".." are
// refused.
bool IsValidDesignName(const QString& name, QString* error) {
  QString why;
  if (name.isEmpty()) why = QStringLiteral("The design name is empty.");
  else if (name.contains(u'/') || name.contains(u'\\')) why = QStringLiteral("A design name cannot hold \"/\" or \"\\\".");
  else if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; }))
    why = QStringLiteral("A design name cannot hold control characters.");
  else if (name == u"." || name == u"..") why = QStringLiteral("The design name cannot be \"%1\".").arg(name);
  // *error is written even for a valid name, then holding empty text.
  if (error) *error = why;
  return why.isEmpty();
}

QStringList TableFileNames(const TDesign& design) {
  QStringList names;
  for (const auto& t : design.Tables) {
    // Example: design "D", host "h", database "db", table "t" gives "D.table.h.db.t.dbt".
    const QString stem = design.Name + QStringLiteral(".table.") + SafePart(t->TableHost) + u'.' +
                         SafePart(t->TableDatabase) + u'.' + SafePart(t->TableName);
    QString name = stem + QStringLiteral(".dbt");
    // Names are compared case-insensitively; a clash with table identifier 7 tries
    // "D.table.h.db.t.7.dbt", then "D.table.h.db.t.7_1.dbt", and so on.
    for (int n = 0; names.contains(name, Qt::CaseInsensitive); ++n)
      name = stem + u'.' + QString::number(t->TableIdentifier) + (n ? u'_' + QString::number(n) : QString()) +
             QStringLiteral(".dbt");
    names.append(name);
  }
  return names;
}

TDesignLoadResult LoadDesign(const QString& designFile, TDesign& d) {
  TDesignLoadResult result;
  auto stop = [&](const QString& file, const QString& fault) {
    result.outcome = TDesignLoadResult::Stopped;
    result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), fault);
    return result;
  };
  // Cleared first; tables and links read before a stop stay in d.
  d.Tables.clear();
  d.Links.clear();
  TIniFile ini(TIniEncoding::Cp1252);
  QString error;
  if (QFileInfo(designFile).isDir()) return stop(designFile, QStringLiteral("it is a folder"));
  if (!ini.load(designFile, &error)) return stop(designFile, error);

  // kError marks a missing setting; it is checked only at the end, after tables and links were
  // read.
  d.Name = ini.value(kGeneral, QStringLiteral("Name"), kError);
  d.Host = ini.value(kGeneral, QStringLiteral("Host"), kError);
  d.Database = ini.value(kGeneral, QStringLiteral("Database"), kError);
  d.User = ini.value(kGeneral, QStringLiteral("User"), kError);
  d.Pass = ini.value(kGeneral, QStringLiteral("Pass"), kError);
  d.Port = ini.value(kGeneral, QStringLiteral("Port"), kError);
  d.TableProperties = ini.intValue(kGeneral, QStringLiteral("TableProperties"), 1);
  d.Confirm = ini.boolValue(kGeneral, QStringLiteral("Confirm"), true);
  d.StorageEngine = ini.value(kGeneral, QStringLiteral("StorageEngine"), QStringLiteral("MyISAM"));

  const QString folder = FolderOfFile(designFile);
  const QList<TIniFile::TEntry> lines = ini.entries(kTables);
  // g + kKeysPerTable <= size: an incomplete trailing group of entries is ignored.
  for (qsizetype g = 0; g + kKeysPerTable <= lines.size(); g += kKeysPerTable) {
    auto v = [&](int k) { return lines[g + k].value; };
    auto t = std::make_shared<TDesignTable>();
    t->TableFile = v(0);
    t->TableHost = v(1);
    t->TableDatabase = v(2);
    t->TableName = v(3);
    t->TableUser = v(4);
    t->TablePassword = v(5);
    t->TablePort = v(6);
    t->TableX = IntOr(v(7), 1);
    t->TableY = IntOr(v(8), 1);
    t->TableW = IntOr(v(9), 70);
    t->TableH = IntOr(v(10), 1);
    t->SetVisText(v(11));
    // A missing or unreadable identifier becomes 1.
    t->TableIdentifier = IntOr(v(12), 1);
    t->TableStorage = v(13);
    t->TableCharset = v(14);
    const QString& name = t->TableFile;
    // A table file name must be a bare name in the design's folder: no separators and not "." or
    // "..".
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
      return stop(designFile, QStringLiteral("table %1 [%2]: the table file \"%3\" names a folder")
                                  .arg(g / kKeysPerTable + 1).arg(t->TableName, name));
    QByteArray bytes;
    if (!ReadFile(folder + name, &bytes, &error)) return stop(folder + name, error);
    // The table file's bytes become the column rows in mdStruct; a read fault stops the whole
    // load.
    if (!TMemTableStream::read(bytes, t->mdStruct, &error)) return stop(folder + name, error);
    d.Tables.push_back(std::move(t));
  }

  const QString linkFile = folder + d.Name + QStringLiteral(".dbc");
  // Without a link file the design loads with no links and the outcome NoLinkFile; the settings
  // check below is then not made.
  if (!QFileInfo::exists(linkFile)) {
    result.outcome = TDesignLoadResult::NoLinkFile;
    return result;
  }
  QByteArray bytes;
  if (!ReadFile(linkFile, &bytes, &error)) return stop(linkFile, error);
  // Split at '\n' with a trailing '\r' chopped per line, so files with CRLF or LF line ends both
  // read.
  const QStringList lineList = DecodeCp1252(bytes).split(u'\n');
  for (qsizetype n = 0; n < lineList.size(); ++n) {
    QString line = lineList[n];
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty()) continue;
    const qsizetype c1 = line.indexOf(u':');
    // Each colon is searched for only when the one before it was found.
    const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(u':', c1 + 1);
    const qsizetype c3 = c2 < 0 ? -1 : line.indexOf(u':', c2 + 1);
    bool ok1 = false, ok2 = false;
    TTableLink link;
    if (c3 >= 0) {
      link.TableIdentifier1 = line.left(c1).toInt(&ok1);
      link.TableField1 = line.mid(c1 + 1, c2 - c1 - 1);
      link.TableIdentifier2 = line.mid(c2 + 1, c3 - c2 - 1).toInt(&ok2);
      // The target column takes the rest of the line, further colons included.
      link.TableField2 = line.mid(c3 + 1);
    }
    // A line without three colons or with an identifier that is not a number stops the load; lines
    // are counted from 1.
    if (!ok1 || !ok2) return stop(linkFile, QStringLiteral("line %1 is not a link").arg(n + 1));
    d.Links.append(link);
  }

  for (const QString* v : {&d.Name, &d.Host, &d.Database, &d.User, &d.Pass, &d.Port})
    if (*v == kError) result.outcome = TDesignLoadResult::SettingsMissing;
  return result;
}

bool SaveDesign(const TDesign& d, const QString& basePath, QString* error, const TPasswordSaver& passwords) {
  QString dummy;
  // A null error pointer is redirected so the checks below can always write a message.
  if (!error) error = &dummy;
  if (!IsValidDesignName(d.Name, error)) return false;
  if (!CheckTexts(d, error)) return false;

  const QString designFile = basePath + QStringLiteral(".dbd");
  TIniFile ini(TIniEncoding::Cp1252);
  // The new content starts from an existing design file's content, if there is one.
  if (QFileInfo::exists(designFile) && !ini.load(designFile, error)) {
    *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(designFile), *error);
    return false;
  }
  WriteGeneral(ini, d, passwords, true);
  // Old table entries are erased so a design with fewer tables leaves no stale groups behind.
  ini.eraseSection(kTables);

  // Table file names are built from the base path's file name, not from d.Name, hence the copy
  // that shares the table pointers and differs only in Name.
  const QString baseName = QFileInfo(basePath).fileName();
  const QString folder = FolderOfFile(basePath);
  TDesign named;
  named.Name = baseName;
  for (const auto& t : d.Tables) named.Tables.push_back(t);
  const QStringList fileNames = TableFileNames(named);

  QList<QPair<QString, QByteArray>> files;
  for (size_t i = 0; i < d.Tables.size(); ++i) {
    const TDesignTable& t = *d.Tables[i];
    // A six-digit zero-padded index from 0, e.g. the third table's keys start "000002".
    const QString prefix = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    const QString values[kKeysPerTable] = {
        fileNames[qsizetype(i)], t.TableHost, t.TableDatabase, t.TableName, t.TableUser,
        PasswordFor(passwords, t.TableUser, t.TableHost, t.TablePort, t.TablePassword), t.TablePort,
        QString::number(t.TableX), QString::number(t.TableY), QString::number(t.TableW), QString::number(t.TableH),
        t.VisText(), QString::number(t.TableIdentifier), t.TableStorage, t.TableCharset};
    // Written in kTableKeys order, the same positions LoadDesign reads back.
    for (int k = 0; k < kKeysPerTable; ++k) ini.setValue(kTables, prefix + QLatin1String(kTableKeys[k]), values[k]);
    files.append({folder + fileNames[qsizetype(i)], TMemTableStream::write(t.mdStruct)});
  }

  QString links;
  for (const TTableLink& l : d.Links)
    links += QString::number(l.TableIdentifier1) + u':' + l.TableField1 + u':' + QString::number(l.TableIdentifier2) +
             u':' + l.TableField2 + QStringLiteral("\r\n");
  files.prepend({basePath + QStringLiteral(".dbc"), EncodeCp1252(links)});
  // After both prepends the order is the design file, the link file, then the table files, and
  // WriteAll commits them in that order.
  files.prepend({designFile, ini.serialize()});
  return WriteAll(files, error);
}

TNewDesignResult CreateDesignFile(const QString& folder, const TDesign& d, QString* error,
                                  const TPasswordSaver& passwords) {
  QString dummy;
  if (!error) error = &dummy;
  // The folder is created first; failure gives NoFolder with no error text.
  if (!CreateFolderPath(folder)) return TNewDesignResult::NoFolder;
  const QString designFile = folder + d.Name + QStringLiteral(".dbd");
  // An existing design file is never overwritten, and this is answered before the name and texts
  // are checked.
  if (QFileInfo::exists(designFile)) return TNewDesignResult::Exists;
  // A name or text fault is reported as WriteFailed, with its reason in *error.
  if (!IsValidDesignName(d.Name, error) || !CheckTexts(d, error)) return TNewDesignResult::WriteFailed;
  TIniFile ini(TIniEncoding::Cp1252);
  WriteGeneral(ini, d, passwords, false);
  if (!WriteAll({{designFile, ini.serialize()}}, error)) return TNewDesignResult::WriteFailed;
  return TNewDesignResult::Created;
}
