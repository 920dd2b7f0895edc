#pragma once
// The splash window shown while the server list is read: borderless, in the middle of the
// screen, showing the product picture. It closes itself after the splash period, without
// holding up the program.
#include <QWidget>

class TfrmSplash : public QWidget {
  Q_OBJECT
public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  // Shows the window at once (painted before the caller goes on).
  void showNow();
  // Closes the window after periodMs milliseconds (at once for 0 or less); it deletes itself.
  void closeAfter(int periodMs);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPixmap picture_;
};
