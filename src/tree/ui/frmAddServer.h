#pragma once
// The registration dialog of "Add server" (caption "Add server") and "Properties" (caption
// "Server Properties"): name, IP, port, user, password (shown as "*"), "Remember password"
// and "Compression", how the server is reached (TCP/IP or a Unix socket with its path), the
// TLS mode with the CA file, client certificate and key (each with a "..." button that opens
// a file dialog), and "OK" and "Cancel". OK with a certificate file that cannot be read shows
// the message naming it and keeps the dialog open.
#include "tree/ServerRegistry.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmAddServer : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAddServer(QWidget* parent = nullptr);

  void setValues(const TServerValues& values);
  TServerValues values() const;

  // Shows the dialog modally; the values when the user pressed OK.
  static std::optional<TServerValues> Ask(QWidget* parent, const QString& caption, const TServerValues& initial);

  QLineEdit* edName;
  QLineEdit* edIP;
  QLineEdit* edPort;
  QLineEdit* edUser;
  QLineEdit* edPass;
  QCheckBox* cbRemember;
  QCheckBox* cbCompresion;
  QComboBox* cbConnection;  // "TCP/IP", "Unix socket"
  QLineEdit* edSocket;
  QComboBox* cbTls;         // the TLS modes, in their order
  QLineEdit* edCaFile;
  QLineEdit* edCertFile;
  QLineEdit* edKeyFile;
  QPushButton* btnCaFile;
  QPushButton* btnCertFile;
  QPushButton* btnKeyFile;
  QPushButton* btnOk;
  QPushButton* btnCancel;

private:
  void updateEnabled();
  void chooseFile(QLineEdit* box, const QString& title);
  void okClick();
};
