#include "commands/TableCopy.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "commands/DatabaseCommands.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kCreateTable = QStringLiteral("CREATE TABLE ");

// Both connections reach the same server: the same host and the same port.
bool SameServer(const TDatabaseNode& a, const TDatabaseNode& b) {
  return a.Connection()->server() == b.Connection()->server() && a.Connection()->port() == b.Connection()->port();
}

// The columns whose values are copied: empty for all of them ("*"), or, when the table has
// generated columns (the server computes them and refuses values for them) or invisible ones
// ("*" leaves them out), every stored column by name.
QStringList CopiedColumns(TDatabaseNode& source, const QString& table) {
  TMyQuery q(source.Connection());
  q.Open(QStringLiteral("show columns from ") + QuoteName(source.Name) + u'.' + QuoteName(table));
  QStringList stored;
  bool all = true;
  for (int r = 0; r < q.rowCount(); ++r) {
    const QStringList extra = q.cellText(r, 5).toUpper().split(u' ', Qt::SkipEmptyParts);
    const bool generated = extra.contains(QLatin1String("VIRTUAL")) || extra.contains(QLatin1String("STORED")) ||
                           extra.contains(QLatin1String("PERSISTENT"));
    if (generated || extra.contains(QLatin1String("INVISIBLE"))) all = false;
    if (!generated) stored << QuoteName(q.cellText(r, 0));
  }
  return all ? QStringList() : stored;
}

QString InsertRowsSql(const QString& target, TDatabaseNode& source, const QString& table) {
  const QStringList columns = CopiedColumns(source, table);
  if (columns.isEmpty())
    return QStringLiteral("insert into ") + QuoteName(target) + QStringLiteral(" select * from ") + QuoteName(source.Name) +
           u'.' + QuoteName(table);
  const QString list = columns.join(QStringLiteral(", "));
  return QStringLiteral("insert into ") + QuoteName(target) + QStringLiteral(" (") + list + QStringLiteral(") select ") + list +
         QStringLiteral(" from ") + QuoteName(source.Name) + u'.' + QuoteName(table);
}

// The source table's CREATE TABLE statement, identifiers quoted. A view (or a sequence) has
// none: it is no table to copy.
QString ReadDefinition(TDatabaseNode& source, const QString& table) {
  source.ExecSilent(QStringLiteral("set sql_quote_show_create=1"));
  TMyQuery q(source.Connection());
  q.Open(QStringLiteral("show create table ") + QuoteName(source.Name) + u'.' + QuoteName(table));
  if (q.rowCount() == 0 || q.FieldCount() < 2 || !q.cellText(0, 1).startsWith(kCreateTable))
    throw EMyError(QStringLiteral("No CREATE TABLE statement for ") + table);
  return q.cellText(0, 1);
}

// Creates the table on the destination and, for Paste, fills it from the source. The rows go
// only into a table this paste has just created: when the CREATE fails (a view or table of
// that name the server kept, a foreign key whose parent the destination lacks), nothing is
// inserted and the error reaches the caller, so the user is told that nothing was copied. A
// table created here whose rows could not be copied is dropped again: nothing half-made stays.
void FillCreated(TDatabaseNode& dest, const QString& target, TDatabaseNode& source, const QString& table) {
  try {
    dest.Connection()->ExecSQL(InsertRowsSql(target, source, table));
  } catch (const EMyError&) {
    dest.ExecSilent(QStringLiteral("drop table if exists ") + QuoteName(dest.Name) + u'.' + QuoteName(target));
    throw;
  }
}

void CreateAndFill(TDatabaseNode& dest, const QString& definition, const QString& target, TDatabaseNode& source,
                   const QString& table, bool withRows) {
  dest.Connection()->ExecSQL(definition);
  if (withRows) FillCreated(dest, target, source, table);
}

// The rows of "SHOW TABLES ... LIKE" that are the name itself.
int CountLike(TDatabaseNode& database, const QString& name) {
  TMyQuery q(database.Connection());
  q.Open(QStringLiteral("SHOW TABLES FROM ") + QuoteName(database.Name) + QStringLiteral(" LIKE ") +
         QuoteLikePattern(name, database.Connection()));
  int n = 0;
  for (int r = 0; r < q.rowCount(); ++r) n += q.cellText(r, 0) == name;
  return n;
}

}  // namespace

bool TableExists(TDatabaseNode& database, const QString& name) { return CountLike(database, name) == 1; }

namespace {

// The first free name + tag + n (n = 1 ... 999). Table names hold at most 64 characters: a name
// that long gives up its end to the number, or no copy could ever be made of it.
QString FreeNumberedName(TDatabaseNode& database, const QString& name, const QString& tag) {
  constexpr qsizetype kMaxNameChars = 64;
  for (int n = 1; n <= 999; ++n) {
    const QString suffix = tag + QString::number(n);
    const QString candidate = name.left(std::max<qsizetype>(1, kMaxNameChars - suffix.size())) + suffix;
    if (CountLike(database, candidate) == 0) return candidate;
  }
  return {};
}

}  // namespace

QString FreeCopyName(TDatabaseNode& database, const QString& name) { return FreeNumberedName(database, name, QStringLiteral("_")); }
QString FreeTempName(TDatabaseNode& database, const QString& name) {
  return FreeNumberedName(database, name, QStringLiteral("_new"));
}

