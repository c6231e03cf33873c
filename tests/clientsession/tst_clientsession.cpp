// The client's session against a real server on both engines, over TCP and HTTP: connecting,
// the database type, the language of the server's texts, rights texts and upload progress.
#include "client/foundation/access/DatabaseType.h"
#include "client/foundation/access/ProgressCallbacks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/startup/ClientVersion.h"
#include "client/foundation/startup/TDM.h"
#include "common/remote/RemoteTable.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "platform/ui/Prompt.h"
#include "tests/security/SecurityFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QTest>

namespace clientsession_test {

using namespace norvane;
using namespace norvane::test;
using access::MethodAdminClient;
using access::UserSecurityClient;
using remote::Encoding;

namespace {

// Points the client's [Connection] settings at the test server: a network server over TCP, or a
// web server over HTTP.
void pointAt(const SecurityServer &server, bool http)
{
    // Type alone picks the transport; both ports are saved either way, so a row differs from its
    // partner in this one value. The tests call this before they connect or read the connection
    // parameters.
    n47::SaveSetting("Connection", "Type", http ? startup::coWeb : startup::coNetwork);
    n47::SaveSetting("Connection", "Host", "127.0.0.1");
    n47::SaveSetting("Connection", "TCP", server.container.server().tcpPort());
    n47::SaveSetting("Connection", "HTTP", server.container.server().httpPort());
}

// Transport rows "tcp" and "http" (each runs on both engines).
void addRows()
{
    QTest::addColumn<bool>("http");
    QTest::addRow("tcp") << false;
    QTest::addRow("http") << true;
}

// Goes through the shared UserSecurityClient proxy, so a connection has to be made first. Both
// arguments are sent in the UE encoding.
bool login(const QString &user, const QString &password)
{
    return UserSecurityClient().Login_User(remote::EncodeArgument(Encoding::UE, user),
                                           remote::EncodeArgument(Encoding::UE, password));
}

// Connects through the data module and logs the user in, as the start-up does.
bool connectAs(startup::TDM &dm, const QString &user, const QString &password)
{
    // The order of the two operands matters: login needs the proxies that ServerConnect puts in
    // place, and the short circuit skips it when connecting fails.
    if (!dm.ServerConnect() || !login(user, password))
        return false;
    // Reached only after a successful login, because from here on a closed connection is reported
    // as an error and is no longer reopened.
    dm.UserLoggedIn();
    return true;
}

} // namespace

// Each case starts its own server, points the settings at it and then connects, mostly through a
// TDM. The cases cover what the client keeps per connection: proxies, session language, login
// state and last error.
class tst_clientsession : public QObject
{
    Q_OBJECT

private slots:
    // This is Qt Test's global data, so its rows multiply with those of each case: two transports
    // on two engines make four runs.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void connectAndDetectDBType_data() { addRows(); }
    void connectAndDetectDBType()
    {
        QFETCH(bool, http);
        NV_SECURITY_SERVER(server);
        pointAt(server, http);
        // Has to exist before the connect, so that the count of 0 below shows that connecting put
        // up no message box.
        ui::ScopedAnswerer boxes;
        startup::TDM dm;
        QVERIFY(dm.ServerConnect());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(dm.Params().first(), http ? QStringLiteral("CommunicationProtocol=http")
                                           : QStringLiteral("CommunicationProtocol=tcp/ip"));
        QVERIFY(startup::SameVersion(MethodAdminClient().GetVersion()));
        QVERIFY(access::DetectDBType(MethodAdminClient()));
        QVERIFY(!access::TerminationRequested());
        // Type 1 goes with SQLite and 2 with the other engine. IsAccess is true for SQLite,
        // whatever its name suggests.
        const bool sqlite = serverDb.engine() == db::Engine::SQLite;
        QCOMPARE(access::DBType(), sqlite ? 1 : 2);
        QCOMPARE(access::IsAccess(), sqlite);
        // DetectDBType also leaves its result in the settings, and the stored pair has to agree
        // with the values held in memory.
        QCOMPARE(n47::ReadSetting("AppDBType", "DBType").toInt(), sqlite ? 1 : 2);
        QCOMPARE(n47::ReadSetting("AppDBType", "IsAccess").toBool(), sqlite);
        // A second connect replaces the proxies; calls on the first connection fail.
        startup::ServerConnection *first = dm.Conn();
        // Bound straight to the first connection, while MethodAdminClient() gives the proxy of the
        // current one. This is how the test can still call over the replaced connection.
        access::TMethodAdminClient oldAdmin(*first);
        QVERIFY(dm.ServerConnect());
        QVERIFY(dm.Conn() != first);
        // Compares addresses, not contents: the shared proxy must now use the very connection the
        // data module holds. The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(&MethodAdminClient().client(), static_cast<rpc::Client *>(dm.Conn()));
        QVERIFY_THROWS_EXCEPTION(rpc::ConnectionError, oldAdmin.GetVersion());
        dm.CloseConnection();
        QVERIFY(!access::HasProxies());
    }

