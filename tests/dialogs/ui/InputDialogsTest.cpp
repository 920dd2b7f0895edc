/*
 * Drives the text and date input dialogs, the progress and splash windows, and the prompter that
 * opens them, using synthetic key events and clicks and then reading the widgets' state. The input
 * boxes answer on the release of Enter or Esc, and only when the press of that same key was seen
 * in the box. Several tests check this with mismatched press and release pairs. The prompter tests
 * find windows through QApplication's top-level and modal widgets, so they rely on a running
 * application.
 */
#include "dialogs/ui/DialogPrompter.h"
#include "dialogs/ui/frmDateInput.h"
#include "dialogs/ui/frmProgress.h"
#include "dialogs/ui/frmSplash.h"
#include "dialogs/ui/frmTextInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds a key event with no modifiers and no text and delivers it synchronously with sendEvent,
// so the dialog has already reacted when the next assertion runs.
void key(QWidget* target, QEvent::Type type, int k, bool autoRepeat = false) {
  QKeyEvent e(type, k, Qt::NoModifier, QString(), autoRepeat);
  QCoreApplication::sendEvent(target, &e);
}

void press(QWidget* target, int k) { key(target, QEvent::KeyPress, k); }
void release(QWidget* target, int k) { key(target, QEvent::KeyRelease, k); }

}  // namespace

TEST(TextInput, DefaultsAndRequest) {
  TfrmTextInput dlg;
  EXPECT_EQ(dlg.windowTitle(), "Text input");
  EXPECT_TRUE(dlg.isModal());
  EXPECT_EQ(dlg.edValue->objectName(), "edValue");
  EXPECT_TRUE(dlg.cbRemember->isHidden());
  EXPECT_EQ(dlg.cbRemember->text(), "Remember password");
  EXPECT_EQ(dlg.btnOk->text(), "OK");
  EXPECT_EQ(dlg.btnCancel->text(), "Cancel");
  EXPECT_EQ(dlg.edValue->echoMode(), QLineEdit::Normal);

  TTextInputRequest request;
  request.caption = "Password";
  request.value = "secret";
  request.masked = true;
  request.showRemember = true;
  dlg.setRequest(request);
  EXPECT_EQ(dlg.windowTitle(), "Password");
  EXPECT_EQ(dlg.edValue->text(), "secret");
  EXPECT_EQ(dlg.edValue->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(dlg.cbRemember->isHidden());
  // Showing the remember box does not tick it; it starts unchecked.
  EXPECT_FALSE(dlg.cbRemember->isChecked());
}

TEST(TextInput, MaskedInputShowsStarsUnderAStyledWindow) {
  // The main window carries a style sheet; the dialog opens over it.
  QWidget main;
  main.setStyleSheet("#pnlBottom { border-top: 1px solid palette(mid); }");
  TfrmTextInput dlg(&main);
  TTextInputRequest request;
  request.value = "secret";
  request.masked = true;
  dlg.setRequest(request);
  dlg.show();
  // Lets the shown dialog polish itself under the parent's style sheet before its displayed text
  // is read.
  QCoreApplication::processEvents();
  // The display shows one star per typed character, while text() keeps the real value.
  EXPECT_EQ(dlg.edValue->displayText(), "******");
  EXPECT_EQ(dlg.edValue->text(), "secret");
}

TEST(TextInput, ReleasingEnterInTheBoxAccepts) {
  // Both the main Return key and the keypad Enter must accept. A new dialog in each round keeps
  // press state from carrying over.
  for (int enter : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    TfrmTextInput dlg;
    TTextInputRequest request;
    request.showRemember = true;
    dlg.setRequest(request);
    dlg.show();
    dlg.edValue->setText("new name");
    dlg.cbRemember->setChecked(true);
    press(dlg.edValue, enter);
    EXPECT_TRUE(dlg.isVisible()) << "the press alone does nothing";
    release(dlg.edValue, enter);
    EXPECT_FALSE(dlg.isVisible());
    // The answer carries the typed text and the remember box as they stood when the dialog closed.
    const TTextInputResult r = dlg.answer();
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.value, "new name");
    EXPECT_TRUE(r.remember);
  }
}

