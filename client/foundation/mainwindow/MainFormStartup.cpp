// The client's start-up sequence, run by the main window's timer and again by "Change Current
// User", and the ways the program ends.
#include "client/foundation/access/DatabaseType.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/startup/ClientVersion.h"
#include "client/foundation/startup/LoginDialog.h"
#include "client/foundation/startup/SetupConnection.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/theme/FormData.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/AppTermination.h"
#include "common/shared/DateFormats.h"
#include "library/components/appforms/AppAbout.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWindow>

namespace norvane::mainwindow {

namespace {

void RequestQuit()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace

void TClientMainForm::StartupTick()
{
    // A box shown before the main window is exposed has nothing to sit on: wait for it.
    if (QWindow *window = windowHandle(); !window || !window->isExposed())
        return;
    Timer.stop();
    QMetaObject::invokeMethod(this, &TClientMainForm::TimerTimer, Qt::QueuedConnection);
}

void TClientMainForm::TimerTimer()
{
    const StartupResult result = RunStartup();
    // Cancelled set-up or login: the program ends at once, without a further message.
    if (result == StartupResult::SetupCancelled || result == StartupResult::LoginFailed)
        shared::TerminateApplication();
}

StartupResult TClientMainForm::RunStartup()
{
    Timer.stop();
    for (;;) {
        SetStatusText(n47::BiStr(QStringLiteral("جاري الاتصال بالخادم"),
                                 QStringLiteral("Connecting to Server")),
                      0);
        if (startup::DM().ServerConnect())
            break;
        // ServerConnect has shown its error; OK in the set-up dialog has tested and saved new
        // settings.
        startup::TSetupConnection setup(this);
        if (setup.exec() != QDialog::Accepted)
            return StartupResult::SetupCancelled;
    }
    if (!access::DetectDBType(access::MethodAdminClient()))
        return StartupResult::Terminated;
    if (!startup::SameVersion(access::MethodAdminClient().GetVersion())) {
        n47::ShowError(Fx->GetBiMsg(MainMsg::VersionMismatch));
        RequestQuit();
        return StartupResult::Terminated;
    }
    SetStatusText(Fx->GetBiMsg(MainMsg::LogIn), 0);
    if (!startup::ShowLoginDialog(this))
        return StartupResult::LoginFailed;
    if (!shared::SetupData().DisableThemes) {
        if (theme::TFormData *formData = theme::FormData())
            formData->UpdateSkinFolder();
    }
    // Painted again with the skin and the user's settings. It is not hidden and shown again:
    // a window manager still taking back the hidden window can miss the new one's maximising.
    ShowMaximizedWindow();
    update();
    SetStatusText(Fx->GetBiMsg(MainMsg::ServerConnected), 0);
    shared::InitFormatSettings();
    shared::SetupData().ShowDesign = true;
    shared::AppFormatSettings().LongTimeFormat = QStringLiteral("hh:mm:ss");
    return StartupResult::Running;
}

void TClientMainForm::AboutAction()
{
    const QString version = access::MethodAdminClient().GetVersion();
    n47::TAppAbout about(version, this);
    about.exec();
}

bool TClientMainForm::ConfirmEnd()
{
    m_ending = m_ending || n47::Sure(Fx->GetBiMsg(MainMsg::EndProgram));
    return m_ending;
}

void TClientMainForm::ExitAction()
{
    if (!ConfirmEnd())
        return;
    try {
        startup::DM().CloseConnection();
    } catch (...) {
    }
    shared::TerminateApplication();
}

void TClientMainForm::QuitAction()
{
    m_ending = true;
    shared::TerminateApplication();
}

} // namespace norvane::mainwindow
