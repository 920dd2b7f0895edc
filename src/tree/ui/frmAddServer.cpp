#include "tree/ui/frmAddServer.h"

#include "dialogs/ui/PasswordStars.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddServer::TfrmAddServer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddServer"));
  setWindowTitle(QStringLiteral("Add server"));

  edName = new QLineEdit(this);
  edIP = new QLineEdit(this);
  edPort = new QLineEdit(QStringLiteral("3306"), this);
  edPort->setMaximumWidth(70);
  edUser = new QLineEdit(this);
  edPass = new QLineEdit(this);
  edPass->setEchoMode(QLineEdit::Password);
  ShowPasswordAsStars(edPass);
  cbRemember = new QCheckBox(QStringLiteral("Remember password"), this);
  cbCompresion = new QCheckBox(QStringLiteral("Compression"), this);
  edName->setObjectName(QStringLiteral("edName"));
  edIP->setObjectName(QStringLiteral("edIP"));
  edPort->setObjectName(QStringLiteral("edPort"));
  edUser->setObjectName(QStringLiteral("edUser"));
  edPass->setObjectName(QStringLiteral("edPass"));
  cbRemember->setObjectName(QStringLiteral("cbRemember"));
  cbCompresion->setObjectName(QStringLiteral("cbCompresion"));

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  auto label = [this](const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  grid->addWidget(label("Name:"), 0, 0);
  grid->addWidget(edName, 0, 1, 1, 3);
  grid->addWidget(label("IP:"), 1, 0);
  grid->addWidget(edIP, 1, 1);
  grid->addWidget(label("Port:"), 1, 2);
  grid->addWidget(edPort, 1, 3);
  grid->addWidget(label("User:"), 2, 0);
  grid->addWidget(edUser, 2, 1, 1, 3);
  grid->addWidget(label("Password:"), 3, 0);
  grid->addWidget(edPass, 3, 1, 1, 3);
  grid->addWidget(cbRemember, 4, 1, 1, 3);
  grid->addWidget(cbCompresion, 5, 1, 1, 3);
  grid->setColumnStretch(1, 1);

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  setMinimumWidth(380);
  setFixedHeight(sizeHint().height());
}

void TfrmAddServer::setValues(const TServerValues& v) {
  edName->setText(v.HostName);
  edIP->setText(v.HostIP);
  edPort->setText(v.HostPort);
  edUser->setText(v.HostUser);
  edPass->setText(v.HostPass);
  cbRemember->setChecked(v.RememberPass);
  cbCompresion->setChecked(v.Compress);
}

TServerValues TfrmAddServer::values() const {
  TServerValues v;
  v.HostName = edName->text();
  v.HostIP = edIP->text();
  v.HostPort = edPort->text();
  v.HostUser = edUser->text();
  v.HostPass = edPass->text();
  v.RememberPass = cbRemember->isChecked();
  v.Compress = cbCompresion->isChecked();
  return v;
}

std::optional<TServerValues> TfrmAddServer::Ask(QWidget* parent, const QString& caption, const TServerValues& initial) {
  TfrmAddServer dialog(parent);
  dialog.setWindowTitle(caption);
  dialog.setValues(initial);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.values();
}