TEST(TextInput, ReleasingEscInTheBoxCancels) {
  TfrmTextInput dlg;
  dlg.show();
  dlg.edValue->setText("typed");
  press(dlg.edValue, Qt::Key_Escape);
  EXPECT_TRUE(dlg.isVisible());
  release(dlg.edValue, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_FALSE(dlg.answer().accepted);
}

TEST(TextInput, AReleaseWithoutItsPressIsIgnored) {
  // The Enter that opened the dialog from another window is released in the new box.
  TfrmTextInput dlg;
  dlg.show();
  release(dlg.edValue, Qt::Key_Return);
  EXPECT_TRUE(dlg.isVisible());
  // An Esc press followed by a Return release does not make a pair.
  press(dlg.edValue, Qt::Key_Escape);
  release(dlg.edValue, Qt::Key_Return);  // not the key that was pressed
  EXPECT_TRUE(dlg.isVisible());
  // An auto-repeated release arrives while the key is still held, so it must not count as the
  // closing release.
  key(dlg.edValue, QEvent::KeyPress, Qt::Key_Return);
  key(dlg.edValue, QEvent::KeyRelease, Qt::Key_Return, true);  // auto-repeat
  EXPECT_TRUE(dlg.isVisible());
  // Only a real release of the pressed Return accepts.
  release(dlg.edValue, Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(dlg.answer().accepted);
}

TEST(TextInput, ButtonsAcceptAndCancel) {
  {
    // Each dialog lives in its own block, so the Cancel case starts with no state left over from
    // the OK case.
    TfrmTextInput dlg;
    dlg.show();
    dlg.btnOk->click();
    EXPECT_TRUE(dlg.answer().accepted);
  }
  {
    TfrmTextInput dlg;
    dlg.show();
    dlg.btnCancel->click();
    EXPECT_FALSE(dlg.answer().accepted);
  }
}

TEST(DateInput, DefaultsAndKeys) {
  TfrmDateInput dlg;
  EXPECT_EQ(dlg.windowTitle(), "Date input");
  TDateInputRequest request;
  dlg.setRequest(request);
  EXPECT_EQ(dlg.edDate->date(), QDate::currentDate());  // no proposal: today
  request.caption = "Start date";
  // A proposed date replaces today and comes back unchanged when Enter accepts at once.
  request.value = QDate(2023, 4, 1);
  dlg.setRequest(request);
  EXPECT_EQ(dlg.windowTitle(), "Start date");
  dlg.show();
  press(dlg.edDate, Qt::Key_Return);
  release(dlg.edDate, Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(dlg.answer().accepted);
  EXPECT_EQ(dlg.answer().value, QDate(2023, 4, 1));

  // A second dialog checks Esc, because the first one has already closed.
  TfrmDateInput other;
  other.show();
  press(other.edDate, Qt::Key_Escape);
  release(other.edDate, Qt::Key_Escape);
  EXPECT_FALSE(other.answer().accepted);
}

TEST(Progress, ShowsCaptionBarAndText) {
  TfrmProgress w;
  w.setCaption("Init tables...");
  w.setMaximum(4);
  w.show();
  w.setPosition(3);
  EXPECT_EQ(w.windowTitle(), "Init tables...");
  EXPECT_EQ(w.pbProgress->maximum(), 4);
  EXPECT_EQ(w.pbProgress->value(), 3);
  // The text label stays hidden until some text is set.
  EXPECT_TRUE(w.lblText->isHidden());
  w.setText("customers");
  EXPECT_FALSE(w.lblText->isHidden());
  EXPECT_EQ(w.lblText->text(), "customers");
  w.setPosition(9);  // beyond the maximum: the bar stays full
  EXPECT_EQ(w.pbProgress->value(), 4);
}

TEST(DialogPrompter, ProgressWindowLivesAsLongAsItsObject) {
  QWidget main;
  main.resize(800, 600);
  main.show();
  TDialogPrompter prompter(&main);
  // Counts only visible progress windows among the top-level widgets.
  auto countProgress = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TfrmProgress*>(w) && w->isVisible()) ++n;
    return n;
  };
  {
    // The progress window is expected to show while this handle lives and to be gone once the
    // handle leaves the block.
    auto progress = prompter.progress("Closing application...", 3);
    EXPECT_EQ(countProgress(), 1);
    progress->setPosition(1);
    progress->setText("server 1");
  }
  EXPECT_EQ(countProgress(), 0);
}

TEST(DialogPrompter, SplashStepsAsideForAMessage) {
  // The splash stays on top; a message shown while the server list is read must not open
  // under it.
  auto* splash = new TfrmSplash;
  splash->showNow();
  ASSERT_TRUE(splash->isVisible());
  TDialogPrompter prompter;
  bool splashVisible = true;
  bool boxShown = false;
  // A zero-delay timer fires inside the message box's own event loop. It records whether the
  // splash is still shown and closes the box, so message() can return.
  QTimer::singleShot(0, [&] {
    splashVisible = splash->isVisible();
    if (QWidget* box = QApplication::activeModalWidget()) {
      boxShown = true;
      box->close();
    }
  });
  prompter.message("Server name is not unique [A]! This may cause serious troubles(tm)!!", TMsgKind::Info);
  EXPECT_TRUE(boxShown);
  EXPECT_FALSE(splashVisible);
  // The splash was created with new and has no parent, so the test deletes it itself.
  delete splash;
}

TEST(DialogPrompter, MessageTitleIsTheApplicationName) {
  const QString saved = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName("Trellisa 4.1");
  EXPECT_EQ(TDialogPrompter::messageTitle(), "Trellisa 4.1");
  // The display name is global application state, so it is restored for the tests that follow.
  QGuiApplication::setApplicationDisplayName(saved);
}

TEST(DialogPrompter, QuestionsDefaultToTheSafeAnswer) {
  for (TQuestionButtons buttons : {TQuestionButtons::YesNo, TQuestionButtons::OkCancel, TQuestionButtons::YesNoCancel}) {
    auto box = TDialogPrompter::questionBox("Drop system databases too?", buttons, nullptr);
    // The safe answer is No for a Yes/No question and Cancel whenever Cancel is offered. It must
    // be both the default button for Enter and the button Escape triggers.
    const auto safe = buttons == TQuestionButtons::YesNo ? QMessageBox::No : QMessageBox::Cancel;
    if (buttons == TQuestionButtons::YesNoCancel) {
      EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    EXPECT_EQ(box->defaultButton(), box->button(safe));
    EXPECT_EQ(box->escapeButton(), box->button(safe));
    EXPECT_EQ(box->text(), "Drop system databases too?");
  }
}
