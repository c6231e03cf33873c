// Creating, dropping and migrating databases: a new "Shop" on either engine, names refused,
// SQLite copied to PostgreSQL and to a new SQLite file with every table, Arabic text and money
// intact, and a failed migration that leaves nothing behind and the source untouched.
#include "SampleRows.h"

#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"
#include "server/foundation/dbcreate/DatabaseAdmin.h"
#include "server/foundation/passwords/PasswordHash.h"
#include "server/foundation/schema/CreateSchema.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>

namespace dbcreate_test {

using namespace norvane;
using namespace norvane::dbcreate;
using norvane::schema::Stage;

class tst_DbCreate : public QObject
{
    Q_OBJECT
private:
    // A target on the engine; PostgreSQL names are made unique, since tests share the server.
    static DatabaseTarget target(db::Engine engine, const QString &name)
    {
        DatabaseTarget t;
        t.engine = engine;
        t.name = name;
        t.description = QStringLiteral("متجر");
        // The random suffix turns "Shop" into a name such as "Shop_4821", so tests must go on with
        // t.name and not with the name they passed in.
        if (engine == db::Engine::PostgreSQL) {
            t.server = test::postgresServerParams();
            t.name += QStringLiteral("_%1").arg(QRandomGenerator::global()->generate() % 1000000);
        }
        return t;
    }
    // Asks the server's own catalogue. The comparison respects case, so "Shop_4821" is found only
    // if the server kept the capital letter.
    static bool postgresDatabaseExists(const QString &name)
    {
        auto master = db::Connection::open(test::postgresServerParams());
        return !master
                    ->query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name})
                    .isEmpty();
    }
    // Taken before and after a migration: equal hashes show that no byte of the source file
    // changed.
    static QByteArray fileHash(const QString &file)
    {
        return QCryptographicHash::hash(test::readFile(file), QCryptographicHash::Sha256);
    }
    // Settings are compared as text, so a switch reads "True" or "False" and a number is a string
    // of digits.
    static QString setting(db::Connection &c, int id)
    {
        return c
            .query(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?"), {id})
            .value(0, 0)
            .toString();
    }
    // An SQLite database at the current schema with three rows in every table; secUsers and
    // Employees hold their passwords as old databases do (letter-encoded, and clear).
    static QString populatedSource(const test::TestHome &home)
    {
        const QString file = home.file(QStringLiteral("Old/Old Shop.db"));
        // SQLite creates a missing file but not a missing directory. The space in the path is part
        // of what the migration has to cope with.
        QDir().mkpath(home.file(QStringLiteral("Old")));
        db::ConnectParams p;
        p.path = file;
        auto c = db::Connection::open(p);
        schema::createSchema(*c, Stage::Current);
        // One transaction spans all the inserts and updates, which spares SQLite a commit for each
        // statement.
        db::Transaction tr(*c);
        for (const schema::Table *t : schema::Schema::instance().tablesAt(Stage::Current)) {
            // Clears whatever schema creation put into the table, so that the sample rows are its
            // whole content.
            c->exec(QStringLiteral("DELETE FROM ") + t->name);
            test::insertSampleRows(*c, *t, Stage::Current, 3);
        }
        // The settings rows that every database has.
        c->exec(QStringLiteral("DELETE FROM Settings"));
        const QStringList settings{QStringLiteral("3.0.51"),   QStringLiteral("مسار"),
                                   QStringLiteral("True"),     QStringLiteral("/backup/"),
                                   QStringLiteral("20240311"), QStringLiteral("3")};
        // Ids start at 1 and the list at 0, so id 5 receives the fifth entry, 20240311. The values
        // for ids 3, 4 and 6 differ from what a copy ends up with, which lets migrate() see the
        // reset.
        for (int id = 1; id <= settings.size(); ++id)
            c->exec(
                QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                               "Dept_ID, User_ID) VALUES (?, ?, ?, 0, 0)"),
                {id, QStringLiteral("S%1").arg(id), settings[id - 1]});
        // The subquery picks the row at offset r in rowid order, so no key has to be known: the
        // first user gets pw0, the second pw1. The rowid ties the statements to SQLite, which the
        // source always is.
        for (int r = 0; r < 3; ++r) {
            c->exec(QStringLiteral("UPDATE secUsers SET User_pass = ? WHERE rowid = (SELECT rowid "
                                   "FROM secUsers ORDER BY rowid LIMIT 1 OFFSET ?)"),
                    {n47::EncryptStr(QStringLiteral("pw%1").arg(r)), r});
            c->exec(QStringLiteral("UPDATE Employees SET Password = ? WHERE rowid = (SELECT rowid "
                                   "FROM Employees ORDER BY rowid LIMIT 1 OFFSET ?)"),
                    {QStringLiteral("emp%1").arg(r), r});
        }
        tr.commit();
        return file;
    }
    // Columns left out of the checksums, because a migration replaces their content with hashes
    // that cannot equal the source.
    static const QStringList &passwordColumns()
    {
        static const QStringList names{QStringLiteral("User_pass"), QStringLiteral("Password")};
        return names;
    }

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void createShop();
    void namesAreChecked_data();
    void namesAreChecked();
    void migrate();
    void failedMigrationLeavesNothing();
    void oldUsersAreRebuilt();
};

