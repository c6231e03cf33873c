// The client's store of the settings record through the provider "Settingdb", on a real server
// on both engines: first logins, the calls they cost, and a save read back.
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "common/settings/AppSettings.h"
#include "server/foundation/settings/AdoSettingsStore.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace clientsettings_test {

using namespace norvane;
using namespace norvane::shared;

namespace {

// The record, the currency names and the printer provider are put back at the end.
struct GlobalsGuard {
    // Gives the client one fixed printer name, so that the outcome does not hang on the printers
    // of the machine running the test. The copy in saved is made before this body runs, because
    // member initializers come first.
    GlobalsGuard()
    {
        SetPrinterNamesProvider([] { return QStringList{QStringLiteral("Receipts")}; });
    }
    ~GlobalsGuard()
    {
        SetPrinterNamesProvider({});
        // The guard is declared before the session in each test, so it is destroyed after it: the
        // record is put back once the client session is gone.
        SetupData() = saved;
        // The currency names are not saved as the record is; they go back to their
        // default-constructed state. A test that needs other names has to load or set them itself.
        CurrencyNamesA() = TCurrencyNames();
        CurrencyNamesE() = TCurrencyNames();
    }
    // Copied when the guard is built, so a test must declare the guard before it loads or changes
    // SetupData(), or the changed record would be what is put back.
    TAppSetupDataRec saved = SetupData();
};

// Counts through the server's own database connection and not through the client, so the client's
// call counter stays untouched. The condition is pasted into the SQL as it stands: the caller
// quotes literals, and passes "1 = 1" for the whole table.
int rows(db::Connection &c, const QString &where)
{
    return c.query(QStringLiteral("SELECT COUNT(*) FROM Settings WHERE ") + where)
        .value(0, 0)
        .toInt();
}

// The server's load at its start: every key under user 0.
void serverStart(const test::TestDatabase &db)
{
    // Uses a connection of its own to the test database and loads into a local record that is
    // dropped. What the tests want from it are the rows it leaves in Settings, so it has to run
    // before the first client login.
    n47::Tk47AdoConnection conn;
    conn.SetConnectParams(db.params());
    conn.Open();
    TAppSetupDataRec rec;
    server::LoadSettings(conn, rec);
}

} // namespace

class tst_clientsettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each test function once for every global data row added here, so every test
    // below runs once per engine row.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void firstLogins();
    void saveThenLoad();
    void tableThatCannotOpen();
};

// Follows three loads in order: user 2 with one row already stored, then user 7 with none, then
// user 2 again. Each step counts on the rows left by the one before it.
void tst_clientsettings::firstLogins()
{
    NV_SECURITY_SERVER(server);
    GlobalsGuard guard;
    db::Connection &c = server.db.connection();
    serverStart(server.db);
    // The baseline of rows that do not belong to a real user. It is compared again after each
    // first login to show that a login adds nothing under 0 or -1.
    const int shared = rows(c, QStringLiteral("User_ID IN (0, -1)"));
    QVERIFY(shared > 150);
    // A row of user 2 whose name differs only in case is found, not doubled.
    c.exec(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                          "Dept_ID, User_ID) VALUES (900, 'iconsize', '32', 0, 2)"));
    test::ProgramSession session(server.asAdmin());
    test::PromptRecorder prompts;

    // Read after the session is up, so the calls of the login itself are not counted against the
    // load.
    const int before = session.client->calls;
    dataaccess::LoadSettings(2, 0);
    // Open (point and fetch), one next id and one apply.
    QVERIFY2(session.client->calls - before <= 4, qPrintable(session.client->methods.join(u' ')));
    // One id call has to serve all 49 missing rows. A call per row would still store the same rows
    // but cost 49 round trips.
    QCOMPARE(session.client->methods.count(QStringLiteral("TMethodAdmin.Get_Next_ID")), 1);
    QCOMPARE(rows(c, QStringLiteral("User_ID IN (0, -1)")), shared);
    // The 49 rows added by the load and the row 900 inserted above. A doubled icon size would give
    // 51.
    QCOMPARE(rows(c, QStringLiteral("User_ID = 2")), 50);
    // Rows written by the client carry upper-case names. Row 900 is left out because it was stored
    // in lower case on purpose.
    QCOMPARE(rows(c, QStringLiteral("User_ID = 2 AND Setting_id <> 900 AND "
                                    "Setting_name <> UPPER(Setting_name)")),
             0);
    const db::Result ids =
        c.query(QStringLiteral("SELECT MIN(Setting_id), MAX(Setting_id), COUNT(*) FROM Settings "
                               "WHERE User_ID = 2 AND Setting_id <> 900"));
    // Last less first plus one equals the count, so the ids have no gaps: 949 - 901 + 1 = 49.
    QCOMPARE(ids.value(0, 1).toInt() - ids.value(0, 0).toInt() + 1, 49);
    // The new ids start right after the highest one in the table, the 900 inserted above.
    QCOMPARE(ids.value(0, 0).toInt(), 901);
    // 32 comes from row 900. Without a match on the differently cased name the default of 64 would
    // show here.
    QCOMPARE(SetupData().IconSize, 32);
    QCOMPARE(SetupData().MaxInvoiceOutlayPercent, 99);
    QCOMPARE(rows(c, QStringLiteral("User_ID = 2 AND Setting_name = 'RECEIPTPRINTER'")), 1);
    QCOMPARE(CurrencyNamesE()[5], QStringLiteral("SAR"));
    QVERIFY(prompts.requests.isEmpty());

    // User 7's first login adds only his rows; a second load of user 2 writes nothing.
    dataaccess::LoadSettings(7, 0);
    QCOMPARE(rows(c, QStringLiteral("User_ID = 7")), 50);
    QCOMPARE(rows(c, QStringLiteral("User_ID = 2")), 50);
    QCOMPARE(rows(c, QStringLiteral("User_ID IN (0, -1)")), shared);
    // Forgets the calls of the first two loads, so the two checks below see only what the repeated
    // load sends.
    session.client->methods.clear();
    dataaccess::LoadSettings(2, 0);
    QVERIFY(!session.client->methods.contains(QStringLiteral("TMethodAdmin.AS_ApplyUpdates")));
    QVERIFY(!session.client->methods.contains(QStringLiteral("TMethodAdmin.Get_Next_ID")));
}

