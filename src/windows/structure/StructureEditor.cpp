/*
 * Edits the structure of one table. LoadStructure reads the structure into structure_; clickCell
 * and clickHeader remember what was clicked and fill menu_ with the command captions that fit; run
 * sends a chosen caption to its command. Commands ask the user through dialogs or prompter, build
 * the statement with StructureSql and run it through execBounded. execBounded caps the session's
 * lock wait and signals busy around a stoppable statement. Errors are shown as messages rather
 * than passed on, and most commands end by reloading the structure, so the view follows the
 * server's state.
 */
#include "windows/structure/StructureEditor.h"

#include "commands/StoppableStatement.h"

#include "app/Prompt.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"

namespace {

// Prefix of the error texts; the failPrefix texts passed to alter begin with it.
const QString kError = QStringLiteral("ERROR!\r\n\r\n");

QString QueryValue(TMyConnection* conn, const QString& sql, int column = 0) {
  TMyQuery q(conn);
  q.Open(sql);
  // No row or no such column gives an empty string, which callers take as "no value"; execBounded,
  // for one, then skips restoring the timeout.
  return q.rowCount() > 0 && q.FieldCount() > column ? q.cellText(0, column) : QString();
}

// Refusals of a strict-mode statement for values that do not fit.
bool IsTruncation(const EMyError& e) {
  // These codes decide whether acChangeTypeExecute offers a retry with strict mode removed.
  switch (e.code()) {
    case 1264:  // out of range
    case 1265:  // data truncated
    case 1292:  // truncated incorrect value
    case 1366:  // incorrect value for column
    case 1406:  // data too long
      return true;
    default: return false;
  }
}

QString WithoutStrict(const QString& mode) {
  // "STRICT_TRANS_TABLES,NO_ZERO_DATE" becomes "NO_ZERO_DATE"; a mode made only of strict flags
  // becomes an empty string.
  QStringList parts = mode.split(QLatin1Char(','), Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("STRICT_TRANS_TABLES"));
  parts.removeAll(QStringLiteral("STRICT_ALL_TABLES"));
  return parts.join(QLatin1Char(','));
}

// Sets the session's sql_mode for the life of the object and puts the old one back.
class TSqlModeScope {
public:
  TSqlModeScope(TMyConnection* conn, const QString& old, const QString& mode) : conn_(conn), old_(old) {
    // When the mode is unchanged, conn_ is cleared, so the destructor sets nothing back.
    if (mode != old) set(mode);
    else conn_ = nullptr;
  }
  ~TSqlModeScope() {
    if (!conn_) return;
    // A failure while restoring is swallowed, so a destructor running during unwinding from
    // another error does not throw.
    try {
      set(old_);
    } catch (const EMyError&) {
    }
  }
  TSqlModeScope(const TSqlModeScope&) = delete;
  TSqlModeScope& operator=(const TSqlModeScope&) = delete;

private:
  // QuoteValue turns the mode into a string literal for the set statement.
  void set(const QString& mode) { conn_->ExecSQL(QStringLiteral("set session sql_mode = ") + QuoteValue(mode, conn_)); }
  TMyConnection* conn_;
  QString old_;
};

}  // namespace

TStructureEditor::TStructureEditor(TMyConnection* conn, const QString& database, const QString& table, QObject* parent)
    : QObject(parent), conn_(conn), database_(database), table_(table) {}

void TStructureEditor::LoadStructure() {
  // The clicked row, header and key are reset before reading, so a later command cannot act on a
  // row or key of the former structure.
  row_ = -1;
  column_ = 0;
  text_.clear();
  header_ = -1;
  chosenKey_.clear();
  menu_.clear();
  try {
    // A lost connection is reported like a server error. structure_ then keeps its former content,
    // and loaded is emitted either way.
    if (!conn_) throw EMyError(QStringLiteral("The database of this window is no longer open."));
    structure_ = ReadTableStructure(conn_, database_, table_);
  } catch (const EMyError& e) {
    ShowError(e.message());
  }
  emit loaded();
}

// ---- clicks and the command menu

void TStructureEditor::clickCell(int row, int column) {
  menu_.clear();
  // A click outside the structure leaves the menu empty and row_ unchanged.
  if (row < 0 || row >= structure_.rowCount() || column < 0 || column >= structure_.columnCount()) return;
  row_ = row;
  column_ = column;
  const QVariant v = structure_.cell(row, column);
  // Check columns give empty text, so their value never decides a menu entry.
  text_ = structure_.isCheckColumn(column) ? QString() : v.toString();
  switch (column) {
    case TStructCol::Key:
      // An empty Key cell means the field has no key, so Add is offered; otherwise Drop.
      menu_ << (text_.isEmpty() ? QStringLiteral("Add Key") : QStringLiteral("Drop Key"));
      break;
    case TStructCol::Field: menu_ << QStringLiteral("Drop field") << QStringLiteral("Rename field"); break;
    case TStructCol::Type: menu_ << QStringLiteral("Change field type"); break;
    case TStructCol::Default: menu_ << QStringLiteral("Change default value"); break;
    default: break;
  }
}

