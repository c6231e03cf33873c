// The server program as it runs: the built binary started headless in a fresh home, reached over
// loopback on free ports.
#include "library/components/core/IniFile.h"
#include "platform/core/ProgramVersion.h"
#include "library/components/core/WireText.h"
#include "platform/db/Connection.h"
#include "platform/rpc/Client.h"
#include "server/foundation/passwords/PasswordHash.h"
#include "server/foundation/schema/CreateSchema.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ServerDataSource.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QtTest/QtTest>

#include <csignal>

namespace serverprogram_test {

using namespace norvane;
using norvane::test::freePort;
using norvane::test::ServerRun;
using norvane::test::writeFile;

namespace {

QString portsIni(quint16 tcp, quint16 http)
{
    return QStringLiteral("[Port]\nTCP=%1\nHTTP=%2\n").arg(tcp).arg(http);
}

const QString Ready = QStringLiteral("Schema upgrade");

// The home's ini files name the test's PostgreSQL database as the data source.
void namePostgresDataSource(const test::TestDatabase &database, quint16 http)
{
    writeFile(database.home().file(QStringLiteral("norvane-server.ini")),
              portsIni(freePort(), http) + test::writeDataSource(database));
}

// Table names in lower case, sorted.
QStringList tableNames(db::Connection &conn)
{
    QStringList names;
    for (const QString &t : conn.tables())
        names << t.toLower();
    names.sort();
    return names;
}
const QString March5 = QStringLiteral("2024-03-05T14:30:00");

// The server's date and time by its clock, which the test fixed at March5.
void checkServerClock(rpc::Client &client)
{
    const auto answer =
        client.call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetServerDateAndTime"));
    QCOMPARE(answer.size(), 2);
    QCOMPARE(answer.at(0).toInt32(), 20240305);
    QCOMPARE(answer.at(1).toInt32(), 1430);
}

} // namespace

class tst_serverprogram : public QObject
{
    Q_OBJECT
private slots:
    void firstStartServesAndStopsCleanly();
    void portInUseEndsAfterDatabaseStartup();
    void everyStartUpgrades();
    void servesPostgresDataSource();
    void buildsEmptyPostgresDatabase();
};

void tst_serverprogram::firstStartServesAndStopsCleanly()
{
    test::TestHome home;
    const quint16 tcp = freePort();
    const quint16 http = freePort();
    writeFile(home.file(QStringLiteral("norvane-server.ini")), portsIni(tcp, http));
    // What an earlier run left in Temp is gone once the server listens.
    QVERIFY(QDir().mkpath(home.file(QStringLiteral("Temp/sub"))));
    writeFile(home.file(QStringLiteral("Temp/left-over.zip")), QStringLiteral("old package"));
    writeFile(home.file(QStringLiteral("Temp/sub/older.tmp")), QStringLiteral("older"));
    ServerRun server(home.path(), March5);
    QVERIFY2(server.waitForLog(Ready), qPrintable(server.log()));
    QVERIFY(server.log().contains(QStringLiteral("listening on TCP 127.0.0.1:%1").arg(tcp)));
    const QDir temp(home.file(QStringLiteral("Temp")));
    QCOMPARE(temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Creating the database of a first start is normal: nothing of it is logged as an error.
    QVERIFY2(!server.log().contains(QStringLiteral("Error")), qPrintable(server.log()));
    QVERIFY(server.log().contains(QStringLiteral("First start: created")));

    auto viaTcp = rpc::Client::connectTcp(QStringLiteral("127.0.0.1"), tcp);
    QCOMPARE(viaTcp->call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion"))
                 .last()
                 .toString(),
             QLatin1String(norvane::core::ProgramVersion));
    checkServerClock(*viaTcp);
    auto viaHttp = rpc::Client::connectHttp(QStringLiteral("127.0.0.1"), http);
    QCOMPARE(viaHttp->call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion"))
                 .last()
                 .toString(),
             QLatin1String(norvane::core::ProgramVersion));

    // The embedded database of the first start, with the default administrator whose password
    // is kept only as a hash.
    const QString file = home.file(QStringLiteral("Data/Norvane.db"));
    QVERIFY(QFile::exists(file));
    {
        db::ConnectParams p;
        p.engine = db::Engine::SQLite;
        p.path = file;
        p.create = false;
        auto conn = db::Connection::open(p);
        const db::Result admin = conn->query(
            QStringLiteral("SELECT u.User_pass, g.User_name FROM secUsers u JOIN secUsers g "
                           "ON g.User_id = u.Parent_id WHERE u.User_name = 'Admin'"));
        QCOMPARE(admin.rowCount(), 1);
        const QString stored = admin.value(0, 0).toString();
        QVERIFY(stored != QStringLiteral("807"));
        QVERIFY(passwords::verifyPassword(QStringLiteral("807"), stored));
        QCOMPARE(admin.value(0, 1).toString(), QStringLiteral("Administrators المديرين"));
    }
    // The administrator logs in with the default password; a wrong one is refused.
    const auto login = [](rpc::Client &c, const QString &user, const QString &password) {
        return c
            .call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"),
                  {n47::FullEncode(user), n47::FullEncode(password)})
            .last()
            .toBool();
    };
    QVERIFY(!login(*viaTcp, QStringLiteral("Admin"), QStringLiteral("808")));
    QVERIFY(login(*viaTcp, QStringLiteral("Admin"), QStringLiteral("807")));
    QVERIFY(login(*viaHttp, QStringLiteral("Admin"), QStringLiteral("807")));
    viaTcp->close();
    viaTcp.reset();

    // SIGTERM: a clean stop with status 0 and the stop in the log.
    QCOMPARE(server.stop(), 0);
    QVERIFY(server.log().contains(QStringLiteral("Norvane server stopped")));
}

void tst_serverprogram::portInUseEndsAfterDatabaseStartup()
{
    test::TestHome home;
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    writeFile(home.file(QStringLiteral("norvane-server.ini")),
              portsIni(taken.serverPort(), freePort()));
    ServerRun server(home.path());
    const int status = server.waitForExit();
    const QString log = server.log();
    QVERIFY2(status > 0, qPrintable(QString::number(status) + log));
    QVERIFY2(
        log.contains(QStringLiteral("Could not bind socket. Address and port are already in use")),
        qPrintable(log));
    // The database start-up ran all the same, after the failed start.
    QVERIFY(log.indexOf(QStringLiteral("Could not bind socket")) < log.indexOf(Ready));
    QVERIFY(QFile::exists(home.file(QStringLiteral("Data/Norvane.db"))));
}

void tst_serverprogram::everyStartUpgrades()
{
    test::TestHome home;
    writeFile(home.file(QStringLiteral("norvane-server.ini")), portsIni(freePort(), freePort()));
    {
        ServerRun first(home.path());
        QVERIFY2(first.waitForLog(Ready), qPrintable(first.log()));
        QCOMPARE(first.stop(), 0);
    }
    db::ConnectParams p;
    p.engine = db::Engine::SQLite;
    p.path = home.file(QStringLiteral("Data/Norvane.db"));
    p.create = false;
    {
        // A column lost, and backups on with today's backup already taken: the start-up takes
        // no backup, and still upgrades.
        auto conn = db::Connection::open(p);
        conn->exec(QStringLiteral("ALTER TABLE Customers DROP COLUMN Approved"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        conn->exec(QStringLiteral("UPDATE Settings SET Setting_value = '1' WHERE Setting_id = 3"));
        conn->exec(QStringLiteral("UPDATE Settings SET Setting_value = ? WHERE Setting_id = 5"),
                   {today});
        QVERIFY(!conn->columnNames(QStringLiteral("Customers"))
                     .contains(QStringLiteral("Approved"), Qt::CaseInsensitive));
    }
    // New free ports for the second start.
    const QString ini = home.file(QStringLiteral("norvane-server.ini"));
    n47::SaveIniSetting(ini, QStringLiteral("Port"), QStringLiteral("TCP"), freePort());
    n47::SaveIniSetting(ini, QStringLiteral("Port"), QStringLiteral("HTTP"), freePort());
    ServerRun second(home.path());
    QVERIFY2(second.waitForLog(QStringLiteral("listening")), qPrintable(second.log()));
    QTRY_VERIFY_WITH_TIMEOUT(second.log().count(Ready) == 2, 60000);
    QCOMPARE(second.stop(), 0);
    auto conn = db::Connection::open(p);
    QVERIFY(conn->columnNames(QStringLiteral("Customers"))
                .contains(QStringLiteral("Approved"), Qt::CaseInsensitive));
}

void tst_serverprogram::servesPostgresDataSource()
{
    test::TestDatabase database(db::Engine::PostgreSQL);
    if (database.shouldSkip())
        QSKIP(qPrintable(database.problem()));
    QVERIFY2(database.isOpen(), qPrintable(database.problem()));
    const test::TestHome &home = database.home();
    // A database of the system that lost a column: the start-up upgrade puts it back.
    schema::createSchema(database.connection());
    database.connection().exec(QStringLiteral("ALTER TABLE Customers DROP COLUMN Approved"));
    const quint16 http = freePort();
    namePostgresDataSource(database, http);
    ServerRun server(home.path(), March5);
    QVERIFY2(server.waitForLog(Ready), qPrintable(server.log()));
    QVERIFY2(server.log().contains(QStringLiteral("Engine=PostgreSQL")), qPrintable(server.log()));
    auto viaHttp = rpc::Client::connectHttp(QStringLiteral("127.0.0.1"), http);
    QCOMPARE(viaHttp->call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion"))
                 .last()
                 .toString(),
             QLatin1String(norvane::core::ProgramVersion));
    checkServerClock(*viaHttp);
    QCOMPARE(server.stop(), 0);
    auto conn = database.openConnection();
    QVERIFY2(conn->columnNames(QStringLiteral("Customers"))
                 .contains(QStringLiteral("Approved"), Qt::CaseInsensitive),
             qPrintable(server.log()));
}

// An empty PostgreSQL database named as the data source is built whole at the first start: the
// tables of the embedded database, and the first administrator, who logs in.
void tst_serverprogram::buildsEmptyPostgresDatabase()
{
    test::TestDatabase database(db::Engine::PostgreSQL);
    if (database.shouldSkip())
        QSKIP(qPrintable(database.problem()));
    QVERIFY2(database.isOpen(), qPrintable(database.problem()));
    QCOMPARE(database.connection().tables(), QStringList());
    const quint16 http = freePort();
    namePostgresDataSource(database, http);
    ServerRun server(database.home().path(), March5);
    QVERIFY2(server.waitForLog(Ready), qPrintable(server.log()));
    QVERIFY2(server.log().contains(QStringLiteral("Empty database: created the schema")),
             qPrintable(server.log()));
    auto viaHttp = rpc::Client::connectHttp(QStringLiteral("127.0.0.1"), http);
    QVERIFY(viaHttp
                ->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"),
                       {n47::FullEncode(QStringLiteral("Admin")),
                        n47::FullEncode(QStringLiteral("807"))})
                .last()
                .toBool());
    QCOMPARE(server.stop(), 0);

    // The same tables as the schema of the embedded engine.
    test::TestDatabase embedded(db::Engine::SQLite);
    schema::createSchema(embedded.connection());
    auto conn = database.openConnection();
    QCOMPARE(tableNames(*conn), tableNames(embedded.connection()));
}

} // namespace serverprogram_test

NV_TEST_GUILESS_MAIN(serverprogram_test::tst_serverprogram)
#include "tst_serverprogram.moc"
