#pragma once
// TServerMainForm: the server's hidden main window with its tray icon and popup menu (shut down,
// repair, general options, restore, about).
#include "server/foundation/startup/ServerProgram.h"

#include <QIcon>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace n47 {
class Tk47Form;
class Tk47SystemTray;
} // namespace n47

namespace norvane::server {

// The windows of the backup folder that the menu opens; the program wires them.
struct TrayHooks {
    std::function<void(QWidget *)> showBackupOptions;
    std::function<void(QWidget *)> showRestore;
    std::function<void(QWidget *)> showOperationLog;
};
TrayHooks &TrayWindows();

class TServerMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TServerMainForm(ServerProgram &program, QWidget *parent = nullptr);
    ~TServerMainForm() override;

    n47::Tk47SystemTray *SysTray = nullptr;
    QMenu *Menu = nullptr;
    QAction *mShutDown = nullptr;
    QAction *N1 = nullptr;
    QAction *R1 = nullptr;
    QAction *OperationLog1 = nullptr;
    QAction *mBackupOptions = nullptr;
    QAction *mRestoreDB = nullptr;
    QAction *mAbout = nullptr;
    n47::Tk47Form *Fx = nullptr;

    // R1: asks "Database will be repaired" (default No); on Yes repairs the current data source
    // and shows "Process done" or what failed. True when the repair ran and succeeded.
    bool RepairDB();
    // The close question: the window closes only when the user confirms.
    bool CanClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addItem(const QString &name, const QString &captionA, const QString &captionE);

    ServerProgram &m_program;
};

// The server's icon in the tray and on its windows.
QIcon ServerIcon();

// Closes every child window of the main window, processes pending events, and answers true when
// none is left open.
bool CloseAllChildForms(QWidget *mainForm);

} // namespace norvane::server
