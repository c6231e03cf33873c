// The connection set-up and login dialogs of the client's start-up, against the built
// norvane-server run headless in a fresh home: the administrator of a first start ("Admin",
// "807") logs in, a wrong password uses up a try, the set-up dialog saves only a tested choice.
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/startup/ClientAbout.h"
#include "client/foundation/startup/ClientVersion.h"
#include "client/foundation/startup/LoginDialog.h"
#include "client/foundation/startup/SetupConnection.h"
#include "client/foundation/startup/TDM.h"
#include "common/remote/RemoteTable.h"
#include "library/components/appforms/AppAbout.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest/QtTest>

namespace logindialogs_test {

using namespace norvane;
using startup::TDM;
using startup::TSecLogin;
using startup::TSetupConnection;

namespace {

const QString wrongPassword = QStringLiteral("Incorrect user name or password.");

// The visible button of that name (restyling may have put a skinned one in its place).
QAbstractButton *button(QWidget *form, const QString &name)
{
    for (auto *b : form->findChildren<QAbstractButton *>(name))
        if (b->isVisible())
            return b;
    return nullptr;
}

QString screenshotFolder()
{
    const QString folder =
        qEnvironmentVariable("NORVANE_BIN_DIR") + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    return folder;
}

// A password no file can hold by chance: 32 random letters and digits, new on every run.
QString randomPassword()
{
    static const QString chars =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString text;
    for (int i = 0; i < 32; ++i)
        text += chars.at(QRandomGenerator::global()->bounded(int(chars.size())));
    return text;
}

// Every file of the folder and below, as one text.
QString allFilesText(const QString &folder)
{
    QString text;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        text += QString::fromUtf8(test::readFile(it.next()));
    return text;
}

// Types each password in turn into the login dialog that ShowLoginDialog shows and presses
// Enter (the OK button's key); the name is the one offered, else "Admin".
bool loginWith(const QStringList &passwords)
{
    QTimer::singleShot(0, [passwords] {
        auto *dialog = qobject_cast<TSecLogin *>(QApplication::activeModalWidget());
        if (!dialog || !QTest::qWaitForWindowActive(dialog))
            return;
        if (dialog->XUserName->text().isEmpty())
            dialog->XUserName->setText(QStringLiteral("Admin"));
        for (const QString &password : passwords) {
            if (!dialog->isVisible())
                break;
            dialog->XPassword->setFocus();
            dialog->XPassword->setText(password);
            QTest::keyClick(dialog->XPassword, Qt::Key_Return);
        }
        // Not ended by the passwords: give up.
        if (dialog->isVisible())
            dialog->reject();
    });
    return startup::ShowLoginDialog();
}

} // namespace

class tst_logindialogs : public QObject
{
    Q_OBJECT
    const test::ScopedGlobal<bool> m_direction{n47::IsRightToLeft, n47::SetRightToLeft, false};

    test::TestHome serverHome;
    test::TestHome clientHome;
    std::unique_ptr<test::ServerRun> server;
    quint16 serverTcp = 0;

    // The client's [Connection] for the test server over TCP on the local machine.
    void writeLocalConnection()
    {
        QFile::remove(n47::ConfigFile());
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("TCP"), serverTcp);
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Type"), 0);
    }
    void connectClient()
    {
        writeLocalConnection();
        test::PromptRecorder boxes;
        QVERIFY2(startup::DM().ServerConnect(), qPrintable(boxes.texts().join('\n')));
    }

private slots:
    void initTestCase()
    {
        serverTcp = test::freePort();
        test::writeFile(
            serverHome.file(QStringLiteral("norvane-server.ini")),
            QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n").arg(serverTcp).arg(test::freePort()));
        server = std::make_unique<test::ServerRun>(serverHome.path());
        QVERIFY2(server->waitForLog(QStringLiteral("Schema upgrade")), qPrintable(server->log()));
        n47::SetProgramHome(clientHome.path());
    }
    void init() { m_direction.set(false); }
    void cleanupTestCase()
    {
        startup::DM().CloseConnection();
        m_direction.set(false);
    }

    // The saved name is offered with the focus in the password box, whose characters show as
    // "#"; screenshots in both languages.
    void loginOffersSavedName()
    {
        connectClient();
        n47::SaveSetting(QStringLiteral("Login"), QStringLiteral("User name"),
                         QStringLiteral("Admin"));
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            direction.set(arabic);
            TSecLogin dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QCOMPARE(dialog.XUserName->text(), QStringLiteral("Admin"));
            QCOMPARE(dialog.XPassword->text(), QString());
            QCOMPARE(QApplication::focusWidget(), dialog.XPassword);
            QCOMPARE(dialog.XPassword->echoMode(), QLineEdit::Password);
            QCOMPARE(dialog.xpass->text(),
                     arabic ? QStringLiteral("كلمة السر") : QStringLiteral("Password"));
            // Mirrored in Arabic: the labels stand right of the edits.
            QCOMPARE(dialog.xuser->x() > dialog.XUserName->x(), arabic);
            QTest::keyClicks(dialog.XPassword, QStringLiteral("abc"));
            QVERIFY(dialog.grab().save(screenshotFolder()
                                       + (arabic ? QStringLiteral("/client-login-ar.png")
                                                 : QStringLiteral("/client-login-en.png"))));
            dialog.reject();
        }
    }

