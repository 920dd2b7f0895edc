#pragma once
// The input dialogs answer on the release of Enter and Esc in their input box, not on the
// press. A release only counts when its press was seen in the box too, so the Enter that
// opened a dialog from another window does not accept the new dialog at once.
#include <QObject>

class QDialog;

class TEnterEscReleaseFilter : public QObject {
public:
  // Watches `box`; a released Enter accepts `dialog`, a released Esc rejects it.
  TEnterEscReleaseFilter(QObject* box, QDialog* dialog);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QDialog* dialog_;
  int pressedKey_ = 0;
};
