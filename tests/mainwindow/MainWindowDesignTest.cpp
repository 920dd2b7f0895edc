/*
 * Creates and opens database design windows through the main window's actions. SetUp builds the
 * window and installs a dialog runner: when answer has a name, it fills a TfrmConnectionInput and
 * accepts it; otherwise it rejects every dialog. The previous runner is kept and restored in
 * TearDown, before the fixture destroys the window. designers() gathers the MDI subwindows that
 * hold a TfrmDBDesigner.
 */
#include "mainwindow/MainWindowFixture.h"

#include "designer/DesignFiles.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/frmDBDesigner.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class MainWindowDesignTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    build();
    previous_ = setDesignerDialogRunner([this](QDialog& d) {
      if (auto* input = qobject_cast<TfrmConnectionInput*>(&d); input && !answer.Name.isEmpty()) {
        input->setValues(answer);
        return int(QDialog::Accepted);
      }
      return int(QDialog::Rejected);
    });
  }
  void TearDown() override {
    setDesignerDialogRunner(std::move(previous_));
    MainWindowFixture::TearDown();
  }
  QList<TfrmDBDesigner*> designers() const {
    QList<TfrmDBDesigner*> out;
    for (QMdiSubWindow* s : main->mdiArea->subWindowList())
      if (auto* d = qobject_cast<TfrmDBDesigner*>(s->widget())) out << d;
    return out;
  }

  TempSettings settings;
  ScriptedPrompter prompter;
  TConnectionValues answer;

private:
  TDesignerDialogRunner previous_;
};

}  // namespace

TEST_F(MainWindowDesignTest, NewAndOpenDesign) {
  // answer is still empty, so the runner rejects and neither a file nor a window is made.
  main->acNewDBDesignExecute();  // cancelled
  EXPECT_TRUE(designers().isEmpty());

  answer = {"shop", "db.local", "shop", "root", "", "3306"};
  main->acNewDesign->trigger();
  QFile f(DesignsFolder() + "shop.dbd");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The design file holds CRLF-separated lines under [General], with an empty password.
  EXPECT_EQ(f.readAll(), "[General]\r\nName=shop\r\nHost=db.local\r\nDatabase=shop\r\nUser=root\r\nPass=\r\nPort=3306\r\n");
  ASSERT_EQ(designers().size(), 1);
  EXPECT_EQ(designers()[0]->windowTitle(), "Drafton - shop");
  EXPECT_EQ(designers()[0]->design().StorageEngine, "MyISAM");
  EXPECT_FALSE(designers()[0]->modified());

  // The same answer again names a file that exists: an error message appears and no window is
  // added.
  main->acNewDBDesignExecute();
  EXPECT_EQ(prompter.lastMessage(), "Error! File allready exists!");
  EXPECT_EQ(designers().size(), 1);

  // Opened twice: two windows of their own.
  prompter.file(DesignsFolder() + "shop.dbd");
  prompter.file(DesignsFolder() + "shop.dbd");
  main->acOpenDesign->trigger();
  main->acOpenDesign->trigger();
  EXPECT_EQ(prompter.fileRequests.back().title, "Load DB Design");
  EXPECT_EQ(prompter.fileRequests.back().startFolder, DesignsFolder());
  ASSERT_EQ(designers().size(), 3);
  EXPECT_EQ(main->windows().menuEntries().count("Drafton - shop"), 3);
  // The link file is missing in a new design: loaded without the settings check, unmodified.
  EXPECT_FALSE(designers()[2]->modified());
  EXPECT_EQ(designers()[2]->design().Host, "db.local");
  main->closeWindow("Drafton - shop");
  // The closed window leaves the Window menu only once its deferred delete has run, which takes it
  // from three entries to two.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->windows().menuEntries().count("Drafton - shop"), 2);
}
