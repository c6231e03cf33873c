// The schema upgrade on both engines: a new database reaches the current schema, a second run
// changes nothing, an old database is brought up to 3.0.51 with its data converted, and a
// failing statement is logged while the run goes on.
#include "SampleRows.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "server/foundation/schema/CreateSchema.h"
#include "server/foundation/upgrade/Catalog.h"
#include "server/foundation/upgrade/DbUpgrade.h"
#include "server/foundation/upgrade/UpgradeLog.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QtTest>

namespace upgrade_test {

using namespace norvane;
using norvane::schema::Stage;
using norvane::upgrade::RunDBUpgrade;
using norvane::upgrade::UpgradeReport;

// Runs the upgrade against throwaway databases put into a known state and checks both its report
// and what it leaves behind. A test usually creates the schema at Stage::Script or Stage::Current,
// removes or adds what its case needs, calls RunDBUpgrade, and then reads the tables, the version
// row and the logs. Several tests call it a second time, because a finished upgrade must find
// nothing left to do. The helpers at the top read the version, insert sample rows into tables that
// lack columns and look for missing indexes.
class tst_Upgrade : public QObject
{
    Q_OBJECT
private:
    // The version is an ordinary settings row, found by its id 1 and not by its name; the tests
    // that insert one themselves use the same id.
    static QString version(db::Connection &c)
    {
        return c.query(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = 1"))
            .value(0, 0)
            .toString();
    }
    // The result of the lookup is dereferenced unchecked, so the name must be one the schema
    // knows.
    static const schema::Table &table(const char *name)
    {
        return *schema::Schema::instance().table(QLatin1String(name));
    }
    // A row of sample values in the columns the table has now, with the given Trans_date.
    static void insertRow(db::Connection &c, const char *name, int row, int date)
    {
        // The live table is asked for its columns, because a test may have dropped some. In the
        // 3.0.10 shape, for example, Trans_a has no Trans_dateH, and naming it in the INSERT would
        // fail.
        const QStringList present = c.columnNames(QLatin1String(name));
        QVariantList values;
        QStringList names, marks;
        for (const schema::Column *col : table(name).columnsAt(Stage::Script)) {
            if (!present.contains(col->name, Qt::CaseInsensitive))
                continue;
            // The three lists grow together, so the n-th placeholder belongs to the n-th name and
            // the n-th value. A skipped column must be left out of all three.
            names << col->name;
            marks << QStringLiteral("?");
            values << (col->name == QLatin1String("Trans_date")
                           ? QVariant(date)
                           : test::sampleValue(*col, Stage::Script, row));
        }
        c.exec(QStringLiteral("INSERT INTO ") + QLatin1String(name) + QStringLiteral(" (")
                   + names.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',')
                   + QLatin1Char(')'),
               values);
    }
    // Returns the first absent index as Table.Index, or an empty string when none is absent.
    // Comparing the result with an empty string therefore prints the culprit when the check fails.
    static QString missingIndex(db::Connection &c)
    {
        upgrade::Catalog catalog(c);
        for (const schema::Table *t : schema::Schema::instance().tablesAt(Stage::Current)) {
            for (const schema::Index *i : t->indexesAt(Stage::Current)) {
                if (!catalog.indexExists(t->name, i->name))
                    return t->name + QLatin1Char('.') + i->name;
            }
        }
        return {};
    }

private slots:
    // Qt Test takes the rows made here as global data and repeats the test functions for each of
    // them, on top of the rows a test has of its own.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void newDatabaseReachesCurrentSchema();
    void currentDatabaseNeedsNothing();
    void settingValuesTakeLongTexts();
    void olderVersionIsUpgraded();
    void oldPhoneWordsAreEmptied_data();
    void oldPhoneWordsAreEmptied();
    void failingStatementIsLoggedAndRunGoesOn();
    void statementRunner();
    void citextTheLoginCannotAdd_data();
    void citextTheLoginCannotAdd();
};

void tst_Upgrade::newDatabaseReachesCurrentSchema()
{
    NV_TEST_DATABASE(db);
    // The program home and the folder given to RunDBUpgrade are the same one, owned by this test's
    // database.
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    schema::createSchema(c, Stage::Script);
    // Proves that the script schema really lacks something, such as Customers.Points. Without this
    // the checks after the upgrade could pass with no work done.
    QVERIFY(!test::firstMissing(c, Stage::Current).isEmpty());
    QVERIFY(!c.columnNames(QStringLiteral("Customers"))
                 .contains(QStringLiteral("Points"), Qt::CaseInsensitive));

    const UpgradeReport first = RunDBUpgrade(c, db.home().path());
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    QCOMPARE(first.failures, 0);
    QVERIFY(first.statements > 0);
    // No version step ran, so there is no completion message either. The statements counted here
    // come from the rest of the upgrade, and a database without an older version row is reported
    // as 3.0.51 from the start.
    QVERIFY(!first.versioned);
    QVERIFY(first.message.isEmpty());
    QCOMPARE(first.fromVersion, QStringLiteral("3.0.51"));
    QCOMPARE(version(c), QStringLiteral("3.0.51"));
    // Both helpers give an empty string when nothing is missing, so tables and columns are checked
    // first and indexes after them.
    QCOMPARE(test::firstMissing(c, Stage::Current), QString());
    QCOMPARE(missingIndex(c), QString());
    // The two tables of the start-up pass carry their seed rows.
    QCOMPARE(test::rowCount(c, QStringLiteral("VoucherTypes")),
             schema::Schema::instance()
                 .seedRows(QStringLiteral("VoucherTypes"), schema::Origin::Startup)
                 ->rows.size());

    // Customer numbers are money now, item codes take 254 characters.
    test::insertSampleRows(c, table("Customers"), Stage::Current, 1);
    // The UPDATE has no WHERE and changes the whole table. Points = 7 is a marker that is read
    // again after the second run.
    c.exec(QStringLiteral("UPDATE Customers SET Cust_id = ?, Points = 7"),
           {QVariant::fromValue(Currency::fromRaw(15000))});
    QCOMPARE(
        c.query(QStringLiteral("SELECT Cust_id FROM Customers")).value(0, 0).value<Currency>(),
        Currency::fromRaw(15000));
    test::insertSampleRows(c, table("Items"), Stage::Current, 1);
    // 200 characters lie within the new limit of 254, and the code must come back uncut.
    const QString longCode(200, QLatin1Char('7'));
    c.exec(QStringLiteral("UPDATE Items SET Item_id = ?"), {longCode});
    QCOMPARE(c.query(QStringLiteral("SELECT Item_id FROM Items")).value(0, 0).toString(),
             longCode);

    // A second start finds everything in place: no statement, no change of data.
    const QByteArray before = test::tableChecksum(c, QStringLiteral("Customers"));
    // The checksum was taken after the updates above, so it covers the changed customer number and
    // points. The second run must leave it as it is.
    const UpgradeReport second = RunDBUpgrade(c, db.home().path());
    QCOMPARE(second.statements, 0);
    QCOMPARE(second.failures, 0);
    QCOMPARE(c.query(QStringLiteral("SELECT Points FROM Customers")).value(0, 0).toInt(), 7);
    QCOMPARE(test::tableChecksum(c, QStringLiteral("Customers")), before);
}

void tst_Upgrade::currentDatabaseNeedsNothing()
{
    NV_TEST_DATABASE(db);
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    // Starting at the current stage leaves no table, column or index to add, which makes an exact
    // statement count possible.
    schema::createSchema(c, Stage::Current);
    // Only the missing version row is written.
    const UpgradeReport r = RunDBUpgrade(c, db.home().path());
    QCOMPARE(r.failures, 0);
    QCOMPARE(r.statements, 1);
    QCOMPARE(version(c), QStringLiteral("3.0.51"));
}

// An existing database keeps its settings and takes long option values (footers, keys) after
// the start-up upgrade.
void tst_Upgrade::settingValuesTakeLongTexts()
{
    NV_TEST_DATABASE(db);
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    schema::createSchema(c, Stage::Script);
    // The row goes in before the upgrade, so whatever is done to the value column has to carry
    // existing data over.
    c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value) "
                          "VALUES (500, 'AUDIT_1[1]', 'kept')"));
    const UpgradeReport r = RunDBUpgrade(c, db.home().path());
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.failures, 0);
    QCOMPARE(c.query(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = 500"))
                 .value(0, 0)
                 .toString(),
             QStringLiteral("kept"));
    // 4000 Arabic letters take 8000 bytes in UTF-8, so the test also covers text whose byte length
    // is greater than its character count.
    const QString footer(4000, QChar(0x0641));
    c.exec(QStringLiteral("UPDATE Settings SET Setting_value = ? WHERE Setting_id = 500"),
           {footer});
    QCOMPARE(c.query(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = 500"))
                 .value(0, 0)
                 .toString(),
             footer);
}

void tst_Upgrade::olderVersionIsUpgraded()
{
    NV_TEST_DATABASE(db);
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    // The old shape is cut out of the script schema: tables, columns and list rows go first, then
    // the version row and the sample transactions are added.
    schema::createSchema(c, Stage::Script);

    // The shape of a 3.0.10 database: no custody, employee or asset tables, no Hijri, tax and
    // web-site columns, no list rows of the later versions.
    for (const char *t : {"Employees", "Custody_Type", "Custody_LTType", "CVoucherTypes",
                          "PayMethods", "LNational", "L00", "Assets", "Trans_3", "Emp_Docs"})
        c.exec(QStringLiteral("DROP TABLE ") + QLatin1String(t));
    for (const char *col : {"Trans_dateH", "TaxAmount", "ISWebSite", "DeliveryDateH"})
        c.exec(QStringLiteral("ALTER TABLE Trans_a DROP COLUMN ") + QLatin1String(col));
    for (const char *col : {"Trans_dateH", "SerialN0"})
        c.exec(QStringLiteral("ALTER TABLE Trans_b DROP COLUMN ") + QLatin1String(col));
    c.exec(QStringLiteral("ALTER TABLE Customers DROP COLUMN Approved"));
    c.exec(QStringLiteral("DELETE FROM List_Names WHERE List_Id IN (7, 9, 10, 11)"));
    c.exec(QStringLiteral("DELETE FROM Lists WHERE List_Id = 6"));
    // This row makes the run a versioned one: the report must give 3.0.10 as the starting version
    // and set versioned.
    c.exec(
        QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                       "User_ID) VALUES (1, 'Version', '3.0.10', 0, 0)"));
    // Dates are stored as yyyymmdd integers. The second one must land on the first day of a new
    // Hijri year, so the year has to change as well as the month and day.
    const QList<int> dates{20240311, 20240707};
    for (int i = 0; i < dates.size(); ++i) {
        insertRow(c, "Trans_a", i, dates[i]);
        insertRow(c, "Trans_b", i, dates[i]);
    }

    // The transaction rows already exist at this point, so the run must both add the Hijri columns
    // back and fill them for old rows.
    const UpgradeReport r = RunDBUpgrade(c, db.home().path());
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.fromVersion, QStringLiteral("3.0.10"));
    QVERIFY(r.versioned);
    // The completion message is expected only when version steps ran; the second run below must
    // leave it empty.
    QCOMPARE(r.message, QStringLiteral("Program upgrade completed to Version:3.0.51"));
    QCOMPARE(r.failures, 0);
    QCOMPARE(version(c), QStringLiteral("3.0.51"));
    QCOMPARE(test::firstMissing(c, Stage::Current), QString());

    // Hijri twins filled from the Gregorian dates.
    const db::Result a = c.query(QStringLiteral("SELECT Trans_date, Trans_dateH FROM Trans_a "
                                                "ORDER BY Trans_date"));
    // Ordering by the Gregorian date fixes which row is which: 20240311 must give 14450902, and
    // 20240707 must give 14460101.
    QCOMPARE(a.rowCount(), 2);
    QCOMPARE(a.value(0, 1).toInt(), 14450902);
    QCOMPARE(a.value(1, 1).toInt(), 14460101);
    // Trans_b lost its own Hijri column above, so it is checked separately from Trans_a.
    const db::Result b = c.query(QStringLiteral("SELECT Trans_date, Trans_dateH FROM Trans_b "
                                                "ORDER BY Trans_date"));
    QCOMPARE(b.rowCount(), 2);
    QCOMPARE(b.value(0, 1).toInt(), 14450902);
    QCOMPARE(b.value(1, 1).toInt(), 14460101);

    // Tables of step B with their seed rows; list rows of the upgrade.
    const auto &s = schema::Schema::instance();
    QCOMPARE(test::rowCount(c, QStringLiteral("CVoucherTypes")),
             s.seedRows(QStringLiteral("CVoucherTypes"))->rows.size());
    QCOMPARE(test::rowCount(c, QStringLiteral("LNational")), 184);
    // The argument carries a WHERE clause after the table name, so rowCount must put it into its
    // query as it stands. All 12 rows were deleted above and have to come back.
    QCOMPARE(test::rowCount(c, QStringLiteral("Lists WHERE List_Id = 6")), 12);
    QCOMPARE(test::rowCount(c, QStringLiteral("Lists WHERE List_Id = 7")), 6);
    QCOMPARE(test::rowCount(c, QStringLiteral("Lists WHERE List_Id = 10")), 2);
    // This counts the whole table, so a list name inserted twice would show up as well as a
    // missing one.
    QCOMPARE(test::rowCount(c, QStringLiteral("List_Names")), 8);
    QCOMPARE(c.query(QStringLiteral("SELECT Name_e FROM Lists WHERE List_Id = 7 AND Item_Id = 1"))
                 .value(0, 0)
                 .toString(),
             QStringLiteral("Doctor"));

    // The next start runs nothing.
    const UpgradeReport again = RunDBUpgrade(c, db.home().path());
    // The version row now says 3.0.51, so the version steps must not run again, and the other
    // steps must find their work done.
    QCOMPARE(again.statements, 0);
    QVERIFY(!again.versioned);
    QVERIFY(again.message.isEmpty());
}

