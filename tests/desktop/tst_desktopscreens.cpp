// Every screen of the side menu opened from the menu of the real main window at 1366x768, in
// English and in Arabic, against the real server program started headless on a fresh home, on
// SQLite and on PostgreSQL, this machine a till station:
// the screen opens inside the work area beside the open side menu, no control stands out of
// its window, no caption is cut, and Ctrl+W closes it leaving no sub-window behind. A dialog a
// menu item shows is measured the same way on the screen, then cancelled.
#include "client/custody/CustodyScreens.h"
#include "client/customers/CustomerScreens.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/mainwindow/MainMenuTable.h"
#include "client/foundation/management/Management.h"
#include "client/foundation/startup/LoginDialog.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/theme/FormData.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/foundation/ui/MainArea.h"
#include "client/pos/PosScreens.h"
#include "client/purchasing/PurchasingScreens.h"
#include "client/reports/ReportRegistrations.h"
#include "client/sales/SalesScreens.h"
#include "client/stock/StockScreens.h"
#include "client/treasury/TreasuryScreens.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "tests/desktop/ScreenFit.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/ServerDataSource.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace desktopscreens_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

const QRect Desktop(0, 0, 1366, 768);

// Menu items that change the session or the data rather than open a screen.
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

// Measures each modal dialog as it shows and cancels it; the login dialog is logged into.
class DialogWatch : public QObject
{
public:
    DialogWatch()
    {
        QTimer::singleShot(20, this, [this] { poll(); });
    }
    QStringList faults;
    QStringList seen;

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && !dialog->property("nvSeen").toBool()) {
            dialog->setProperty("nvSeen", true);
            seen << QString::fromLatin1(dialog->metaObject()->className());
            if (auto *login = qobject_cast<startup::TSecLogin *>(dialog)) {
                login->XUserName->setText(QStringLiteral("Admin"));
                login->XPassword->setText(QStringLiteral("807"));
                login->btnOk->click();
            } else {
                if (!Desktop.contains(dialog->frameGeometry()))
                    faults << QStringLiteral("dialog off the screen: ") + test::describe(dialog);
                faults << test::controlsOutside(dialog) << test::cutCaptions(dialog)
                       << test::cutTitle(dialog);
                // A question box of one size: no resize handle under it, no maximise button.
                if (dialog->minimumSize() != dialog->maximumSize())
                    faults << QStringLiteral("dialog of no fixed size: ") + test::describe(dialog);
                dialog->reject();
            }
        }
        QTimer::singleShot(20, this, [this] { poll(); });
    }
};

// The main window of one language, logged in as Admin, at the desktop's size.
struct Client {
    Client(bool arabic, quint16 tcp)
    {
        test::initUiTest(home);
        n47::SaveSetting(QStringLiteral("Global"), QStringLiteral("GUI"), arabic ? 1 : 0);
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Type"), 1);
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Host"),
                         QStringLiteral("127.0.0.1"));
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("TCP"), tcp);
        form = std::make_unique<TClientMainForm>();
        form->Timer.stop();
        form->setGeometry(Desktop);
        form->show();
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
    ~Client()
    {
        form.reset();
        startup::DM().CloseConnection();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    const test::ScopedGlobal<bool> direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    test::TestHome home;
    theme::TFormData formData;
    std::unique_ptr<TClientMainForm> form;
    bool started = false;
};

QSet<QWidget *> topWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

} // namespace

