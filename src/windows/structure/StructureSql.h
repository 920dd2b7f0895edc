#pragma once
// The ALTER TABLE statements of the table structure window. Every statement names the table
// with its database (alter table `db`.`t` ...): SQL windows share the database's connection
// and their "use" may have switched its default database. Names go through QuoteName, values
// through QuoteValue; the type, Extra and new-type texts the user types are SQL and are sent
// as written.
//
// Each command changes only what it names: a rename uses RENAME COLUMN (or, on servers that
// lack it, CHANGE with the column's own definition from SHOW CREATE TABLE); a default change
// uses ALTER COLUMN ... SET DEFAULT; a type change keeps the column's definition with only
// the type replaced.
#include <QString>
#include <QStringList>

class TMyConnection;

// What the field dialog gives.
struct TFieldSpec {
  QString name;
  QString type;
  bool notNull = false;  // "Null value:" answered "No"
  QString defaultValue;  // empty: no default clause
  QString extra;
};

namespace StructureSql {

// "alter table `db`.`t` "
QString AlterTable(const QString& db, const QString& table);
QString AddField(const QString& db, const QString& table, const TFieldSpec& f, TMyConnection* conn = nullptr);
QString DropField(const QString& db, const QString& table, const QString& field);
// RENAME COLUMN when renameColumn, else CHANGE COLUMN with the definition.
QString RenameField(const QString& db, const QString& table, const QString& field, const QString& newName,
                    bool renameColumn, const QString& definition);
QString ModifyField(const QString& db, const QString& table, const QString& field, const QString& definition);
QString SetDefault(const QString& db, const QString& table, const QString& field, const QString& value,
                   TMyConnection* conn = nullptr);
QString AddIndex(const QString& db, const QString& table, const QString& name, const QString& field);
QString DropIndex(const QString& db, const QString& table, const QString& name);
// kind: "unique", "index" or "primary key" (the name is left out for a primary key).
QString AddKey(const QString& db, const QString& table, const QString& kind, const QString& name,
               const QStringList& fields);
QString DropPrimaryKey(const QString& db, const QString& table);
// "show create table `db`.`t`"
QString ShowCreateTable(const QString& db, const QString& table);

// Whether the server version text names a server with RENAME COLUMN (MariaDB 10.5 and later,
// MySQL 8.0 and later).
bool SupportsRenameColumn(const QString& serverVersion);

// The definition of a column in a CREATE TABLE text (what follows its quoted name up to the
// comma or parenthesis that ends it); empty when the column is not there.
QString ColumnDefinition(const QString& createTable, const QString& column);

// A column definition cut into its type (name, arguments, unsigned/zerofill), its character
// set and collation clause, and the rest (NOT NULL, DEFAULT, COMMENT, CHECK, ...).
struct TDefinitionParts {
  QString type;
  QString charset;
  QString rest;
};
TDefinitionParts SplitDefinition(const QString& definition);
// Whether a type text is one with a character set (char, varchar, text types, enum, set).
bool IsTextType(const QString& type);
// The definition with only its type replaced; the character set clause stays for a text type
// (unless the new type text brings its own) and goes for any other.
QString ReplaceType(const QString& definition, const QString& newType);

}  // namespace StructureSql
