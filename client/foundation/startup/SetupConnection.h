#pragma once
// The connection set-up dialog of the start-up: shown when the client cannot reach the server.
// The user picks the local machine, a network host or an Internet address with its ports; OK
// tests the choice on a connection of the dialog's own and only after a good test writes
// [Connection] TCP, HTTP, Type, Host and Path.
//
//   TSetupConnection setup(mainWindow);
//   if (setup.exec() == QDialog::Accepted)   // tested and saved: connect again
#include <QDialog>

class QFrame;

namespace n47 {
class BiButton;
class Tk47Edit;
class Tk47Form;
class Tk47Label;
class Tk47Panel;
class Tk47RadioButton;
} // namespace n47

namespace norvane::startup {

class TSetupConnection : public QDialog
{
    Q_OBJECT
public:
    explicit TSetupConnection(QWidget *parent = nullptr);

    // OK: takes the selected option into TCPPort(), HTTPPort(), the type, host and path, opens
    // and closes a connection with them; on success writes [Connection] and closes with OK. A
    // failed test shows the transport's error, writes nothing and leaves the dialog open.
    bool TestAndSave();

    n47::Tk47Panel *PFCaption = nullptr;
    n47::Tk47RadioButton *rrLocal = nullptr;
    n47::Tk47RadioButton *rrNetwork = nullptr;
    n47::Tk47RadioButton *rrWeb = nullptr;
    QFrame *pLocal = nullptr;
    QFrame *pNetwork = nullptr;
    QFrame *pWeb = nullptr;
    n47::Tk47Edit *xTCP1 = nullptr;
    n47::Tk47Edit *xTCP2 = nullptr;
    n47::Tk47Edit *xHost2 = nullptr;
    n47::Tk47Edit *xHTTP = nullptr;
    n47::Tk47Edit *xHost3 = nullptr;
    n47::Tk47Edit *xPath = nullptr;
    n47::BiButton *btnOk = nullptr;
    n47::BiButton *btnCancel = nullptr;
    n47::Tk47Form *Fx = nullptr;

private:
    // Fills the edits and the choice from [Connection].
    void LoadSettings();
};

} // namespace norvane::startup
