#pragma once
// Saved SQL objects: named pieces of SQL text of one database, one text file each in the SQL
// objects folder (Settings().SQLFolder). The file of object N of the database whose "sql"
// folder has the path P (server.database.sql) is P + "." + N + ".sql" (P encoded, see
// SqlObjectFile); a deleted object keeps
// its file under that name + ".deleted". Files hold the lines, each followed by CR LF, in
// UTF-8.
#include "app/TextFile.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TMainState;
class TSQLNode;
class TTreeItem;
class TTreeModel;

// --- Files ---

// sqlFolder + folderPath + "." + name + ".sql", the folder path encoded as a file name part
// (EncodeFileNamePart: "%", "/" and "\\" written as "%25", "%2F" and "%5C").
QString SqlObjectFile(const QString& sqlFolder, const QString& folderPath, const QString& name);
// The file an object is kept in: SqlObjectFile, or the file under the plain folder path when
// only that one exists (written before folder paths were encoded).
QString SqlObjectFileInUse(const QString& sqlFolder, const QString& folderPath, const QString& name);
// A name is accepted when it is not empty and holds none of \ / : * ? " < > |.
bool IsValidSqlName(const QString& name);
// The object's path and window caption: the folder path without its "sql" + name
// (local.shop.sql, q1 -> local.shop.q1).
QString SqlObjectPath(const QString& folderPath, const QString& name);

// Adds the item of a saved object under an "sql" folder item, as the folder's filling does:
// a TSQLNode with Name, SqlList and TreePath, captioned with the name, SQL object image.
TTreeItem* AddSqlObjectItem(TTreeModel& tree, TTreeItem* folderItem, const QString& name, const QStringList& lines,
                            const QString& loadProblem = {});

// --- Saving from an SQL window ---

// The saved-object side of an SQL window.
class TSqlWindowObject {
public:
  // A window for an object item of the tree (its node's object is shared with the tree), or,
  // without an item, a window with a fresh object with an empty name.
  explicit TSqlWindowObject(const QString& folderPath, TTreeItem* objectItem = nullptr);
  ~TSqlWindowObject();

  QString folderPath() const { return folderPath_; }
  // The window's SQL object (never null).
  TSQLNode* object();
  // The object's item of the tree: none until the window is saved, for a new window.
  TTreeItem* treeNode() const { return treeNode_; }
  QString name();

private:
  friend bool SaveSqlObject(TTreeModel&, TSqlWindowObject&, const QStringList&, const QString&, QString*);
  QString folderPath_;
  QPointer<TSQLNode> object_;
  std::unique_ptr<TSQLNode> own_;  // the object while it is not in the tree
  QPointer<TTreeItem> treeNode_;
};

// "Save SQL": asks for the name ("Input SQL name"; the object's name or "sqlname"), checks it,
// creates the SQL objects folder when missing, asks "Overwrite existing?" (OK/Cancel) for an
// existing file, leaves the file of a previous different name behind as a deleted object,
// writes the lines, and updates or adds the object's tree item. On success *caption receives
// the window's new caption. False when cancelled or refused (the message has been shown).
bool SaveSqlObject(TTreeModel& tree, TSqlWindowObject& window, const QStringList& lines, const QString& text,
                   QString* caption);

// --- Delete and undelete (commands on tree items) ---

// "Delete SQL" on an object item: renames its file to + ".deleted", closes its window without
// asking, deletes the item. No confirmation. "Can't delete SQL object!! ..." when the rename
// fails (missing file, or a deleted file of that name already there); nothing else changes.
bool DeleteSqlObject(TMainState& state, TTreeItem* objectItem);

// The undelete dialog's candidates for the folder path P: the deleted objects of this database
// (P + "*.sql.deleted"), then every other "*.sql.*" file of the folder not yet listed
// (compared ignoring case).
QStringList UndeleteCandidates(const QString& sqlFolder, const QString& folderPath);
// The source's folder prefix: everything before the second "." of the first ".sql." (empty
// when there is none).
QString SourcePrefix(const QString& fileName);
// The file a candidate is restored to in the folder P: its prefix replaced by P, a ".deleted"
// ending removed (local.old.sql.q1.sql.deleted -> local.shop.sql.q1.sql).
QString UndeleteTargetName(const QString& fileName, const QString& folderPath);
// The object name of a candidate: after its prefix and ".", without the ".sql" or
// ".sql.deleted" ending (q1), as the folder's filling names the object of a file.
QString UndeleteObjectName(const QString& fileName);
// Restores the picked candidates, top to bottom, into the folder item: deleted ones are renamed
// (and so moved to this database), live ones copied (a copy never overwrites). Items are added
// when the folder has been filled; failures are silent.
void RestoreSqlObjects(TTreeModel& tree, TTreeItem* folderItem, const QStringList& picked);

// "Undelete SQL" on an "sql" folder item: choose() gets the candidates and returns the picked
// names in order, or nullopt when the dialog is cancelled.
using TUndeleteChooser = std::function<std::optional<QStringList>(const QStringList& candidates)>;
void UndeleteSql(TMainState& state, TTreeItem* folderItem, const TUndeleteChooser& choose);