void tst_Upgrade::oldPhoneWordsAreEmptied_data()
{
    QTest::addColumn<QString>("name");  // the names as saved: "FIRMINFO.PHONE" or as typed
    QTest::addColumn<QString>("phone"); // stored, then as the upgrade leaves it
    QTest::addColumn<QString>("fax");
    QTest::addColumn<QString>("phoneAfter");
    QTest::addColumn<QString>("faxAfter");
    QTest::addColumn<int>("statements");
    const QString phoneWord = QStringLiteral("الهاتف");
    const QString faxWord = QStringLiteral("الفاكس");
    // Two statements are expected, one for each setting that still holds its old word.
    QTest::newRow("both old words") << "FIRMINFO" << phoneWord << faxWord << ""
                                    << "" << 2;
    // The setting names differ only in letter case, and the words must be found all the same.
    QTest::newRow("names in mixed case") << "FirmInfo" << phoneWord << faxWord << ""
                                         << "" << 2;
    // Each setting is judged by itself: the number stays, the fax word is emptied, and one
    // statement is enough.
    QTest::newRow("a phone, the old fax word") << "FIRMINFO"
                                               << "0112345" << faxWord << "0112345"
                                               << "" << 1;
    QTest::newRow("numbers") << "FIRMINFO"
                             << "0112345"
                             << "0116789"
                             << "0112345"
                             << "0116789" << 0;
    // Only the exact word in its own setting counts. The phone word followed by 2 is a different
    // text, and the phone word in the fax setting is not the fax word, so both stay and no
    // statement runs.
    QTest::newRow("words the firm typed")
        << "FIRMINFO" << phoneWord + QStringLiteral(" 2") << phoneWord
        << phoneWord + QStringLiteral(" 2") << phoneWord << 0;
}