void TStructureEditor::clickHeader(int column) {
  menu_.clear();
  if (column < 0 || column >= structure_.columnCount()) return;
  header_ = column;
  switch (column) {
    case TStructCol::Field: menu_ << QStringLiteral("Add field"); break;
    case TStructCol::Key: menu_ << QStringLiteral("Add Unique key") << QStringLiteral("Add Complex key"); break;
    case TStructCol::Primary: menu_ << QStringLiteral("Add Primary key") << QStringLiteral("Drop Primary key"); break;
    default:
      // Columns past the fixed ones may be key columns. The clicked key's name is kept for
      // dropChosenKey.
      if (const TKeyColumn* k = structure_.keyColumnAt(column)) {
        chosenKey_ = k->keyName;
        menu_ << (k->kind == TKeyColumn::Complex ? QStringLiteral("Drop Complex key") : QStringLiteral("Drop Unique key"));
      }
      break;
  }
}

void TStructureEditor::run(const QString& caption) {
  // Captions must match the menu_ texts exactly; an unknown caption does nothing. The table is
  // built once.
  static const QHash<QString, void (TStructureEditor::*)()> commands{
      {QStringLiteral("Add field"), &TStructureEditor::acAddFieldExecute},
      {QStringLiteral("Drop field"), &TStructureEditor::acDropFieldExecute},
      {QStringLiteral("Rename field"), &TStructureEditor::acRenameFieldExecute},
      {QStringLiteral("Change field type"), &TStructureEditor::acChangeTypeExecute},
      {QStringLiteral("Change default value"), &TStructureEditor::acChangeDefaultExecute},
      {QStringLiteral("Add Key"), &TStructureEditor::acAddKeyExecute},
      {QStringLiteral("Drop Key"), &TStructureEditor::acDropKeyExecute},
      {QStringLiteral("Add Unique key"), &TStructureEditor::acAddUniqueKeyExecute},
      {QStringLiteral("Add Complex key"), &TStructureEditor::acAddComplexKeyExecute},
      {QStringLiteral("Add Primary key"), &TStructureEditor::acAddPrimaryKeyExecute},
      {QStringLiteral("Drop Primary key"), &TStructureEditor::acDropPrimaryKeyExecute},
      {QStringLiteral("Drop Complex key"), &TStructureEditor::acDropComplexKeyExecute},
      {QStringLiteral("Drop Unique key"), &TStructureEditor::acDropUniqueKeyExecute},
  };
  if (const auto it = commands.constFind(caption); it != commands.constEnd()) (this->*it.value())();
}

// ---- running statements

void TStructureEditor::execBounded(const QString& sql) {
  if (!conn_) throw EMyError(QStringLiteral("The database of this window is no longer open."));
  // The old timeout is read first so it can be put back whatever the statement does.
  const QString old = QueryValue(conn_, QStringLiteral("select @@session.lock_wait_timeout"));
  conn_->ExecSQL(QStringLiteral("set session lock_wait_timeout = ") + QString::number(lockWaitSeconds));
  emit busy(true);
  try {
    ExecStoppable(conn_, sql, QStringLiteral("Changing ") + table_);
  } catch (const EMyError&) {
    emit busy(false);
    if (!old.isEmpty()) conn_->ExecSQL(QStringLiteral("set session lock_wait_timeout = ") + old);
    throw;
  }
  emit busy(false);
  if (!old.isEmpty()) conn_->ExecSQL(QStringLiteral("set session lock_wait_timeout = ") + old);
}

// Returns false after showing failPrefix plus the server message; callers reload either way.
bool TStructureEditor::alter(const QString& sql, const QString& failPrefix) {
  try {
    execBounded(sql);
    return true;
  } catch (const EMyError& e) {
    ShowError(failPrefix + e.message());
    return false;
  }
}

QString TStructureEditor::clickedField() const {
  // No valid clicked row: an error is shown and an empty name returned, which each caller takes as
  // a reason to stop.
  if (row_ < 0 || row_ >= structure_.rowCount()) {
    ShowError(QString::fromLatin1(TStructMsg::NoFieldChosen));
    return {};
  }
  return structure_.rows[row_].field;
}