    void refusalsFollowTheInterfaceLanguage_data()
    {
        // The direction of the interface stands for its language: right to left expects the Arabic
        // text, left to right the English one. The texts are compared word for word with what the
        // server sends.
        QTest::addColumn<bool>("http");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<QString>("refusal");
        const QString arabic = QStringLiteral("ليس لديك صلاحية لهذه العملية");
        const QString english = QStringLiteral("You do not have the right to do this");
        QTest::addRow("tcp/arabic") << false << true << arabic;
        QTest::addRow("tcp/english") << false << false << english;
        QTest::addRow("http/arabic") << true << true << arabic;
        QTest::addRow("http/english") << true << false << english;
    }
    void refusalsFollowTheInterfaceLanguage()
    {
        QFETCH(bool, http);
        QFETCH(bool, rightToLeft);
        QFETCH(QString, refusal);
        NV_SECURITY_SERVER(server);
        pointAt(server, http);
        // Set before the connection is made, because the session takes its language when it opens.
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, rightToLeft);
        startup::TDM dm;
        // Clerk has to be logged in: without a login the server answers with a different text, the
        // one about not being logged in, and the rights check would not be reached.
        QVERIFY(connectAs(dm, QStringLiteral("Clerk"), ClerkPassword));
        // A refusal comes back as a false result and not as an exception; its text is then fetched
        // with ErrorMessage().
        QVERIFY(!MethodAdminClient().FixArabicInDB());
        QCOMPARE(MethodAdminClient().ErrorMessage(), refusal);
        dm.CloseConnection();
    }

    void closedConnectionReopensBeforeLogin_data() { addRows(); }
    void closedConnectionReopensBeforeLogin()
    {
        QFETCH(bool, http);
        NV_SECURITY_SERVER(server);
        pointAt(server, http);
        const test::ScopedGlobal arabic(n47::IsRightToLeft, n47::SetRightToLeft, true);
        ui::ScopedAnswerer boxes;
        startup::TDM dm;
        QVERIFY(dm.ServerConnect());
        // Closes the connection under the data module without telling it, as a dropped line would,
        // so the next call through the proxy has to notice.
        dm.Conn()->close();
        // Reopened without a word, and the new session speaks the interface's language.
        QCOMPARE(remoteError([] { MethodAdminClient().FixArabicInDB(); }),
                 QStringLiteral("لم يتم تسجيل الدخول"));
        // Runs over the reopened connection, which shows that it can carry a login and not just a
        // single call.
        QVERIFY(login(QStringLiteral("admin"), AdminPassword));
        dm.UserLoggedIn();
        QCOMPARE(boxes.count(), 0);
        // After login a closed connection is an error: the user's session is gone.
        dm.Conn()->close();
        QVERIFY_THROWS_EXCEPTION(rpc::ConnectionError, MethodAdminClient().GetVersion());
        dm.CloseConnection();
    }

    void userInfoTextsDecode_data() { addRows(); }
    void userInfoTextsDecode()
    {
        QFETCH(bool, http);
        NV_SECURITY_SERVER(server);
        pointAt(server, http);
        startup::TDM dm;
        QVERIFY(connectAs(dm, QStringLiteral("admin"), AdminPassword));
        QString userText, screenText;
        // User 5 is the Clerk account. Both texts come back still encoded and are decoded in place
        // below, before anything is compared or parsed.
        UserSecurityClient().GetUserInfo(5, userText, screenText);
        userText = remote::DecodeArgument(Encoding::UE, userText);
        screenText = remote::DecodeArgument(Encoding::UE, screenText);
        QString plainUser, plainScreens;
        UserSecurityClient().GetAccountInfo(QStringLiteral("Clerk"), plainUser, plainScreens);
        // The same texts as the plain ones, but for the group, which this call leaves at 0.
        QCOMPARE(userText, QStringLiteral("5|Clerk|0|FALSE|FALSE|TRUE|TRUE|FALSE|FALSE"));
        QCOMPARE(plainUser, QStringLiteral("5|Clerk|1|FALSE|FALSE|TRUE|TRUE|FALSE|FALSE"));
        QCOMPARE(screenText, plainScreens);
        QVERIFY(screenText.startsWith(QStringLiteral("S1|TRUE|TRUE|")));
        access::TzSecUserInfo info;
        // Expects decoded texts. Besides filling info it sets up the rights that HasRight looks
        // up, so it has to run before those checks.
        access::ParseUserRights(userText, screenText, info);
        QCOMPARE(info.User_ID, 5);
        QCOMPARE(info.User_name, QStringLiteral("Clerk"));
        // Of the six flags in the text the third and fourth are TRUE, which gives 4 + 8 = 12.
        QCOMPARE(shared::UserFlagsToBits(info), 12);
        QVERIFY(access::HasRight(QStringLiteral("S1"), QStringLiteral("Add")));
        // Rights are held per screen and per action: S2 may be opened, but nothing may be added
        // there.
        QVERIFY(!access::HasRight(QStringLiteral("S2"), QStringLiteral("Add")));
        QVERIFY(access::HasRight(QStringLiteral("S2"), QStringLiteral("Open")));
        dm.CloseConnection();
    }

