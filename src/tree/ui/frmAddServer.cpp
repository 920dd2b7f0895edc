/*
 * Builds the server registration dialog and moves a TServerValues record in and out of its
 * widgets. setValues fills every field and then calls updateEnabled, which the two combo boxes
 * also trigger, so the socket, port, TLS and file controls follow the chosen connection type and
 * TLS mode. values reads the widgets back and trims only the socket path and the three file paths.
 * OK first runs LinkFilesProblem on those values and, when it returns a message, shows it and
 * keeps the dialog open. Ask wraps the whole round trip and returns nothing unless the dialog was
 * accepted.
 */
#include "tree/ui/frmAddServer.h"

#include "app/Prompt.h"
#include "dialogs/ui/PasswordStars.h"
#include "tree/PasswordStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order of the TLS combo box: item i of cbTls stands for kModes[i], so updateEnabled,
// setValues and values all convert between index and mode through this array alone.
constexpr TTlsMode kModes[] = {TTlsMode::Off, TTlsMode::Preferred, TTlsMode::Required, TTlsMode::VerifyCa,
                               TTlsMode::VerifyIdentity};

}  // namespace

TfrmAddServer::TfrmAddServer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAddServer"));
  setWindowTitle(QStringLiteral("Add server"));

  edName = new QLineEdit(this);
  edIP = new QLineEdit(this);
  // setValues at the end of the constructor replaces this text with the default record's HostPort.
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

  // Right-aligned captions for the left column of both grids.
  auto label = [this](const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->addWidget(label("Name:"), 0, 0);
  // Name, User and Password span columns 1 to 3, while IP and Port share row 1; column 1 carries
  // the stretch, so the port box keeps its 70 pixels.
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

  // How the server is reached.
  cbConnection = new QComboBox(this);
  cbConnection->setObjectName(QStringLiteral("cbConnection"));
  cbConnection->addItems({QStringLiteral("TCP/IP"), QStringLiteral("Unix socket")});
  edSocket = new QLineEdit(this);
  edSocket->setObjectName(QStringLiteral("edSocket"));
  edSocket->setPlaceholderText(QString::fromLatin1(kDefaultSocketPath));
  cbTls = new QComboBox(this);
  cbTls->setObjectName(QStringLiteral("cbTls"));
  for (TTlsMode mode : kModes) cbTls->addItem(TlsModeCaption(mode));
  // Creates a path box and its "..." button; the button's object name swaps the two-letter prefix
  // for "btn", e.g. "edCaFile" gives "CaFile" from mid(2) and so "btnCaFile".
  auto fileRow = [this](const char* name, QLineEdit*& box, QPushButton*& button) {
    box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(name));
    button = new QPushButton(QStringLiteral("..."), this);
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name).mid(2));
    button->setFixedWidth(30);
  };
  fileRow("edCaFile", edCaFile, btnCaFile);
  fileRow("edCertFile", edCertFile, btnCertFile);
  fileRow("edKeyFile", edKeyFile, btnKeyFile);

  auto* link = new QGroupBox(QStringLiteral("Connection"), this);
  auto* linkGrid = new QGridLayout(link);
  linkGrid->setHorizontalSpacing(8);
  linkGrid->addWidget(label("Type:"), 0, 0);
  linkGrid->addWidget(cbConnection, 0, 1, 1, 2);
  linkGrid->addWidget(label("Socket:"), 1, 0);
  linkGrid->addWidget(edSocket, 1, 1, 1, 2);
  linkGrid->addWidget(label("TLS:"), 2, 0);
  linkGrid->addWidget(cbTls, 2, 1, 1, 2);
  linkGrid->addWidget(label("CA file:"), 3, 0);
  linkGrid->addWidget(edCaFile, 3, 1);
  linkGrid->addWidget(btnCaFile, 3, 2);
  linkGrid->addWidget(label("Client certificate:"), 4, 0);
  linkGrid->addWidget(edCertFile, 4, 1);
  linkGrid->addWidget(btnCertFile, 4, 2);
  linkGrid->addWidget(label("Client key:"), 5, 0);
  linkGrid->addWidget(edKeyFile, 5, 1);
  linkGrid->addWidget(btnKeyFile, 5, 2);
  linkGrid->setColumnStretch(1, 1);

  // Both combo boxes re-run updateEnabled, so the enabled controls keep following the current
  // connection type and TLS mode.
  connect(cbConnection, &QComboBox::currentIndexChanged, this, &TfrmAddServer::updateEnabled);
  connect(cbTls, &QComboBox::currentIndexChanged, this, &TfrmAddServer::updateEnabled);
  connect(btnCaFile, &QPushButton::clicked, this, [this] { chooseFile(edCaFile, QStringLiteral("CA file")); });
  connect(btnCertFile, &QPushButton::clicked, this,
          [this] { chooseFile(edCertFile, QStringLiteral("Client certificate")); });
  connect(btnKeyFile, &QPushButton::clicked, this, [this] { chooseFile(edKeyFile, QStringLiteral("Client key")); });

  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &TfrmAddServer::okClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(link);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  setMinimumWidth(460);
  // Filling with a default record runs updateEnabled once before the dialog is shown; the height
  // is then fixed to the layout's preferred height, so only the width (at least 460) can change.
  setValues(TServerValues{});
  setFixedHeight(sizeHint().height());
}

