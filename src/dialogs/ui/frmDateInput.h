#pragma once
// The date input dialog: the text input dialog with a date box edDate instead of the text
// box. Releasing Enter in the box accepts, releasing Esc cancels. Modal, centred on the
// screen.
#include "app/Prompt.h"
#include "dialogs/ui/InputDialog.h"

class QDateEdit;

class TfrmDateInput : public TInputDialog {
  Q_OBJECT
public:
  explicit TfrmDateInput(QWidget* parent = nullptr);

  // Caption and proposed date (today when the request holds none).
  void setRequest(const TDateInputRequest& request);
  TDateInputResult answer() const;

  static TDateInputResult Ask(const TDateInputRequest& request, QWidget* parent = nullptr);

  QDateEdit* edDate;
};