// A database made while the firm's telephone and fax settings started as words keeps those
// words until the upgrade on opening it empties them; numbers and other texts stay, and the
// next start writes nothing.
void tst_Upgrade::oldPhoneWordsAreEmptied()
{
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, fax);
    QFETCH(QString, phoneAfter);
    QFETCH(QString, faxAfter);
    QFETCH(int, statements);
    NV_TEST_DATABASE(db);
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    schema::createSchema(c, Stage::Current);
    // The version row is inserted too, because the upgrade would otherwise write it and add one to
    // the statement count. Id 600 holds the phone and 601 the fax, and the suffixes follow the
    // letter case of the row's name.
    c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID,"
                          " User_ID) VALUES (1, 'Version', '3.0.51', 0, 0), (600, ?, ?, 0, 0),"
                          " (601, ?, ?, 0, 0)"),
           {name + (name == u"FirmInfo" ? QStringLiteral(".Phone") : QStringLiteral(".PHONE")),
            phone, name + (name == u"FirmInfo" ? QStringLiteral(".Fax") : QStringLiteral(".FAX")),
            fax});
    const auto stored = [&c](int id) {
        return c
            .query(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?"), {id})
            .value(0, 0)
            .toString();
    };

    const UpgradeReport r = RunDBUpgrade(c, db.home().path());
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.failures, 0);
    // The exact count shows that settings which need no change are not rewritten with the same
    // value.
    QCOMPARE(r.statements, statements);
    QCOMPARE(stored(600), phoneAfter);
    QCOMPARE(stored(601), faxAfter);

    // An emptied setting must not match again, and a text that was kept must stay kept.
    const UpgradeReport again = RunDBUpgrade(c, db.home().path());
    QCOMPARE(again.statements, 0);
    QCOMPARE(stored(600), phoneAfter);
    QCOMPARE(stored(601), faxAfter);
}

