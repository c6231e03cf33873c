// The client's registries and rights, progress callbacks, connection parameters and version.
#include "client/foundation/access/ProgressCallbacks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/startup/ClientVersion.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/ui/ProgressBarTarget.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/ui/Prompt.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QJsonValue>
#include <QTcpSocket>
#include <QTest>

namespace clientaccess_test {

using namespace norvane;
using namespace norvane::access;
using norvane::startup::TDM;

namespace {

// Registrations the tests add once, besides the foundation's own.
int posEditRuns = 0;

// The registries are process-wide and keep doubled entries, so a second run would add the same
// screens again and upset emptyScreenTextGrantsEveryScreen, which counts exactly two sales offers
// entries.
void registerOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Brings in the program's own entries, such as Recalc_Ledger and Group_Sec, whose titles are
    // checked below.
    registerClientFoundation();
    RegisterProc(QStringLiteral("POSEdit"), [] { ++posEditRuns; });
    RegisterScreen(QStringLiteral("Stock_In"), QStringLiteral("Stock in"),
                   QStringLiteral("سند استلام"));
    RegisterScreen(QStringLiteral("Rep429_SalesOffers"), QStringLiteral("Sales offers"),
                   QStringLiteral("عروض البيع"));
    // Doubled on purpose: the title lookup must keep to the entry before it, while the list of
    // screens keeps both.
    RegisterScreen(QStringLiteral("Rep429_SalesOffers"), QStringLiteral("Offers again"),
                   QStringLiteral("العروض مجددا"));
}

} // namespace

