#pragma once
// The wait window of long transfers (dump, load, import): caption "Please wait!" unless the
// caller gives another, no title-bar buttons, the fixed sentence "Trellisa is performing
// requested operation!", a progress bar from 0 to 100, a message line, a Cancel button while
// the work runs and "Finnished!" (disabled until the work is over) that closes the window.
//
// While the work runs the window takes all input (the rest of the program repaints but waits,
// as the work runs on the user-interface thread); finish() gives the other windows back and
// leaves the window up until the user closes it with "Finnished!".
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmWait : public QWidget {
  Q_OBJECT
public:
  explicit TfrmWait(QWidget* over = nullptr);

  void setProgress(int percent, const QString& message);
  bool cancelled() const { return cancelled_; }
  void finish();

  QLabel* lbText;
  QProgressBar* pbProgress;
  QLabel* lbMsg;
  QPushButton* btnCancel;
  QPushButton* btnFinnished;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QWidget* over_;
  bool cancelled_ = false;
  bool finished_ = false;
};
