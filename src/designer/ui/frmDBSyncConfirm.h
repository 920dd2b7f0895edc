#pragma once
// "Confirm DB design sync!": the synchronisation script, editable, with both scroll bars, and
// beside it a read-only panel of what may lose data, what was skipped and what was not
// compared. "Sync!" accepts the script as edited; "Cancel" runs nothing.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmDBSyncConfirm : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDBSyncConfirm(QWidget* parent = nullptr);

  void setScript(const QString& text);
  QString script() const;
  // The notes panel; an empty text says that nothing needs reading.
  void setNotes(const QString& text);

  QPlainTextEdit* meScript;
  QPlainTextEdit* meNotes;
  QPushButton* btnSync;
  QPushButton* btnCancel;
};
