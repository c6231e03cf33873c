#pragma once
// The one way a screen's command opens it: a form of that name already open comes to the
// front; otherwise the right is checked and the screen is made and shown.
//
//   RegisterProc("StockIn", [] {
//       OpenScreen("StockIn", "Stock_In", OpenRight::Refusal,
//                  [] { return new StockInScreen(); });
//   });
#include <QString>

#include <functional>

class QWidget;

namespace norvane::clientui {

enum class OpenRight {
    None,    // no check
    Silent,  // HasRight(key, "Open"): without it nothing happens
    Refusal, // RequireOpenRight(key): without it the refusal box and the silent abort
    // HasRight(key, "Open"): with it every call makes another window (several may be open);
    // without it an open one only comes to the front
    NewInstance,
};

// The form of that object name (case ignored): a sub-window's widget in the main window's area
// (MainMdiArea), else a top-level window; null when none.
QWidget *FindOpenForm(const QString &formName);

// Puts the keyboard into the shown form, unless it is there already: into the control the form
// chose, else into its first stop of Tab. In a window that is not active yet, the control takes
// the keyboard as the window becomes active.
void GiveKeyboard(QWidget *form);

// Brings the open form to the front and answers it; or, when the right allows, makes the form
// with create (which must not show it; it may put it into MainMdiArea()), names it formName when
// it has no name, shows and activates it and answers it (Ctrl+W closes it, in a window of its
// own too). Either way the form has the keyboard. Null when the silent check refused. Under
// OpenRight::NewInstance the open form comes to the front only when the right is refused.
QWidget *OpenScreen(const QString &formName, const QString &screenKey, OpenRight right,
                    const std::function<QWidget *()> &create);

} // namespace norvane::clientui