class tst_desktopscreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the client names itself: window systems show the name after each title.
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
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
        // The server program on SQLite in its own home, and on a PostgreSQL database.
        m_sqlite.start(m_serverHome, QString());
        QVERIFY2(m_sqlite.ready(), qPrintable(m_sqlite.server->log()));
        const QFileInfoList files =
            QDir(m_serverHome.file(QStringLiteral("Data"))).entryInfoList({QStringLiteral("*.db")});
        QCOMPARE(files.size(), 1);
        db::ConnectParams sqlite;
        sqlite.path = files.first().filePath();
        seedListsScreensNeed(*db::Connection::open(sqlite));
        m_postgres.database = std::make_unique<test::TestDatabase>(db::Engine::PostgreSQL);
        test::TestDatabase &pg = *m_postgres.database;
        if (pg.shouldSkip())
            return;
        QVERIFY2(pg.isOpen(), qPrintable(pg.problem()));
        m_postgres.start(pg.home(), test::writeDataSource(pg));
        QVERIFY2(m_postgres.ready(), qPrintable(m_postgres.server->log()));
        seedListsScreensNeed(pg.connection());
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_sqlite.server.reset();
        m_postgres.server.reset();
    }

    void screenFitsAndCloses_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("button");
        for (const bool postgres : {false, true})
            for (const bool arabic : {false, true})
                for (const MainMenuButton &b : MainMenuButtons())
                    if (opensAScreen(b.action))
                        QTest::addRow("%s%s %s", postgres ? "postgres " : "", arabic ? "ar" : "en",
                                      qPrintable(b.name))
                            << postgres << arabic << b.name;
    }
    void screenFitsAndCloses()
    {
        QFETCH(bool, postgres);
        QFETCH(bool, arabic);
        QFETCH(QString, button);
        const Backend &backend = postgres ? m_postgres : m_sqlite;
        if (!backend.server)
            QSKIP(qPrintable(m_postgres.database->problem()));
        if (!m_client || m_arabic != arabic || m_postgresClient != postgres) {
            m_client.reset();
            m_client = std::make_unique<Client>(arabic, backend.tcp);
            m_arabic = arabic;
            m_postgresClient = postgres;
        }
        QVERIFY(m_client->started);
        TClientMainForm &form = *m_client->form;
        QApplication::setActiveWindow(&form);
        QMdiArea *area = form.MdiArea;
        for (QMdiSubWindow *left : area->subWindowList())
            QFAIL(qPrintable(QStringLiteral("left open: ") + test::describe(left)));
        QVERIFY2(area->viewport()->width() > 900 && area->viewport()->height() > 600,
                 qPrintable(test::describe(area)));
        const QSet<QWidget *> before = topWindows();
        // A screen the case could not close goes, so that the next case starts clean.
        const auto leftovers = qScopeGuard([area, before] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : topWindows() - before)
                delete w;
        });

        test::PromptRecorder boxes;
        DialogWatch dialogs;
        try {
            form.ClickMenuButton(button);
        } catch (...) {
            // A screen's own refusal ends here, as from the menu.
        }
        QTest::qWait(50);
        QVERIFY2(dialogs.faults.isEmpty(), qPrintable(dialogs.faults.join(u'\n')));

        QList<QPointer<QWidget>> screens;
        for (QMdiSubWindow *sub : area->subWindowList()) {
            // The sub-window takes its place once its screen has taken its size.
            QTRY_VERIFY2(sub->isVisible() && area->viewport()->rect().contains(sub->geometry()),
                         qPrintable(test::describe(sub)));
            screens << clientui::ScreenIn(sub);
        }
        for (QWidget *w : topWindows() - before) {
            QVERIFY2(Desktop.contains(w->frameGeometry()), qPrintable(test::describe(w)));
            screens << w;
        }
        QTest::qWait(20); // the layouts of the placed windows
        if (screens.isEmpty() && dialogs.seen.isEmpty())
            QSKIP(qPrintable(QStringLiteral("opens nothing here: ") + boxes.texts().join(u' ')));

        for (const QPointer<QWidget> &screen : screens) {
            if (!screen)
                continue;
            // Its smallest size fits the work area, so the area never pushes it out.
            if (QMdiSubWindow *sub = clientui::SubWindowOf(screen))
                QVERIFY2(sub->minimumSizeHint().width() <= area->viewport()->width()
                             && sub->minimumSizeHint().height() <= area->viewport()->height(),
                         qPrintable(QStringLiteral("%1 at least %2x%3 in %4x%5")
                                        .arg(test::describe(screen))
                                        .arg(sub->minimumSizeHint().width())
                                        .arg(sub->minimumSizeHint().height())
                                        .arg(area->viewport()->width())
                                        .arg(area->viewport()->height())));
            // Every page of its tabs, as the user turns to it.
            QList<QPair<QTabWidget *, int>> pages{{nullptr, 0}};
            for (QTabWidget *tabs : screen->findChildren<QTabWidget *>())
                if (tabs->isVisibleTo(screen))
                    for (int i = 0; i < tabs->count(); ++i)
                        if (tabs->isTabEnabled(i) && tabs->isTabVisible(i)
                            && i != tabs->currentIndex())
                            pages << qMakePair(tabs, i);
            for (const auto &[tabs, index] : pages) {
                const int was = tabs ? tabs->currentIndex() : 0;
                if (tabs) {
                    tabs->setCurrentIndex(index);
                    QTest::qWait(10);
                }
                const QString page = tabs ? QStringLiteral(" (page %1)").arg(index) : QString();
                const QStringList outside = test::controlsOutside(screen);
                QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'\n') + page));
                const QStringList cut = test::cutCaptions(screen);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n') + page));
                if (QMdiSubWindow *sub = clientui::SubWindowOf(screen))
                    QVERIFY2(area->viewport()->rect().contains(sub->geometry()),
                             qPrintable(test::describe(sub) + page));
                if (tabs)
                    tabs->setCurrentIndex(was);
            }
        }
        for (const QPointer<QWidget> &screen : screens) {
            if (!screen)
                continue;
            QWidget *target = screen->isAncestorOf(QApplication::focusWidget())
                                  ? QApplication::focusWidget()
                                  : screen.data();
            QTest::keyClick(target, Qt::Key_W, Qt::ControlModifier);
            QTRY_VERIFY2(!screen || !screen->isVisible(),
                         qPrintable(test::describe(screen) + u' ' + boxes.texts().join(u' ')));
        }
        const auto left = [area] {
            QStringList open;
            for (QMdiSubWindow *sub : area->subWindowList())
                open << test::describe(sub) + QStringLiteral(" showing ")
                            + (clientui::ScreenIn(sub) ? test::describe(clientui::ScreenIn(sub))
                                                       : QString());
            return open.join(u'\n');
        };
        QTRY_VERIFY2(area->subWindowList().isEmpty(), qPrintable(left()));
        QTRY_VERIFY(topWindows() - before == QSet<QWidget *>());
    }

