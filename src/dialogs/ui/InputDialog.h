#pragma once
// The frame the text and date input dialogs share: a small modal dialog centred on the
// screen, one input box with "OK" and "Cancel" under it. Releasing Enter in the box accepts,
// releasing Esc cancels; the box has the focus whenever the dialog shows.
#include <QDialog>

class QPushButton;
class QVBoxLayout;

class TInputDialog : public QDialog {
  Q_OBJECT
public:
  QPushButton* btnOk;
  QPushButton* btnCancel;

protected:
  TInputDialog(const QString& objectName, const QString& caption, QWidget* parent);

  // Places the input box at the top; the Enter and Esc keys are watched in it.
  void setInputBox(QWidget* box);
  // Places a widget between the input box and the buttons.
  void addBelowInput(QWidget* widget);
  bool accepted() const { return result() == QDialog::Accepted; }

  void showEvent(QShowEvent* event) override;

private:
  QVBoxLayout* layout_;
  QWidget* box_ = nullptr;
  int belowCount_ = 0;
};
