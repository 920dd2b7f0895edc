// Remembered passwords in a real keyring. The test run provides one (scripts/with-keyring.sh
// sets TRELLISA_TEST_KEYRING); without it these tests are skipped.
#include "RegistryFixture.h"

#include "tree/Scramble.h"
#include "tree/ServerRegistry.h"
#include "tree/TreeModel.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class KeyringTest : public RegistryFixture {
protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    if (qEnvironmentVariableIsEmpty("TRELLISA_TEST_KEYRING")) GTEST_SKIP() << "no test keyring in this run";
    TPasswordStore::setKeyringEnabled(true);
  }
};

// The values of "Add server" for a registration whose password is remembered.
TServerValues Remembered(const QString& name, const QString& host, const QString& user, const QString& pass) {
  TServerValues v;
  v.HostName = name;
  v.HostIP = host;
  v.HostUser = user;
  v.HostPass = pass;
  v.RememberPass = true;
  return v;
}

}  // namespace

TEST_F(KeyringTest, RememberedPasswordGoesToTheKeyringOnly) {
  TTreeModel model;
  TServerValues v = Remembered("Vault", "db.local", "admin", "s3cret pass!");
  QString path;
  ASSERT_EQ(AddServerRegistration(model, v, &path), TAddServerResult::Added);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();

  // The store holds no usable password.
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(path, false));
    EXPECT_EQ(reg.ReadString("HostPass"), "");
    EXPECT_TRUE(reg.ReadBool("PassInKeyring"));
    EXPECT_TRUE(reg.ReadBool("RememberPass"));
  }
  QString inKeyring;
  ASSERT_EQ(TPasswordStore::read(path, &inKeyring), TKeyringStatus::Ok);
  EXPECT_EQ(inKeyring, "s3cret pass!");

  reloadStore();
  ASSERT_TRUE(LoadServerItems(model));
  auto* node = model.root()->child(0)->as<TServerNode>();
  EXPECT_EQ(node->HostPass, "s3cret pass!");  // the keyring keeps blanks too
  EXPECT_TRUE(node->RememberPass);

  // Unticking "Remember password" takes it out of the keyring.
  v.RememberPass = false;
  ASSERT_TRUE(WriteServerRegistration(path, v));
  EXPECT_EQ(TPasswordStore::read(path, &inKeyring), TKeyringStatus::NotFound);

  // Removing the server removes its entry.
  ASSERT_TRUE(WriteServerCredentials(path, "admin", "again", true));
  ASSERT_EQ(TPasswordStore::read(path, &inKeyring), TKeyringStatus::Ok);
  ASSERT_TRUE(LoadServerItems(model));
  ASSERT_TRUE(RemoveServer(model, model.root()->child(0)));
  EXPECT_EQ(TPasswordStore::read(path, &inKeyring), TKeyringStatus::NotFound);
}

TEST_F(KeyringTest, LostKeyringEntryMeansAskingAgain) {
  TTreeModel model;
  TServerValues v = Remembered("Lost", "h", "u", "pw");
  QString path;
  ASSERT_EQ(AddServerRegistration(model, v, &path), TAddServerResult::Added);
  ASSERT_EQ(TPasswordStore::remove(path), TKeyringStatus::Ok);
  ASSERT_TRUE(LoadServerItems(model));
  auto* node = model.root()->child(0)->as<TServerNode>();
  EXPECT_EQ(node->HostPass, "");
  EXPECT_FALSE(node->RememberPass);
}

// Without a D-Bus session the keyring is out of reach at once: no bus or keyring daemon is
// started behind the user's back, and the password falls back to the obfuscated form.
TEST_F(RegistryFixture, WithoutASessionBusTheKeyringIsNotReached) {
  // The session's address and runtime folder are put back whatever happens below.
  struct TNoSessionBus {
    QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;
    TNoSessionBus() {
      qunsetenv("DBUS_SESSION_BUS_ADDRESS");
      qputenv("XDG_RUNTIME_DIR", empty.path().toUtf8());
    }
    ~TNoSessionBus() {
      if (bus.isNull()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
      else qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
      if (runtime.isNull()) qunsetenv("XDG_RUNTIME_DIR");
      else qputenv("XDG_RUNTIME_DIR", runtime);
    }
  } noBus;
  TPasswordStore::setKeyringEnabled(true);

  EXPECT_EQ(TPasswordStore::write("\\Servers\\00001", "pw"), TKeyringStatus::Unavailable);
  TTreeModel model;
  TServerValues v = Remembered("NoBus", "h", "u", "pw");
  QString path;
  ASSERT_EQ(AddServerRegistration(model, v, &path), TAddServerResult::Added);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(path, false));
  EXPECT_EQ(reg.ReadString("HostPass"), ScrambleText("pw"));
  EXPECT_FALSE(reg.ReadBool("PassInKeyring"));
  EXPECT_EQ(prompter.messages().size(), 1);
}

TEST_F(KeyringTest, TheUsersClicksDoNothingWhileTheKeyringAnswers) {
  QPushButton removeServer("Remove server");
  removeServer.resize(120, 30);
  removeServer.show();
  int clicks = 0;
  QObject::connect(&removeServer, &QPushButton::clicked, [&] { ++clicks; });
  bool duringTheWait = false;
  auto click = [&] {
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, removeServer.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, removeServer.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&removeServer, &press);
    QCoreApplication::sendEvent(&removeServer, &release);
  };
  QTimer::singleShot(0, [&] {
    duringTheWait = true;
    click();
  });
  QString password;
  TPasswordStore::read("\\no\\such\\registration", &password);
  ASSERT_TRUE(duringTheWait) << "the keyring answered without waiting";
  EXPECT_EQ(clicks, 0);
  click();  // afterwards the button works again
  EXPECT_EQ(clicks, 1);
}