private:
    // A department and an asset class: without them the employees and the additional
    // information screens refuse to open, and whether an earlier case's screen had made one
    // would decide whether they are looked at.
    static void seedListsScreensNeed(db::Connection &c)
    {
        c.exec(QStringLiteral("INSERT INTO Firms (Firm_ID, Firm_Code, Desc_Name_a, Desc_Name_e)"
                              " VALUES (1, '1', 'الإدارة', 'Head office')"));
        c.exec(QStringLiteral("INSERT INTO L05 (Item_id, Name_a, Name_e)"
                              " VALUES (1, 'أثاث', 'Furniture')"));
    }

    // The server program started headless on a home whose ini files it reads.
    struct Backend {
        void start(const test::TestHome &home, const QString &iniTail)
        {
            tcp = test::freePort();
            test::writeFile(
                home.file(QStringLiteral("norvane-server.ini")),
                QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n").arg(tcp).arg(test::freePort())
                    + iniTail);
            server = std::make_unique<test::ServerRun>(home.path());
        }
        bool ready() const { return server->waitForLog(QStringLiteral("Schema upgrade")); }

        std::unique_ptr<test::TestDatabase> database;
        std::unique_ptr<test::ServerRun> server;
        quint16 tcp = 0;
    };

    test::TestHome m_serverHome;
    Backend m_sqlite;
    Backend m_postgres;
    std::unique_ptr<Client> m_client;
    bool m_arabic = false;
    bool m_postgresClient = false;
};

} // namespace desktopscreens_test

NV_TEST_MAIN(desktopscreens_test::tst_desktopscreens)
#include "tst_desktopscreens.moc"
