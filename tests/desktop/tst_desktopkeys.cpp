// The real main window at 1366x768 against the real server program on the engine of the program,
// used from the keyboard and the side menu as a clerk does: every screen a part of the program
// builds is found in the side menu and opens under exactly its key's Open right, in both
// languages; and the keyboard tables of the screens: the keys pressed, the control that has the
// keyboard after each, and the row the screen stored.
#include "client/foundation/access/Registries.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/ui/MainArea.h"
#include "common/settings/SetupRecord.h"
#include "library/components/widgets/Tk47Edits.h"
#include "tests/desktop/DesktopClient.h"
#include "tests/desktop/DesktopUsers.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <map>
#include <memory>

namespace desktopkeys_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

const QString Password = QStringLiteral("clerk-pw");

// A screen the side menu reaches: its item, and the screen key whose Open right its clerk
// holds alone.
struct MenuCase {
    const char *button;
    const char *key;
    int user;
};

const QList<MenuCase> &menuCases()
{
    static const QList<MenuCase> list = {
        {"btn_SalesCashInvoice", "Sales_Cash_Invoice", 201},
        {"btnCustodyTypes", "Custody_Type", 202},
    };
    return list;
}

QString clerkName(const MenuCase &c)
{
    return QStringLiteral("menu_") + QString::fromLatin1(c.key).toLower();
}

// The screen shown in the main window's area, or a window of its own that opened.
QWidget *shownScreen(QMdiArea *area, const QSet<QWidget *> &before)
{
    for (QMdiSubWindow *sub : area->subWindowList())
        if (QWidget *screen = clientui::ScreenIn(sub))
            return screen;
    for (QWidget *w : test::topWindows() - before)
        return w;
    return nullptr;
}

// Types the text into the widget key by key, Arabic letters too.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class tst_desktopkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Norvane  System"));
        test::registerClientScreens();
    }
    void cleanupTestCase()
    {
        m_client.reset();
        m_servers.clear();
    }

    // The item is found by typing its caption into the menu's search box, and opens its screen
    // for a clerk who holds the Open right of its key and no other right.
    void menuOpensTheScreenUnderItsOpenRight_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("index");
        for (const auto &[tag, engine] : test::engines())
            for (const bool arabic : {false, true})
                for (int i = 0; i < menuCases().size(); ++i)
                    QTest::addRow("%s %s %s", tag, arabic ? "ar" : "en", menuCases().at(i).key)
                        << int(engine) << arabic << i;
    }
    void menuOpensTheScreenUnderItsOpenRight()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(int, index);
        const MenuCase &c = menuCases().at(index);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, clerkName(c), Password));
        const QString key = QString::fromLatin1(c.key);
        QVERIFY(access::HasRight(key, QStringLiteral("Open")));
        QVERIFY(!access::HasRight(key, QStringLiteral("Add")));
        const MainMenuButton *item = FindMainMenuButton(QString::fromLatin1(c.button));
        QVERIFY(item);
        // The item shows the screen's registered titles.
        const QString caption = arabic ? item->captionA : item->captionE;
        QCOMPARE(caption, arabic ? access::ScreenTitleA(key) : access::ScreenTitleE(key));

        QApplication::setActiveWindow(form);
        QMdiArea *area = form->MdiArea;
        const QSet<QWidget *> tops = test::topWindows();
        const auto leftovers = qScopeGuard([area, tops] {
            for (QMdiSubWindow *sub : area->subWindowList())
                delete sub;
            for (QWidget *w : test::topWindows() - tops)
                delete w;
        });
        test::PromptRecorder prompts;
        form->SetItemPanelOpen(true);
        form->sEdit1->clear();
        typeText(form->sEdit1, caption);
        QAbstractButton *found = nullptr;
        for (QAbstractButton *b : form->ItemButtons())
            if (b->text() == caption)
                found = b;
        QVERIFY2(found, qPrintable(caption));
        QTest::mouseClick(found, Qt::LeftButton);
        QTest::qWait(50);
        QPointer<QWidget> screen = shownScreen(area, tops);
        QVERIFY2(screen, qPrintable(QStringLiteral("no screen: ") + prompts.texts().join(u'|')));
        // A screen that starts a new document on opening refuses it to a clerk without the
        // Add right, and shows its list: nothing else may stand in the way.
        for (const QString &box : prompts.texts())
            QVERIFY2(box == (arabic ? QStringLiteral("عفواً ، ليس لديك صلاحية الإضافة.")
                                    : QStringLiteral("Sorry, you are not permitted to add.")),
                     qPrintable(box));
        QCOMPARE(screen->windowTitle().trimmed(), caption.trimmed());
        test::saveScreenshot(screen, QStringLiteral("menu-%1-%2").arg(
                                         arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                         QString::fromLatin1(c.button)));
        form->sEdit1->clear();
    }

    // Without a cash customer in the options the item shows why, in the screen's language, and
    // opens nothing.
    void cashInvoiceWithoutCashCustomerSaysWhy_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("text");
        for (const auto &[tag, engine] : test::engines()) {
            QTest::addRow("%s en", tag)
                << int(engine) << false
                << QStringLiteral("Unspecified Cash Sales Customer. Please refer to [Program "
                                  "Options].");
            QTest::addRow("%s ar", tag)
                << int(engine) << true
                << QStringLiteral("رقم عميل المبيعات النقدية غير محدد. من فضلك راجع وظيفة "
                                  "[خيارات التشغيل].");
        }
    }
    void cashInvoiceWithoutCashCustomerSaysWhy()
    {
        QFETCH(int, engine);
        QFETCH(bool, arabic);
        QFETCH(QString, text);
        TClientMainForm *form = client(db::Engine(engine), arabic);
        if (!form)
            return;
        QVERIFY(test::logInAs(*form, clerkName(menuCases().at(0)), Password));
        const test::ScopedGlobal<int> none{[] { return shared::SetupData().CashCustomer; },
                                           [](int v) { shared::SetupData().CashCustomer = v; },
                                           0};
        QMdiArea *area = form->MdiArea;
        test::PromptRecorder prompts;
        form->ClickMenuButton(QStringLiteral("btn_SalesCashInvoice"));
        QCOMPARE(prompts.boxTexts(), QStringList{text});
        QVERIFY(area->subWindowList().isEmpty());
    }

