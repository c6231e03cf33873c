// The client's start-up against the real server program: norvane-server started headless in a
// fresh home (SQLite), the client's [Connection] pointed at it, the sequence run offscreen with
// the login typed in; and the ways it stops: no server (the set-up dialog), a server of
// another version.
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/mainwindow/ClientMainForm.h"
#include "client/foundation/startup/LoginDialog.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/theme/FormData.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "platform/rpc/Registry.h"
#include "platform/rpc/Server.h"
#include "platform/rpc/Session.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestMain.h"
#include "tests/ui/UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace clientstartup_test {

using namespace norvane;
using namespace norvane::mainwindow;

namespace {

// What the test did in the modal dialogs that the start-up showed, in order.
struct DialogDriver {
    // Each step gets the modal dialog when it appears and handles it.
    QList<std::function<void(QDialog *)>> steps;
    // The names come from the meta-object, so they carry their namespaces, as in
    // "norvane::startup::TSecLogin".
    QStringList seen; // the class names of the dialogs met
    QObject alive;    // ends the polling when the driver goes out of scope

    // Call this before RunStartup: a modal dialog blocks its caller, and the timer set here still
    // fires inside the dialog's own event loop.
    void start()
    {
        // The timer has `alive` as its context, so Qt drops a pending shot once the driver is
        // destroyed and the lambda never runs on a dead `this`.
        QTimer::singleShot(50, &alive, [this] { poll(); });
    }
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A handled dialog can still be on screen at the next poll, so the property marks it.
        // Without the mark it would use up the step meant for the dialog after it.
        if (dialog && dialog->isVisible() && !dialog->property("nvDriven").toBool()) {
            dialog->setProperty("nvDriven", true);
            seen << QString::fromLatin1(dialog->metaObject()->className());
            // With no step left the dialog is rejected. An unexpected dialog therefore cannot hang
            // the test, and its name in `seen` gives it away.
            if (!steps.isEmpty())
                steps.takeFirst()(dialog);
            else
                dialog->reject();
        }
        // The next poll is set only after the step has returned, so two polls never overlap.
        QTimer::singleShot(50, &alive, [this] { poll(); });
    }
};

// Types the name and password into the login dialog and presses OK.
std::function<void(QDialog *)> logIn(const QString &user, const QString &password,
                                     QString *prefilled = nullptr)
{
    // The captures are copies, because the step runs long after logIn has returned. Only
    // `prefilled` stays a pointer, and its target has to live until the step has run.
    return [=](QDialog *dialog) {
        // If another dialog comes up in place of the login it is dismissed, and the test then
        // fails on its result or on `seen` instead of waiting.
        auto *login = qobject_cast<startup::TSecLogin *>(dialog);
        if (!login) {
            dialog->reject();
            return;
        }
        // Read before the name is typed, or it would only return what the test itself had entered.
        if (prefilled)
            *prefilled = login->XUserName->text();
        login->XUserName->setText(user);
        // keyClicks adds to the text already in the field, so the field is emptied first.
        login->XPassword->clear();
        QTest::keyClicks(login->XPassword, password);
        QTest::mouseClick(login->btnOk, Qt::LeftButton);
    };
}

// A server whose administration class answers another version.
class OtherVersion : public rpc::ServerObject
{
public:
    using rpc::ServerObject::ServerObject;
};

// The client's window on a fresh home in one language, with its timer stopped.
struct Client {
    explicit Client(bool arabic)
    {
        test::initUiTest(home);
        // The language has to be in the settings before the window is built, since the window
        // takes it from there.
        n47::SaveSetting(QStringLiteral("Global"), QStringLiteral("GUI"), arabic ? 1 : 0);
        form = std::make_unique<TClientMainForm>();
        // The timer would start the sequence by itself; the tests call RunStartup when the
        // connection settings and the dialog driver are ready.
        form->Timer.stop();
        form->ShowMaximizedWindow();
    }
    ~Client()
    {
        // The window goes before the connection is closed. The data module and the layout
        // direction belong to the whole process, so both are reset here for the next test.
        form.reset();
        startup::DM().CloseConnection();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    // Call this before RunStartup, as the sequence reads its target from these settings.
    void pointAt(int type, const QString &host, int tcp, int http)
    {
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Type"), type);
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Host"), host);
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("TCP"), tcp);
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("HTTP"), http);
    }

    // The window sets the language of its settings; the one before comes back at the end.
    const test::ScopedGlobal<bool> direction{n47::IsRightToLeft, n47::SetRightToLeft, false};
    // Members are destroyed in reverse order, so the window goes before the form data and the
    // home, and the language is restored last.
    test::TestHome home;
    theme::TFormData formData;
    std::unique_ptr<TClientMainForm> form;
};

} // namespace