void TfrmAddServer::updateEnabled() {
  // Index 1 is "Unix socket": then only the socket path is enabled and the port, TLS mode and all
  // file controls are disabled.
  const bool socket = cbConnection->currentIndex() == 1;
  // qMax turns the -1 index of a combo box with no current item into 0, so the lookup falls back
  // to kModes[0], Off.
  const TTlsMode mode = kModes[qMax(0, cbTls->currentIndex())];
  edSocket->setEnabled(socket);
  edPort->setEnabled(!socket);
  cbTls->setEnabled(!socket);
  // The CA file is offered for modes comparing at or above VerifyCa, while certificate and key are
  // offered for any mode but Off; e.g. Preferred enables certificate and key but not the CA file.
  const bool ca = !socket && mode >= TTlsMode::VerifyCa;
  const bool client = !socket && mode != TTlsMode::Off;
  edCaFile->setEnabled(ca);
  btnCaFile->setEnabled(ca);
  edCertFile->setEnabled(client);
  btnCertFile->setEnabled(client);
  edKeyFile->setEnabled(client);
  btnKeyFile->setEnabled(client);
}

// The file dialog starts in the folder of the path already in the box and proposes its file name;
// an empty result leaves the box as it was.
void TfrmAddServer::chooseFile(QLineEdit* box, const QString& title) {
  TFileRequest request;
  request.title = title;
  request.filter = QStringLiteral("Certificates and keys (pem, crt, key)|*.pem;*.crt;*.key|All files|*");
  if (!box->text().isEmpty()) {
    request.startFolder = QFileInfo(box->text()).absolutePath();
    request.proposedName = QFileInfo(box->text()).fileName();
  }
  const QString file = prompter().openFile(request);
  if (!file.isEmpty()) box->setText(file);
}

void TfrmAddServer::okClick() {
  // The check runs on the values as they stand, trimmed paths included; any non-empty message is
  // shown and the dialog stays open.
  const QString problem = LinkFilesProblem(values().Link);
  if (!problem.isEmpty()) {
    ShowMessage(problem);
    return;
  }
  // When TPasswordStore::mayRemember() refuses, the box is unticked before accepting, so values()
  // then reports RememberPass false.
  if (cbRemember->isChecked() && !TPasswordStore::mayRemember()) cbRemember->setChecked(false);
  accept();
}

void TfrmAddServer::setValues(const TServerValues& v) {
  edName->setText(v.HostName);
  edIP->setText(v.HostIP);
  edPort->setText(v.HostPort);
  edUser->setText(v.HostUser);
  edPass->setText(v.HostPass);
  cbRemember->setChecked(v.RememberPass);
  cbCompresion->setChecked(v.Compress);
  // setCurrentIndex emits nothing when the index does not change, which is why updateEnabled is
  // called explicitly at the end.
  cbConnection->setCurrentIndex(v.Link.socket ? 1 : 0);
  edSocket->setText(v.Link.socketPath);
  // A tls value not found in kModes leaves cbTls at its previous index.
  for (int i = 0; i < int(std::size(kModes)); ++i)
    if (kModes[i] == v.Link.tls) cbTls->setCurrentIndex(i);
  edCaFile->setText(v.Link.caFile);
  edCertFile->setText(v.Link.certFile);
  edKeyFile->setText(v.Link.keyFile);
  updateEnabled();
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
  v.Link.socket = cbConnection->currentIndex() == 1;
  // Only the socket path and file paths are trimmed; name, IP, port, user and password are passed
  // on exactly as typed.
  v.Link.socketPath = edSocket->text().trimmed();
  v.Link.tls = kModes[qMax(0, cbTls->currentIndex())];
  v.Link.caFile = edCaFile->text().trimmed();
  v.Link.certFile = edCertFile->text().trimmed();
  v.Link.keyFile = edKeyFile->text().trimmed();
  return v;
}

// The caption replaces the constructor's "Add server" title; the values are read from the dialog
// only after exec returns Accepted.
std::optional<TServerValues> TfrmAddServer::Ask(QWidget* parent, const QString& caption, const TServerValues& initial) {
  TfrmAddServer dialog(parent);
  dialog.setWindowTitle(caption);
  dialog.setValues(initial);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.values();
}
