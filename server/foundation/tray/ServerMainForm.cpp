/*
 * The server's tray presence: a window that is not shown here, a popup menu and the tray icon that
 * carries it. The constructor builds the two-language captions first, then the menu, then the tray
 * icon that uses both. Menu clicks either act directly (shut down, repair, about) or go through
 * the process-wide TrayHooks, which the program fills with the windows to open. Closing the window
 * asks first and then ends the application. CloseAllChildForms is a separate helper that tries to
 * close the windows owned by a given main window and reports whether it succeeded.
 */
#include "ServerMainForm.h"

#include "common/shared/AppTermination.h"
#include "library/components/appforms/AppAbout.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "server/foundation/startup/AppRoutines.h"
#include "server/foundation/tray/ServerDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>

namespace norvane::server {

// Hands out a reference to the one shared object, so the program can assign hooks before or after
// the form is built: the menu handlers read them at the moment of the click.
TrayHooks &TrayWindows()
{
    // Process-wide; the tray's windows, on the user-interface thread only.
    static TrayHooks hooks;
    return hooks;
}

QIcon ServerIcon()
{
    return QIcon(n47::NorvaneLogo(64));
}

// The order of the steps matters. Fx must exist before the menu items, since addItem registers
// their captions with it, and Menu must exist before addItem puts actions into it. The program
// object is held by reference and has to outlive the form.
TServerMainForm::TServerMainForm(ServerProgram &program, QWidget *parent)
    : QWidget(parent), m_program(program)
{
    setObjectName(QStringLiteral("ServerMainForm"));
    resize(320, 120);
    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(n47::FoAutoCenter);
    Fx->BiStrings().Add(1, QStringLiteral("سيتم إنهاء العمل ببرنامج "),
                        QStringLiteral("Attempt to shut down "));
    const QString title = QStringLiteral("نظام ادارة المستودعات");
    Fx->SetCapA(title + QStringLiteral(" خادم "));
    Fx->SetCapE(title + QStringLiteral(" Server "));

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    // The items appear in the popup in the order of these calls.
    mShutDown =
        addItem(QStringLiteral("mShutDown"), QStringLiteral("إنهاء"), QStringLiteral("Shut down"));
    N1 = Menu->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    R1 = addItem(QStringLiteral("R1"), QStringLiteral("Repair DB"), QStringLiteral("Repair DB"));
    OperationLog1 = addItem(QStringLiteral("OperationLog1"), QStringLiteral("سجل العمليات"),
                            QStringLiteral("Operation Log"));
    // The item is built and connected like the others but not shown; making it visible is enough
    // to offer it.
    OperationLog1->setVisible(false);
    mBackupOptions = addItem(QStringLiteral("mBackupOptions"), QStringLiteral("خيارات عامة "),
                             QStringLiteral("General Options"));
    mRestoreDB = addItem(QStringLiteral("mRestoreDB"), QStringLiteral("استعادة قاعدة البيانات "),
                         QStringLiteral("Restore Database"));
    mAbout = addItem(QStringLiteral("mAbout"), QStringLiteral("معلومات ..."),
                     QStringLiteral("About ..."));

    // Shut down goes to TerminateApplication and not through closeEvent, so this handler does not
    // itself ask the CanClose question.
    connect(mShutDown, &QAction::triggered, this, [] { shared::TerminateApplication(); });
    connect(R1, &QAction::triggered, this, [this] { RepairDB(); });
    connect(OperationLog1, &QAction::triggered, this, [this] {
        // A hook the program has not set is an empty std::function, and calling one throws
        // std::bad_function_call. The test turns the click into a no-op instead; the two handlers
        // below do the same.
        if (TrayWindows().showOperationLog)
            TrayWindows().showOperationLog(this);
    });
    connect(mBackupOptions, &QAction::triggered, this, [this] {
        if (TrayWindows().showBackupOptions)
            TrayWindows().showBackupOptions(this);
    });
    connect(mRestoreDB, &QAction::triggered, this, [this] {
        if (TrayWindows().showRestore)
            TrayWindows().showRestore(this);
    });
    connect(mAbout, &QAction::triggered, this,
            [this] { n47::ShowAppAbout(TServerContainer::Version, this); });

    // An icon the application already has is kept; the server's own is only the fallback.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ServerIcon());
    SysTray = new n47::Tk47SystemTray(this);
    SysTray->setObjectName(QStringLiteral("SysTray"));
    // The hints repeat the form's captions, so SetCapA and SetCapE have to run before this.
    SysTray->setHintA(Fx->Caption_a());
    SysTray->setHintE(Fx->Caption_e());
    SysTray->setPopupMenu(Menu);
    Fx->Loaded();
    // The window itself stays hidden: the server lives in the tray. A new start empties Temp.
    ClearTempFolder();
}

// Menu and its actions are freed through Qt's parent ownership, so there is nothing to delete by
// hand.
TServerMainForm::~TServerMainForm() = default;

// Creates the action with its English text, then registers it with Fx so that it has a caption for
// each language. The new action belongs to Menu; the caller only keeps the pointer.
QAction *TServerMainForm::addItem(const QString &name, const QString &captionA,
                                  const QString &captionE)
{
    QAction *item = Menu->addAction(captionE);
    item->setObjectName(name);
    Fx->BiMenuItems().AddMenuItem(item);
    const int index = Fx->BiMenuItems().GetMenuItem(item);
    n47::TxMenuItemRec rec;
    // The record is read first, and only its two captions are changed before it is written back,
    // so its other fields keep what the registration gave them.
    Fx->BiMenuItems().GetMenuItemRec(index, rec);
    rec.CapA = captionA;
    rec.CapE = captionE;
    Fx->BiMenuItems().SetMenuItemRec(index, rec);
    return item;
}

// False means either that the user declined or that the repair failed; only the second shows an
// error box. The call blocks the user interface until the repair is over, hence the wait cursor.
bool TServerMainForm::RepairDB()
{
    if (!n47::Sure(n47::BiStr(QStringLiteral("سيتم اصلاح قاعدة البيانات "),
                              QStringLiteral("Database will be repaired")),
                   false))
        return false;
    QString details;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RepairCurrentDatabase(&details);
    // The cursor is restored before the result is shown, so the message box does not appear under
    // a wait cursor. Override cursors form a stack, and each set needs its own restore.
    QApplication::restoreOverrideCursor();
    if (ok)
        n47::ShowMsg(n47::BiStr(QStringLiteral("تم الاجراء"), QStringLiteral("Process done")));
    else
        n47::ShowError(details);
    return ok;
}

// Puts the question together from string 1 of Fx and the product name, in the current language.
// The false passed to Sure makes No the default, as in RepairDB.
bool TServerMainForm::CanClose()
{
    return n47::Sure(Fx->GetBiMsg(1) + QStringLiteral(" ")
                         + n47::BiStr(QStringLiteral("نظام ادارة المستودعات"),
                                      QStringLiteral("Norvane  System")),
                     false);
}

// Accepting the event would only close this window, which is normally hidden anyway, so quit() is
// called to end the event loop. When the user says no, the event is ignored and the server goes
// on.
void TServerMainForm::closeEvent(QCloseEvent *event)
{
    if (CanClose()) {
        event->accept();
        QApplication::quit();
    } else {
        event->ignore();
    }
}

// Works in two passes: ask each visible child window to close, then look again. The second look is
// needed because a window may refuse in its own closeEvent, and then the answer is false.
bool CloseAllChildForms(QWidget *mainForm)
{
    // Windows owned by the main window, at any depth (a dialog is a window of its own, so the
    // owner chain is walked through the parents).
    const auto isChild = [mainForm](QWidget *w) {
        if (w == mainForm || !w->isVisible())
            return false;
        // With a main window that owns dialog A, which in turn owns box B, the walk from B passes
        // A and reaches the main window, so both count as children. A window without a parent in
        // that chain is left alone.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (p == mainForm)
                return true;
        }
        return false;
    };
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isChild(w))
            w->close();
    }
    QApplication::processEvents();
    // The list is fetched again because windows may have been destroyed or opened while the events
    // ran.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (isChild(w))
            return false;
    }
    return true;
}

} // namespace norvane::server

#include "moc_ServerMainForm.cpp"
