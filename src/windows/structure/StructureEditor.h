#pragma once
// The commands of the table structure window, without widgets: the clicked cell and header,
// the command menu they offer, and the fourteen commands that send ALTER TABLE statements and
// read the structure again. The window (ui/frmTableStruct.h) wires them to its grid, toolbar
// and menus; the field dialog and the fields picker are hooks that tests replace.
//
// Every ALTER runs with a bounded lock_wait_timeout (a table locked by another session ends
// in the server's message instead of a frozen program). A type change runs in strict mode: a
// change that would cut values is refused by the server, and the user is asked whether to
// change anyway (then run in the session's mode without strictness, the warnings counted).
#include "db/MyConnection.h"
#include "windows/structure/StructureSql.h"
#include "windows/structure/TableStructure.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

namespace TStructMsg {
inline constexpr const char* NoFieldChosen = "No field chosen!";
}

class TStructureEditor : public QObject {
  Q_OBJECT
public:
  TStructureEditor(TMyConnection* conn, const QString& database, const QString& table, QObject* parent = nullptr);

  QString database() const { return database_; }
  QString table() const { return table_; }
  TMyConnection* connection() const { return conn_; }
  const TTableStructure& structure() const { return structure_; }

  // Reads the structure; a failed reading shows the server's message and keeps what was read
  // before. Clears the clicked cell and header first.
  void LoadStructure();

  // --- the spot the user clicked
  void clickCell(int row, int column);
  void clickHeader(int column);
  int clickedRow() const { return row_; }
  int clickedColumn() const { return column_; }
  QString clickedText() const { return text_; }
  int clickedHeader() const { return header_; }
  QString chosenKey() const { return chosenKey_; }
  // The captions of the command menu for the last click (cell or header), in menu order.
  QStringList menuEntries() const { return menu_; }

  // --- hooks (the window shows the real dialogs; tests answer them)
  std::function<std::optional<TFieldSpec>()> fieldDialog;
  // The picker: caption and the rows; the Fields ticked, in row order.
  std::function<std::optional<QStringList>(const QString& caption, const QList<TStructureRow>& rows)> fieldsDialog;

  // Seconds an ALTER waits for another session's lock.
  int lockWaitSeconds = 20;

  // --- commands (each reloads as its rule says)
  void acAddFieldExecute();
  void acDropFieldExecute();
  void acRenameFieldExecute();
  void acChangeTypeExecute();
  void acChangeDefaultExecute();
  void acAddKeyExecute();
  void acDropKeyExecute();
  void acAddUniqueKeyExecute() { addKeys(QStringLiteral("unique")); }
  void acAddComplexKeyExecute() { addKeys(QStringLiteral("index")); }
  void acAddPrimaryKeyExecute() { addKeys(QStringLiteral("primary key")); }
  void acDropPrimaryKeyExecute();
  void acDropComplexKeyExecute() { dropChosenKey(); }
  void acDropUniqueKeyExecute() { dropChosenKey(); }
  // Runs the command of a menu caption.
  void run(const QString& caption);

signals:
  // The structure was read again (the grid rebuilds).
  void loaded();
  // Long statements start and end (the window shows a wait cursor meanwhile).
  void busy(bool on);

private:
  // Runs an ALTER; on failure shows prefix + the server's message (no message when prefix is
  // null) and returns false.
  bool alter(const QString& sql, const QString& failPrefix);
  void execBounded(const QString& sql);
  void addKeys(const QString& kind);
  void dropChosenKey();
  // The clicked row's Field; "No field chosen!" and empty when no row was clicked.
  QString clickedField() const;
  QString columnDefinition(const QString& field);

  QPointer<TMyConnection> conn_;
  QString database_;
  QString table_;
  TTableStructure structure_;
  int row_ = -1;
  int column_ = 0;
  QString text_;
  int header_ = -1;
  QString chosenKey_;
  QStringList menu_;
};