QString TStructureEditor::columnDefinition(const QString& field) {
  // Column 1 of the SHOW CREATE TABLE row holds the create statement.
  const QString create = QueryValue(conn_, StructureSql::ShowCreateTable(database_, table_), 1);
  const QString definition = StructureSql::ColumnDefinition(create, field);
  if (definition.isEmpty()) throw EMyError(QStringLiteral("Column '%1' not found in the table's definition").arg(field));
  return definition;
}

// ---- commands

void TStructureEditor::acAddFieldExecute() {
  const std::optional<TFieldSpec> f = fieldDialog ? fieldDialog() : std::nullopt;
  // A cancelled or absent field dialog skips the alter but still reloads.
  if (f) alter(StructureSql::AddField(database_, table_, *f, conn_), kError + QStringLiteral("Can't create field!\r\n\r\n"));
  LoadStructure();
}

void TStructureEditor::acDropFieldExecute() {
  const QString name = clickedField();
  if (name.isEmpty()) return;
  // Declining returns without reloading.
  if (!Confirm(QStringLiteral("You are going to drop a column [") + name +
               QStringLiteral("]! This action will REALLY remove the column from the table!") +
               QStringLiteral("\r\n\r\n") + QStringLiteral("Are you sure?")))
    return;
  alter(StructureSql::DropField(database_, table_, name), kError + QStringLiteral("Can't drop column!\r\n\r\n"));
  LoadStructure();
}

void TStructureEditor::acRenameFieldExecute() {
  const QString name = clickedField();
  if (name.isEmpty()) return;
  TTextInputRequest request;
  request.caption = QStringLiteral("Enter new field name");
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted || answer.value.isEmpty()) return;
  const QString fail = kError + QStringLiteral("Can't rename column!\r\n\r\n");
  try {
    // The server version decides the statement form. Only when renaming is not supported is the
    // column's current definition read and passed along.
    const bool renameColumn = StructureSql::SupportsRenameColumn(conn_ ? conn_->serverVersion() : QString());
    const QString definition = renameColumn ? QString() : columnDefinition(name);
    execBounded(StructureSql::RenameField(database_, table_, name, answer.value, renameColumn, definition));
  } catch (const EMyError& e) {
    ShowError(fail + e.message());
  }
  LoadStructure();
}

void TStructureEditor::acChangeTypeExecute() {
  const QString name = clickedField();
  if (name.isEmpty()) return;
  TTextInputRequest request;
  request.caption = QStringLiteral("Enter new type description");
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted || answer.value.trimmed().isEmpty()) return;
  const QString fail = kError + QStringLiteral("Can't change field type!\r\n\r\n");
  QString sql;
  QString mode;
  try {
    // The statement is built from the current definition with the typed type put in, before
    // sql_mode is touched.
    sql = StructureSql::ModifyField(database_, table_, name, StructureSql::ReplaceType(columnDefinition(name), answer.value));
    mode = QueryValue(conn_, QStringLiteral("select @@session.sql_mode"));
    QString strict = mode;
    // STRICT_ALL_TABLES is added when missing, so values that do not fit make the change fail
    // instead of being cut. "NO_ZERO_DATE" becomes "NO_ZERO_DATE,STRICT_ALL_TABLES".
    if (!mode.split(QLatin1Char(',')).contains(QStringLiteral("STRICT_ALL_TABLES")))
      strict = mode.isEmpty() ? QStringLiteral("STRICT_ALL_TABLES") : mode + QStringLiteral(",STRICT_ALL_TABLES");
    // The scope puts the old mode back when the try block ends, also when execBounded throws.
    TSqlModeScope scope(conn_, mode, strict);
    execBounded(sql);
  } catch (const EMyError& e) {
    // An empty sql means the failure came before the statement was built. Only truncation errors
    // of the statement itself get the retry offer; all other failures reload and return here.
    if (sql.isEmpty() || !IsTruncation(e)) {
      ShowError(fail + e.message());
      LoadStructure();
      return;
    }
    if (prompter().question(fail + e.message() + QStringLiteral("\r\n\r\nChange anyway?")) == TAnswer::Yes) {
      try {
        // The retry runs on the original mode minus its strict flags, so values that do not fit
        // are cut with warnings instead of refused.
        TSqlModeScope scope(conn_, mode, WithoutStrict(mode));
        const QString old = QueryValue(conn_, QStringLiteral("select @@session.lock_wait_timeout"));
        conn_->ExecSQL(QStringLiteral("set session lock_wait_timeout = ") + QString::number(lockWaitSeconds));
        QString warnings;
        emit busy(true);
        try {
          ExecStoppable(conn_, sql, QStringLiteral("Changing ") + table_);
          // The warnings are counted right after the statement, before the timeout is restored, so
          // the count belongs to the type change.
          warnings = QueryValue(conn_, QStringLiteral("show count(*) warnings"));
        } catch (const EMyError&) {
          emit busy(false);
          conn_->ExecSQL(QStringLiteral("set session lock_wait_timeout = ") + old);
          throw;
        }
        emit busy(false);
        conn_->ExecSQL(QStringLiteral("set session lock_wait_timeout = ") + old);
        // An empty count is shown as 0.
        ShowMessage(QStringLiteral("Field type changed with %1 warning(s): values that did not fit were cut.")
                        .arg(warnings.isEmpty() ? QStringLiteral("0") : warnings));
      } catch (const EMyError& again) {
        ShowError(fail + again.message());
      }
    }
  }
  LoadStructure();
}

