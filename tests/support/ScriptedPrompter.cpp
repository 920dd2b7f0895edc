/*
 * Implements the test prompter. Each dialog call appends a Shown record with its kind and text,
 * keeps the full request where there is one, and returns the next queued answer, or a default when
 * that queue is empty. Progress and wait windows are small objects that write back into the
 * prompter that made them, so that prompter must outlive them. The constructor installs this
 * prompter and keeps the one it replaced, which the destructor puts back, so instances nest.
 */
#include "support/ScriptedPrompter.h"

namespace {

class RecordingProgress : public TProgress {
public:
  // Open windows are counted up on creation and down on destruction, so zero means every progress
  // window was closed.
  explicit RecordingProgress(ScriptedPrompter& p) : p_(p) { ++p_.openProgressWindows; }
  ~RecordingProgress() override { --p_.openProgressWindows; }
  void setMaximum(int) override {}
  // Only position updates are counted; the maximum and the text are ignored.
  void setPosition(int) override { ++p_.progressSteps; }
  void setText(const QString&) override {}

private:
  ScriptedPrompter& p_;
};

class RecordingWait : public TWait {
public:
  explicit RecordingWait(ScriptedPrompter& p) : p_(p) {}
  void setProgress(int percent, const QString& message) override {
    p_.waitPercents << percent;
    p_.waitMessages << message;
  }
  bool cancelRequested() override {
    ++p_.waitPolls;
    // For example, with cancelWaitAtPoll = 3, polls 1 and 2 return false and poll 3 and every
    // later one return true. The poll count is shared by all wait windows and reset only by
    // clear().
    return p_.cancelWaitAtPoll > 0 && p_.waitPolls >= p_.cancelWaitAtPoll;
  }
  void finish() override { ++p_.waitFinished; }

private:
  ScriptedPrompter& p_;
};

}  // namespace

// setPrompter returns the prompter it replaces, which is stored for the destructor.
ScriptedPrompter::ScriptedPrompter() { previous_ = setPrompter(this); }
ScriptedPrompter::~ScriptedPrompter() { setPrompter(previous_); }

QStringList ScriptedPrompter::messages() const {
  QStringList out;
  for (const Shown& s : shown)
    if (s.kind == "message") out << s.text;
  return out;
}

QStringList ScriptedPrompter::questions() const {
  QStringList out;
  for (const Shown& s : shown)
    if (s.kind == "question") out << s.text;
  return out;
}

QString ScriptedPrompter::lastMessage() const {
  const QStringList m = messages();
  // Returns an empty string when no message was shown.
  return m.isEmpty() ? QString() : m.last();
}

// Only the records and counters are reset. Queued answers and openProgressWindows are left alone,
// so windows that are still open keep an accurate count.
void ScriptedPrompter::clear() {
  shown.clear();
  inputRequests.clear();
  dateRequests.clear();
  fileRequests.clear();
  questionButtons.clear();
  beeps = 0;
  progressSteps = 0;
  waitMessages.clear();
  waitPercents.clear();
  waitFinished = 0;
  waitPolls = 0;
  cancelWaitAtPoll = 0;
}

void ScriptedPrompter::message(const QString& text, TMsgKind) { shown.push_back({"message", text}); }

TAnswer ScriptedPrompter::question(const QString& text, TQuestionButtons buttons) {
  shown.push_back({"question", text});
  questionButtons.push_back(buttons);
  // When the queue is empty, a YesNo question gets No and every other button set gets Cancel.
  if (answers.empty()) return buttons == TQuestionButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
  const TAnswer a = answers.front();
  answers.pop_front();
  return a;
}

TTextInputResult ScriptedPrompter::inputText(const TTextInputRequest& request) {
  shown.push_back({"input", request.caption});
  inputRequests.push_back(request);
  // When the queue is empty, a default-constructed result is returned.
  if (inputs.empty()) return {};
  const TTextInputResult r = inputs.front();
  inputs.pop_front();
  return r;
}

TDateInputResult ScriptedPrompter::inputDate(const TDateInputRequest& request) {
  shown.push_back({"date", request.caption});
  dateRequests.push_back(request);
  if (dates.empty()) return {};
  const TDateInputResult r = dates.front();
  dates.pop_front();
  return r;
}

QString ScriptedPrompter::openFile(const TFileRequest& request) {
  shown.push_back({"open", request.title});
  fileRequests.push_back(request);
  // When nothing is queued the result is "", the same as a queued "".
  if (files.empty()) return {};
  const QString f = files.front();
  files.pop_front();
  return f;
}

QString ScriptedPrompter::saveFile(const TFileRequest& request) {
  shown.push_back({"save", request.title});
  fileRequests.push_back(request);
  if (files.empty()) return {};
  const QString f = files.front();
  files.pop_front();
  return f;
}

// The maximum is ignored; only steps are counted.
std::unique_ptr<TProgress> ScriptedPrompter::progress(const QString& caption, int) {
  shown.push_back({"progress", caption});
  return std::make_unique<RecordingProgress>(*this);
}

std::unique_ptr<TWait> ScriptedPrompter::wait(const QString& caption) {
  shown.push_back({"wait", caption});
  return std::make_unique<RecordingWait>(*this);
}
