#pragma once
// The create-all-databases dialog ("Create databases"): one database name per line in the text
// box memoTables, "OK" and "Cancel". The main window creates it hidden at start-up and Create
// all databases shows it modally; the text stays in the box from one use to the next.
#include <QDialog>
#include <QStringList>
#include <optional>

class QPlainTextEdit;
class QPushButton;

class TfrmCreateAllDatabases : public QDialog {
  Q_OBJECT
public:
  explicit TfrmCreateAllDatabases(QWidget* parent = nullptr);

  // Shows the dialog modally; the lines of memoTables when the user pressed OK, nothing when
  // the user cancelled. The dialog is closed again either way.
  std::optional<QStringList> Ask();
  // The lines of memoTables.
  QStringList names() const;

  QPlainTextEdit* memoTables;
  QPushButton* btnOk;
  QPushButton* btnCancel;
};