void tst_Upgrade::failingStatementIsLoggedAndRunGoesOn()
{
    NV_TEST_DATABASE(db);
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    schema::createSchema(c, Stage::Script);
    // Two users of one name, where the missing unique index would forbid that.
    c.exec(QStringLiteral("DROP INDEX secUsers_K1"));
    // The index had to be dropped first, or the second Twin would be refused here. With both rows
    // in place, creating the unique index during the upgrade has to fail.
    c.exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name) VALUES "
                          "(1, 0, 'Twin'), (2, 1, 'Twin')"));

    const UpgradeReport r = RunDBUpgrade(c, db.home().path());
    // A failed statement raises the failure count but leaves error empty, so callers must look at
    // both.
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.failures, 1);
    const QString log = test::dailyLogText();
    QVERIFY2(log.contains(QStringLiteral("Update Problem :")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("secUsers_K1")));
    // The failure has to appear in two places: the daily log checked above and the upgrade's own
    // log file in the home folder.
    const QString upgradeLog =
        QString::fromUtf8(test::readFile(upgrade::UpgradeLog(db.home().path()).fileName()));
    QVERIFY(upgradeLog.contains(QStringLiteral("/* Err in  Tr :(")));
    // Everything else was done.
    QCOMPARE(test::firstMissing(c, Stage::Current), QString());
    // The version row is written in spite of the failure, so it does not prove that every
    // statement succeeded.
    QCOMPARE(version(c), QStringLiteral("3.0.51"));
    QCOMPARE(test::rowCount(c, QStringLiteral("secUsers")), 2);
    // The refused index is tried again at the next start, and only it.
    const UpgradeReport again = RunDBUpgrade(c, db.home().path());
    // The attempt counts as a statement even though it fails. The twins are still there, so it
    // fails again.
    QCOMPARE(again.statements, 1);
    QCOMPARE(again.failures, 1);
}