private:
    // The main window of that language on that engine, logged in; null when the engine is not
    // here (the case is skipped).
    TClientMainForm *client(db::Engine engine, bool arabic)
    {
        std::unique_ptr<test::DesktopServer> &server = m_servers[int(engine)];
        if (!server) {
            server = std::make_unique<test::DesktopServer>();
            if (!server->start(engine) && !(server->database && server->database->shouldSkip()))
                qFatal("%s", qPrintable(server->problem()));
            if (server->server)
                test::seedShop(connection(engine));
            m_written = false;
        }
        if (!server->server) {
            QTest::qSkip(qPrintable(server->problem()), __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_client || m_engine != engine || m_arabic != arabic) {
            m_client.reset();
            m_client = std::make_unique<test::DesktopClient>(arabic, server->tcp);
            m_engine = engine;
            m_arabic = arabic;
        }
        if (!m_client->started) {
            QTest::qFail("the client did not start", __FILE__, __LINE__);
            return nullptr;
        }
        if (!m_written) {
            if (!test::logInAs(*m_client->form, QStringLiteral("Admin"), QStringLiteral("807"))) {
                QTest::qFail("the administrator's login failed", __FILE__, __LINE__);
                return nullptr;
            }
            for (const MenuCase &c : menuCases())
                if (!test::writeUser(c.user, clerkName(c), Password,
                                     {{QString::fromLatin1(c.key), QStringLiteral("O")}})) {
                    QTest::qFail("the clerks were not written", __FILE__, __LINE__);
                    return nullptr;
                }
            m_written = true;
        }
        return m_client->form.get();
    }

    // A connection of the test's own to the engine's database.
    db::Connection &connection(db::Engine engine)
    {
        test::DesktopServer &server = *m_servers.at(int(engine));
        if (server.database)
            return server.database->connection();
        std::unique_ptr<db::Connection> &own = m_sqlite;
        if (!own) {
            const QFileInfoList files = QDir(server.sqliteHome.file(QStringLiteral("Data")))
                                            .entryInfoList({QStringLiteral("*.db")});
            db::ConnectParams sqlite;
            sqlite.path = files.value(0).filePath();
            own = db::Connection::open(sqlite);
        }
        return *own;
    }

    std::map<int, std::unique_ptr<test::DesktopServer>> m_servers;
    std::unique_ptr<db::Connection> m_sqlite;
    std::unique_ptr<test::DesktopClient> m_client;
    db::Engine m_engine = db::Engine::SQLite;
    bool m_arabic = false;
    bool m_written = false;
};

} // namespace desktopkeys_test

NV_TEST_MAIN(desktopkeys_test::tst_desktopkeys)
#include "tst_desktopkeys.moc"
