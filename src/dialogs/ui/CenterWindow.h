#pragma once
// Placing the small dialogs: in the middle of the screen or of another window.
class QWidget;

void CenterOnScreen(QWidget* window);
// Over `over` when it is given and visible, otherwise in the middle of the screen.
void CenterOnWindow(QWidget* window, const QWidget* over);