// Creates a database, checks its Database.ini entry and its first rows, then expects a second
// creation under the same name to fail. On PostgreSQL it also drops the database, which tests the
// drop and clears the shared server.
void tst_DbCreate::createShop()
{
    const db::Engine engine = test::currentEngine();
    test::TestHome home;
    n47::SetProgramHome(home.path());
    const DatabaseTarget t = target(engine, QStringLiteral("Shop"));
    // Server parameters that name another engine mean that no PostgreSQL server was set up for the
    // tests.
    if (engine == db::Engine::PostgreSQL && test::postgresServerParams().engine != engine)
        QSKIP("PostgreSQL is not configured");

    const AdminResult made = CreateDatabase(t);
    QVERIFY2(made.ok, qPrintable(made.message + QLatin1Char(' ') + made.detail));

    // The Database.ini entry of the new data source.
    n47::IniFile ini(home.file(QStringLiteral("Database.ini")));
    QCOMPARE(ini.readString(QStringLiteral("Data Sources"), t.name), QStringLiteral("0"));
    QCOMPARE(ini.readInteger(t.name, QStringLiteral("Engine")), int(engine));
    QCOMPARE(ini.readString(t.name, QStringLiteral("Description")), QStringLiteral("متجر"));
    if (engine == db::Engine::SQLite) {
        QVERIFY(QFile::exists(home.file(QStringLiteral("Data/Shop.db"))));
        QCOMPARE(ini.readString(t.name, QStringLiteral("DataPath")),
                 QString()); // the home's Data/
    } else {
        QVERIFY(postgresDatabaseExists(t.name));
        // The entry must hold no password key, and the user name is stored encoded, so it is
        // decoded before the comparison.
        QVERIFY(!ini.valueExists(t.name, QStringLiteral("password")));
        QCOMPARE(n47::DecryptStr(ini.readString(t.name, QStringLiteral("SQLUsr"))), t.server.user);
    }

    {
        // The block closes this connection before the database is created again and dropped;
        // PostgreSQL refuses to drop a database that still has sessions.
        auto c = db::Connection::open(t.connectParams());
        QCOMPARE(test::firstMissing(*c, Stage::Current), QString());
        const db::Result users = c->query(QStringLiteral(
            "SELECT User_id, Parent_id, User_name, User_pass, Features FROM secUsers "
            "ORDER BY User_id"));
        // The first row is the group, with parent 0, and the second the administrator, whose
        // parent 1 points to that group. Value indexes follow the column order of the SELECT.
        QCOMPARE(users.rowCount(), 2);
        QCOMPARE(users.value(0, 2).toString(), QStringLiteral("Administrators المديرين"));
        QCOMPARE(users.value(0, 1).toInt(), 0);
        QCOMPARE(users.value(1, 2).toString(), QStringLiteral("Admin"));
        QCOMPARE(users.value(1, 1).toInt(), 1);
        QCOMPARE(users.value(1, 4).toInt(), 4095);
        const QString stored = users.value(1, 3).toString();
        // The prefix shows that the password is stored as a hash; verifyPassword then shows that
        // the hash belongs to the expected password.
        QVERIFY(stored.startsWith(QLatin1String("pbkdf2$")));
        QVERIFY(passwords::verifyPassword(QStringLiteral("807"), stored));
        QCOMPARE(setting(*c, 1), QStringLiteral("3.0.51"));
        QCOMPARE(setting(*c, 3), QStringLiteral("False"));
        // The expected path is built from the program home, which is why SetProgramHome has to
        // come before the creation.
        QCOMPARE(setting(*c, 4), n47::ProgPath() + QStringLiteral("BackUp/"));
        QCOMPARE(setting(*c, 5), QStringLiteral("0"));
        QCOMPARE(setting(*c, 6), QStringLiteral("10"));
    }

    // An existing database is never replaced.
    const AdminResult again = CreateDatabase(t);
    QVERIFY(!again.ok);
    QCOMPARE(again.message, QStringLiteral("The database already exists."));

    if (engine == db::Engine::PostgreSQL) {
        QVERIFY(DropSQLServerDatabase(t).ok);
        QVERIFY(!postgresDatabaseExists(t.name));
        // A second drop must report failure, as the database is gone by then.
        QVERIFY(!DropSQLServerDatabase(t).ok);
    }
}

