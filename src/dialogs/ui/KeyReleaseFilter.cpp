/*
 * Presses of Enter or Esc in the box are swallowed and remembered. A release answers the dialog
 * only when it matches the remembered press; any other release is swallowed or ignored.
 */
#include "dialogs/ui/KeyReleaseFilter.h"

#include <QDialog>
#include <QKeyEvent>

namespace {
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool isWatched(int key) { return isEnter(key) || key == Qt::Key_Escape; }
}  // namespace

// Parented to the box, so it dies with it; dialog_ is not owned.
TEnterEscReleaseFilter::TEnterEscReleaseFilter(QObject* box, QDialog* dialog) : QObject(box), dialog_(dialog) {
  box->installEventFilter(this);
}

bool TEnterEscReleaseFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isWatched(key->key())) return false;
    // The press must not reach the dialog: it would accept or reject at once.
    if (!key->isAutoRepeat()) pressedKey_ = key->key();
    return true;
  }
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isWatched(key->key()) || key->isAutoRepeat()) return false;
    // Return and keypad Enter count as one key, so pressing Return and releasing keypad Enter
    // still accepts.
    const bool seen = pressedKey_ == key->key() || (isEnter(pressedKey_) && isEnter(key->key()));
    pressedKey_ = 0;
    // A release whose press went elsewhere, such as the Enter that opened this dialog, is
    // swallowed and does nothing.
    if (!seen) return true;
    if (key->key() == Qt::Key_Escape)
      dialog_->reject();
    else
      dialog_->accept();
    return true;
  }
  // Losing focus forgets the press, so a key pressed here and released after focus comes back does
  // not answer.
  if (event->type() == QEvent::FocusOut) pressedKey_ = 0;
  return false;
}