    // Three wrong passwords: three boxes, then Cancel and no further box.
    void threeWrongPasswordsCancel()
    {
        connectClient();
        test::PromptRecorder boxes;
        QVERIFY(!loginWith({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(boxes.texts(), QStringList(3, wrongPassword));
    }

    // Two wrong passwords and the right one: logged in with the rights and settings of the
    // user, the name saved, none of the passwords in the client's files. The passwords are
    // random and long, so no log line or number can hold them by chance; the wrong ones hold
    // the right one and are held by it, as a near miss would.
    void twoWrongThenRightSucceed()
    {
        const QString password = randomPassword();
        const QString longer = password + QStringLiteral("0");
        const QString prefixed = QStringLiteral("x") + password;
        connectClient();
        {
            test::PromptRecorder boxes;
            QVERIFY(loginWith({QStringLiteral("807")}));
            QVERIFY(access::UserSecurityClient().SetUserPassword(
                access::CurrentUser().User_ID,
                remote::EncodeArgument(remote::Encoding::UE, password)));
        }
        connectClient();
        QFile::remove(n47::ConfigFile());
        writeLocalConnection();
        n47::SaveSetting(QStringLiteral("Login"), QStringLiteral("User name"),
                         QStringLiteral("Admin"));
        access::CurrentUser() = {};
        test::PromptRecorder boxes;
        QVERIFY(loginWith({longer, prefixed, password}));
        QCOMPARE(boxes.texts(), QStringList(2, wrongPassword));
        QVERIFY(access::CurrentUser().User_ID > 0);
        QCOMPARE(access::CurrentUser().User_name, QStringLiteral("Admin"));
        QCOMPARE(n47::ReadSetting(QStringLiteral("Login"), QStringLiteral("User name")).toString(),
                 QStringLiteral("Admin"));
        // Logged in: the session may read the settings table.
        QVERIFY(access::MethodAdminClient().DCount(
                    remote::EncodeArgument(remote::Encoding::E, QStringLiteral("Settings")),
                    remote::EncodeArgument(remote::Encoding::UE, QString()))
                > 0);
        const QString files = allFilesText(clientHome.path());
        for (const QString &typed : {password, longer, prefixed})
            QVERIFY2(!files.contains(typed), qPrintable(typed));
        // The administrator's first-start password again, for the other tests.
        QVERIFY(access::UserSecurityClient().SetUserPassword(
            access::CurrentUser().User_ID,
            remote::EncodeArgument(remote::Encoding::UE, QStringLiteral("807"))));
    }

    // Names and passwords are not refused for SQL words or signs: the server checks them as
    // they are. The administrator's password becomes one full of them and logs in.
    void sqlWordsReachTheServer()
    {
        connectClient();
        test::PromptRecorder boxes;
        QVERIFY(loginWith({QStringLiteral("807")}));
        const QString odd = QStringLiteral("Legend@x--;/*'' select drop end");
        QVERIFY(access::UserSecurityClient().SetUserPassword(
            access::CurrentUser().User_ID, remote::EncodeArgument(remote::Encoding::UE, odd)));
        connectClient();
        QVERIFY(loginWith({odd}));
        QVERIFY(boxes.texts().isEmpty());
        QVERIFY(access::UserSecurityClient().SetUserPassword(
            access::CurrentUser().User_ID,
            remote::EncodeArgument(remote::Encoding::UE, QStringLiteral("807"))));
        QVERIFY(!allFilesText(clientHome.path()).contains(QStringLiteral("Legend")));
    }

    // The about box shows the server's version; screenshots in both languages.
    void aboutBox()
    {
        connectClient();
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            direction.set(arabic);
            QString version;
            QTimer::singleShot(0, [&] {
                auto *about = qobject_cast<n47::TAppAbout *>(QApplication::activeModalWidget());
                if (!about)
                    return;
                version = about->LVer->text();
                about->grab().save(screenshotFolder()
                                   + (arabic ? QStringLiteral("/client-about-ar.png")
                                             : QStringLiteral("/client-about-en.png")));
                QTest::keyClick(about, Qt::Key_Escape);
            });
            startup::ShowClientAbout();
            QCOMPARE(version, (arabic ? QStringLiteral("الإصدار: ") : QStringLiteral("Ver: "))
                                  + startup::ClientVersion);
        }
    }

    void setupSaves_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("protocol");
        // Internet with HTTP port 0 tests and saves a TCP connection to the host and path.
        QTest::newRow("Internet, HTTP 0") << "rrWeb" << 2 << "127.0.0.1"
                                          << "datasnap"
                                          << "CommunicationProtocol=tcp/ip";
        // The local machine saves an empty host and path whatever the other panels hold.
        QTest::newRow("Local machine") << "rrLocal" << 0 << ""
                                       << ""
                                       << "CommunicationProtocol=tcp/ip";
        QTest::newRow("Network") << "rrNetwork" << 1 << "127.0.0.1"
                                 << ""
                                 << "CommunicationProtocol=tcp/ip";
    }
    void setupSaves()
    {
        QFETCH(QString, choice);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, protocol);
        writeLocalConnection();
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Host"),
                         QStringLiteral("127.0.0.1"));
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Path"),
                         QStringLiteral("datasnap"));
        test::PromptRecorder boxes;
        TSetupConnection dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.xTCP1->AsInteger(), int(serverTcp));
        QCOMPARE(dialog.xHost3->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(dialog.rrLocal->isChecked());
        QVERIFY(dialog.rrNetwork->isEnabled() && dialog.rrWeb->isEnabled());
        dialog.findChild<n47::Tk47RadioButton *>(choice)->click();
        // Only the chosen panel takes input.
        QCOMPARE(dialog.pLocal->isEnabled(), choice == QLatin1String("rrLocal"));
        QCOMPARE(dialog.pWeb->isEnabled(), choice == QLatin1String("rrWeb"));
        dialog.xHTTP->setText(QStringLiteral("0"));
        button(&dialog, QStringLiteral("btnOk"))->click();
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto setting = [](const char *key) {
            return n47::ReadSetting(QStringLiteral("Connection"), QString::fromLatin1(key));
        };
        QCOMPARE(setting("Type").toInt(), type);
        QCOMPARE(setting("Host").toString(), host);
        QCOMPARE(setting("Path").toString(), path);
        QCOMPARE(setting("TCP").toInt(), int(serverTcp));
        const QStringList params = TDM::ReadConnectionParams();
        QVERIFY2(params.contains(protocol), qPrintable(params.join(',')));
        // What was saved reaches the server.
        QVERIFY(startup::DM().ServerConnect());
    }

    // A failed test shows the transport's error, keeps the dialog open and writes nothing.
    void setupFailedTestWritesNothing()
    {
        writeLocalConnection();
        const QByteArray before = test::readFile(n47::ConfigFile());
        test::PromptRecorder boxes;
        TSetupConnection dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.rrNetwork->click();
        dialog.xTCP2->setText(QString::number(test::freePort()));
        dialog.xHost2->setText(QStringLiteral("127.0.0.1"));
        button(&dialog, QStringLiteral("btnOk"))->click();
        QCOMPARE(boxes.requests.size(), 1);
        QCOMPARE(boxes.last().kind, ui::PromptKind::Error);
        QVERIFY(dialog.isVisible());
        QCOMPARE(test::readFile(n47::ConfigFile()), before);
        dialog.reject();
    }

    void setupScreenshots()
    {
        writeLocalConnection();
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, false);
        for (const bool arabic : {false, true}) {
            direction.set(arabic);
            TSetupConnection dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.rrWeb->text(),
                     arabic ? QStringLiteral("إنترنت") : QStringLiteral("Internet"));
            QVERIFY(dialog.grab().save(screenshotFolder()
                                       + (arabic ? QStringLiteral("/client-setup-ar.png")
                                                 : QStringLiteral("/client-setup-en.png"))));
            dialog.reject();
        }
    }
};

} // namespace logindialogs_test

NV_TEST_MAIN(logindialogs_test::tst_logindialogs)
#include "tst_logindialogs.moc"
