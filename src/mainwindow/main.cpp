// The program entry: the application's title, the dialog prompter, the move of files kept
// beside the program by earlier versions, the main window (which
// loads the inactivity table, the settings and the server list as it is created, and makes the
// hidden create-all-databases dialog), and the event loop until the main window closes.
#include "app/ProgramFilesMove.h"
#include "mainwindow/frmMain.h"
#include "dialogs/ui/DialogPrompter.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trellisa"));
  QApplication::setApplicationDisplayName(QStringLiteral("Trellisa 4.1"));
  QApplication::setApplicationVersion(QStringLiteral(TRELLISA_VERSION));

  TDialogPrompter dialogs;
  setPrompter(&dialogs);
  // Files that earlier versions kept beside the program move to the program folder, once.
  MoveOldProgramFiles();

  int result = 0;
  {
    TfrmMain frmMain;
    dialogs.setMainWindow(&frmMain);
    frmMain.show();
    result = app.exec();
  }
  setPrompter(nullptr);
  return result;
}
