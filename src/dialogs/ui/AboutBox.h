#pragma once
// The about box: caption "About Trellisa", the product picture, name and version, and "Ok".
#include <QDialog>

class QPushButton;

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget* parent = nullptr);
  QPushButton* btnOk;
};
