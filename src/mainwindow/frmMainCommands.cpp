// The main window's commands: server registrations, options, about box, and shut-down.
#include "mainwindow/frmMain.h"

#include "app/Prompt.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "dialogs/ui/AboutBox.h"
#include "app/ui/frmOptions.h"
#include "mainwindow/KeyboardShortcuts.h"
#include "dialogs/ui/frmSplash.h"
#include "tree/Nodes.h"
#include "tree/ServerRegistry.h"
#include "tree/TreeModel.h"
#include "tree/ui/frmAddServer.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

void TfrmMain::LoadServerList() {
  auto* splash = new TfrmSplash;
  splash->showNow();
  const bool loaded = LoadServerItems(tree());
  if (!loaded) {
    splash->close();
    return;
  }
  splash->closeAfter(Settings().SplashPeriod);
  tree().expand(tree().root());
}

namespace {

std::optional<TServerValues> AskServer(QWidget* parent, const QString& caption, const TServerValues& initial) {
  return TfrmAddServer::Ask(parent, caption, initial);
}

}  // namespace

void TfrmMain::acAddServerExecute() {
  const auto values = serverDialog_ ? serverDialog_(QStringLiteral("Add server"), TServerValues{})
                                    : AskServer(this, QStringLiteral("Add server"), TServerValues{});
  if (!values) return;
  if (AddServerRegistration(tree(), *values) == TAddServerResult::Added) LoadServerList();
}

void TfrmMain::acRemoveServerExecute() {
  TTreeItem* item = currentServerItem();
  if (!item) return;
  RemoveServer(tree(), item);
}

void TfrmMain::acEditServerExecute() {
  TTreeItem* item = currentServerItem();
  if (!item) return;
  const TServerValues current = ServerValuesOf(*item->as<TServerNode>());
  const auto values = serverDialog_ ? serverDialog_(QStringLiteral("Server Properties"), current)
                                    : AskServer(this, QStringLiteral("Server Properties"), current);
  if (!values) return;
  EditServerProperties(state_, item, *values, [this](TTreeItem* server) { ConnectServer(server); });
  tree().repaint();
}

void TfrmMain::acOptionsExecute() { TfrmOptions::Open(this); }

QWidget* TfrmMain::acShortcutsExecute() {
  // Built afresh each time from the actions there are now (open windows included).
  auto* window = qobject_cast<TfrmShortcuts*>(shortcutsWindow_.data());
  if (!window) {
    window = new TfrmShortcuts(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    shortcutsWindow_ = window;
  }
  window->fill(CollectShortcuts(this));
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void TfrmMain::acAboutExecute() {
  TAboutBox box(this);
  box.exec();
}

void TfrmMain::FormClose() {
  if (closed_) return;
  closed_ = true;
  {
    const std::vector<TTreeItem*> items = tree().allItems();
    auto progress = prompter().progress(QStringLiteral("Closing application..."), int(items.size()));
    for (size_t i = 1; i < items.size(); ++i) {
      progress->setPosition(int(i));
      auto* db = items[i]->as<TDatabaseNode>();
      if (db && db->Connection() && db->Connection()->connected()) {
        try {
          db->Connection()->setConnected(false);
        } catch (const EMyError&) {
          // Closing goes on with the next connection.
        }
      }
    }
  }
  SaveHideTable();
  windows_->destroyAllSilently();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Statements still running (their calls wait below this one): one question for all, then
  // each is stopped on its server and the program closes once they have ended.
  const QList<TMyConnection*> busy = TMyConnection::busyConnections();
  if (!closed_ && !busy.isEmpty()) {
    event->ignore();
    if (exitPending_) return;
    const QString question = busy.size() == 1
                                 ? QStringLiteral("A statement is still running. Stop it and exit?")
                                 : QStringLiteral("%1 statements are still running. Stop them and exit?").arg(busy.size());
    if (!AskYesNo(question)) return;
    exitPending_ = true;
    QList<QPointer<TMyConnection>> running(busy.begin(), busy.end());
    for (const QPointer<TMyConnection>& c : running) {
      if (!c) continue;
      try {
        c->KillQuery();
      } catch (const EMyError&) {
        c->setConnected(false);  // no second connection to stop it: the waiting call ends
      }
    }
    auto* wait = new QTimer(this);
    auto* clock = new QElapsedTimer;
    clock->start();
    connect(wait, &QTimer::timeout, this, [this, wait, clock, running] {
      if (!TMyConnection::busyConnections().isEmpty()) {
        if (clock->elapsed() < 5000) return;
        // A statement that did not stop: its connection is closed under it.
        for (const QPointer<TMyConnection>& c : running)
          if (c && c->busy()) c->setConnected(false);
        if (!TMyConnection::busyConnections().isEmpty()) return;
      }
      wait->stop();
      wait->deleteLater();
      delete clock;
      exitPending_ = false;
      close();
    });
    wait->start(50);
    return;
  }
  // Each window with unsaved work asks first; one Cancel keeps the program running with
  // every window as it was.
  if (!closed_ && !windows_->QueryCloseAll()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}