void TStructureEditor::acChangeDefaultExecute() {
  const QString name = clickedField();
  if (name.isEmpty()) return;
  TTextInputRequest request;
  request.caption = QStringLiteral("Enter new default value");
  const TTextInputResult answer = prompter().inputText(request);
  // An empty answer cancels, so this command cannot set an empty default.
  if (!answer.accepted || answer.value.isEmpty()) return;
  alter(StructureSql::SetDefault(database_, table_, name, answer.value, conn_),
        kError + QStringLiteral("Can't change field type!\r\n\r\n"));
  LoadStructure();
}

void TStructureEditor::acAddKeyExecute() {
  const QString name = clickedField();
  if (name.isEmpty()) return;
  TTextInputRequest request;
  request.caption = QStringLiteral("Enter Key name");
  // The suggested name is the key prefix from the settings followed by the field name.
  request.value = Settings().KeyPrefix + name;
  const TTextInputResult answer = prompter().inputText(request);
  if (answer.accepted) {
    if (answer.value.isEmpty()) {
      ShowError(QStringLiteral("Error!\r\n\r\nEmpty Key name!"));
      return;
    }
    alter(StructureSql::AddIndex(database_, table_, answer.value, name), kError);
  }
  LoadStructure();
}

void TStructureEditor::acDropKeyExecute() {
  // The key named in the clicked row is dropped without confirmation; a failure shows only a fixed
  // message, without the server text.
  const QString key = row_ >= 0 && row_ < structure_.rowCount() ? structure_.rows[row_].key : QString();
  if (key.isEmpty()) {
    ShowError(QStringLiteral("Can't drop key!"));
    return;
  }
  try {
    execBounded(StructureSql::DropIndex(database_, table_, key));
  } catch (const EMyError&) {
    ShowError(QStringLiteral("Can't drop key!"));
  }
  LoadStructure();
}

void TStructureEditor::addKeys(const QString& kind) {
  // The dialog title is built from kind. An absent dialog or a cancel gives nullopt, which leads
  // to a reload only.
  const std::optional<QStringList> fields =
      fieldsDialog ? fieldsDialog(QStringLiteral("Fields") + QStringLiteral(" - ") + kind + QStringLiteral(" key"),
                                  structure_.rows)
                   : std::nullopt;
  if (!fields) {
    LoadStructure();
    return;
  }
  if (fields->isEmpty()) {
    ShowError(QString::fromLatin1(TStructMsg::NoFieldChosen));
    LoadStructure();
    return;
  }
  QString name;
  // Primary keys take no name, so only the other kinds ask. The suggestion joins the fields with
  // nothing between them: fields id and name give prefix + "idname".
  if (kind != QLatin1String("primary key")) {
    TTextInputRequest request;
    request.caption = QStringLiteral("Enter ") + kind + QStringLiteral(" key name");
    request.value = Settings().KeyPrefix + fields->join(QString());
    const TTextInputResult answer = prompter().inputText(request);
    if (!answer.accepted || answer.value.isEmpty()) {
      LoadStructure();
      return;
    }
    name = answer.value;
  }
  alter(StructureSql::AddKey(database_, table_, kind, name, *fields), kError + QStringLiteral("Can't create key!\r\n\r\n"));
  LoadStructure();
}

void TStructureEditor::acDropPrimaryKeyExecute() {
  alter(StructureSql::DropPrimaryKey(database_, table_), kError + QStringLiteral("Can't drop primary key!\r\n\r\n"));
  LoadStructure();
}

void TStructureEditor::dropChosenKey() {
  // chosenKey_ is set only by a click on a key column's header; without one, nothing runs and
  // nothing is reloaded.
  if (chosenKey_.isEmpty()) return;
  alter(StructureSql::DropIndex(database_, table_, chosenKey_), kError + QStringLiteral("Can't drop key!\r\n\r\n"));
  LoadStructure();
}
