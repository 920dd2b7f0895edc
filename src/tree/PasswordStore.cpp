#include "tree/PasswordStore.h"

#include "app/Prompt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

QString& service() {
  static QString name = QStringLiteral("Trellisa");
  return name;
}
bool g_enabled = true;
bool g_noticeShown = false;
bool g_fallbackAllowed = true;
// The user's answer to the question about the obfuscated copy in this run: 0 not asked yet.
int g_fallbackAnswer = 0;

// A keyring that asks the user to unlock it may take a while; one that hangs must not hang
// the program.
constexpr int kTimeoutMs = 60000;

// The keyring is reached over the user's D-Bus session. Without one the client library would
// start a bus of its own (and a keyring daemon behind it whose unlock prompt nobody may see),
// so the keyring counts as out of reach at once.
bool SessionBusConfigured() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
#else
  return true;
#endif
}

bool Reachable() { return g_enabled && SessionBusConfigured(); }

TKeyringStatus statusOf(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError: return TKeyringStatus::Ok;
    case QKeychain::EntryNotFound: return TKeyringStatus::NotFound;
    default: return TKeyringStatus::Unavailable;
  }
}

// While the program waits for the keyring, the user's clicks and keys must not run commands
// (one could remove the very server whose password is being read). Input from the window
// system waits until the keyring has answered (ExcludeUserInputEvents); input events sent in
// any other way meanwhile are dropped.
class TUserInputBlock : public QObject {
public:
  TUserInputBlock() { QCoreApplication::instance()->installEventFilter(this); }
  ~TUserInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }
};

// Starts the job and waits for it to finish.
TKeyringStatus run(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  TUserInputBlock block;
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) return TKeyringStatus::Unavailable;
  return statusOf(job.error());
}

}  // namespace

void TPasswordStore::setServiceName(const QString& name) { service() = name; }
QString TPasswordStore::serviceName() { return service(); }
void TPasswordStore::setKeyringEnabled(bool enabled) { g_enabled = enabled; }
bool TPasswordStore::keyringEnabled() { return g_enabled; }

TKeyringStatus TPasswordStore::write(const QString& key, const QString& password) {
  if (!Reachable()) return TKeyringStatus::Unavailable;
  QKeychain::WritePasswordJob job(service());
  job.setKey(key);
  job.setTextData(password);
  return run(job);
}

TKeyringStatus TPasswordStore::read(const QString& key, QString* password) {
  if (!Reachable()) return TKeyringStatus::Unavailable;
  QKeychain::ReadPasswordJob job(service());
  job.setKey(key);
  const TKeyringStatus status = run(job);
  if (status == TKeyringStatus::Ok && password) *password = job.textData();
  return status;
}

TKeyringStatus TPasswordStore::remove(const QString& key) {
  if (!Reachable()) return TKeyringStatus::Unavailable;
  QKeychain::DeletePasswordJob job(service());
  job.setKey(key);
  return run(job);
}

bool TPasswordStore::fallbackNoticeShown() { return g_noticeShown; }
void TPasswordStore::resetFallbackNotice() {
  g_noticeShown = false;
  g_fallbackAnswer = 0;
}

void TPasswordStore::setFallbackAllowed(bool allowed) { g_fallbackAllowed = allowed; }
bool TPasswordStore::fallbackAllowed() { return g_fallbackAllowed && g_fallbackAnswer >= 0; }

bool TPasswordStore::mayRemember() {
  if (Reachable()) return true;
  if (!g_fallbackAllowed) return false;
  if (g_fallbackAnswer == 0) {
    const bool yes = AskYesNo(QStringLiteral(
        "No system keyring can be reached, so a remembered password would be kept only obfuscated, "
        "not encrypted, in a settings file that only you can read. Remember the password anyway?"));
    g_fallbackAnswer = yes ? 1 : -1;
    // The notice after saving would only repeat what the user has just answered.
    if (yes) g_noticeShown = true;
  }
  return g_fallbackAnswer > 0;
}

void TPasswordStore::noteFallback() {
  if (g_noticeShown) return;
  g_noticeShown = true;
  ShowMessage(QStringLiteral(
      "No system keyring could be reached, so the remembered password is stored in the "
      "program's settings only obfuscated, not encrypted."));
}
