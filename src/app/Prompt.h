#pragma once
// The one way the program talks to the user in a modal way: messages, questions, text, date
// and password input, file choice and progress windows. The running program installs a
// prompter that shows real dialogs (dialogs/ui/DialogPrompter); tests install a scripted one
// that answers from a queue and records everything that was shown.
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

enum class TMsgKind { Info, Warning, Error };
enum class TAnswer { Yes, No, Ok, Cancel };
// YesNoCancel: a question that may also be called off (Cancel, the default and Esc).
enum class TQuestionButtons { YesNo, OkCancel, YesNoCancel };

// Options of a text input (the text input dialog's caption, initial text and switches).
struct TTextInputRequest {
  QString caption = QStringLiteral("Text input");
  QString value;               // initial text of edValue
  bool masked = false;         // characters shown as "*"
  bool showRemember = false;   // show the "Remember password" box
  bool remember = false;       // initial state of the box
};

struct TTextInputResult {
  bool accepted = false;
  QString value;
  bool remember = false;
};

struct TDateInputRequest {
  QString caption = QStringLiteral("Date input");
  QDate value;
};

struct TDateInputResult {
  bool accepted = false;
  QDate value;
};

// A file dialog: title, default extension ("xls", no dot), filter in the program's own form
// ("MSExcel (xls)|*.xls", pairs of description and pattern separated by "|"), the folder it
// starts in and the file name proposed.
struct TFileRequest {
  QString title;
  QString defaultExt;
  QString filter;
  QString startFolder;
  QString proposedName;
  // A save dialog asks before it replaces a file; off when the command asks its own question.
  bool confirmOverwrite = true;
};

// A progress window: the caller sets the caption and the bar's maximum, moves the bar, and
// the window is repainted after each step. Destroying the object closes the window.
class TProgress {
public:
  virtual ~TProgress() = default;
  virtual void setMaximum(int max) = 0;
  virtual void setPosition(int pos) = 0;
  virtual void setText(const QString& text) = 0;  // optional text line below the bar
};

// The wait window of long transfers (dump, load, import): a fixed sentence, a bar from 0 to
// 100, a message line, a Cancel button while the work runs and "Finnished!" once it is over.
// While the work runs only the wait window takes input; the rest of the program repaints.
// Destroying the object before finish() closes the window.
class TWait {
public:
  virtual ~TWait() = default;
  // Moves the bar and sets the message line; the window is repainted.
  virtual void setProgress(int percent, const QString& message) = 0;
  // Lets the window system work now and then (repaint, the Cancel button); true once the user
  // pressed Cancel. Cheap enough to ask between rows.
  virtual bool cancelRequested() = 0;
  // The work is over: Cancel goes and "Finnished!" closes the window, which stays up and no
  // longer keeps the other windows waiting.
  virtual void finish() = 0;
};

class TPrompter {
public:
  virtual ~TPrompter() = default;

  virtual void message(const QString& text, TMsgKind kind = TMsgKind::Info) = 0;
  virtual TAnswer question(const QString& text, TQuestionButtons buttons = TQuestionButtons::YesNo) = 0;
  virtual TTextInputResult inputText(const TTextInputRequest& request) = 0;
  virtual TDateInputResult inputDate(const TDateInputRequest& request) = 0;
  // Empty text when the user cancels.
  virtual QString openFile(const TFileRequest& request) = 0;
  virtual QString saveFile(const TFileRequest& request) = 0;
  virtual std::unique_ptr<TProgress> progress(const QString& caption, int max) = 0;
  // The wait window (caption "Please wait!" unless given); a prompter without one shows nothing
  // and is never cancelled.
  virtual std::unique_ptr<TWait> wait(const QString& caption = QStringLiteral("Please wait!"));
  // A short audible signal (the SQL editor's search beeps when nothing is found).
  virtual void beep() {}
};

// The process-wide prompter. Never null: until one is installed, a silent prompter answers
// No / Cancel and shows nothing.
TPrompter& prompter();
// Installs a prompter (not owned) and returns the previous one; null restores the silent one.
TPrompter* setPrompter(TPrompter* p);

// Shorthands used throughout the program.
inline void ShowMessage(const QString& text) { prompter().message(text, TMsgKind::Info); }
inline void ShowError(const QString& text) { prompter().message(text, TMsgKind::Error); }
inline bool AskYesNo(const QString& text) { return prompter().question(text) == TAnswer::Yes; }

// The "Are you sure?" rule: the question is put only while the Idiotic setting equals 1;
// otherwise the command goes on as if the user had answered Yes.
bool Confirm(const QString& text);
