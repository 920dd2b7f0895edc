// The registration dialog's connection settings: they come back as given, and OK refuses a
// certificate file that cannot be read, naming it.
#include "support/ScriptedPrompter.h"
#include "tree/PasswordStore.h"
#include "tree/ui/frmAddServer.h"

#include <QCheckBox>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AddServerDialog, ConnectionSettingsRoundTripAndUnreadableFilesAreRefused) {
  ScriptedPrompter prompter;
  QTemporaryDir dir;
  const QString ca = dir.filePath("ca.pem");
  QFile f(ca);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("-----BEGIN CERTIFICATE-----\n");
  f.close();

  TfrmAddServer dialog;
  TServerValues v;
  v.HostName = "tls";
  v.HostIP = "db.example.org";
  v.HostPort = "3306";
  v.Link.tls = TTlsMode::VerifyIdentity;
  v.Link.caFile = ca;
  dialog.setValues(v);
  EXPECT_EQ(dialog.values().Link.tls, TTlsMode::VerifyIdentity);
  EXPECT_EQ(dialog.values().Link.caFile, ca);
  EXPECT_FALSE(dialog.values().Link.socket);
  EXPECT_TRUE(dialog.findChild<QLineEdit*>("edCaFile")->isEnabled());
  EXPECT_FALSE(dialog.findChild<QLineEdit*>("edSocket")->isEnabled());

  // A key file that is not there: OK names it and the dialog stays.
  dialog.findChild<QLineEdit*>("edKeyFile")->setText(dir.filePath("missing.key"));
  dialog.btnOk->click();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages().first().contains("missing.key")) << prompter.messages().first().toStdString();
  EXPECT_NE(dialog.result(), QDialog::Accepted);

  // Over the socket the TLS settings are not asked.
  dialog.findChild<QLineEdit*>("edKeyFile")->clear();
  dialog.findChild<QComboBox*>("cbConnection")->setCurrentIndex(1);
  EXPECT_TRUE(dialog.values().Link.socket);
  EXPECT_FALSE(dialog.findChild<QComboBox*>("cbTls")->isEnabled());
  dialog.btnOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(prompter.messages().size(), 1);
}

// Without a keyring, "Remember password" asks whether an obfuscated copy may be kept, once per
// run; No leaves the password unremembered.
TEST(AddServerDialog, RememberingWithoutAKeyringAsksFirst) {
  TPasswordStore::setKeyringEnabled(false);
  TPasswordStore::resetFallbackNotice();
  ScriptedPrompter prompter;
  const auto okWithRemember = [] {
    TfrmAddServer dialog;
    TServerValues v;
    v.HostName = "s";
    v.HostIP = "127.0.0.1";
    v.HostPass = "pw";
    v.RememberPass = true;
    dialog.setValues(v);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    return dialog.values().RememberPass;
  };
  prompter.answer(TAnswer::No);
  EXPECT_FALSE(okWithRemember());
  ASSERT_EQ(prompter.questions().size(), 1);
  EXPECT_TRUE(prompter.questions()[0].contains("only you can read")) << prompter.questions()[0].toStdString();
  EXPECT_FALSE(okWithRemember());  // the answer holds for the run
  EXPECT_EQ(prompter.questions().size(), 1);

  TPasswordStore::resetFallbackNotice();
  prompter.answer(TAnswer::Yes);
  EXPECT_TRUE(okWithRemember());
  EXPECT_TRUE(okWithRemember());
  EXPECT_EQ(prompter.questions().size(), 2);
  EXPECT_TRUE(prompter.messages().isEmpty());
  TPasswordStore::resetFallbackNotice();
  TPasswordStore::setKeyringEnabled(true);
}