class tst_clientstartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        access::registerClientFoundation();
        // The ports are chosen here and not by the server, because its ini file and the client's
        // settings both have to name them.
        m_tcp = test::freePort();
        m_http = test::freePort();
        test::writeFile(m_serverHome.file(QStringLiteral("norvane-server.ini")),
                        QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n").arg(m_tcp).arg(m_http));
        m_server = std::make_unique<test::ServerRun>(m_serverHome.path());
        // The tests must not connect while the server is still coming up, so this waits for its
        // log to show the schema step, and prints the log if that never comes.
        QVERIFY2(m_server->waitForLog(QStringLiteral("Schema upgrade")),
                 qPrintable(m_server->log()));
    }
    void cleanupTestCase() { m_server.reset(); }

    void fullStartUp_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("arabic");
        // Types 0 and 1 connect over TCP and type 2 over HTTP, which the protocol check on the
        // connection's parameters confirms.
        QTest::addRow("local machine, tcp") << 0 << false;
        QTest::addRow("network, tcp") << 1 << false;
        QTest::addRow("internet, http") << 2 << false;
        QTest::addRow("network, tcp, arabic") << 1 << true;
    }
    void fullStartUp()
    {
        QFETCH(int, type);
        QFETCH(bool, arabic);
        Client c(arabic);
        // The local machine type gets an empty host, so the start-up has to find the server on
        // this machine without being told an address.
        c.pointAt(type, type == 0 ? QString() : QStringLiteral("127.0.0.1"), m_tcp, m_http);
        test::PromptRecorder boxes;
        DialogDriver driver;
        driver.steps << logIn(QStringLiteral("Admin"), QStringLiteral("807"));
        driver.start();
        // Blocks through the login dialog, which the driver fills in meanwhile, and returns once
        // the sequence has ended.
        QCOMPARE(c.form->RunStartup(), StartupResult::Running);
        // A clean start shows no message box; if one came up, its text becomes the failure
        // message.
        QVERIFY2(boxes.requests.isEmpty(), qPrintable(boxes.texts().join(u'\n')));
        QCOMPARE(driver.seen, QStringList{QStringLiteral("norvane::startup::TSecLogin")});
        QCOMPARE(startup::DM().Params().contains(QStringLiteral("CommunicationProtocol=http")),
                 type == 2);
        QVERIFY(c.form->isMaximized());
        QCOMPARE(c.form->tbItemVersion->text(),
                 arabic ? QStringLiteral("نظام ادارة المستودعات 3.0.51")
                        : QStringLiteral("Norvane  System 3.0.51"));
        QCOMPARE(c.form->StatusText(0), arabic ? QStringLiteral("تم التوصيل بالخادم")
                                               : QStringLiteral("Server connected"));
        QCOMPARE(access::CurrentUser().User_name, QStringLiteral("Admin"));
        QVERIFY(shared::SetupData().ShowDesign);
        QCOMPARE(n47::ReadSetting(QStringLiteral("AppDBType"), QStringLiteral("DBType")).toInt(),
                 1);
        // Changing the user is tried in one row only, the English network one.
        if (type != 1 || arabic)
            return;

        // Change Current User: the sequence again, on a new connection with new proxies; the
        // name of the last login is offered.
        const startup::ServerConnection *first = startup::DM().Conn();
        QString prefilled;
        driver.steps << logIn(QStringLiteral("Admin"), QStringLiteral("807"), &prefilled);
        c.form->ClickMenuButton(QStringLiteral("btncChangeUser"));
        QCOMPARE(prefilled, QStringLiteral("Admin"));
        QVERIFY(startup::DM().Conn() != first);
        // The proxies must have been rebuilt on the new connection; one kept from before would
        // still point at the old client.
        QCOMPARE(&access::MethodAdminClient().client(),
                 static_cast<rpc::Client *>(startup::DM().Conn()));
        QCOMPARE(c.form->StatusText(0), QStringLiteral("Server connected"));
    }

    void cancelledLoginEndsTheSequence()
    {
        Client c(false);
        c.pointAt(1, QStringLiteral("127.0.0.1"), m_tcp, m_http);
        test::PromptRecorder boxes;
        DialogDriver driver;
        // No steps are given, so the driver rejects the login dialog, which is the same as the
        // user cancelling it.
        driver.start();
        QCOMPARE(c.form->RunStartup(), StartupResult::LoginFailed);
        QCOMPARE(driver.seen, QStringList{QStringLiteral("norvane::startup::TSecLogin")});
        // The status line stays at the stage where the sequence stopped.
        QCOMPARE(c.form->StatusText(0), QStringLiteral("Log into archiving..."));
    }

    void noServerShowsTheErrorThenTheSetupDialog()
    {
        Client c(false);
        // A port that was just found free has no server listening on it, so the connection attempt
        // fails.
        c.pointAt(1, QStringLiteral("127.0.0.1"), test::freePort(), 0);
        test::PromptRecorder boxes;
        DialogDriver driver;
        driver.start();
        QCOMPARE(c.form->RunStartup(), StartupResult::SetupCancelled);
        QCOMPARE(boxes.boxTexts().size(), 1);
        QVERIFY2(boxes.boxTexts().first().startsWith(QStringLiteral(
                     "Can't connect to Norvane server due to the following error:\r\n")),
                 qPrintable(boxes.boxTexts().first()));
        // The set-up dialog follows the error box; the driver has no step for it and rejects it,
        // hence SetupCancelled.
        QCOMPARE(driver.seen, QStringList{QStringLiteral("norvane::startup::TSetupConnection")});
        QCOMPARE(c.form->StatusText(0), QStringLiteral("Connecting to Server"));
    }

    void serverOfAnotherVersionEndsBeforeLogin()
    {
        rpc::Registry registry;
        // This server runs inside the test and answers just these three administration calls. It
        // has no login method, so the sequence could not get past the version check even by
        // mistake.
        registry.addClass<OtherVersion>(QStringLiteral("TMethodAdmin"))
            .method(QStringLiteral("SetBidimode"), [](OtherVersion &, bool) { return QString(); })
            .method(QStringLiteral("GetConnectionType"),
                    [](OtherVersion &, rpc::Out<bool> &isAccess) {
                        isAccess = true;
                        return true;
                    })
            .method(QStringLiteral("GetVersion"),
                    [](OtherVersion &) { return QStringLiteral("3.0.5"); });
        rpc::ServerOptions options;
        options.host = QStringLiteral("127.0.0.1");
        rpc::Server server(registry, options);
        // Port 0 lets the system pick a free one, which tcpPort() reports afterwards.
        QVERIFY(server.startTcp(0));

        Client c(false);
        c.pointAt(1, QStringLiteral("127.0.0.1"), server.tcpPort(), 0);
        test::PromptRecorder boxes;
        DialogDriver driver;
        driver.start();
        // The server answers "3.0.5" and the client is 3.0.51. One is the beginning of the other,
        // so a check that compared only the shorter length would let this pair through.
        QCOMPARE(c.form->RunStartup(), StartupResult::Terminated);
        QCOMPARE(boxes.boxTexts(),
                 QStringList{
                     QStringLiteral("The Server version and client version are not the same.")});
        QCOMPARE(boxes.last().kind, ui::PromptKind::Error);
        // No login dialog was offered.
        QVERIFY(driver.seen.isEmpty());
    }

private:
    // Declared before m_server, so the server's folder outlives the process that uses it.
    test::TestHome m_serverHome;
    quint16 m_tcp = 0;
    quint16 m_http = 0;
    std::unique_ptr<test::ServerRun> m_server;
};

} // namespace clientstartup_test

NV_TEST_MAIN(clientstartup_test::tst_clientstartup)
#include "tst_clientstartup.moc"
