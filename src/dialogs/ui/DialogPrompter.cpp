/*
 * Implements the program's prompts with Qt dialogs: messages, questions, text and date input, file
 * choice, and progress and wait windows. Messages, questions, input and file dialogs take
 * parentWidget as parent: the active modal widget, then the main window, then the active window.
 * Messages, questions and text input hide the splash window first. Progress and wait windows
 * belong to objects returned to the caller. A progress window is deleted with its object, and a
 * wait window is closed unless finish was called. Each access goes through a guarded pointer in
 * case the main window destroyed the window first.
 */
#include "dialogs/ui/DialogPrompter.h"

#include "dialogs/FileFilter.h"
#include "dialogs/ui/frmDateInput.h"
#include "dialogs/ui/frmProgress.h"
#include "dialogs/ui/frmSplash.h"
#include "dialogs/ui/frmTextInput.h"
#include "dialogs/ui/frmWait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class TWindowProgress : public TProgress {
public:
  TWindowProgress(QWidget* over, const QString& caption, int max) : window_(new TfrmProgress(over)) {
    window_->setCaption(caption);
    window_->setMaximum(max);
    window_->show();
    window_->raise();
    // Events other than user input are processed once, so the window paints before the caller
    // starts its blocking work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // Deleting through the guarded pointer does nothing when the window is already gone.
  ~TWindowProgress() override { delete window_.data(); }
  void setMaximum(int max) override {
    if (window_) window_->setMaximum(max);
  }
  void setPosition(int pos) override {
    if (window_) window_->setPosition(pos);
  }
  void setText(const QString& text) override {
    if (window_) window_->setText(text);
  }

private:
  QPointer<TfrmProgress> window_;  // gone when the main window that owns it was destroyed
};

class TWindowWait : public TWait {
public:
  TWindowWait(QWidget* over, const QString& caption) : window_(new TfrmWait(over)) {
    window_->setWindowTitle(caption);
    // Application modality blocks input to every other window while the wait runs; the caller
    // learns of a cancel only through cancelRequested.
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    window_->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    since_.start();
  }
  ~TWindowWait() override {
    // Once finish was called, the window is not closed here.
    if (window_ && !finished_) window_->close();
  }
  void setProgress(int percent, const QString& message) override {
    if (window_) window_->setProgress(percent, message);
  }
  bool cancelRequested() override {
    if (!window_) return true;  // gone with the main window
    // Events, user input included, are processed at most every 40 ms. A caller polling in a tight
    // loop therefore stays responsive without paying for processEvents on each call, and a cancel
    // request reaches the window during that processing.
    if (since_.elapsed() >= 40) {
      QCoreApplication::processEvents();
      since_.restart();
    }
    // The pointer is checked again because processing events may have destroyed the window.
    return !window_ || window_->cancelled();
  }
  void finish() override {
    finished_ = true;
    if (window_) window_->finish();
  }

private:
  QPointer<TfrmWait> window_;
  QElapsedTimer since_;
  bool finished_ = false;
};

// The splash window stays on top of every other window while it is up; a message or a
// question asked meanwhile (the server list is read behind the splash) would open under it.
void HideSplash() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TfrmSplash*>(w) && w->isVisible()) w->hide();
}

}  // namespace

QString TDialogPrompter::messageTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  // A fixed title is used when the application has no display name.
  return name.isEmpty() ? QStringLiteral("Trellisa") : name;
}

QWidget* TDialogPrompter::parentWidget() const {
  // A modal dialog that is already up comes first, so a message raised from inside it opens over
  // it rather than behind it.
  if (QWidget* active = QApplication::activeModalWidget()) return active;
  if (mainWindow_) return mainWindow_;
  return QApplication::activeWindow();
}

void TDialogPrompter::message(const QString& text, TMsgKind kind) {
  HideSplash();
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == TMsgKind::Warning) icon = QMessageBox::Warning;
  if (kind == TMsgKind::Error) icon = QMessageBox::Critical;
  QMessageBox box(icon, messageTitle(), text, QMessageBox::Ok, parentWidget());
  box.setTextFormat(Qt::PlainText);  // server messages quote SQL, whose "<P>" is no markup
  box.exec();
}

