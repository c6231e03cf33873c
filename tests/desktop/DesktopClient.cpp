/*
 * Starts the real server program on a fresh SQLite home or a PostgreSQL test database, then logs a
 * real main window in against it. DesktopServer goes first: it picks a free TCP port and seeds two
 * lists, and its tcp value is what DesktopClient takes. A modal dialog holds up the code that
 * opened it, so DialogWatch works from a timer that keeps firing inside the dialog's own loop. The
 * connection and the layout direction belong to the whole process, so one client should be gone
 * before the next is built.
 */
#include "tests/desktop/DesktopClient.h"

#include "client/custody/CustodyScreens.h"
#include "client/customers/CustomerScreens.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/management/Management.h"
#include "client/foundation/startup/LoginDialog.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/pos/PosScreens.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/templates/TemplateInstall.h"
#include "client/sales/SalesScreens.h"
#include "client/stock/StockScreens.h"
#include "client/treasury/TreasuryScreens.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "tests/desktop/ScreenFit.h"
#include "tests/support/ServerDataSource.h"
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace norvane::test {

using namespace norvane::mainwindow;

void registerClientScreens()
{
    access::registerClientFoundation();
    management::registerManagement();
    stock::registerStockScreens();
    customers::registerCustomerScreens();
    purchasing::registerPurchasingScreens();
    pos::registerPosScreens();
    sales::registerSalesScreens();
    reports::registerReports();
    custody::registerCustodyScreens();
    treasury::registerTreasuryScreens();
}

// The default is true, so a menu action added later counts as opening a screen until it is listed
// here.
bool opensAScreen(MenuAction action)
{
    switch (action) {
    case MenuAction::ChangeUser:
    case MenuAction::Language:
    case MenuAction::FixArabic:
    case MenuAction::RecalcItems:
    case MenuAction::Maintenance:
        return false;
    default:
        return true;
    }
}

DialogWatch::DialogWatch(bool fixedSizes) : m_fixedSizes(fixedSizes)
{
    // Passing this as the context ties the timer to the watch: once the watch is destroyed, a
    // pending poll is dropped instead of running on a dead object.
    QTimer::singleShot(20, this, [this] { poll(); });
}

void DialogWatch::poll()
{
    // A menu a button popped up runs a loop of its own: it goes, as Esc would take it.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        menu->close();
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // Measured once the window system shows it (an X window manager maps it a moment after it
    // is shown, and its size is final then), or after half a second at most.
    if (!dialog || dialog->property("nvSeen").toBool())
        m_waited = 0;
    // The count rises only for a visible dialog that is not yet exposed, since the conditions stop
    // early otherwise. At 20 ms a poll, the 26th such look, after about 520 ms, lets the dialog
    // through anyway.
    const bool shown =
        dialog && dialog->isVisible()
        && ((dialog->windowHandle() && dialog->windowHandle()->isExposed()) || ++m_waited > 25);
    if (shown && !dialog->property("nvSeen").toBool()) {
        m_waited = 0;
        // The mark sits on the dialog itself, so one that is still up at a later poll is not
        // measured or dismissed twice, even by another watch.
        dialog->setProperty("nvSeen", true);
        seen << QString::fromLatin1(dialog->metaObject()->className());
        // Login is answered rather than rejected, because startup has to go on. The account is the
        // one firstAdminAccount gives when no setting overrides it.
        if (auto *login = qobject_cast<startup::TSecLogin *>(dialog)) {
            login->XUserName->setText(QStringLiteral("Admin"));
            login->XPassword->setText(QStringLiteral("807"));
            login->btnOk->click();
        } else {
            // The frame geometry counts the title bar and borders too. A dialog 700 high placed at
            // y = 80 would end at 780, below the 768 of the desktop, and be reported.
            if (!Desktop.contains(dialog->frameGeometry()))
                faults << QStringLiteral("dialog off the screen: ") + describe(dialog);
            faults << controlsOutside(dialog) << cutCaptions(dialog) << cutTitle(dialog);
            // A question box of one size: no resize handle under it, no maximise button.
            const bool box = dialog->objectName() == QLatin1String("N47FormMsg");
            // A window has one fixed size exactly when its minimum and maximum sizes are equal.
            if ((m_fixedSizes || box) && dialog->minimumSize() != dialog->maximumSize())
                faults << QStringLiteral("dialog of no fixed size: ") + describe(dialog);
            // The dialog must still be up while explore runs, so this comes before reject. The
            // next poll is set only after explore returns, so a dialog it opens in a loop of its
            // own needs another watch.
            if (explore && !box)
                explore(dialog);
            dialog->reject();
        }
    }
    QTimer::singleShot(20, this, [this] { poll(); });
}

namespace {

// A department and an asset class: without them the employees and the additional information
// screens refuse to open, and whether an earlier case's screen had made one would decide
// whether they are looked at.
void seedListsScreensNeed(db::Connection &c)
{
    c.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Firm_Code, Desc_Name_a, Desc_Name_e)"
                          " VALUES (1, '1', 'الإدارة', 'Head office')"));
    c.exec(QStringLiteral("INSERT INTO L05 (Item_id, Name_a, Name_e)"
                          " VALUES (1, 'أثاث', 'Furniture')"));
}

} // namespace

