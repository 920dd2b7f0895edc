/*
 * Starts the application with a plain 1200 by 800 main window and runs the event loop until it
 * closes.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trellisa"));
  QApplication::setApplicationDisplayName(QStringLiteral("Trellisa 4.1"));
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Trellisa 4.1"));
  w.resize(1200, 800);
  w.show();
  return app.exec();
}