std::unique_ptr<QMessageBox> TDialogPrompter::questionBox(const QString& text, TQuestionButtons buttons,
                                                         QWidget* parent) {
  QMessageBox::StandardButtons shown = QMessageBox::Ok | QMessageBox::Cancel;
  // Cancel is the safe answer for OK/Cancel and for Yes/No/Cancel; for Yes/No it is No.
  QMessageBox::StandardButton safe = QMessageBox::Cancel;
  if (buttons == TQuestionButtons::YesNo) {
    shown = QMessageBox::Yes | QMessageBox::No;
    safe = QMessageBox::No;
  } else if (buttons == TQuestionButtons::YesNoCancel) {
    shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, messageTitle(), text, shown, parent);
  box->setTextFormat(Qt::PlainText);
  // The program's questions guard destructive steps (drops, overwrites, kills): Enter alone
  // never says Yes to one.
  box->setDefaultButton(safe);
  // Escape gives the same safe button as Enter.
  box->setEscapeButton(safe);
  return box;
}

TAnswer TDialogPrompter::question(const QString& text, TQuestionButtons buttons) {
  HideSplash();
  const int answer = questionBox(text, buttons, parentWidget())->exec();
  if (answer == QMessageBox::Yes) return TAnswer::Yes;
  if (answer == QMessageBox::Ok) return TAnswer::Ok;
  if (answer == QMessageBox::No) return TAnswer::No;
  // Any other result maps to No for Yes/No and to Cancel for the other button sets.
  return buttons == TQuestionButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
}

TTextInputResult TDialogPrompter::inputText(const TTextInputRequest& request) {
  HideSplash();
  return TfrmTextInput::Ask(request, parentWidget());
}

TDateInputResult TDialogPrompter::inputDate(const TDateInputRequest& request) {
  return TfrmDateInput::Ask(request, parentWidget());
}

QString TDialogPrompter::chooseFile(const TFileRequest& request, bool save) {
  // The start folder is the requested one or, when none is given, the folder of the file last
  // chosen here; in each case the nearest folder that exists is used.
  QFileDialog dlg(parentWidget(), request.title, FileDialogStartFolder(request.startFolder, lastChosenFile_));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dlg.setNameFilters(QtNameFilters(request.filter));
  QString ext = request.defaultExt;
  while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  // The extension is passed without leading dots, the same form ApplyDefaultExt gets below.
  dlg.setDefaultSuffix(ext);
  if (!request.confirmOverwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.proposedName.isEmpty()) dlg.selectFile(request.proposedName);
  // A cancelled dialog or an empty selection returns an empty string and leaves lastChosenFile_ as
  // it was.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  // Only the first selected file is used. It is remembered, so the next dialog that names no
  // folder starts beside it.
  lastChosenFile_ = ApplyDefaultExt(dlg.selectedFiles().constFirst(), ext,
                                    save ? TFileDialogMode::Save : TFileDialogMode::Open);
  return lastChosenFile_;
}

QString TDialogPrompter::openFile(const TFileRequest& request) { return chooseFile(request, false); }

QString TDialogPrompter::saveFile(const TFileRequest& request) { return chooseFile(request, true); }

std::unique_ptr<TProgress> TDialogPrompter::progress(const QString& caption, int max) {
  // Progress windows take the main window as parent, or the active window when there is no main
  // window, rather than a modal dialog.
  return std::make_unique<TWindowProgress>(mainWindow_ ? mainWindow_.data() : QApplication::activeWindow(), caption,
                                           max);
}

std::unique_ptr<TWait> TDialogPrompter::wait(const QString& caption) {
  return std::make_unique<TWindowWait>(mainWindow_ ? mainWindow_.data() : QApplication::activeWindow(), caption);
}

void TDialogPrompter::beep() { QApplication::beep(); }
