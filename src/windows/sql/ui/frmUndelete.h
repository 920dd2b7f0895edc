#pragma once
// TfrmUndelete: "Undelete SQL objects". The left list holds the candidates, the right list
// what is to be restored; ">" and "<" move the selected items across (bottom-up, so a block of
// selected items arrives in reverse order), as does a double-click on a list. "Ok" accepts.
// On every resize each list is (W − 73) / 2 pixels wide, the right list starts at
// W − list width − 16, and both move buttons at (W − button width) / 2 − 4.
#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QPushButton;

class TfrmUndelete : public QDialog {
  Q_OBJECT
public:
  explicit TfrmUndelete(QWidget* parent = nullptr);

  void setCandidates(const QStringList& names);
  // The right list, top to bottom.
  QStringList picked() const;

  // The dialog run modally: the picked names, or nullopt when it was not accepted.
  static std::optional<QStringList> Choose(const QStringList& candidates, QWidget* parent = nullptr);

  void btnToRightClick();
  void btnToLeftClick();

  QListWidget* lbLeft = nullptr;
  QListWidget* lbRight = nullptr;
  QPushButton* btnToRight = nullptr;
  QPushButton* btnToLeft = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  static void MoveSelected(QListWidget* from, QListWidget* to);
};
