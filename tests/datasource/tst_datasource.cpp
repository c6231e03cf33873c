// Data sources, the settings record and the server's single-value routines on both engines.
#include "common/settings/AppSettings.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/dbutils/DbUtils.h"
#include "server/foundation/settings/AdoSettingsStore.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/TestDataSource.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QtTest/QtTest>

#include <atomic>
#include <thread>

namespace datasource_test {

using namespace norvane::server;
using norvane::Currency;
using norvane::db::Engine;
using norvane::test::TestDatabase;

namespace {

void useHome(const TestDatabase &db)
{
    n47::SetProgramHome(db.home().path());
    n47::SetAppName(QStringLiteral("NorvaneSvr"));
}

// Database.ini and the server's ini naming the test database as data source "Shop".
TRvConnectionSettings describe(const TestDatabase &db)
{
    return norvane::test::describeTestDatabase(db, QStringLiteral("متجر"));
}

// Two records have to agree before OpenDataSource can work: the source's details, stored by
// SaveDBSettings, and its name, stored as DataSource under Connection. With the name alone the
// open fails, as missingSource shows.
void configure(const TestDatabase &db)
{
    useHome(db);
    TRvConnectionSettings s = describe(db);
    QVERIFY(s.SaveDBSettings());
    n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("DataSource"), s.DatabaseName);
}

// The password of the test server, as a wizard would have been told it.
QString serverPassword(const QString &pgpass)
{
    const QString line = QString::fromUtf8(norvane::test::readFile(pgpass)).trimmed();
    // A pgpass line reads host:port:database:user:password. Taking field 4 up to the end, rather
    // than field 4 alone, keeps a password that itself contains colons whole: "h:5432:d:u:a:b"
    // gives "a:b".
    return line.section(u':', 4);
}

} // namespace

