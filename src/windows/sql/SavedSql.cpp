/*
 * Keeps saved SQL objects as text files in the SQL folder and keeps the tree's "sql" folder items
 * in step with those files. Saving writes the object's new file first, then moves the file of any
 * previous name aside as ".deleted", and then updates or adds the tree item. Deleting renames the
 * file to ".deleted" and removes the item. Undelete lists ".deleted" files and other ".sql."
 * files, then renames or copies the chosen ones into a database's folder. TSqlWindowObject lets an
 * SQL window either share the tree node's TSQLNode or own one of its own until the first save
 * moves it into the tree.
 */
#include "windows/sql/SavedSql.h"

#include "app/Paths.h"
#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "app/WindowHost.h"
#include "tree/Images.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kDeleted = QStringLiteral(".deleted");

// The SQL objects folder, with its "/" at the end.
QString SqlFolder() {
  // Every file path here is this folder plus a bare file name, which is why the slash at the end
  // matters.
  return WithSlash(Settings().SQLFolder);
}

bool RenameFile(const QString& from, const QString& to) {
  // Never over an existing file: a deleted object of the same name stays as it is.
  if (QFileInfo::exists(to)) return false;
  return QFile::rename(from, to);
}

}  // namespace

// --- Files ---

QString SqlObjectFile(const QString& sqlFolder, const QString& folderPath, const QString& name) {
  // With sqlFolder "/s/", folderPath "local.shop.sql" and name "q1", this gives
  // "/s/local.shop.sql.q1.sql".
  return sqlFolder + EncodeFileNamePart(folderPath) + u'.' + name + QStringLiteral(".sql");
}

QString SqlObjectFileInUse(const QString& sqlFolder, const QString& folderPath, const QString& name) {
  const QString file = SqlObjectFile(sqlFolder, folderPath, name);
  // The encoded name wins when its file exists, or when the folder path holds a separator that the
  // plain name would turn into a subdirectory.
  if (QFileInfo::exists(file) || folderPath.contains(u'/') || folderPath.contains(u'\\')) return file;
  const QString plain = sqlFolder + folderPath + u'.' + name + QStringLiteral(".sql");
  // The plain-path file is used only when it exists; otherwise a new object gets the encoded name.
  return QFileInfo::exists(plain) ? plain : file;
}

bool IsValidSqlName(const QString& name) {
  if (name.isEmpty()) return false;
  // Rejects characters that a file name cannot hold on common file systems, because the name
  // becomes part of the file name.
  static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
  for (QChar c : name)
    if (forbidden.contains(c)) return false;
  return true;
}

// Removes the last three characters, the "sql", and keeps the dot: "local.shop.sql" with "q1"
// becomes "local.shop.q1". A folder path shorter than three characters is removed entirely.
QString SqlObjectPath(const QString& folderPath, const QString& name) { return folderPath.chopped(qMin<qsizetype>(3, folderPath.size())) + name; }

TTreeItem* AddSqlObjectItem(TTreeModel& tree, TTreeItem* folderItem, const QString& name, const QStringList& lines,
                            const QString& loadProblem) {
  auto node = std::make_unique<TSQLNode>();
  node->Name = name;
  node->SqlList = lines;
  node->LoadProblem = loadProblem;
  // The tree path is built from the folder item and the node type, not from SqlObjectPath.
  node->TreePath = ObjectPath(folderItem, QStringLiteral("TSQLNode"), name);
  return tree.addChild(folderItem, name, std::move(node), ImgSqlObject);
}

// --- The window's object ---

TSqlWindowObject::TSqlWindowObject(const QString& folderPath, TTreeItem* objectItem)
    : folderPath_(folderPath), treeNode_(objectItem) {
  // object_ is a QPointer, so it becomes null if the tree deletes the node. object() then gives
  // the window a fresh owned object.
  if (objectItem) object_ = objectItem->as<TSQLNode>();
}

TSqlWindowObject::~TSqlWindowObject() = default;

TSQLNode* TSqlWindowObject::object() {
  // The owned object has an empty name, so the next save treats it as new and proposes "sqlname".
  if (!object_) {
    // A new window, or the tree item of the object went away: a fresh object of the window.
    own_ = std::make_unique<TSQLNode>();
    object_ = own_.get();
  }
  return object_;
}

QString TSqlWindowObject::name() { return object()->Name; }

// --- Save ---

