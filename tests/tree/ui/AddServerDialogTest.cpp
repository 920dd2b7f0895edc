// The registration dialog's connection settings: they come back as given, and OK refuses a
// certificate file that cannot be read, naming it.
#include "support/ScriptedPrompter.h"
#include "tree/ui/frmAddServer.h"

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
