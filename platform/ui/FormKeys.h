#pragma once
// Form-wide keys: a handler registered for a widget sees every key pressed anywhere in the
// widget's window before the focused control does (the forms' key preview). A widget inside a
// sub-window of a main window's area answers keys pressed in that sub-window only (and keys sent
// to the main window while its sub-window is the active one). Handlers registered
// later are asked first; a handler that returns true consumes the key. A handler goes away with
// its owner, so owners may be destroyed in any order.
#include <QKeySequence>

#include <functional>

class QKeyEvent;
class QWidget;

namespace norvane::ui {

using KeyHandler = std::function<bool(QKeyEvent *)>;

// The handler answers for keys pressed in owner's window (looked up at each key, so the owner may
// move to another window).
void addFormKeyHandler(QWidget *owner, KeyHandler handler);
void removeFormKeyHandlers(QWidget *owner);

// The shortcut value of a key event: key code with Shift, Ctrl and Alt (keypad flag dropped).
QKeyCombination keyCombination(const QKeyEvent *event);

} // namespace norvane::ui
