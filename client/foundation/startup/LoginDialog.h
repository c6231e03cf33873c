#pragma once
// The login dialog of the start-up and of "Change Current User": the user name (the last one
// that logged in is offered) and the password, checked by the server. A success fills
// CurrentUser() and the screen rights, loads the user's settings record and saves the name in
// [Login] User name; three failures end the dialog with Cancel. The password is sent encoded
// and is never written to the ini file nor to a log.
//
//   if (!ShowLoginDialog(mainWindow))
//       TerminateApplication();
#include <QDialog>

namespace n47 {
class BiButton;
class Tk47Edit;
class Tk47Form;
class Tk47Label;
} // namespace n47

namespace norvane::startup {

class TSecLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TSecLogin(QWidget *parent = nullptr);

    // OK: has the server check the name and password. Success: the user's rights and settings
    // are loaded, the name is saved and the dialog closes with OK. Failure: message 1 and the
    // focus in the password box; the third failure closes the dialog with Cancel.
    void Login();

    n47::Tk47Label *PFCaption = nullptr;
    n47::Tk47Label *xuser = nullptr;
    n47::Tk47Edit *XUserName = nullptr;
    n47::Tk47Label *xpass = nullptr;
    n47::Tk47Edit *XPassword = nullptr;
    n47::BiButton *btnOk = nullptr;
    n47::BiButton *btnCancel = nullptr;
    n47::Tk47Form *Fx = nullptr;
    // Attempts left.
    int Tries = 3;

private:
    void Failed();
};

// Shows the login dialog modally; true when the user logged in.
bool ShowLoginDialog(QWidget *parent = nullptr);

} // namespace norvane::startup
