#pragma once
// The registration dialog of "Add server" (caption "Add server") and "Properties" (caption
// "Server Properties"): name, IP, port, user, password (shown as "*"), "Remember password"
// and "Compression", with "OK" and "Cancel".
#include "tree/ServerRegistry.h"

#include <QDialog>
#include <optional>

class QCheckBox;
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
  QPushButton* btnOk;
  QPushButton* btnCancel;
};
