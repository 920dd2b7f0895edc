/*
 * Holds the process-wide prompter pointer and the silent fallbacks used until a real prompter is
 * installed. The silent prompter declines every question, returns empty input and file names, and
 * hands out progress and wait objects that ignore every call. Confirm combines the current
 * prompter with the Idiotic setting.
 */
#include "app/Prompt.h"

#include "app/Settings.h"

namespace {

class TSilentProgress : public TProgress {
public:
  void setMaximum(int) override {}
  void setPosition(int) override {}
  void setText(const QString&) override {}
};

// Used until the program or a test installs a prompter: shows nothing, declines everything.
class TSilentPrompter : public TPrompter {
public:
  void message(const QString&, TMsgKind) override {}
  TAnswer question(const QString&, TQuestionButtons buttons) override {
    // A Yes/No question gets No and every other button set gets Cancel, so a command run without a
    // prompter backs out.
    return buttons == TQuestionButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
  }
  TTextInputResult inputText(const TTextInputRequest&) override { return {}; }
  TDateInputResult inputDate(const TDateInputRequest&) override { return {}; }
  QString openFile(const TFileRequest&) override { return {}; }
  QString saveFile(const TFileRequest&) override { return {}; }
  std::unique_ptr<TProgress> progress(const QString&, int) override {
    return std::make_unique<TSilentProgress>();
  }
};

class TSilentWait : public TWait {
public:
  void setProgress(int, const QString&) override {}
  bool cancelRequested() override { return false; }
  void finish() override {}
};

TSilentPrompter silentPrompter;
TPrompter* currentPrompter = &silentPrompter;

}  // namespace

std::unique_ptr<TWait> TPrompter::wait(const QString&) { return std::make_unique<TSilentWait>(); }

TPrompter& prompter() { return *currentPrompter; }

TPrompter* setPrompter(TPrompter* p) {
  // The silent prompter is reported as null, so passing the returned value back to setPrompter
  // brings the silent one back.
  TPrompter* previous = currentPrompter == &silentPrompter ? nullptr : currentPrompter;
  currentPrompter = p ? p : &silentPrompter;
  return previous;
}

bool Confirm(const QString& text) {
  if (!Settings().confirmationsOn()) return true;
  return prompter().question(text, TQuestionButtons::YesNo) != TAnswer::No;
}