void tst_Upgrade::statementRunner()
{
    NV_TEST_DATABASE(db);
    n47::SetProgramHome(db.home().path());
    db::Connection &c = db.connection();
    // The primary key supplies the failures: a second row with Id 1 is refused on either engine.
    c.exec(QStringLiteral("CREATE TABLE T (Id INTEGER NOT NULL PRIMARY KEY, Name VARCHAR(20))"));
    // One object serves all the calls below, and its report adds up over them.
    upgrade::DbUpgrade u(c, db.home().path());
    // The plain runner stops its text at the first failure; what ran before stays.
    QVERIFY(!u.runStatements({QStringLiteral("INSERT INTO T VALUES (1, 'a')"),
                              QStringLiteral("INSERT INTO T VALUES (1, 'b')"),
                              QStringLiteral("INSERT INTO T VALUES (3, 'c')")}));
    // Row 1 stays, the duplicate fails and row 3 is never tried. A runner that went on would leave
    // two rows.
    QCOMPARE(test::rowCount(c, QStringLiteral("T")), 1);
    QVERIFY(test::dailyLogText().startsWith(QStringLiteral("Update Problem :")));
    // The log entry also quotes the first statement, which succeeded, and not just the one that
    // failed.
    QVERIFY(test::dailyLogText().contains(QStringLiteral(":INSERT INTO T VALUES (1, 'a');\n")));
    // The transactional runner keeps nothing of a failed text.
    QVERIFY(!u.runInTransaction({QStringLiteral("INSERT INTO T VALUES (4, 'd')"),
                                 QStringLiteral("INSERT INTO T VALUES (1, 'e')")}));
    // Row 4 was valid but shared its transaction with the duplicate, so it is rolled back and the
    // count stays at 1.
    QCOMPARE(test::rowCount(c, QStringLiteral("T")), 1);
    QVERIFY(u.runInTransaction({QStringLiteral("INSERT INTO T VALUES (5, 'نص')")}));
    QCOMPARE(test::rowCount(c, QStringLiteral("T")), 2);
    const QString upgradeLog =
        QString::fromUtf8(test::readFile(upgrade::UpgradeLog(db.home().path()).fileName()));
    // Only the end of the file is compared, since earlier runs may stand before it. The block must
    // have its begin and end marks, CRLF line ends and the Arabic text intact in UTF-8.
    QVERIFY2(upgradeLog.endsWith(QStringLiteral("/*Begin Tr :*/\r\nINSERT INTO T VALUES (5, 'نص');"
                                                "\r\n/* End Tr :*/\r\n")),
             qPrintable(upgradeLog));
    // One failure comes from the plain runner and one from the transactional runner; the
    // successful run adds none.
    QCOMPARE(u.report().failures, 2);
}

