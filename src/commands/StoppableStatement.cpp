/*
 * Sends a statement while a 100 ms timer watches it: after half a second the wait window opens
 * once, and Cancel, while the connection still exists and is busy, stops the statement through
 * KillQuery.
 */
#include "commands/StoppableStatement.h"

#include "app/Prompt.h"
#include "db/MyConnection.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <memory>

void ExecStoppable(TMyConnection* conn, const QString& sql, const QString& caption) {
  QPointer<TMyConnection> guard(conn);
  std::unique_ptr<TWait> wait;
  bool stopped = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(100);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (stopped || clock.elapsed() < 500) return;
    if (!wait) {
      wait = prompter().wait(caption);
      wait->setProgress(0, QStringLiteral("Waiting for the server... Cancel stops the statement."));
    }
    if (!wait->cancelRequested() || !guard || !guard->busy()) return;
    // Set before the kill, so a kill that fails is not tried again on later ticks.
    stopped = true;
    try {
      guard->KillQuery();
    } catch (const EMyError& e) {
      ShowError(e.message());
    }
  });
  poll.start();
  conn->ExecSQL(sql);
}
