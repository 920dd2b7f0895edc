// The program entry: the application's title, the dialog prompter, the main window (which
// loads the inactivity table, the settings and the server list as it is created, and makes the
// hidden create-all-databases dialog), and the event loop until the main window closes.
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