void tst_Upgrade::citextTheLoginCannotAdd_data()
{
    QTest::addColumn<bool>("byUpgrade"); // the server's start-up, or the creation of a database
    QTest::addColumn<bool>("arabic");
    QTest::newRow("creation, English") << false << false;
    QTest::newRow("start-up upgrade, English") << true << false;
    QTest::newRow("start-up upgrade, Arabic") << true << true;
}

// A database without citext, reached by a login without the CREATE right on it: the schema is
// not built, and the message names the database, the login and what an administrator must do.
void tst_Upgrade::citextTheLoginCannotAdd()
{
    QFETCH(bool, byUpgrade);
    QFETCH(bool, arabic);
    NV_TEST_DATABASE(db);
    // Extensions of this kind exist only in PostgreSQL, so the other engine leaves before any role
    // is created.
    if (db.engine() != db::Engine::PostgreSQL)
        QSKIP("citext is PostgreSQL's");
    n47::SetProgramHome(db.home().path());
    db::Connection &admin = db.connection();
    // CASCADE also removes objects that depend on the type, which would otherwise block the drop.
    admin.exec(QStringLiteral("DROP EXTENSION IF EXISTS citext CASCADE"));
    // Roles belong to the whole server and not to one database, so the name is derived from the
    // database name to keep tests apart. It is in lower case because PostgreSQL folds unquoted
    // names, and the login and the message must match it exactly.
    const QString login = QStringLiteral("nv_plain_") + db.databaseName().right(12).toLower();
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plain-pw'").arg(login));
    // The guard also runs when a check returns early. DROP OWNED comes first because PostgreSQL
    // refuses to drop a role that still holds privileges, such as the grant made below.
    const auto dropLogin = qScopeGuard([&] {
        admin.exec(QStringLiteral("DROP OWNED BY %1").arg(login));
        admin.exec(QStringLiteral("DROP ROLE %1").arg(login));
    });
    // The login may create tables in the schema, so a refusal comes from the extension and not
    // from a missing right on public.
    admin.exec(QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(login));
    // Host and database stay those of the test; only the login changes. The password file is
    // cleared so that the plain password is the one given.
    db::ConnectParams params = db.params();
    params.user = login;
    params.passFile.clear();
    params.password = QStringLiteral("plain-pw");
    QString error;
    {
        // The inner block limits the life of this connection and of the text direction, so both
        // end before the checks and before the role is dropped.
        auto plain = db::Connection::open(params);
        // The direction must be set before the call, because it decides whether the message is in
        // Arabic or English.
        const test::ScopedGlobal direction(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        // The two ways in report differently: the upgrade returns its error in the report, while
        // createSchema throws. Both end up in one string, and if nothing is reported it stays
        // empty and fails the checks below.
        if (byUpgrade) {
            error = RunDBUpgrade(*plain, db.home().path()).error;
        } else {
            try {
                schema::createSchema(*plain);
            } catch (const db::Error &e) {
                error = e.message();
            }
        }
    }
    QVERIFY(error.contains(QStringLiteral("CREATE EXTENSION citext;")));
    // The login and the database are expected in double quotes, so a name that merely occurs
    // inside another word does not count.
    QVERIFY2(error.contains(u'"' + login + u'"'), qPrintable(error));
    QVERIFY2(error.contains(u'"' + db.databaseName() + u'"'), qPrintable(error));
    QVERIFY2(error.contains(arabic ? QStringLiteral("على مدير PostgreSQL")
                                   : QStringLiteral("A PostgreSQL administrator must run")),
             qPrintable(error));
    // Read through the administrator's connection: the refusal must come before any table is
    // built, leaving no partial schema.
    QCOMPARE(admin.tables(), QStringList());
}

} // namespace upgrade_test

NV_TEST_GUILESS_MAIN(upgrade_test::tst_Upgrade)
#include "tst_upgrade.moc"
