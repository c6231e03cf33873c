#pragma once
// Dragging a whole window by a press on one of its controls (the labels' and panels' _Movable).

class QMouseEvent;
class QWidget;

namespace n47 {

// Called on the left-button press on grip: the window manager moves grip's window with the
// mouse; where it cannot (no window manager, offscreen), the window follows the mouse moves that
// reach grip until the button is released.
void StartFormDrag(QWidget *grip, const QMouseEvent *press);

} // namespace n47