    void errorMessagesStayWithTheirClient_data() { addRows(); }
    void errorMessagesStayWithTheirClient()
    {
        QFETCH(bool, http);
        NV_SECURITY_SERVER(server);
        pointAt(server, http);
        // Two connections are built directly from one set of parameters, without a TDM, so that
        // both can be open at the same time.
        const QStringList params = startup::TDM::ReadConnectionParams();
        startup::ServerConnection arabicClerk(params), englishAdmin(params);
        {
            // The scope covers only the opening. The later calls run after the setting is put
            // back, so each session must have kept the language it was opened with.
            const test::ScopedGlobal arabic(n47::IsRightToLeft, n47::SetRightToLeft, true);
            arabicClerk.open();
        }
        {
            const test::ScopedGlobal english(n47::IsRightToLeft, n47::SetRightToLeft, false);
            englishAdmin.open();
        }
        access::TUserSecurityClient clerkSecurity(arabicClerk), adminSecurity(englishAdmin);
        access::TMethodAdminClient clerk(arabicClerk), admin(englishAdmin);
        QVERIFY(
            clerkSecurity.Login_User(n47::FullEncode("Clerk"), n47::FullEncode(ClerkPassword)));
        QVERIFY(
            adminSecurity.Login_User(n47::FullEncode("admin"), n47::FullEncode(AdminPassword)));
        // Both clients fail before either message is read. If the last error were shared, the
        // second failure would replace the first one's text.
        QVERIFY(!clerk.FixArabicInDB());
        QVERIFY(!admin.Exec(n47::FullEncode(QStringLiteral("Update NoSuchTable Set X=1"))));
        QCOMPARE(clerk.ErrorMessage(), QStringLiteral("ليس لديك صلاحية لهذه العملية"));
        const QString adminError = admin.ErrorMessage();
        QVERIFY(!adminError.isEmpty());
        QVERIFY(adminError != clerk.ErrorMessage());
        // An empty file name means the upload was refused. This new failure on the clerk's side
        // must leave the admin's message as it was.
        QVERIFY(!clerk.DocCheckIn_2(5, n47::EncryptStr("wrong"), QByteArray("x"), {}).size());
        QCOMPARE(admin.ErrorMessage(), adminError);
    }

    void uploadReportsProgress_data() { addRows(); }
    void uploadReportsProgress()
    {
        QFETCH(bool, http);
        NV_SECURITY_SERVER(server);
        pointAt(server, http);
        startup::TDM dm;
        QVERIFY(connectAs(dm, QStringLiteral("admin"), AdminPassword));
        QByteArray bytes(40000, '\0');
        // The i / 256 term shifts the pattern every 256 bytes, so blocks differ: byte 0 is 0, byte
        // 16384 is 64 and byte 32768 is 128. Swapped or repeated blocks would therefore fail the
        // comparison of the stored file.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 256);
        const QString code = n47::EncryptStr(QStringLiteral("KdoWavernFlutes48219;"));
        access::ProgressCounter bar;
        // The 40000 bytes travel as blocks of 16384, 16384 and 7232. As the first is not reported,
        // the bar ends below this maximum even when the upload succeeds.
        bar.setMaximum(bytes.size());
        const QString name =
            MethodAdminClient().DocCheckIn_2(5, code, bytes, access::TMyCallBack(&bar));
        QVERIFY2(!name.isEmpty(), qPrintable(MethodAdminClient().ErrorMessage()));
        // Every block but the first is reported: 16384 + 7232.
        QCOMPARE(bar.position(), 23616);
        QCOMPARE(readFile(n47::ProgPath() + QStringLiteral("Files/") + name), bytes);
        // An empty callback turns reporting off but not the upload. Storing the same bytes again
        // must give a new name and leave the first file alone.
        const QString silent = MethodAdminClient().DocCheckIn_2(5, code, bytes, rpc::Callback());
        QVERIFY(!silent.isEmpty() && silent != name);
        QCOMPARE(readFile(n47::ProgPath() + QStringLiteral("Files/") + silent), bytes);
        dm.CloseConnection();
    }
};

} // namespace clientsession_test

NV_TEST_MAIN(clientsession_test::tst_clientsession)
#include "tst_clientsession.moc"
