/*
 * Moves a window so that the centre of its frame meets the centre of a screen's available area, or
 * of another window's top-level frame.
 */
#include "dialogs/ui/CenterWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CenterOnScreen(QWidget* window) {
  // A window that is not yet on a screen uses the primary one; with no screen at all it stays
  // where it is.
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

void CenterOnWindow(QWidget* window, const QWidget* over) {
  if (!over || !over->isVisible()) {
    CenterOnScreen(window);
    return;
  }
  const QWidget* top = over->window();
  QRect frame = window->frameGeometry();
  frame.moveCenter(top->frameGeometry().center());
  window->move(frame.topLeft());
}
