#pragma once
// Copying tables between databases of the same server. Copy on a table item remembers the
// table; Paste (with its rows) or Paste structure (without) on a tables folder creates a table
// of the same definition in that folder's database: the definition is read with
// "show create table" on the source database (identifiers quoted, so that every name survives
// being sent back) and replayed on the destination, and rows are copied with one
// "insert into `t` select * from `source`.`t`".
//
// When the destination already has a table of that name, the user chooses between overwriting
// it and pasting under the first free name t_1 ... t_999. Overwriting builds the copy first,
// under a free temporary name, and only once it is complete drops the old table and renames
// the copy into its place; when any step fails the old table stays as it was and the user is
// told the server's reason ("Can't copy table!" and the reason on the next line). A table
// this paste created and could not fill is removed again. Overwriting the source table itself
// (a paste into its own database answered Yes) is refused. A paste whose copied table has left
// the tree since Copy tells the user that there is nothing to paste.
#include <QString>

class TDatabaseNode;
class TMainState;
class TTreeItem;

// "Copy" (table item): the table becomes the copied table.
void acCopyExecute(TMainState& state);
// "Paste" and "Paste structure" (tables folder item).
void acPasteExecute(TMainState& state);
void acPasteStructureExecute(TMainState& state);
// The paste onto a tables folder, with or without the rows.
void PasteTable(TMainState& state, TTreeItem* tablesItem, bool withRows);

// Whether a table of exactly that name exists in the database ("SHOW TABLES FROM `db` LIKE
// 'name'" with "_" and "%" escaped, exactly one row).
bool TableExists(TDatabaseNode& database, const QString& name);
// The first of name_1 ... name_999 that is not a table of the database; "" when all are taken.
// A name too long for the number loses its last characters to it (64 at most in all).
QString FreeCopyName(TDatabaseNode& database, const QString& name);
// The first of name_new1 ... name_new999 that is not a table of the database (shortened as
// above); "" when all are taken. Overwriting builds the copy under this name.
QString FreeTempName(TDatabaseNode& database, const QString& name);
// A CREATE TABLE statement of table oldName made to create newName instead: the name that
// follows "CREATE TABLE " is replaced (quoted as the server writes it, or bare up to the blank
// before the first "("). Its foreign keys lose their names, which must be unique in the
// database: the server names those of the copy (unless keepForeignKeyNames).
QString RenameCreateTable(const QString& definition, const QString& oldName, const QString& newName,
                          bool keepForeignKeyNames = false);