bool SaveSqlObject(TTreeModel& tree, TSqlWindowObject& window, const QStringList& lines, const QString& text,
                   QString* caption) {
  // object() never returns null, so a window without a tree item gets its own object here.
  TSQLNode* object = window.object();
  const QString P = window.folderPath_;
  const QString oldName = object->Name;

  TTextInputRequest request;
  request.caption = QStringLiteral("Input SQL name");
  request.value = oldName.isEmpty() ? QStringLiteral("sqlname") : oldName;
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted) return false;
  const QString N = answer.value;
  if (!IsValidSqlName(N)) {
    ShowError(QStringLiteral("Empty name or illegal character in name!!"));
    return false;
  }

  const QString folder = SqlFolder();
  if (!QDir(folder).exists() && !CreateFolder(folder)) {
    ShowError(QStringLiteral("Can't create SQL save folder!!"));
    return false;
  }

  // Saving under a name whose file is still in the old plain-path form overwrites that file,
  // keeping one file per object.
  const QString file = SqlObjectFileInUse(folder, P, N);
  if (QFileInfo::exists(file) &&
      prompter().question(QStringLiteral("Overwrite existing?"), TQuestionButtons::OkCancel) != TAnswer::Ok)
    return false;

  // The new file first: a save that cannot write leaves the object under its old name as it
  // was, instead of its file renamed away with nothing in its place.
  QString error;
  if (!WriteTextLines(file, lines, &error)) {
    ShowError(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(file), error));
    return false;
  }

  // Renaming within the same name keeps the single file. A different name leaves the old file as a
  // deleted object, which can be undeleted.
  if (!oldName.isEmpty() && oldName != N) {
    const QString oldFile = SqlObjectFileInUse(folder, P, oldName);
    RenameFile(oldFile, oldFile + kDeleted);  // a failure leaves things as they are
  }

  const QString path = SqlObjectPath(P, N);
  // The stored lines are read back from the file just written, so they match what a later load
  // would see; the given lines are used only if the read fails.
  object->SqlList = ReadTextLines(file).value_or(lines);
  object->LoadProblem.clear();
  object->Sql = text;
  object->Name = N;
  object->SQLShown = true;
  object->TreePath = path;

  // When the folder item is not in the tree, only the window's object is updated and no item is
  // added.
  if (TTreeItem* folderItem = FindNodeByPath(tree, P)) {
    TTreeItem* found = nullptr;
    // Looks for an item that already has the new name, for example after overwriting another
    // object's file, so that no duplicate item is added.
    for (int i = 0; i < folderItem->childCount() && !found; ++i) {
      TSQLNode* other = folderItem->child(i)->as<TSQLNode>();
      if (other && other->Name == N) found = folderItem->child(i);
    }
    if (found) {
      tree.setText(found, N);
      TSQLNode* other = found->as<TSQLNode>();
      other->Sql = object->Sql;
      other->SqlList = lines;
      other->Name = N;
      other->TreePath = path;
    } else {
      // Moving the owned object into the tree leaves object_ pointing at the same node, now owned
      // by the tree item. own_ becomes empty, so later saves take the path above.
      std::unique_ptr<TSQLNode> node = std::move(window.own_);
      if (!node) {
        // The window's object belongs to an item elsewhere: the new item gets its own copy.
        node = std::make_unique<TSQLNode>();
        node->Name = N;
        node->SqlList = object->SqlList;
        node->Sql = object->Sql;
        node->SQLShown = true;
        node->TreePath = path;
      }
      TSQLNode* added = node.get();
      window.treeNode_ = tree.addChild(folderItem, N, std::move(node), ImgSqlObject);
      // From here on, the window edits the new item's node.
      window.object_ = added;
    }
    tree.repaint();
  }
  if (caption) *caption = path;
  return true;
}

// --- Delete ---

bool DeleteSqlObject(TMainState& state, TTreeItem* objectItem) {
  TSQLNode* object = objectItem ? objectItem->as<TSQLNode>() : nullptr;
  TTreeItem* folderItem = FindAncestorOfKind(objectItem, QStringLiteral("TSQLsNode"));
  if (!object || !folderItem) return false;
  // The file is found from the folder node's path, so it follows the folder's database and not the
  // object's own TreePath.
  const QString P = folderItem->as<TSQLsNode>()->TreePath;
  const QString file = SqlObjectFileInUse(SqlFolder(), P, object->Name);
  // The file is renamed before anything else, so a failed rename leaves the window and the item as
  // they were.
  if (!RenameFile(file, file + kDeleted)) {
    ShowError(QStringLiteral("Can't delete SQL object!! Please send one nasty email to mr.Pellam."));
    return false;
  }
  // Closing the window may remove the item, and the QPointer lets the deletion be skipped when the
  // item is already gone.
  QPointer<TTreeItem> item = objectItem;
  // Only an object shown in a window has one to close, looked up by the object's tree path.
  if (object->SQLShown && state.host()) state.host()->closeWindow(object->TreePath);
  if (item) state.tree().deleteItem(item);
  state.tree().repaint();
  return true;
}

