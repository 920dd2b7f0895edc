#pragma once
// The text input dialog: a caption, one text box edValue, the hidden "Remember password" box
// and "OK" / "Cancel". Releasing Enter in the box accepts, releasing Esc cancels. Modal,
// centred on the screen; masked input shows "*" for every character.
#include "app/Prompt.h"
#include "dialogs/ui/InputDialog.h"

class QCheckBox;
class QLineEdit;

class TfrmTextInput : public TInputDialog {
  Q_OBJECT
public:
  explicit TfrmTextInput(QWidget* parent = nullptr);

  // Sets caption, initial text, masking and the remember box from a request.
  void setRequest(const TTextInputRequest& request);
  TTextInputResult answer() const;

  // Shows the dialog modally and returns what the user answered.
  static TTextInputResult Ask(const TTextInputRequest& request, QWidget* parent = nullptr);

  QLineEdit* edValue;
  QCheckBox* cbRemember;
};
