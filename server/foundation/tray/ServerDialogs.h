#pragma once
// The server's small dialogs: the port dialog (TSettingPort) and the language question of a
// first start (TFormAskForLang). The about box is n47::TAppAbout
// (library/components/appforms/AppAbout.h).
#include "server/foundation/startup/ServerProgram.h"

#include <QDialog>

namespace n47 {
class BiButton;
class Tk47Edit;
class Tk47Form;
class Tk47Label;
class Tk47Panel;
class Tk47RadioButton;
} // namespace n47

namespace norvane::server {

// "Setting TCP Port": the TCP and HTTP ports; OK writes both into section Port.
class TSettingPort : public QDialog
{
    Q_OBJECT
public:
    explicit TSettingPort(QWidget *parent = nullptr);

    // btnOk: both edits filled: the ports are taken and saved and the dialog closes with OK;
    // an empty edit: the error box "Please enter port numbers." and the dialog stays open.
    bool Confirm();
    ServerPorts ports() const;

    n47::Tk47Panel *PTitle = nullptr;
    n47::Tk47Label *lblTCP = nullptr;
    n47::Tk47Label *lblHTTP = nullptr;
    n47::Tk47Edit *xTCP = nullptr;
    n47::Tk47Edit *xHTTP = nullptr;
    n47::BiButton *btnOk = nullptr;
    n47::BiButton *btnCancel = nullptr;
    n47::Tk47Form *Fx = nullptr;
};

// ReadServerPorts' question: shows TSettingPort modally with the given ports; true on OK with
// the ports taken.
bool AskServerPorts(ServerPorts &ports, QWidget *parent = nullptr);

// "Select Language": Arabic (selected at first) or English.
class TFormAskForLang : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAskForLang(QWidget *parent = nullptr);

    n47::Tk47RadioButton *R2 = nullptr; // Arabic
    n47::Tk47RadioButton *R1 = nullptr; // English
    n47::BiButton *btnOk = nullptr;
    n47::BiButton *btnCancel = nullptr;
};

// Shows the language question: true for Arabic, false for English, nothing when cancelled.
std::optional<bool> AskForLanguage(QWidget *parent = nullptr);

} // namespace norvane::server