// Covers the path from saved settings to an open connection, then the settings table and the
// single-value lookups. Each test builds its own TestDatabase and calls useHome first, directly or
// through configure, so tests don't build on files left by an earlier one.
class tst_DataSource : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test treats rows added here as global data and runs the test functions once per row.
    // Tests that name a fixed Engine therefore repeat the same work for each row.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void opensConfiguredSource()
    {
        NV_TEST_DATABASE(db);
        configure(db);
        // Both files are captured after configure has written them and before the first open, so
        // the comparisons at the end show what opening alone does to them.
        const QByteArray ini = norvane::test::readFile(DatabaseIniFile());
        const QByteArray config = norvane::test::readFile(n47::ConfigFile());
        // The time stamp is kept besides the bytes because a rewrite with identical content would
        // pass a comparison of content.
        const QDateTime changed = QFileInfo(DatabaseIniFile()).lastModified();
        // Two empty reads would compare equal later and prove nothing, so both files must have
        // content here.
        QVERIFY(!ini.isEmpty());
        QVERIFY(!config.isEmpty());

        std::unique_ptr<n47::Tk47AdoConnection> conn;
        // OpenDataSource fills the empty pointer itself. It also sets the process-wide state
        // checked next: TrueValue() and ConnSettings().
        QVERIFY(OpenDataSource(conn, true));
        QVERIFY(conn && conn->Connected());
        QCOMPARE(conn->Connection()->engine(), db.engine());
        QCOMPARE(norvane::shared::TrueValue(), 1);
        QCOMPARE(ConnSettings().DatabaseName, db.databaseName());
        QVERIFY(!ConnSettings().ConnectionString.isEmpty());
        // The table has to exist before the threads start, since each session proves its
        // connection by counting the rows of T and expecting 0.
        conn->Execute(QStringLiteral("CREATE TABLE T (Id INTEGER)"));

        // Twenty sessions at once: all open, the ini files stay untouched.
        std::atomic<int> opened{0};
        std::vector<std::thread> sessions;
        for (int i = 0; i < 20; ++i) {
            // Each thread owns its connection; the counter is the one local they share, hence
            // atomic. Results are tallied here and checked on the main thread after the join.
            sessions.emplace_back([&opened] {
                std::unique_ptr<n47::Tk47AdoConnection> session;
                if (OpenDataSource(session)
                    && session->DCount(QStringLiteral("T"), QString()) == 0)
                    ++opened;
            });
        }
        // Joining comes first because the threads hold a reference to the counter, and destroying
        // a std::thread that is still joinable ends the program. It also means the files are
        // compared after the last session has finished.
        for (std::thread &t : sessions)
            t.join();
        QCOMPARE(opened.load(), 20);
        QCOMPARE(norvane::test::readFile(DatabaseIniFile()), ini);
        QCOMPARE(norvane::test::readFile(n47::ConfigFile()), config);
        QCOMPARE(QFileInfo(DatabaseIniFile()).lastModified(), changed);
    }

    // A first start has no data source yet: nothing is reported as an error, the wizard (which
    // creates the database) is asked for one.
    void nothingConfiguredIsNoError()
    {
        TestDatabase db(Engine::SQLite);
        useHome(db);
        int wizardRuns = 0;
        // Returning nullopt stands for a user who gives no data source, so the open must end in
        // false after asking once.
        SetConnectionWizard([&wizardRuns]() -> std::optional<TRvConnectionSettings> {
            ++wizardRuns;
            return std::nullopt;
        });
        // The wizard is registered globally and refers to a local counter. The guard removes it on
        // every way out, including the early return of a failed check, so later tests can't call
        // into a dead frame.
        const auto restore = qScopeGuard([] { SetConnectionWizard({}); });
        norvane::test::PromptRecorder prompts;
        std::unique_ptr<n47::Tk47AdoConnection> conn;
        QVERIFY(!OpenDataSource(conn, true));
        QCOMPARE(wizardRuns, 1);
        QCOMPARE(prompts.boxTexts(), QStringList());
        // This is the message missingSource expects when a name is configured but unknown. Having
        // no name at all must not be logged that way.
        QVERIFY(!QString::fromUtf8(norvane::test::readFile(n47::LogFilename()))
                     .contains(QStringLiteral("doesn't exist")));
    }

    void missingSource()
    {
        TestDatabase db(Engine::SQLite);
        useHome(db);
        // A name is saved but no details are, so the lookup itself fails and no connection is
        // attempted.
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("DataSource"),
                         QStringLiteral("Nope"));
        std::unique_ptr<n47::Tk47AdoConnection> conn;
        QVERIFY(!OpenDataSource(conn));
        QVERIFY(QString::fromUtf8(norvane::test::readFile(n47::LogFilename()))
                    .contains(QStringLiteral("The specified data source doesn't exist.\r\nNope")));
        // A failed lookup must not leave a Database.ini behind. The second half of the test then
        // creates the file through SaveDBSettings.
        QVERIFY(!QFile::exists(DatabaseIniFile()));

        // A data source whose database file is missing does not open (and is not created).
        TRvConnectionSettings s;
        s.DatabaseName = QStringLiteral("Gone");
        s.EngineType = etAccess;
        QVERIFY(s.SaveDBSettings());
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("DataSource"),
                         QStringLiteral("Gone"));
        norvane::test::PromptRecorder prompts;
        QVERIFY(!OpenDataSource(conn, true));
        // After this kind of failure the pointer is set but not connected, so a non-null
        // connection is no proof of success; go by the return value or Connected().
        QVERIFY(conn && !conn->Connected());
        QVERIFY(!QFile::exists(s.databaseFile()));
        // The text is matched literally, so a change to the wording of the message needs the same
        // change here.
        QVERIFY(prompts.boxTexts().join(u'\n').contains(u"Error in Datbase Connecttion."));
    }

    void legacySettings()
    {
        TestDatabase db(Engine::SQLite);
        useHome(db);
        // The older layout keeps host, source and user directly under Connection. Its key "Data
        // source", with a space, is distinct from the newer "DataSource", which is left unset here
        // so that the old values have to be converted.
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Host"),
                         QStringLiteral("/no/such/socket/dir"));
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("Data source"),
                         QStringLiteral("STOCK"));
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("User name"),
                         n47::EncryptStr(QStringLiteral("sa")));
        std::unique_ptr<n47::Tk47AdoConnection> conn;
        QVERIFY(!OpenDataSource(conn, true)); // the server cannot be reached
        // The connection fails, yet the converted source is expected in the file: conversion and
        // saving must not depend on reaching the server.
        const n47::IniFile ini(DatabaseIniFile());
        QCOMPARE(ini.readString(QStringLiteral("Data Sources"), QStringLiteral("STOCK")),
                 QStringLiteral("0"));
        QCOMPARE(ini.readInteger(QStringLiteral("STOCK"), QStringLiteral("Engine")), 2);
        QCOMPARE(ini.readInteger(QStringLiteral("STOCK"), QStringLiteral("ConnectionType")), 2);
        // The user name stays encrypted on disk. Comparing with a fresh EncryptStr result requires
        // that equal input gives equal output.
        QCOMPARE(ini.readString(QStringLiteral("STOCK"), QStringLiteral("SQLUsr")),
                 n47::EncryptStr(QStringLiteral("sa")));
        // The old host value is not carried over into the new file.
        QVERIFY(!norvane::test::readFile(DatabaseIniFile()).contains("/no/such/socket/dir"));
        // The new key now names the converted source, so a later start can find it by the ordinary
        // route.
        QCOMPARE(n47::ReadSetting(QStringLiteral("Connection"), QStringLiteral("DataSource")),
                 QVariant(QStringLiteral("STOCK")));
        QCOMPARE(ConnSettings().Persist_Security_Info, false);
        // In memory the user name is plain text again, unlike in the ini file.
        QCOMPARE(ConnSettings().SQLUsr, QStringLiteral("sa"));
    }

    void passwordFile()
    {
        const norvane::db::ConnectParams server = norvane::test::postgresServerParams();
        TestDatabase db(Engine::PostgreSQL);
        // An unavailable server skips the test, while a database that should have opened but
        // didn't fails it.
        if (db.shouldSkip())
            QSKIP(qPrintable(db.problem()));
        QVERIFY2(db.isOpen(), qPrintable(db.problem()));
        useHome(db);
        // The wizard was told the password: it goes to a 0600 file, never into an ini file.
        TRvConnectionSettings s = describe(db);
        // Clearing the file name and supplying the password itself makes SaveDBSettings create
        // Database.pgpass in the program home.
        s.PasswordFile.clear();
        s.SQlpasswrd = serverPassword(server.passFile);
        QVERIFY(!s.SQlpasswrd.isEmpty());
        QVERIFY(s.SaveDBSettings());
        const QString file = db.home().file(QStringLiteral("Database.pgpass"));
        QCOMPARE(s.passwordFile(), file);
        // Removes the owner's read and write bits, which Qt also reports as the User bits, and
        // requires that nothing remains. Any group, other or execute bit fails the check; libpq on
        // Unix ignores a password file that group or others can access.
        QCOMPARE(
            QFile(file).permissions()
                & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFile::Permissions());
        QVERIFY(!norvane::test::readFile(DatabaseIniFile()).contains(s.SQlpasswrd.toUtf8()));
        QVERIFY(!norvane::test::readFile(DatabaseIniFile()).contains(s.SQLUsr.toUtf8()));
        n47::SaveSetting(QStringLiteral("Connection"), QStringLiteral("DataSource"),
                         s.DatabaseName);

        std::unique_ptr<n47::Tk47AdoConnection> conn;
        QVERIFY(OpenDataSource(conn));
        QCOMPARE(conn->ConnectParams().passFile, file);
        QVERIFY(!conn->ConnectionString().contains(s.SQlpasswrd));
        // External PostgreSQL tools get the password by file. PGPASSWORD must be absent because
        // libpq would take it ahead of PGPASSFILE.
        const QProcessEnvironment env = ConnSettings().toolEnvironment();
        QCOMPARE(env.value(QStringLiteral("PGPASSFILE")), file);
        QCOMPARE(env.value(QStringLiteral("PGDATABASE")), db.databaseName());
        QVERIFY(!env.contains(QStringLiteral("PGPASSWORD")));

        // A second save replaces the line of the same server, database and user.
        QVERIFY(s.SaveDBSettings());
        QCOMPARE(QString::fromUtf8(norvane::test::readFile(file)).count(u'\n'), 1);

        // Connects to the maintenance database "postgres" with an explicit password. The catalog
        // pg_database spans the whole server, so finding the test database there shows that both
        // connections reach the same one.
        auto master = ConnectSQLServer(server.host, server.user, s.SQlpasswrd, false,
                                       QStringLiteral("postgres"), server.port);
        QVERIFY(master);
        QVERIFY(master->DCount(QStringLiteral("pg_database"),
                               QStringLiteral("datname = '") + db.databaseName() + u'\'')
                == 1);
        // Expects a null result for a bad password. This relies on the server asking for one;
        // under trust authentication any password would be accepted.
        QVERIFY(!ConnectSQLServer(server.host, server.user, QStringLiteral("wrong"), false,
                                  QStringLiteral("postgres"), server.port));
    }

    void loadSettings()
    {
        NV_TEST_DATABASE(db);
        useHome(db);
        n47::Tk47AdoConnection conn;
        conn.SetConnectParams(db.params());
        conn.Open();
        // The key spans id, department and user, so id 9 can occur twice: once shared and once for
        // user 3. The lower-case 'dobackup' has to be found as DoBackup, and 'Sales.Color' is a
        // row that the load must leave alone.
        QVERIFY(conn.Exec(QStringLiteral(
            "CREATE TABLE Settings (Setting_id INTEGER NOT NULL, Setting_name VARCHAR(50), "
            "Setting_value VARCHAR(128), Dept_ID INTEGER DEFAULT 0, User_ID INTEGER DEFAULT 0, "
            "PRIMARY KEY (Setting_id, Dept_ID, User_ID));"
            "INSERT INTO Settings (Setting_id, Setting_name, Setting_value) VALUES "
            "(1, 'Version', '3.0.40');"
            "INSERT INTO Settings (Setting_id, Setting_name, Setting_value) VALUES "
            "(9, 'dobackup', 'True');"
            "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, User_ID) VALUES "
            "(9, 'BackupCount', '55', 3);"
            "INSERT INTO Settings (Setting_id, Setting_name, Setting_value) VALUES "
            "(10, 'Sales.Color', 'Red')")));
        norvane::shared::TAppSetupDataRec rec;
        LoadSettings(conn, rec);
        QCOMPARE(rec.Version, QStringLiteral("3.0.40"));
        QVERIFY(rec.DoBackup);
        QCOMPARE(rec.BackupCount, 10); // the row of user 3 is not a shared setting
        QCOMPARE(rec.BackupPath, n47::ProgPath() + QStringLiteral("BackUp/"));
        // Missing rows were written with the defaults; the server's fixed ids are kept.
        QCOMPARE(conn.ReadSetting(4, QString()).toString(), rec.BackupPath);
        QCOMPARE(conn.ReadSetting(5, QString()).toString(), QStringLiteral("0"));
        QCOMPARE(conn.ReadSetting(6, QString()).toString(), QStringLiteral("10"));
        // The load does not add a row for id 3, although it fills in 4, 5 and 6.
        QCOMPARE(conn.DCount(QStringLiteral("Settings"), QStringLiteral("Setting_id = 3")), 0);
        QCOMPARE(conn.DCount(QStringLiteral("Settings"),
                             QStringLiteral("Setting_name = 'Sales.Color'")),
                 1);
        // Counted after the first load, which has already added the default rows. The writes and
        // the second load below must then change values in place and leave the count as it is.
        const int rows = conn.DCount(QStringLiteral("Settings"), QString());

        // The accounting link is every user's (-1), the backup count the installation's (0).
        WriteSettingRow(conn, QStringLiteral("ACCSALES"),
                        QVariant::fromValue(Currency::fromRaw(123456)), -1);
        WriteSettingRow(conn, QStringLiteral("BackupCount"), 3);
        WriteSettingRow(conn, QStringLiteral("LinkToAccounts"), true, -1);
        // A fresh record, so the values compared below can't be left over from the first load. Raw
        // 123456 is 12.3456, which checks that four decimals survive storage as text.
        norvane::shared::TAppSetupDataRec again;
        LoadSettings(conn, again);
        QCOMPARE(again.AccSales, Currency::fromRaw(123456));
        QCOMPARE(again.BackupCount, 3);
        QVERIFY(again.LinkToAccounts);
        QCOMPARE(conn.DCount(QStringLiteral("Settings"), QString()), rows);
    }

    void selectValues()
    {
        NV_TEST_DATABASE(db);
        useHome(db);
        n47::Tk47AdoConnection conn;
        // The marker shows whether the routine writes to its result. On a connection that was
        // never opened it must leave it alone.
        QVariant result(QStringLiteral("untouched"));
        ConnSelectValue(conn, QStringLiteral("T"), QStringLiteral("x"), result, QString());
        QCOMPARE(result, QVariant(QStringLiteral("untouched")));
        conn.SetConnectParams(db.params());
        conn.Open();
        QVERIFY(conn.Exec(QStringLiteral("CREATE TABLE T (Id INTEGER, Code VARCHAR(9)); "
                                         "INSERT INTO T VALUES (41, 'A19')")));
        // A filter of blanks counts as no filter, so the maximum is taken over the whole table.
        ConnSelectMax(conn, QStringLiteral("T"), QStringLiteral("Id"), result,
                      QStringLiteral(" "));
        QCOMPARE(result, QVariant(41));
        // No row matches, and the result becomes 0 instead of keeping the 41 from the call before.
        ConnSelectValue(conn, QStringLiteral("T"), QStringLiteral("Id"), result,
                        QStringLiteral("Id = 7"));
        QCOMPARE(result, QVariant(0));
        // Errors are hidden, also inside a transaction, and never logged.
        conn.BeginTrans();
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back. The lookup that follows therefore works only if this failure is contained within
        // the routine.
        ConnSelectValue(conn, QStringLiteral("No_Table"), QStringLiteral("x"), result, QString());
        QCOMPARE(result, QVariant(0));
        // For a text column the next id raises the number at the end of the highest value: A19
        // gives A20.
        ConnGetNextID(conn, QStringLiteral("T"), QStringLiteral("Code"), result, QString());
        QCOMPARE(result, QVariant(QStringLiteral("A20")));
        conn.CommitTrans();
        QVERIFY(!QFile::exists(n47::Tk47AdoConnection::ErrorLogFileName()));
    }
};

} // namespace datasource_test

NV_TEST_GUILESS_MAIN(datasource_test::tst_DataSource)
#include "tst_datasource.moc"