// --- Undelete ---

QStringList UndeleteCandidates(const QString& sqlFolder, const QString& folderPath) {
  const QDir dir(sqlFolder);
  // This database's deleted objects: the folder path is matched as it is, not as a pattern.
  const QString prefix = EncodeFileNamePart(folderPath);
  QStringList names;
  for (const QString& name : dir.entryList({QStringLiteral("*.sql.deleted")}, QDir::Files, QDir::NoSort))
    if (name.startsWith(prefix)) names << name;
  // This second list also holds ".sql.deleted" files of other databases and live ".sql" files of
  // every database, this one included.
  const QStringList all = dir.entryList({QStringLiteral("*.sql.*")}, QDir::Files, QDir::NoSort);
  for (const QString& name : all)
    if (!names.contains(name, Qt::CaseInsensitive)) names << name;
  return names;
}

QString SourcePrefix(const QString& fileName) {
  const qsizetype at = fileName.indexOf(QStringLiteral(".sql."));
  // For "local.old.sql.q1.sql.deleted", at is 9, giving "local.old.sql". Every candidate matches
  // "*.sql.*", so each one has this substring.
  return at < 0 ? QString() : fileName.left(at + 4);
}

QString UndeleteTargetName(const QString& fileName, const QString& folderPath) {
  // A live file such as "local.old.sql.q1.sql" has no ".deleted" to remove and becomes
  // "local.shop.sql.q1.sql".
  QString target = EncodeFileNamePart(folderPath) + fileName.mid(SourcePrefix(fileName).size());
  if (fileName.endsWith(kDeleted)) target.chop(kDeleted.size());
  return target;
}

QString UndeleteObjectName(const QString& fileName) {
  // The + 1 skips the dot after the prefix: "local.old.sql.q1.sql.deleted" leaves
  // "q1.sql.deleted", then "q1.sql", then "q1".
  QString rest = fileName.mid(SourcePrefix(fileName).size() + 1);
  if (rest.endsWith(kDeleted)) rest.chop(kDeleted.size());
  if (rest.endsWith(QStringLiteral(".sql"))) rest.chop(4);
  return rest;
}

void RestoreSqlObjects(TTreeModel& tree, TTreeItem* folderItem, const QStringList& picked) {
  auto* folder = folderItem ? folderItem->as<TSQLsNode>() : nullptr;
  if (!folder) return;
  const QString dir = SqlFolder();
  for (const QString& F : picked) {
    const QString target = dir + UndeleteTargetName(F, folder->TreePath);
    // Rename and copy results are ignored. If the target already exists, neither overwrites it,
    // and the existing file's lines are read below.
    if (F.endsWith(kDeleted))
      RenameFile(dir + F, target);
    else
      QFile::copy(dir + F, target);  // never overwrites
    QString problem;
    const QStringList lines = ReadTextLines(target, &problem).value_or(QStringList());
    const QString name = UndeleteObjectName(F);
    // An unfilled folder will read the restored file itself when it is filled, so adding an item
    // now would list it twice.
    if (!folder->InitDone) continue;  // listed when the folder is filled
    bool listed = false;
    for (int i = 0; i < folderItem->childCount() && !listed; ++i) {
      TSQLNode* other = folderItem->child(i)->as<TSQLNode>();
      listed = other && other->Name == name;
    }
    if (listed) continue;  // the object is in the tree already (a live object of this database)
    // A failed add clears InitDone so that the folder is filled again from the files later.
    if (!AddSqlObjectItem(tree, folderItem, name, lines, problem)) folder->InitDone = false;
  }
  tree.repaint();
}

void UndeleteSql(TMainState& state, TTreeItem* folderItem, const TUndeleteChooser& choose) {
  auto* folder = folderItem ? folderItem->as<TSQLsNode>() : nullptr;
  if (!folder) return;
  const std::optional<QStringList> picked = choose(UndeleteCandidates(SqlFolder(), folder->TreePath));
  // An empty picked list still reaches RestoreSqlObjects, which only repaints the tree.
  if (!picked) return;
  RestoreSqlObjects(state.tree(), folderItem, *picked);
}
