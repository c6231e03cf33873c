// The actions of the side menu's items and of the title bar: screens by command name, the
// openers later subsystems provide, and the Tools actions.
#include "client/foundation/access/Hooks.h"
#include "client/foundation/access/ProgressCallbacks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ProgressBarTarget.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "platform/rpc/Client.h"

#include <QApplication>
#include <QMetaObject>

namespace norvane::mainwindow {

void TClientMainForm::RunAction(const MainMenuButton &button)
{
    switch (button.action) {
    case MenuAction::Command:
        access::RunProc(button.command);
        break;
    case MenuAction::UsersAndGroups:
        access::OpenUsersAndGroups();
        break;
    case MenuAction::ChangeUser:
        ChangeCurrentUser();
        break;
    case MenuAction::Options:
        access::OpenGeneralOptions();
        break;
    case MenuAction::About:
        AboutAction();
        break;
    case MenuAction::Language:
        LanguageAction(true);
        break;
    case MenuAction::FixArabic:
        FixArabicAction();
        break;
    case MenuAction::RecalcItems:
        RecalcItemsAction();
        break;
    case MenuAction::Maintenance:
        access::OpenExcuter();
        break;
    case MenuAction::ReportsBrowser:
        access::OpenReportsBrowser();
        break;
    case MenuAction::SetupLists:
        access::OpenSetupLists();
        break;
    case MenuAction::DepartmentsTree:
        access::OpenDepartmentsTree();
        break;
    case MenuAction::EmployeesList:
        access::OpenEmployeesList();
        break;
    case MenuAction::EmployeeGroups:
        access::OpenEmployeeGroups();
        break;
    case MenuAction::CustodyReports:
        access::OpenCustodyReportsBrowser(QStringLiteral("Subject"));
        break;
    }
}

void TClientMainForm::ChangeCurrentUser()
{
    // Only when every screen has closed (a screen may refuse, or its user cancel).
    if (clientui::CloseAllChildForms())
        TimerTimer();
}

void TClientMainForm::FixArabicAction()
{
    if (n47::Sure(n47::BiStr(QStringLiteral("سيتم اعادة ضبط اللغة فى قاعدة البيانات "),
                             QStringLiteral("Fix arbic in database"))))
        access::MethodAdminClient().FixArabicInDB();
}

void TClientMainForm::LanguageAction(bool asked)
{
    const QString text = Fx->GetBiMsg(MainMsg::ClosedToTakeEffect);
    if (asked) {
        // The user chose the other language: Yes is the answer Enter gives.
        if (!n47::SelectYes(text, true))
            return;
    } else {
        n47::ShowMsg(text);
    }
    const bool rtl = !n47::IsRightToLeft();
    n47::SetRightToLeft(rtl);
    QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    n47::SaveSetting(QStringLiteral("Global"), QStringLiteral("GUI"), rtl ? 1 : 0);
    // The other language takes effect when the user starts the program again. The program ends
    // without the closing question: asked now, in the other language and with No as its
    // default, it would keep the program running on the setting just written.
    m_ending = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void TClientMainForm::RecalcItemsAction()
{
    const QString key = QStringLiteral("Recalc_Ledger");
    if (!access::HasRight(key, QStringLiteral("Open")))
        return;
    const QString noRight =
        n47::BiStr(QStringLiteral("ليس لديك الصلاحية لعمل هذه الوظيفة"),
                   QStringLiteral("You do not have permission to do this task"));
    if (!access::HasRight(key, QStringLiteral("Edit")))
        n47::RaiseError(noRight);
    if (!access::HasRight(key, QStringLiteral("Add")))
        n47::RaiseError(noRight);
    if (!n47::Sure(Fx->GetBiMsg(MainMsg::ItemsRecalculated)))
        return;
    const bool onlyWithProblems = !n47::Sure(Fx->GetBiMsg(MainMsg::RecalcAllItems));
    clientui::ProgressBarTarget bar(Bar);
    access::TMyCallBack_ progress(&bar);
    bool done = false;
    try {
        done = access::StockClient().RecalcItemStockAndLedger(onlyWithProblems, progress);
    } catch (const rpc::RemoteError &e) {
        // The server refused the call itself: its text, as for a refused recalculation.
        n47::ShowError(e.message());
        return;
    }
    if (done)
        n47::ShowMsg(n47::BiStr(QStringLiteral("تم اعادة حساب الاصناف"),
                                QStringLiteral("Item Recalc done")));
    else
        n47::ShowError(access::StockClient().ErrorMessage());
}

} // namespace norvane::mainwindow
