/*
 * Each report emits event only while listening() holds, meaning the monitor is active and
 * something is connected to the signal. When nobody would see the text, masking is skipped
 * entirely. notice checks only that something is connected and reports as a Connect event.
 */
#include "db/MySQLMonitor.h"

#include "db/PasswordMask.h"

#include <QMetaMethod>

TMySQLMonitor& TMySQLMonitor::instance() {
  // A function-local static, built on first use and shared by the whole process.
  static TMySQLMonitor monitor;
  return monitor;
}

bool TMySQLMonitor::listening() const {
  // No masking work while nobody listens (e.g. a million-row load with the log closed).
  static const QMetaMethod signal = QMetaMethod::fromSignal(&TMySQLMonitor::event);
  return active_ && isSignalConnected(signal);
}

void TMySQLMonitor::statement(const QString& sql) {
  if (listening()) emit event(Kind::Statement, MaskPasswords(sql));
}

void TMySQLMonitor::connectEvent(const QString& text) {
  if (listening()) emit event(Kind::Connect, text);
}

void TMySQLMonitor::disconnectEvent(const QString& text) {
  if (listening()) emit event(Kind::Disconnect, text);
}

void TMySQLMonitor::error(const QString& message, const QStringList& secrets) {
  if (listening()) emit event(Kind::Error, QStringLiteral("Error: ") + MaskSecrets(message, secrets));
}

void TMySQLMonitor::notice(const QString& text) {
  static const QMetaMethod signal = QMetaMethod::fromSignal(&TMySQLMonitor::event);
  if (isSignalConnected(signal)) emit event(Kind::Connect, text);
}