// The first name would close a quoted identifier and add a statement, the second would leave the
// data directory, and the third is PostgreSQL's own maintenance database. All three must be
// refused on both engines.
void tst_DbCreate::namesAreChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("quote") << QStringLiteral("x\"; DROP DATABASE postgres; --");
    QTest::addRow("path") << QStringLiteral("../Shop");
    QTest::addRow("maintenance") << QStringLiteral("postgres");
}

void tst_DbCreate::namesAreChecked()
{
    const db::Engine engine = test::currentEngine();
    QFETCH(QString, name);
    test::TestHome home;
    n47::SetProgramHome(home.path());
    // The target is filled by hand because target() would append a number on PostgreSQL:
    // "postgres" would become an ordinary, free name and test nothing.
    DatabaseTarget t;
    t.engine = engine;
    t.name = name;
    t.server = test::postgresServerParams();
    const AdminResult r = CreateDatabase(t);
    QVERIFY(!r.ok);
    QVERIFY(!r.message.isEmpty());
    QVERIFY(!DropSQLServerDatabase(t).ok);
    // No file may appear directly in the home, so a refused name must not leave a Database.ini
    // behind.
    QVERIFY(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    // The drop was tried on this very name, so the maintenance database must still be there.
    if (engine == db::Engine::PostgreSQL && test::postgresServerParams().engine == engine)
        QVERIFY(postgresDatabaseExists(QStringLiteral("postgres")));
}

// Copies a filled SQLite database to the engine under test, then compares source and copy table by
// table. Columns that a migration changes on purpose, the passwords and on SQLite the backup
// settings, are checked separately.
void tst_DbCreate::migrate()
{
    const db::Engine engine = test::currentEngine();
    if (engine == db::Engine::PostgreSQL && test::postgresServerParams().engine != engine)
        QSKIP("PostgreSQL is not configured");
    test::TestHome home;
    n47::SetProgramHome(home.path());
    const QString source = populatedSource(home);
    // Hashed once populatedSource has returned and closed its connection, so its own writes are
    // already in the file.
    const QByteArray sourceHash = fileHash(source);

    const DatabaseTarget t = target(engine, QStringLiteral("Branch"));
    const AdminResult r = engine == db::Engine::PostgreSQL ? MigrateAccessToSQLServer(source, t)
                                                           : MigrateAccessToAccess(source, t);
    QVERIFY2(r.ok, qPrintable(r.message + QLatin1Char(' ') + r.detail));
    QCOMPARE(r.message, QStringLiteral("Migration process completed"));
    QCOMPARE(fileHash(source), sourceHash);
    // The temporary database used on the way must be gone after a success too.
    QVERIFY(!QFile::exists(n47::ProgPath() + QStringLiteral("$$Orvik$$Temp$$Orvik$$.db")));

    db::ConnectParams sp;
    sp.path = source;
    // The source is opened again only after its hash was compared, so the test's own access cannot
    // disturb that check.
    auto from = db::Connection::open(sp);
    auto to = db::Connection::open(t.connectParams());
    int tables = 0;
    for (const schema::Table *table : schema::Schema::instance().tablesAt(Stage::Current)) {
        // Row counts are compared before the Settings exception below, so that table is still
        // counted on SQLite.
        QVERIFY2(test::rowCount(*to, table->name) == test::rowCount(*from, table->name),
                 qPrintable(table->name));
        if (engine == db::Engine::SQLite && table->name == QLatin1String("Settings"))
            continue; // the backup settings of a copy are cleared (checked below)
        QVERIFY2(test::tableChecksum(*to, table->name, passwordColumns())
                     == test::tableChecksum(*from, table->name, passwordColumns()),
                 qPrintable(table->name));
        ++tables;
    }
    // Guards against a loop that passes because the schema listed few tables or none.
    QVERIFY(tables > 100);
    // Passwords arrive only as hashes of the clear passwords.
    const db::Result users = to->query(QStringLiteral("SELECT User_id, User_pass FROM secUsers "
                                                      "ORDER BY User_id"));
    // Sample user ids grow with the row number, so sorting by User_id gives back the order in
    // which pw0, pw1 and pw2 were assigned.
    for (qsizetype i = 0; i < users.rowCount(); ++i) {
        QVERIFY2(
            passwords::verifyPassword(QStringLiteral("pw%1").arg(i), users.value(i, 1).toString()),
            qPrintable(users.value(i, 0).toString() + QLatin1Char(' ')
                       + users.value(i, 1).toString()));
    }
    const db::Result employees = to->query(QStringLiteral("SELECT Password FROM Employees "
                                                          "ORDER BY Emp_id"));
    QVERIFY(passwords::verifyPassword(QStringLiteral("emp0"), employees.value(0, 0).toString()));
    // Arabic and money arrive exactly.
    const db::Result item = to->query(QStringLiteral("SELECT Name_a FROM Items ORDER BY Name_a"));
    // Sample texts begin with their row number, so row 0 sorts first.
    QCOMPARE(item.value(0, 0).toString(), QStringLiteral("0سكر أبيض"));
    if (engine == db::Engine::SQLite) {
        // The source held "True", "/backup/" and "3" here, so these values can only come from the
        // migration.
        QCOMPARE(setting(*to, 3), QStringLiteral("False"));
        QCOMPARE(setting(*to, 4), QString());
        QCOMPARE(setting(*to, 6), QStringLiteral("10"));
    } else {
        // Change logs keep numbering after the copied rows.
        to->exec(QStringLiteral(
            "INSERT INTO Items_Log (Ch_Date, Ch_Time, SQL_Batch) VALUES (20240101, 900, 'x')"));
        // Three copied rows and the one just inserted, which leaves its number to the server.
        QCOMPARE(test::rowCount(*to, QStringLiteral("Items_Log")), 4);
        // The connection must be closed first, since PostgreSQL does not drop a database that is
        // in use.
        to.reset();
        QVERIFY(DropSQLServerDatabase(t).ok);
    }
}

// The target is PostgreSQL whichever engine row is running, because the failure depends on a
// column length that SQLite does not enforce.
void tst_DbCreate::failedMigrationLeavesNothing()
{
    if (test::postgresServerParams().engine != db::Engine::PostgreSQL)
        QSKIP("PostgreSQL is not configured");
    test::TestHome home;
    n47::SetProgramHome(home.path());
    const QString source = populatedSource(home);
    {
        // A value the embedded engine accepted that does not fit its column on the server.
        db::ConnectParams sp;
        sp.path = source;
        auto c = db::Connection::open(sp);
        // Eighty letters go into one of the three rows; the other two would copy without trouble,
        // so the copy has to be undone as a whole.
        c->exec(QStringLiteral("UPDATE Vendors SET VAT_NO = ? WHERE rowid = 2"),
                {QString(80, QChar(0x0645))});
    }
    // Must follow the change above: a hash taken earlier would differ from the final one even if
    // the migration left the source alone.
    const QByteArray sourceHash = fileHash(source);
    const DatabaseTarget t = target(db::Engine::PostgreSQL, QStringLiteral("Broken"));

    const AdminResult r = MigrateAccessToSQLServer(source, t);
    QVERIFY(!r.ok);
    QCOMPARE(r.message,
             QStringLiteral("Error While Converting Database, Migrated Data will be deleted."));
    // The detail starts with the name of the table that failed, in lower case.
    QVERIFY2(r.detail.startsWith(QStringLiteral("vendors: ")), qPrintable(r.detail));
    // From here each possible trace is checked in turn: the database on the server, the source
    // file, the Database.ini section and the temporary file.
    QVERIFY(!postgresDatabaseExists(t.name));
    QCOMPARE(fileHash(source), sourceHash);
    QVERIFY(!n47::IniFile(home.file(QStringLiteral("Database.ini"))).sectionExists(t.name));
    QVERIFY(!QFile::exists(n47::ProgPath() + QStringLiteral("$$Orvik$$Temp$$Orvik$$.db")));
    const QString log = test::dailyLogText();
    // These texts must match the program's log letter for letter, including its spelling.
    QVERIFY(log.contains(QStringLiteral("Filling table vendors Failled")));
    QVERIFY(log.contains(QStringLiteral("Process of migration failed")));
    QVERIFY(log.contains(QStringLiteral("Droping SQL Database started")));
}

// Migrates a database whose users are still in sec_Users and checks how they are merged with the
// new group and administrator. The target is SQLite on every engine row.
void tst_DbCreate::oldUsersAreRebuilt()
{
    test::TestHome home;
    n47::SetProgramHome(home.path());
    const QString source = home.file(QStringLiteral("old.db"));
    {
        db::ConnectParams p;
        p.path = source;
        auto c = db::Connection::open(p);
        // Built at Stage::Script, unlike populatedSource, and then given the old user table by
        // hand.
        schema::createSchema(*c, Stage::Script);
        // An old database keeps its users in sec_Users, passwords in clear text.
        c->exec(QStringLiteral("CREATE TABLE sec_Users (User_id INTEGER, User_name VARCHAR(50), "
                               "User_pass VARCHAR(30))"));
        // Id 3 is chosen to clash: with three old users it is also the id that the new group
        // takes.
        c->exec(
            QStringLiteral("INSERT INTO sec_Users VALUES (1, 'سعيد', 'p1'), (3, 'Omar', 'p3'), "
                           "(7, 'Hala', 'p7')"));
    }
    DatabaseTarget t = target(db::Engine::SQLite, QStringLiteral("Copy"));
    // Source and copy must be closed and reopened around this call: the block above ends the
    // connection that wrote the source, and the copy is opened afterwards.
    QVERIFY(MigrateAccessToAccess(source, t).ok);
    auto c = db::Connection::open(t.connectParams());
    const db::Result users = c->query(QStringLiteral(
        "SELECT User_id, Parent_id, User_name, User_pass FROM secUsers ORDER BY User_id"));
    // Three old users: the group takes id 3 and the administrator id 4; the old user 3 clashes
    // with the group and is left out, the others join the group.
    QCOMPARE(users.rowCount(), 4);
    // Sorted by id, the rows are old user 1, the group at id 3, the administrator, and old user 7.
    QCOMPARE(users.value(0, 2).toString(), QStringLiteral("سعيد"));
    QCOMPARE(users.value(0, 1).toInt(), 3);
    QVERIFY(passwords::verifyPassword(QStringLiteral("p1"), users.value(0, 3).toString()));
    // Id 3 now belongs to the group, with parent 0, and no longer to Omar.
    QCOMPARE(users.value(1, 0).toInt(), 3);
    QCOMPARE(users.value(1, 2).toString(), QStringLiteral("Administrator"));
    QCOMPARE(users.value(1, 1).toInt(), 0);
    QCOMPARE(users.value(2, 2).toString(), QStringLiteral("admin"));
    QVERIFY(passwords::verifyPassword(QStringLiteral("807"), users.value(2, 3).toString()));
    QCOMPARE(users.value(3, 0).toInt(), 7);
    QVERIFY(passwords::verifyPassword(QStringLiteral("p7"), users.value(3, 3).toString()));
    // The hashes belong in the copy alone; finding their prefix in the source would mean that the
    // migration had written to it.
    QVERIFY(!test::readFile(source).contains("pbkdf2"));
}

} // namespace dbcreate_test

NV_TEST_GUILESS_MAIN(dbcreate_test::tst_DbCreate)
#include "tst_dbcreate.moc"