// Changes values of several kinds (integer, text, money, Boolean, font, currency name), saves
// them, wipes the memory and loads again, then checks what a second user gets.
void tst_clientsettings::saveThenLoad()
{
    NV_SECURITY_SERVER(server);
    GlobalsGuard guard;
    db::Connection &c = server.db.connection();
    serverStart(server.db);
    test::ProgramSession session(server.asAdmin());
    dataaccess::LoadSettings(2, 0);
    // Counted after the load, when all of user 2's rows exist. The save must then update rows in
    // place and leave this total as it is.
    const int total = rows(c, QStringLiteral("1 = 1"));

    SetupData().IconSize = 48;
    SetupData().TotalDecimalFormat = QStringLiteral("0.00");
    // Raw currency values count ten-thousandths, so 150000 is 15.
    SetupData().TaxPercent = Currency::fromRaw(150000);
    SetupData().UseExpireDate = false;
    // Mixes Arabic letters, a quote and the signs %, + and =, which SQL quoting or URL encoding
    // would damage if a step were left out.
    SetupData().FirmInfo.firmName = QStringLiteral("شركة O'Brien %+=");
    SetupData().fontbutton.Name = QStringLiteral("Arial");
    SetupData().fontbutton.Size = 12;
    CurrencyNamesE()[5] = QStringLiteral("USD");
    // Photos is not edited. It is kept here to show that a save and load also bring back an
    // untouched value.
    const QString photos = SetupData().Photos;
    session.client->methods.clear();
    dataaccess::SaveSettings(2, 0);
    QCOMPARE(session.client->methods.count(QStringLiteral("TMethodAdmin.AS_ApplyUpdates")), 1);
    QCOMPARE(rows(c, QStringLiteral("1 = 1")), total);

    // Wipes both globals, so that the values checked below can only have come from the database.
    SetupData() = TAppSetupDataRec();
    CurrencyNamesE() = TCurrencyNames();
    dataaccess::LoadSettings(2, 0);
    QCOMPARE(SetupData().IconSize, 48);
    QCOMPARE(SetupData().TotalDecimalFormat, QStringLiteral("0.00"));
    QCOMPARE(SetupData().TaxPercent, Currency::fromRaw(150000));
    QVERIFY(!SetupData().UseExpireDate);
    QCOMPARE(SetupData().FirmInfo.firmName, QStringLiteral("شركة O'Brien %+="));
    QCOMPARE(SetupData().fontbutton.Name, QStringLiteral("Arial"));
    QCOMPARE(SetupData().fontbutton.Size, 12);
    QCOMPARE(SetupData().Photos, photos);
    QCOMPARE(CurrencyNamesE()[5], QStringLiteral("USD"));
    // Another user keeps his own user rows.
    dataaccess::LoadSettings(7, 0);
    // The icon size is stored per user, so user 7 gets the default 64 and not user 2's 48. The tax
    // percent is shared, so he sees the 15 that user 2 saved.
    QCOMPARE(SetupData().IconSize, 64);
    QCOMPARE(SetupData().TaxPercent, Currency::fromRaw(150000));
}

// Covers the path where the settings table is missing: a load falls back to defaults and carries
// on, while a save throws to its caller.
void tst_clientsettings::tableThatCannotOpen()
{
    NV_SECURITY_SERVER(server);
    GlobalsGuard guard;
    server.db.connection().exec(QStringLiteral("DROP TABLE Settings"));
    test::ProgramSession session(server.asAdmin());
    test::PromptRecorder prompts;
    // 5 is neither a stored value nor the default, so finding 64 afterwards proves that the failed
    // load still assigned the field.
    SetupData().IconSize = 5;
    dataaccess::LoadSettings(2, 0);
    // One error box; every key takes its default and nothing is written.
    QCOMPARE(prompts.requests.size(), 1);
    QVERIFY(prompts.last().text.startsWith(u"Error: "));
    QCOMPARE(SetupData().IconSize, 64);
    QCOMPARE(SetupData().TotalDecimalFormat, QStringLiteral("0.####"));
    QVERIFY(!session.client->methods.contains(QStringLiteral("TMethodAdmin.Get_Next_ID")));
    QVERIFY(!session.client->methods.contains(QStringLiteral("TMethodAdmin.AS_ApplyUpdates")));
    // A save logs its keys, writes nothing and fails.
    const int logged = test::dailyLog().size();
    QVERIFY_THROWS_EXCEPTION(data::DataError, dataaccess::SaveSettings(2, 0));
    // The save logs line by line as it goes through the keys, so one failed save adds more than a
    // hundred lines.
    QVERIFY(test::dailyLog().size() > logged + 100);
    QVERIFY(test::dailyLog().last().startsWith(u"CopyStreamToFile1:"));
    QVERIFY(!session.client->methods.contains(QStringLiteral("TMethodAdmin.AS_ApplyUpdates")));
}

} // namespace clientsettings_test

// Stands outside the namespace, hence the full class name. The moc include after it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
NV_TEST_MAIN(clientsettings_test::tst_clientsettings)
#include "tst_clientsettings.moc"
