#pragma once

class QMouseEvent;
class QWidget;

// Drags `window` as if its caption had been pressed, from a left-button press that `pressed`
// (the window itself or a child of it) received. Uses the window system's move where it offers
// one; otherwise `pressed` moves the window by hand until the button is released.
void BeginWindowDrag(QWidget* window, QWidget* pressed, QMouseEvent* press);
