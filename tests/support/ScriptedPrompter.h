#pragma once
// A prompter for tests: answers come from queues the test fills beforehand, and everything
// that was shown is recorded in order. An unanswered question is answered No / Cancel and an
// unanswered input is cancelled, so a forgotten answer shows up as a failed expectation rather
// than a hang. Installed for the lifetime of the object.
#include "app/Prompt.h"

#include <QStringList>
#include <deque>
#include <vector>

class ScriptedPrompter : public TPrompter {
public:
  struct Shown {
    QString kind;  // "message", "question", "input", "date", "open", "save", "progress"
    QString text;  // message or question text, input caption, file dialog title, progress caption
  };

  ScriptedPrompter();
  ~ScriptedPrompter() override;

  // Queued answers.
  std::deque<TAnswer> answers;
  std::deque<TTextInputResult> inputs;
  std::deque<TDateInputResult> dates;
  std::deque<QString> files;  // for open and save dialogs; "" cancels

  // What was shown, in order.
  std::vector<Shown> shown;
  std::vector<TTextInputRequest> inputRequests;
  std::vector<TDateInputRequest> dateRequests;
  std::vector<TFileRequest> fileRequests;
  std::vector<TQuestionButtons> questionButtons;  // the buttons of each question, in order
  int beeps = 0;
  int progressSteps = 0;
  int openProgressWindows = 0;
  // The wait window: its messages and percents in order, how many times the work finished,
  // and a Cancel pressed at the n-th cancelRequested() of a wait window (0: never).
  QStringList waitMessages;
  QList<int> waitPercents;
  int waitFinished = 0;
  int waitPolls = 0;
  int cancelWaitAtPoll = 0;

  void answer(TAnswer a) { answers.push_back(a); }
  void input(const QString& value, bool remember = false) { inputs.push_back({true, value, remember}); }
  void cancelInput() { inputs.push_back({false, {}, false}); }
  void file(const QString& path) { files.push_back(path); }

  QStringList messages() const;   // texts of "message" entries
  QStringList questions() const;  // texts of "question" entries
  QString lastMessage() const;
  void clear();

  void message(const QString& text, TMsgKind kind) override;
  TAnswer question(const QString& text, TQuestionButtons buttons) override;
  TTextInputResult inputText(const TTextInputRequest& request) override;
  TDateInputResult inputDate(const TDateInputRequest& request) override;
  QString openFile(const TFileRequest& request) override;
  QString saveFile(const TFileRequest& request) override;
  std::unique_ptr<TProgress> progress(const QString& caption, int max) override;
  std::unique_ptr<TWait> wait(const QString& caption) override;
  void beep() override { ++beeps; }

private:
  TPrompter* previous_ = nullptr;
};