// The tests share process-wide state: the registries, the list of screen rights, the text
// direction, the program home and the two ports. Each sets what it depends on before calling the
// code, and the registries are filled once, before the first test.
class tst_clientaccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerOnce(); }

    void commandsRunByName()
    {
        // The text of the box depends on the direction, so it is fixed before the English message
        // is compared.
        const test::ScopedGlobal english(n47::IsRightToLeft, n47::SetRightToLeft, false);
        // Answers and records the boxes, so no real box waits for a click and their number can be
        // checked.
        ui::ScopedAnswerer boxes;
        posEditRuns = 0;
        // Command names ignore case: poSEDIT runs the command registered as POSEdit. Screen keys,
        // in contrast, are case-sensitive.
        RunProc(QStringLiteral("poSEDIT"));
        QCOMPARE(posEditRuns, 1);
        QCOMPARE(boxes.count(), 0);
        // An unknown name runs nothing and does not throw; it gives one error box that quotes the
        // name.
        RunProc(QStringLiteral("x"));
        QCOMPARE(posEditRuns, 1);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("The specified procedure [x] not registered."));
        QCOMPARE(boxes.last().kind, ui::PromptKind::Error);
    }

    void screenTitles()
    {
        QCOMPARE(ScreenTitleE("Recalc_Ledger"), QStringLiteral("Recalc items ledger"));
        QCOMPARE(ScreenTitleA("Group_Sec"), QStringLiteral("المجموعات والمستخدمين"));
        // The first registration of a doubled key wins; keys compare exactly.
        QCOMPARE(ScreenTitleE("Rep429_SalesOffers"), QStringLiteral("Sales offers"));
        // An unknown key gives an empty title and no error.
        QCOMPARE(ScreenTitleE("stock_in"), QString());
        {
            // The title is chosen by the direction at the time of the call. The braces end the
            // Arabic setting before the English one is made.
            const test::ScopedGlobal arabic(n47::IsRightToLeft, n47::SetRightToLeft, true);
            QCOMPARE(ScreenTitle("Stock_In"), QStringLiteral("سند استلام"));
        }
        const test::ScopedGlobal english(n47::IsRightToLeft, n47::SetRightToLeft, false);
        QCOMPARE(ScreenTitle("Stock_In"), QStringLiteral("Stock in"));
    }

    void hasRight_data()
    {
        QTest::addColumn<QString>("screenText");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("expected");
        // The flags after the key are open, add, edit and delete, so this text refuses open and
        // edit and allows add and delete.
        const QString stockIn = QStringLiteral("Stock_In|FALSE|TRUE|FALSE|TRUE");
        QTest::newRow("listed, open refused") << stockIn << "Stock_In"
                                              << "Open" << false;
        // With other letter case the key counts as unlisted, and an unlisted screen is allowed
        // although Stock_In itself is refused.
        QTest::newRow("key case differs: unlisted") << stockIn << "stock_in"
                                                    << "Open" << true;
        // Action names, unlike keys, ignore case: ADD and edit are understood here as well as
        // Open.
        QTest::newRow("add") << stockIn << "Stock_In"
                             << "ADD" << true;
        QTest::newRow("edit") << stockIn << "Stock_In"
                              << "edit" << false;
        // The right to delete answers to two names, del and Delete.
        QTest::newRow("del") << stockIn << "Stock_In"
                             << "del" << true;
        QTest::newRow("Delete") << stockIn << "Stock_In"
                                << "Delete" << true;
        // Print has no flag of its own. It is refused for a listed screen, whatever its flags are,
        // and allowed for an unlisted one.
        QTest::newRow("print, listed") << stockIn << "Stock_In"
                                       << "Print" << false;
        QTest::newRow("print, unlisted") << stockIn << "Other"
                                         << "Print" << true;
        // Two records for one key are not merged; the later one, which refuses everything, has no
        // effect.
        QTest::newRow("first record wins")
            << "Stock_In|TRUE|TRUE|TRUE|TRUE|Stock_In|FALSE|FALSE|FALSE|FALSE"
            << "Stock_In"
            << "Open" << true;
    }
    void hasRight()
    {
        QFETCH(QString, screenText);
        QFETCH(QString, key);
        QFETCH(QString, action);
        QFETCH(bool, expected);
        TzSecUserInfo info;
        // The screen rights go into the process-wide list that HasRight reads, while info receives
        // only the user's own data.
        ParseUserRights(QStringLiteral("2|admin|1"), screenText, info);
        QCOMPARE(HasRight(key, action), expected);
        // Before a login nothing is restricted.
        UserScreenRights().clear();
        QVERIFY(HasRight(key, action));
    }

    void parseUserRights()
    {
        TzSecUserInfo info;
        // After the id, the name and the parent id come six flags, of which only the first and the
        // last are set.
        ParseUserRights(QStringLiteral("7|clerk|2|TRUE|FALSE|FALSE|FALSE|FALSE|TRUE"),
                        QStringLiteral("Stock_In|TRUE|FALSE|true|False|"), info);
        QCOMPARE(info.User_ID, 7);
        QCOMPARE(info.User_name, QStringLiteral("clerk"));
        QCOMPARE(info.Parent_ID, 2);
        QVERIFY(info.secUser.CanAddGroup && info.secUser.CanViewUserLog);
        // The flags become bits in their order: the first gives 1 and the sixth gives 32, together
        // 33.
        QCOMPARE(shared::UserFlagsToBits(info), 33);
        QCOMPARE(UserScreenRights().size(), size_t(1));
        const TzSecUsersFormPreviliges r = UserScreenRights().front();
        QCOMPARE(r.ScreenKey, QStringLiteral("Stock_In"));
        // The received text holds the key alone; both names come from the registry, so the screen
        // has to be registered before the rights are parsed.
        QCOMPARE(r.ScreenNameE, QStringLiteral("Stock in"));
        QCOMPARE(r.ScreenNameA, QStringLiteral("سند استلام"));
        QVERIFY(r.CanOperate && !r.CanAdd && r.CanEdit && !r.CanDel);
        // Back to the texts the server sends.
        QString userText, screenText;
        // The screen text comes before the user text here, the reverse of ParseUserRights. The
        // result is in one form: true and False come back in capitals and the bar at the end is
        // gone.
        shared::FormatUserRights(info, UserScreenRights(), screenText, userText);
        QCOMPARE(userText, QStringLiteral("7|clerk|2|TRUE|FALSE|FALSE|FALSE|FALSE|TRUE"));
        QCOMPARE(screenText, QStringLiteral("Stock_In|TRUE|FALSE|TRUE|FALSE"));
        TzSecUserInfo again;
        // The way back from 33 must set the same six flags, so the number can stand for them
        // without loss.
        shared::UserFlagsFromBits(33, again);
        QCOMPARE(again.secUser, info.secUser);
    }

    // Damaged texts give default values and no exception. What was in the record before must not
    // survive, or a user could keep the name of the one before.
    void malformedRightsNeverRaise()
    {
        TzSecUserInfo info;
        info.User_name = QStringLiteral("old");
        // An id that is not a number becomes 0, and a record with an empty key is dropped.
        ParseUserRights(QStringLiteral("x|"), QStringLiteral("|"), info);
        QCOMPARE(info.User_ID, 0);
        QCOMPARE(info.User_name, QString());
        QVERIFY(UserScreenRights().empty());
        // The record stops after its first flag: it is kept, with open granted and the missing
        // flags read as refused.
        ParseUserRights(QString(), QStringLiteral("S1|TRUE"), info);
        QCOMPARE(UserScreenRights().size(), size_t(1));
        QVERIFY(UserScreenRights().front().CanOperate && !UserScreenRights().front().CanDel);
    }

    // No screen text at all means full rights. The list then gets one record for each registered
    // screen, in the order of registration, with all four flags set.
    void emptyScreenTextGrantsEveryScreen()
    {
        TzSecUserInfo info;
        ParseUserRights(QStringLiteral("2|admin|1"), QString(), info);
        QCOMPARE(UserScreenRights().size(), ScreenList().size());
        int offers = 0;
        for (size_t i = 0; i < ScreenList().size(); ++i) {
            const TzSecUsersFormPreviliges &r = UserScreenRights().at(i);
            QCOMPARE(r.ScreenKey, ScreenList().at(i).Key);
            QCOMPARE(r.ScreenNameA, ScreenList().at(i).ScreenNameA);
            QVERIFY(r.CanOperate && r.CanAdd && r.CanEdit && r.CanDel);
            // The comparison counts as 1 or 0, so this adds up the records that have the doubled
            // key.
            offers += r.ScreenKey == QLatin1String("Rep429_SalesOffers");
        }
        // Both registrations of the key get a record, although a title lookup finds only the
        // first.
        QCOMPARE(offers, 2);
        // These keys come from the foundation's own registration, and each must have an Arabic
        // title.
        for (const char *key :
             {"Group_Details", "User_Details", "Group_Sec", "Settings_General", "Recalc_Ledger"})
            QVERIFY2(!ScreenTitleA(QString::fromLatin1(key)).isEmpty(), key);
    }

    void progress_data()
    {
        QTest::addColumn<QList<QJsonValue>>("values");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("maximum");
        using L = QList<QJsonValue>;
        // Reset sets the maximum and puts the position to 0; Update adds to the position and does
        // not replace it: 50 + 50 = 100 of 200.
        QTest::newRow("reset, update twice")
            << L{QStringLiteral("Reset:200"), QStringLiteral("Update:50"),
                 QStringLiteral("Update:50")}
            << 100 << 200;
        // A plain number works like Update with that number: 0 + 16384.
        QTest::newRow("a number adds itself")
            << L{QStringLiteral("Reset:40000"), 16384} << 16384 << 40000;
        QTest::newRow("update without a number")
            << L{QStringLiteral("Reset:10"), QStringLiteral("Update:")} << 0 << 10;
        // Done is not a known word, so its 3 is not added and the position stays at 4.
        QTest::newRow("another word adds 0")
            << L{QStringLiteral("Reset:10"), QStringLiteral("Update:4"), QStringLiteral("Done:3")}
            << 4 << 10;
        // Neither word is recognized in this spelling: the 4 is not added and the maximum stays at
        // 10, not 3.
        QTest::newRow("words compare exactly")
            << L{QStringLiteral("Reset:10"), QStringLiteral("update:4"), QStringLiteral("RESET:3")}
            << 0 << 10;
        // The second Reset drops the 7 already reached as well as the old maximum.
        QTest::newRow("reset starts again")
            << L{QStringLiteral("Reset:10"), QStringLiteral("Update:7"),
                 QStringLiteral("Reset:20")}
            << 0 << 20;
    }
    // Sends the same values to two targets, a counter through Execute and a progress bar through
    // the rpc::Callback made from the callback object. Both must end at the same position and
    // maximum.
    void progress()
    {
        QFETCH(QList<QJsonValue>, values);
        QFETCH(int, position);
        QFETCH(int, maximum);
        // The counting target and the progress bar adapter move alike.
        ProgressCounter counter;
        counter.setPosition(5);
        // Creating the callback already puts its target back to the start, so the 5 set before is
        // gone ahead of the first value.
        TMyCallBack_ callback(&counter);
        QCOMPARE(counter.position(), 0);
        QProgressBar bar;
        // The old maximum and the 9 are leftovers to be overwritten. Each row begins with a Reset,
        // so neither may show in the result.
        bar.setMaximum(1000000);
        bar.setValue(9);
        clientui::ProgressBarTarget target(&bar);
        TMyCallBack upload(&target);
        const rpc::Callback viaWire = upload;
        for (const QJsonValue &v : values) {
            // The call has nothing to report and answers with a null JSON value.
            QCOMPARE(callback.Execute(v), QJsonValue());
            viaWire(v);
        }
        QCOMPARE(counter.position(), position);
        QCOMPARE(counter.maximum(), maximum);
        QCOMPARE(bar.value(), position);
        QCOMPARE(bar.maximum(), maximum);
    }

    void connectionParams_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("params");
        // Without settings the connection is local, and the port is the 2013 that the test puts
        // into TCPPort before reading.
        QTest::newRow("no ini") << QString()
                                << QStringList{"HostName=LocalHost",
                                               "CommunicationProtocol=tcp/ip", "Port=2013"};
        // A TCP port of 0 switches TCP off: a local connection then keeps only the host name, with
        // no protocol or port.
        QTest::newRow("TCP=0, local") << "[Connection]\nTCP=0\nType=0\n"
                                      << QStringList{"HostName=LocalHost"};
        // A network connection prefers TCP when both ports are set. The path is left out, since
        // only the web type passes one on.
        QTest::newRow("network, both ports")
            << "[Connection]\nTCP=3000\nHTTP=3001\nType=1\nHost=server1\nPath=p\n"
            << QStringList{"CommunicationProtocol=tcp/ip", "Port=3000", "HostName=server1"};
        // With TCP switched off, the network type falls back to HTTP and its port.
        QTest::newRow("network, HTTP only")
            << "[Connection]\nTCP=0\nHTTP=3001\nType=1\nHost=server1\n"
            << QStringList{"CommunicationProtocol=http", "Port=3001", "HostName=server1"};
        // The web type prefers HTTP, the reverse of the network type, and always adds URLPath,
        // here with no value because the settings have no Path.
        QTest::newRow("web, both ports")
            << "[Connection]\nTCP=3000\nHTTP=8081\nType=2\nHost=example.org\n"
            << QStringList{"CommunicationProtocol=http", "Port=8081", "HostName=example.org",
                           "URLPath="};
        // With HTTP switched off, the web type falls back to TCP and still passes the path on.
        QTest::newRow("web, TCP only")
            << "[Connection]\nTCP=3000\nHTTP=0\nType=2\nHost=h\nPath=norvane\n"
            << QStringList{"CommunicationProtocol=tcp/ip", "Port=3000", "HostName=h",
                           "URLPath=norvane"};
        // An unknown type gives no parameters, not even the host that was set.
        QTest::newRow("type 5") << "[Connection]\nType=5\nHost=h\n" << QStringList{};
    }
    void connectionParams()
    {
        QFETCH(QString, ini);
        QFETCH(QStringList, params);
        test::TestHome home;
        // Has to come before ConfigFile(), which depends on the program home; the settings then
        // land in the temporary directory and not in a real installation.
        n47::SetProgramHome(home.path());
        if (!ini.isEmpty()) {
            QFile f(n47::ConfigFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini.toUtf8());
        }
        // The ports are process-wide defaults. They are set before each read, so that a row does
        // not depend on the one before it, and again at the end for the tests that follow.
        startup::TCPPort() = 2013;
        startup::HTTPPort() = 8081;
        QCOMPARE(TDM::ReadConnectionParams(), params);
        // The list is not empty on purpose: even for the unknown type 7 the old content must be
        // cleared and not left in place.
        QStringList built{"stale"};
        TDM::BuildConnectionParams(built, 7, "h", "p");
        QCOMPARE(built, QStringList());
        startup::TCPPort() = 2013;
        startup::HTTPPort() = 8081;
    }

    // The log writes string arguments in single quotes and doubles each quote inside them, so
    // O'Brien appears as 'O''Brien'. The connection type is written by name and not as a number.
    void traceLineQuotes()
    {
        test::TestHome home;
        n47::SetProgramHome(home.path());
        QStringList params;
        TDM::BuildConnectionParams(params, startup::coNetwork, QStringLiteral("O'Brien"),
                                   QStringLiteral("a'b"));
        const QString log = QString::fromUtf8(test::readFile(n47::LogFilename()));
        QVERIFY2(log.contains(QStringLiteral("TDM.BuildConnectionParams (TStrings, coNetwork, "
                                             "'O''Brien', 'a''b')")),
                 qPrintable(log));
    }

    void closedPortShowsOneBox()
    {
        test::TestHome home;
        n47::SetProgramHome(home.path());
        // A port held by a socket that does not listen: connections to it are refused, and no
        // other test's server can take it meanwhile.
        QTcpSocket holder;
        // Port 0 lets the system choose a free port; the number it chose is read back below.
        QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
        const quint16 port = holder.localPort();
        // The settings are saved only after the program home has been moved, so they go into the
        // temporary directory, where ServerConnect finds them.
        n47::SaveSetting("Connection", "TCP", port);
        n47::SaveSetting("Connection", "Type", startup::coNetwork);
        n47::SaveSetting("Connection", "Host", "127.0.0.1");
        const test::ScopedGlobal english(n47::IsRightToLeft, n47::SetRightToLeft, false);
        ui::ScopedAnswerer boxes;
        TDM dm;
        // A failed connection is reported by the return value and one box, not by an exception,
        // and leaves no connection object behind.
        QVERIFY(!dm.ServerConnect());
        QCOMPARE(boxes.count(), 1);
        const QString prefix =
            QStringLiteral("Can't connect to Norvane server due to the following error:\r\n");
        QVERIFY2(boxes.last().text.startsWith(prefix), qPrintable(boxes.last().text));
        // Text must follow the fixed sentence: the user has to see the reason and not only that
        // the connection failed.
        QVERIFY(boxes.last().text.size() > prefix.size());
        QVERIFY(!dm.Conn());
        const QString log = QString::fromUtf8(test::readFile(n47::LogFilename()));
        // The inner call is logged below the outer one and indented by four spaces, so the log
        // shows which call made which.
        QVERIFY(
            log.contains(QStringLiteral("TDM.ServerConnect\r\n    TDM.BuildConnectionParams")));
        startup::TCPPort() = 2013;
        {
            const test::ScopedGlobal arabic(n47::IsRightToLeft, n47::SetRightToLeft, true);
            // The same object may try again after a failure. The second attempt must give the
            // message in the language set at that moment.
            QVERIFY(!dm.ServerConnect());
            QVERIFY(boxes.last().text.startsWith(
                QStringLiteral("لم يمكن الإتصال بخادم Norvane نتيجة للخطأ التالي:\r\n")));
        }
        startup::TCPPort() = 2013;
    }

    void versionMustMatchExactly_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("same");
        // This text has to equal the client's own version, so the row must be changed whenever
        // that version changes.
        QTest::newRow("equal") << "3.0.51" << true;
        // The text is the beginning of 3.0.51, so a comparison by prefix would wrongly accept it.
        QTest::newRow("shorter") << "3.0.5" << false;
        // Blanks are not trimmed: one extra character at the end makes the versions differ.
        QTest::newRow("trailing blank") << "3.0.51 " << false;
        QTest::newRow("empty") << "" << false;
    }
    void versionMustMatchExactly()
    {
        QFETCH(QString, server);
        QFETCH(bool, same);
        QCOMPARE(startup::SameVersion(server), same);
    }
};

} // namespace clientaccess_test

// Supplies the program's entry point; the moc include comes last because the generated code needs
// the complete class.
NV_TEST_MAIN(clientaccess_test::tst_clientaccess)
#include "tst_clientaccess.moc"
