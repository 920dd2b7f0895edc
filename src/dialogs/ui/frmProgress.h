#pragma once
// The progress window: small, without buttons, centred on the main window; a progress bar
// and an optional text line below it. Every change repaints it at once, because the work it
// follows runs on the user-interface thread.
#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmProgress : public QWidget {
  Q_OBJECT
public:
  // `over` is the window to centre on (the main window); without it the window is centred
  // on the screen.
  explicit TfrmProgress(QWidget* over = nullptr);

  void setCaption(const QString& caption);
  void setMaximum(int max);
  void setPosition(int pos);
  void setText(const QString& text);  // an empty text hides the text line

  QProgressBar* pbProgress;
  QLabel* lblText;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void refresh();
  QWidget* over_;
};