bool DesktopServer::start(db::Engine engine)
{
    QString iniTail;
    const TestHome *home = &sqliteHome;
    // Only this branch fills database, so further down a null database means SQLite.
    if (engine == db::Engine::PostgreSQL) {
        database = std::make_unique<TestDatabase>(db::Engine::PostgreSQL);
        if (database->shouldSkip() || !database->isOpen())
            return false;
        home = &database->home();
        iniTail = writeDataSource(*database);
    }
    tcp = freePort();
    // The ini file has to be written before the server is launched, as the server reads its ports
    // and data source from it.
    writeFile(home->file(QStringLiteral("norvane-server.ini")),
              QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n").arg(tcp).arg(freePort()) + iniTail);
    server = std::make_unique<ServerRun>(home->path());
    // Seeding needs the tables in place, so it waits until the server's log mentions the schema
    // upgrade.
    if (!server->waitForLog(QStringLiteral("Schema upgrade")))
        return false;
    if (database) {
        seedListsScreensNeed(database->connection());
        return true;
    }
    const QFileInfoList files =
        QDir(home->file(QStringLiteral("Data"))).entryInfoList({QStringLiteral("*.db")});
    // The file is found by its extension, not by name. With none or several in the folder the
    // right one cannot be told, and the start fails.
    if (files.size() != 1)
        return false;
    db::ConnectParams sqlite;
    sqlite.path = files.first().filePath();
    seedListsScreensNeed(*db::Connection::open(sqlite));
    return true;
}

// The database is asked first because start gives up on an unavailable engine before it makes a
// server. After that the server's log is the best account of a failed start.
QString DesktopServer::problem() const
{
    if (database && (database->shouldSkip() || !database->isOpen()))
        return database->problem();
    return server ? server->log() : QStringLiteral("no server");
}

// Settings are saved before the form is built and started, so that startup finds the language and
// the server's address. The till row at the end needs a logged-in client, and it is inserted only
// when POS has no row 1, so a second client on the same server adds none.
DesktopClient::DesktopClient(bool arabic, quint16 tcp)
{
    initUiTest(home);
    // The shipped report templates, as the client's start installs them into its home.
    reports::installTemplates(n47::ProgPath() + QStringLiteral("Reports/"));
    n47::SaveSetting(QStringLiteral("Global"), QStringLiteral("GUI"), arabic ? 1 : 0);
    n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Type"), 1);
    n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Host"),
                     QStringLiteral("127.0.0.1"));
    n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("TCP"), tcp);
    form = std::make_unique<TClientMainForm>();
    // Once stopped, the form's own timer cannot fire into the event loops a test runs.
    form->Timer.stop();
    form->setGeometry(Desktop);
    form->show();
    // This has to exist before RunStartup, which waits on the modal login dialog until the watch
    // fills it in. It lives to the end of the constructor, and the faults it gathers are not kept.
    DialogWatch login;
    started = form->RunStartup() == StartupResult::Running;
    // Maximised on the test platform's smaller screen: put back to the desktop's size.
    form->showNormal();
    form->setGeometry(Desktop);
    form->SetItemPanelOpen(true);
    started = started && QTest::qWaitForWindowExposed(form.get());
    QTest::qWait(50); // the window's layout at its size
    // This machine is a till station, so that the till's screens open.
    if (started
        && dataaccess::RemoteDCount(QStringLiteral("POS"), QStringLiteral("POS_id = 1")) == 0)
        dataaccess::RemoteExec(
            QStringLiteral("Insert Into POS (POS_id, POS_name, Is_active, POS_Serial) Values"
                           " (1, 'S1', 0, %1)")
                .arg(clientui::ScreenTexts::sqlValue(access::DriveSerialText())));
}

// The form goes while the connection is still open, in case its screens use it as they close. The
// layout direction is reset because it would otherwise carry over from an Arabic client to the
// next test.
DesktopClient::~DesktopClient()
{
    form.reset();
    startup::DM().CloseConnection();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Taken before an action, the set lets shownScreen subtract it afterwards and find the window that
// is new.
QSet<QWidget *> topWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

void saveScreenshot(QWidget *window, const QString &name)
{
    QWidget *shown = window->window();
    const QString folder = screenshotDir() + QStringLiteral("/desktop");
    QDir().mkpath(folder);
    QString file = name;
    // Each run of other characters becomes one underscore: "Sales / Invoice 1" is saved as
    // Sales_Invoice_1.png. Names must differ in the characters kept, or the later picture replaces
    // the earlier.
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
    shown->grab().save(folder + u'/' + file + QStringLiteral(".png"));
}

} // namespace norvane::test