namespace {

// Foreign key names are unique in a whole database: a copy that kept them would be refused
// next to its original ("Duplicate key on write or update"). Without its name, each foreign key
// of the copy is named by the server after the new table.
QString WithoutForeignKeyNames(QString definition) {
  static const QRegularExpression named(QStringLiteral("^(\\s*)CONSTRAINT (?:`(?:[^`]|``)*`|\\S+) (FOREIGN KEY )"),
                                        QRegularExpression::MultilineOption);
  return definition.replace(named, QStringLiteral("\\1\\2"));
}

}  // namespace

QString RenameCreateTable(const QString& definition, const QString& oldName, const QString& newName,
                          bool keepForeignKeyNames) {
  const auto body = [&](const QString& rest) { return keepForeignKeyNames ? rest : WithoutForeignKeyNames(rest); };
  const QString quoted = kCreateTable + QuoteName(oldName) + u' ';
  if (definition.startsWith(quoted)) return kCreateTable + QuoteName(newName) + body(definition.mid(quoted.size() - 1));
  // A definition read without quotes: the name runs up to the blank before the first "(".
  const qsizetype paren = definition.indexOf(u'(');
  if (!definition.startsWith(kCreateTable) || paren < kCreateTable.size() + 1) return definition;
  return kCreateTable + QuoteName(newName) + body(definition.mid(paren - 1));
}

namespace {

// Overwriting table name of the destination with the source's: the copy is made and filled
// under a free temporary name first; only then the old table is dropped and the copy renamed
// into its place. The copy keeps the source's foreign key names where the destination has
// room for them (they are unique in a database), else the server names them. Any failure
// removes the copy and leaves the old table as it was; the error reaches the caller.
void OverwriteTable(TDatabaseNode& dest, TDatabaseNode& source, const QString& name, bool withRows) {
  const QString definition = ReadDefinition(source, name);
  const QString temp = FreeTempName(dest, name);
  if (temp.isEmpty()) throw EMyError(QStringLiteral("No free name for the copy of ") + name);
  const QString db = QuoteName(dest.Name) + u'.';
  try {
    dest.Connection()->ExecSQL(RenameCreateTable(definition, name, temp, true));
  } catch (const EMyError&) {
    dest.Connection()->ExecSQL(RenameCreateTable(definition, name, temp));
  }
  if (withRows) FillCreated(dest, temp, source, name);
  try {
    dest.Connection()->ExecSQL(QStringLiteral("drop table ") + db + QuoteName(name));
  } catch (const EMyError&) {
    // The old table stays (a view of that name, a table other tables' foreign keys need).
    dest.ExecSilent(QStringLiteral("drop table if exists ") + db + QuoteName(temp));
    throw;
  }
  dest.Connection()->ExecSQL(QStringLiteral("rename table ") + db + QuoteName(temp) + QStringLiteral(" to ") + db +
                             QuoteName(name));
}

}  // namespace

void acCopyExecute(TMainState& state) {
  TTreeItem* item = state.CurrentNode;
  if (!item || !item->as<TTableNode>()) return;
  state.CopiedTable = item;
  state.Copied = true;
  state.CopyKind = TCopyKind::Table;
}

void acPasteExecute(TMainState& state) { PasteTable(state, state.CurrentNode, true); }
void acPasteStructureExecute(TMainState& state) { PasteTable(state, state.CurrentNode, false); }

void PasteTable(TMainState& state, TTreeItem* tablesItem, bool withRows) {
  if (!state.Copied || state.CopyKind != TCopyKind::Table) return;
  if (!tablesItem || !tablesItem->as<TTablesNode>()) return;
  TDatabaseNode* dest = DatabaseNodeOf(tablesItem);
  if (!dest) return;
  // The copied item goes with its table or folder; the paste has no source then.
  TTreeItem* sourceItem = state.CopiedTable;
  TDatabaseNode* source = DatabaseNodeOf(sourceItem);
  if (!sourceItem || !sourceItem->as<TTableNode>() || !source) {
    ShowMessage(QStringLiteral("The copied table is no longer in the tree! Nothing to paste."));
    return;
  }
  if (!SameServer(*source, *dest)) {
    ShowMessage(QStringLiteral("Different servers! Not implemented yet! Sorry!"));
    return;
  }
  const QString name = sourceItem->as<TTableNode>()->Name;
  const bool sameDatabase =
      source->Name == dest->Name ||
      (source->Name.compare(dest->Name, Qt::CaseInsensitive) == 0 && ServerFoldsNameCase(*dest->Connection()));

  try {
    // The destination's statements name the table without its database.
    dest->Connection()->ExecSQL(QStringLiteral("use ") + QuoteName(dest->Name));
    if (TableExists(*dest, name)) {
      if (AskYesNo(QStringLiteral("Table with the name [") + name + QStringLiteral("] allready exists! Owerwrite?"))) {
        if (sameDatabase) {
          // Overwriting would drop the very table that is being copied.
          ShowMessage(QStringLiteral("Can't overwrite the table [") + name +
                      QStringLiteral("] with itself! Answer No to paste a copy under a new name."));
          return;
        }
        OverwriteTable(*dest, *source, name, withRows);
      } else {
        const QString copyName = FreeCopyName(*dest, name);
        if (copyName.isEmpty()) return;
        CreateAndFill(*dest, RenameCreateTable(ReadDefinition(*source, name), name, copyName), copyName, *source, name,
                      withRows);
      }
    } else {
      CreateAndFill(*dest, ReadDefinition(*source, name), name, *source, name, withRows);
    }
  } catch (const EMyError& e) {
    ShowError(QStringLiteral("Can't copy table!\r\n") + e.message());
  }
  RefreshTables(state, tablesItem);
}
