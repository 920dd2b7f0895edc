#pragma once
// The prompter of the running program: every message, question, input, file choice and
// progress window is a real dialog. Install it once at start-up (setPrompter) and tell it the
// main window, over which its dialogs and progress windows open.
#include "app/Prompt.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class TDialogPrompter : public TPrompter {
public:
  explicit TDialogPrompter(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}
  void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

  void message(const QString& text, TMsgKind kind) override;
  TAnswer question(const QString& text, TQuestionButtons buttons) override;
  TTextInputResult inputText(const TTextInputRequest& request) override;
  TDateInputResult inputDate(const TDateInputRequest& request) override;
  QString openFile(const TFileRequest& request) override;
  QString saveFile(const TFileRequest& request) override;
  std::unique_ptr<TProgress> progress(const QString& caption, int max) override;
  std::unique_ptr<TWait> wait(const QString& caption) override;
  void beep() override;

  // The title of message boxes: the application's display name, "Trellisa" without one.
  static QString messageTitle();
  // The box a question is asked in (shown modally by question()).
  static std::unique_ptr<QMessageBox> questionBox(const QString& text, TQuestionButtons buttons, QWidget* parent);

private:
  QWidget* parentWidget() const;
  QString chooseFile(const TFileRequest& request, bool save);
  QPointer<QWidget> mainWindow_;
  QString lastChosenFile_;  // the file last chosen in a file dialog (its folder is the next start)
};
