// The cash book, the financial transactions, debts by age and the postponed bills on a real
// server, both engines: the vouchers and invoices each choice lists, the refusals, the pickers,
// the statement debts by age makes, the browser's tabs and the templates they ship.
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/frames/picker/Picker.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/money/MoneyScreens.h"
#include "client/reports/money/PostponedBills.h"
#include "client/reports/money/Rep435_CashBook.h"
#include "client/reports/money/Rep436_FinancialTrans.h"
#include "client/reports/money/Rep445_Debtsages.h"
#include "client/reports/templates/TemplateInstall.h"
#include "platform/data/Field.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/SeedCashBook.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace moneyreports_test {

using namespace norvane;
using reports::TRep435Model;
using reports::TRep436Model;
using reports::TRepGenric;

namespace {

using test::documents;
using test::SettingsGuard;

// Walks the whole set from the first row and leaves the cursor past the last one, so a caller that
// wants a row afterwards must position the set again. The loop adds nothing for an empty set.
Currency sum(data::DataSet &rows, const QString &field)
{
    Currency total;
    for (rows.first(); !rows.eof(); rows.next())
        total += rows.fieldByName(field)->asCurrency();
    return total;
}

// "yyyymmdd-yyyymmdd" typed in the settings' format and ticked; empty: not ticked.
void setDates(reports::DateRange &range, const QString &dates)
{
    // Unticking leaves from and to as they were, so the "every date" row shows that stale ends are
    // ignored once the tick is gone.
    range.ticked = !dates.isEmpty();
    if (range.ticked) {
        // The text splits at the hyphen: "20240105-20240107" gives the numbers 20240105 and
        // 20240107, which DateText turns into what a user would type.
        range.from = reports::DateText(dates.section(u'-', 0, 0).toInt());
        range.to = reports::DateText(dates.section(u'-', 1, 1).toInt());
    }
}

// 5 to 7 January.
void firstWeek(reports::DateRange &dates)
{
    setDates(dates, QStringLiteral("20240105-20240107"));
}

// Counts the recorded client calls from index from onwards whose name contains GetRecords or DSum.
// Calls with other names are left out, so a result of 0 means no rows or sums were asked for, not
// that the server was left alone. Callers take methods.size() beforehand and pass it as the start.
int dataCalls(const test::StockSession &session, int from)
{
    int n = 0;
    for (qsizetype i = from; i < session.client->methods.size(); ++i)
        if (session.client->methods.at(i).contains(QLatin1String("GetRecords"))
            || session.client->methods.at(i).contains(QLatin1String("DSum")))
            ++n;
    return n;
}

} // namespace

// Qt Test runs the private slots in the order declared here and fills a test's table from the slot
// of the same name ending in _data. Most tests follow one path: build the cash book server, set
// the shared settings, let a model or a screen answer OK, then compare the rows, the recorded
// prompts and the print jobs caught by the sink.
class tst_moneyreports : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are global data: Qt Test repeats each test for each of them, multiplied by
    // the test's own rows.
    void initTestCase_data() { test::addEngineRows(); }
    // Runs once for the class, while init below runs before each data row, so state that a row may
    // change belongs in init.
    void initTestCase() { m_setup.startClass({reports::registerReports}); }
    void cleanupTestCase() { m_setup.endClass(); }
    void init() { m_setup.startCase(); }

    void cashBook_data();
    void cashBook();
    void financialTransactions_data();
    void financialTransactions();
    void financialRefusals_data();
    void financialRefusals();
    void financialPickers();
    void typedPartyCodes_data();
    void typedPartyCodes();
    void financialScreen();
    void openers_data();
    void openers();
    void debtsByAge();
    void debtsByAgeFromTheBrowser();
    void debtsByAgeWithoutRight();
    void postponedBills_data();
    void postponedBills();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Shared by the whole class. Its direction member is the language switch that several tests
    // turn to Arabic, and the expected English texts rely on it being off.
    test::ReportTestSetup m_setup;
};

// The rows build on each other. The first has credits 100 and debits 60; letting vendors in adds
// 5/40 and 6/40, which bring 30 more credits and 50 more debits (130 and 110). Dropping the dates
// adds the deposit 3/41 with its 500, hence 600.
void tst_moneyreports::cashBook_data()
{
    // Goes into PurchaseAffectCashBox, the setting that decides whether vendor vouchers 5/40 and
    // 6/40 count.
    QTest::addColumn<bool>("purchasesMoveCash");
    QTest::addColumn<QString>("dates"); // "yyyymmdd-yyyymmdd"; empty: the range not ticked
    // Written as type/number. The lists are compared in order, so they also fix the order of the
    // rows: 1/40 of 6 January comes after 5/40 and 6/40 and is not sorted by type.
    QTest::addColumn<QStringList>("vouchers");
    QTest::addColumn<QString>("credits");
    QTest::addColumn<QString>("debits");
    QTest::newRow("customers only")
        << false << "20240105-20240107" << QStringList{"0/40", "1/40", "4/40"} << "100"
        << "60";
    QTest::newRow("vendors too") << true << "20240105-20240107"
                                 << QStringList{"0/40", "5/40", "6/40", "1/40", "4/40"} << "130"
                                 << "110";
    QTest::newRow("every date") << false << "" << QStringList{"0/40", "1/40", "4/40", "3/41"}
                                << "600"
                                << "60";
    QTest::newRow("deposit without a payment mode")
        << false << "20240108-20240108" << QStringList{"3/41"} << "500"
        << "0";
    // From and to on the same day still find the voucher of that day, so both ends of the range
    // are inclusive.
    QTest::newRow("one day") << true << "20240106-20240106" << QStringList{"1/40"} << "0"
                             << "20";
}

// Cash, live, no adjustments; vendor vouchers only while purchases move the cash box; never
// the cheque 0/41 nor the deleted 3/40; the deposit 3/41 stored without a payment mode is cash.
void tst_moneyreports::cashBook()
{
    QFETCH(bool, purchasesMoveCash);
    QFETCH(QString, dates);
    QFETCH(QStringList, vouchers);
    QFETCH(QString, credits);
    QFETCH(QString, debits);
    NV_CASHBOOK_SERVER(server);
    // Taken before the setting below is changed, because SetupData is shared state that outlives
    // this row. The other tests that change it keep the same order.
    SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = purchasesMoveCash;
    // The sink and the recorder have to exist before OK runs, since the print job and the messages
    // are read back from them afterwards.
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep435Model m;
    m.applyDefaults();
    // Comes after applyDefaults so that the row's dates have the last word over whatever the
    // defaults put in the range.
    setDates(m.dates(), dates);
    // The recorded prompts are the failure text: if OK refuses, the test log shows the message the
    // user would have seen.
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(documents(m.rows()), vouchers);
    // Currency's toString gives "100" with no decimals here, while the printed total further down
    // is looked up as "100.00".
    QCOMPARE(sum(m.rows(), QStringLiteral("Credits")).toString(), credits);
    QCOMPARE(sum(m.rows(), QStringLiteral("Debits")).toString(), debits);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The English template carries the _e suffix; this test runs with the direction left at
    // English.
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("435_e"));
    QCOMPARE(test::jobRows(jobs.first()).size(), vouchers.size());
    const QStringList totals = test::jobNamed(jobs.first(), QStringLiteral("Total"));
    // A total of 0 is not looked up on the page, because the table fixes its amount but not how a
    // zero is printed.
    if (credits != u"0")
        QVERIFY2(totals.contains(credits + QStringLiteral(".00")), qPrintable(totals.join(u',')));
    if (debits != u"0")
        QVERIFY2(totals.contains(debits + QStringLiteral(".00")), qPrintable(totals.join(u',')));
}

// The dates are the same in all rows, 5 to 7 January, so the differences come from the party,
// invoice, status and type choices. That is why the deposit 3/41 of the 8th appears nowhere, while
// the cheque 0/41 and the deleted 3/40, which the cash book leaves out, do.
void tst_moneyreports::financialTransactions_data()
{
    QTest::addColumn<bool>("purchasesMoveCash");
    QTest::addColumn<QString>("customer"); // the picked id; empty: not ticked
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("sales"); // invoice numbers; empty: not ticked
    QTest::addColumn<QString>("purchases");
    // The index in the status list: 0 takes deleted and undeleted vouchers alike, 1 the deleted, 2
    // the undeleted. 3/40 is the deleted one that tells them apart.
    QTest::addColumn<int>("status");
    // The voucher type, or -1 for no choice. Type 0 gives 0/40 and 0/41, the part before the
    // slash.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("vouchers");

    QTest::newRow("cash box types")
        << false << ""
        << ""
        << ""
        << "" << 0 << -1 << QStringList{"0/40", "2/40", "0/41", "1/40", "3/40", "4/40"};
    QTest::newRow("undeleted") << false << ""
                               << ""
                               << ""
                               << "" << 2 << -1
                               << QStringList{"0/40", "2/40", "0/41", "1/40", "4/40"};
    QTest::newRow("deleted only") << false << ""
                                  << ""
                                  << ""
                                  << "" << 1 << -1 << QStringList{"3/40"};
    QTest::newRow("one type") << false << ""
                              << ""
                              << ""
                              << "" << 0 << 0 << QStringList{"0/40", "0/41"};
    QTest::newRow("one customer") << false << "1"
                                  << ""
                                  << ""
                                  << "" << 0 << -1 << QStringList{"0/40", "2/40", "0/41", "1/40"};
    // The two parties add up and do not narrow each other: the four vouchers of customer 1
    // together with 5/40 and 6/40 of vendor 1. If both had to match, no voucher could pass.
    QTest::newRow("either party") << true << "1"
                                  << "1"
                                  << ""
                                  << "" << 0 << -1
                                  << QStringList{"0/40", "2/40", "5/40", "6/40", "0/41", "1/40"};
    // Invoice numbers combine the same way as parties: sales invoice 20 brings 0/40 and purchase
    // invoice 11 brings 6/40. The next row drops the purchase side and keeps just 0/40.
    QTest::newRow("sales or purchase invoices") << true << ""
                                                << ""
                                                << "20"
                                                << "11" << 0 << -1 << QStringList{"0/40", "6/40"};
    QTest::newRow("a sales invoice") << true << ""
                                     << ""
                                     << "20"
                                     << "" << 0 << -1 << QStringList{"0/40"};
    QTest::newRow("every type") << true << ""
                                << ""
                                << ""
                                << "" << 0 << -1 << QStringList{"0/40", "2/40", "5/40", "6/40",
                                                                "0/41", "1/40", "3/40", "4/40"};
}

void tst_moneyreports::financialTransactions()
{
    QFETCH(bool, purchasesMoveCash);
    QFETCH(QString, customer);
    QFETCH(QString, vendor);
    QFETCH(QString, sales);
    QFETCH(QString, purchases);
    QFETCH(int, status);
    QFETCH(int, type);
    QFETCH(QStringList, vouchers);
    NV_CASHBOOK_SERVER(server);
    SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = purchasesMoveCash;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep436Model m;
    m.applyDefaults();
    // The panel follows the setting, so PurchaseAffectCashBox must be set before the model is
    // asked.
    QCOMPARE(m.vendorPanelShown(), purchasesMoveCash);
    firstWeek(m.dates());
    // An empty id leaves the party unticked, which is a different case from ticked with nothing
    // chosen; that one is covered by the refusals.
    if (!customer.isEmpty()) {
        m.customer().ticked = true;
        m.setCustomerId(customer);
    }
    if (!vendor.isEmpty()) {
        m.vendor().ticked = true;
        m.setVendorId(vendor);
    }
    // Tick and text are assigned together, so an empty column means an unticked box and not a
    // ticked box with an empty list, which OK would refuse.
    m.sales() = {!sales.isEmpty(), sales};
    m.purchases() = {!purchases.isEmpty(), purchases};
    m.status = status;
    m.voucherType = type;
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(documents(m.rows()), vouchers);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    // One OK makes one preview job, and its row count must match the model's, so rows lost or
    // doubled on the way to the page are noticed.
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(test::jobRows(jobs.first()).size(), vouchers.size());
}

// The setup word picks the branch that spoils one input in the test. The focus column holds the
// name of the edit box that must be reported, the same name the screen uses to find the box.
void tst_moneyreports::financialRefusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("a code no customer has") << "customer code"
                                            << "Incorrect customer number."
                                            << "CustCode";
    QTest::newRow("no such customer") << "customer 99"
                                      << "Incorrect customer number."
                                      << "CustCode";
    QTest::newRow("no such vendor") << "vendor 99"
                                    << "Incorrect vendor number."
                                    << "VendorCode";
    QTest::newRow("no sales invoices") << "sales"
                                       << "Please enter sales invoice number(s)."
                                       << "Sales";
    QTest::newRow("no purchase invoices") << "purchases"
                                          << "Please enter purchase invoice number(s)."
                                          << "Purchases";
    QTest::newRow("no voucher numbers") << "vouchers"
                                        << "Please enter voucher number(s)."
                                        << "Trans_id";
}

// Each check shows its message, focuses its box and queries nothing; an id that is no whole
// number never reaches the server.
void tst_moneyreports::financialRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    NV_CASHBOOK_SERVER(server);
    SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = true;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRep436Model m;
    m.applyDefaults();
    if (setup == u"customer code") {
        m.customer().ticked = true;
        // X1 belongs to no customer, so the box is ticked but no id is set. The branches with id
        // 99 differ: that is a proper number, and only a lookup can tell that nobody has it.
        m.setCustomerCode(QStringLiteral("X1"));
    } else if (setup == u"customer 99") {
        m.customer().ticked = true;
        m.setCustomerId(QStringLiteral("99"));
    } else if (setup == u"vendor 99") {
        m.vendor().ticked = true;
        m.setVendorId(QStringLiteral("99"));
    } else if (setup == u"sales") {
        m.sales().ticked = true;
    } else if (setup == u"purchases") {
        m.purchases().ticked = true;
    } else {
        // The last branch takes any setup word not named above, so a new row needs a branch of its
        // own or it will tick the voucher numbers instead.
        m.voucherNumbers().ticked = true;
    }
    const test::StockSession &session = server.session();
    // Read after the inputs are set, so lookups made while setting a code or an id do not count;
    // the figures below cover OK alone.
    const qsizetype before = session.client->methods.size();
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{message});
    QCOMPARE(m.focusEdit(), focus);
    // This permits other calls, such as a lookup of party 99, but no fetching of rows or sums.
    QCOMPARE(dataCalls(session, int(before)), 0);
    // For the unknown code the rule is stricter: OK may not make a single call of any kind.
    if (setup == u"customer code")
        QCOMPARE(session.client->methods.size(), before);
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

// The pickers fill the hidden id, the code and the name, only while their box is ticked; a
// cleared code clears the id; the names follow the language.
void tst_moneyreports::financialPickers()
{
    NV_CASHBOOK_SERVER(server);
    SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = true;
    // Stands in for the picker window: answers pushed here are handed out in turn, and the calls
    // made are kept for checking.
    frames::picker::ScopedPickerAnswers answers;
    TRep436Model m;
    m.applyDefaults();
    // With the box unticked the pick fails before a picker is opened, which the empty call list
    // proves.
    QVERIFY(!m.pickCustomer());
    QCOMPARE(answers.calls().size(), 0);
    m.customer().ticked = true;
    // The answer carries nothing but the id, so the code C6 and the name Debtor checked below must
    // have been looked up by the model.
    answers.push({{QStringLiteral("Cust_id"), 6}});
    QVERIFY(m.pickCustomer());
    QCOMPARE(m.customer().id, QStringLiteral("6"));
    QCOMPARE(m.customer().code, QStringLiteral("C6"));
    QCOMPARE(m.customer().name, QStringLiteral("Debtor"));
    // The direction is Arabic just while languageChanged runs. The name is compared after it has
    // gone back, so the model must have stored the Arabic name at the switch and not work it out
    // on reading.
    m_setup.direction.set(true);
    m.languageChanged();
    m_setup.direction.set(false);
    QCOMPARE(m.customer().name, QStringLiteral("مدين"));
    // A cancelled picker reports false and keeps the earlier choice, so customer 6 is still there.
    answers.pushCancel();
    QVERIFY(!m.pickCustomer());
    QCOMPARE(m.customer().id, QStringLiteral("6"));
    m.setCustomerCode(QString());
    QCOMPARE(m.customer().id, QString());
    QCOMPARE(m.customer().name, QString());

    m.vendor().ticked = true;
    answers.push({{QStringLiteral("Vendor_id"), 1}});
    QVERIFY(m.pickVendor());
    QCOMPARE(m.vendor().id, QStringLiteral("1"));
    QCOMPARE(m.vendor().code, QStringLiteral("V1"));
    QVERIFY(!m.vendor().name.isEmpty());
    // An id that names nobody names nothing.
    m.setVendorId(QStringLiteral("77"));
    QCOMPARE(m.vendor().name, QString());

    // What may be typed in the number lists: the comma and the hyphen pass, a letter does not.
    QVERIFY(TRep436Model::acceptsListKey(u','));
    QVERIFY(TRep436Model::acceptsListKey(u'-'));
    QVERIFY(!TRep436Model::acceptsListKey(u'x'));
    // Index 2 is the same value that the status column of the financial transactions table uses
    // for undeleted vouchers.
    QCOMPARE(m.statusTexts().value(2), QStringLiteral("Undeleted records"));
}

// Five cases in two languages make ten rows. The expected vouchers do not depend on the language,
// but the refusal does, so it is chosen per row.
void tst_moneyreports::typedPartyCodes_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("party"); // the party chosen; 0: none
    QTest::addColumn<QStringList>("vouchers");
    QTest::addColumn<QString>("refusal"); // OK's message; empty: OK prints the vouchers
    const QStringList customer1{"0/40", "2/40", "0/41", "1/40"};
    for (const bool arabic : {false, true}) {
        const char *lang = arabic ? "arabic" : "english";
        // addRow formats the tag, which keeps the names of the rows apart between the two passes
        // of the loop.
        QTest::addRow("%s, customer code", lang)
            << arabic << true << "C1" << 1 << customer1 << QString();
        // Typing 1 must reach the same customer as typing C1, so the code box takes either the
        // code or the number.
        QTest::addRow("%s, customer number", lang)
            << arabic << true << "1" << 1 << customer1 << QString();
        // The stored code is V1, so this row fixes that the match ignores case on both engines.
        QTest::addRow("%s, vendor code in lower case", lang)
            << arabic << false << "v1" << 1 << QStringList{"5/40", "6/40"} << QString();
        QTest::addRow("%s, no such customer", lang)
            << arabic << true << "X9" << 0 << QStringList()
            << (arabic ? QStringLiteral("رقم العميل غير صحيح.")
                       : QStringLiteral("Incorrect customer number."));
        QTest::addRow("%s, no such vendor", lang)
            << arabic << false << "V9" << 0 << QStringList()
            << (arabic ? QStringLiteral("رقم المورد غير صحيح.")
                       : QStringLiteral("Incorrect vendor number."));
    }
}

// A party's code or number typed into the screen's code box chooses the party, whose stored
// name shows beside it and whose vouchers OK prints; a code no party has shows no name and OK
// says why.
void tst_moneyreports::typedPartyCodes()
{
    QFETCH(bool, arabic);
    QFETCH(bool, customer);
    QFETCH(QString, typed);
    QFETCH(int, party);
    QFETCH(QStringList, vouchers);
    QFETCH(QString, refusal);
    NV_CASHBOOK_SERVER(server);
    SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = true;
    // Set before the browser is built, so the screen opens in the row's language and is not
    // switched later.
    m_setup.direction.set(arabic);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    browser.show();
    browser.runNode(browser.findNode(QStringLiteral("PrintRep436")));
    auto *screen = browser.pages()->widget(0)->findChild<frames::criteria::CriteriaScreen *>();
    QVERIFY(screen);
    auto *panel = screen->findChild<reports::MoneyCriteriaPanel *>();
    QVERIFY(panel);
    // The prefix of all the names that follow. For a customer it leads to the widgets cCust_id,
    // CustCode, CustName and Cust_id and to the columns of Customers, which lets one body test
    // both parties.
    const QString side = customer ? QStringLiteral("Cust") : QStringLiteral("Vendor");
    // The tick comes first because it enables the code box, and typing into a disabled box would
    // have no effect.
    panel->findChild<QCheckBox *>(QStringLiteral("c") + side + QStringLiteral("_id"))
        ->setChecked(true);
    QLineEdit *code = panel->edit(side + QStringLiteral("Code"));
    QVERIFY(code && code->isEnabled());
    // Sends the keys one at a time, so the party is looked up on half-typed codes too: C1 passes
    // through C. What counts is the state after the last key.
    QTest::keyClicks(code, typed);
    QCOMPARE(code->text(), typed);

    const QString table = customer ? QStringLiteral("Customers") : QStringLiteral("Vendors");
    // The expected name is read straight from the database, past the code under test. For customer
    // 1 the query selects Cust_nameE from Customers in English and Cust_name in Arabic.
    const QString name =
        party == 0 ? QString()
                   : server.database->connection()
                         .query(QStringLiteral("SELECT %1_name%2 FROM %3 WHERE %1_id = ?")
                                    .arg(side, arabic ? QString() : QStringLiteral("E"), table),
                                {party})
                         .value(0, 0)
                         .toString();
    QCOMPARE(panel->edit(side + QStringLiteral("Name"))->text(), name);
    QCOMPARE(panel->edit(side + QStringLiteral("_id"))->text(),
             party == 0 ? QString() : QString::number(party));
    // One picture per language: the condition holds for the C1 rows on SQLite, so the other engine
    // does not write over the same files.
    if (typed == u"C1" && test::currentEngine() == db::Engine::SQLite) {
        browser.resize(1100, 720);
        QVERIFY(browser.grab().save(
            test::screenshotDir() + QStringLiteral("/PrintRep436_typed")
            + (arabic ? QStringLiteral("_ar.png") : QStringLiteral("_en.png"))));
    }
    QCOMPARE(screen->ok(), refusal.isEmpty());
    QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), refusal.isEmpty() ? 1 : 0);
    if (refusal.isEmpty()) {
        // The cast is unchecked. It is right because the page was opened from the PrintRep436
        // node, whose screen holds a TRep436Model; another node here would need another type.
        QCOMPARE(documents(static_cast<TRep436Model &>(screen->model()).rows()), vouchers);
        QCOMPARE(test::jobRows(jobs.first()).size(), vouchers.size());
    }
}

// The screen as the browser opens it: the lists by the setting, Space picks in the party boxes,
// the status list follows the language.
void tst_moneyreports::financialScreen()
{
    NV_CASHBOOK_SERVER(server);
    SettingsGuard guard;
    // A new browser is built on each pass because the panel and the lists are checked as they
    // stand on opening, after the setting has been changed.
    for (const bool affect : {false, true}) {
        shared::SetupData().PurchaseAffectCashBox = affect;
        TRepGenric browser(reports::reportsBrowserData());
        browser.show();
        browser.runNode(browser.findNode(QStringLiteral("PrintRep436")));
        QWidget *tab = browser.pages()->widget(0);
        QCOMPARE(TRepGenric::tabHint(tab), QStringLiteral("PRINTREP436"));
        auto *screen = tab->findChild<frames::criteria::CriteriaScreen *>();
        QVERIFY(screen);
        auto *panel = screen->findChild<reports::MoneyCriteriaPanel *>();
        QVERIFY(panel);
        QCOMPARE(panel->findChild<QWidget *>(QStringLiteral("pVendor"))->isVisible(), affect);
        // Nothing chosen, then the types: 0..4 without vendor vouchers, else 0..2.
        QCOMPARE(panel->combo(QStringLiteral("VType"))->count(), affect ? 4 : 6);
        QCOMPARE(panel->combo(QStringLiteral("PayMode"))->count(), 4);
        // The first entry is chosen on opening, so deleted vouchers are included until the user
        // says otherwise.
        QCOMPARE(panel->combo(QStringLiteral("Status"))->currentText(),
                 QStringLiteral("All records"));
        // What follows works in the vendor boxes, which are hidden while purchases do not move the
        // cash box.
        if (!affect)
            continue;
        frames::picker::ScopedPickerAnswers answers;
        answers.push({{QStringLiteral("Vendor_id"), 1}});
        screen->findChild<QCheckBox *>(QStringLiteral("cVendor_id"))->setChecked(true);
        QLineEdit *code = panel->edit(QStringLiteral("VendorCode"));
        // Space opens the picker and is not typed: the box must read V1 afterwards, with no blank
        // in it.
        QTest::keyClick(code, Qt::Key_Space);
        QCOMPARE(code->text(), QStringLiteral("V1"));
        QCOMPARE(panel->edit(QStringLiteral("Vendor_id"))->text(), QStringLiteral("1"));
        // A letter is part of a code: "V1x" names no vendor until it is taken back.
        QTest::keyClick(code, Qt::Key_X);
        QCOMPARE(code->text(), QStringLiteral("V1x"));
        QCOMPARE(panel->edit(QStringLiteral("Vendor_id"))->text(), QString());
        QTest::keyClick(code, Qt::Key_Backspace);
        QCOMPARE(panel->edit(QStringLiteral("Vendor_id"))->text(), QStringLiteral("1"));
        // A refused OK focuses the box it names.
        test::PromptRecorder prompts;
        // Ticked with no invoice number typed, which is what makes OK refuse.
        screen->findChild<QCheckBox *>(QStringLiteral("cSales"))->setChecked(true);
        // hasFocus is true only in the active window, so the test activates the browser and waits
        // before pressing OK. Without this the focus check would depend on the desktop.
        browser.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&browser));
        screen->okButton()->click();
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("Please enter sales invoice number(s).")});
        QVERIFY(panel->edit(QStringLiteral("Sales"))->hasFocus());

        // A switch of language shows the lists in it, the status kept.
        panel->combo(QStringLiteral("Status"))->setCurrentIndex(2);
        // The direction is Arabic while the panel changes its layout and goes back before the
        // texts are read. The panel must therefore have refilled its lists and the vendor's name
        // at the change, and must keep them.
        m_setup.direction.set(true);
        panel->setLayoutDirection(Qt::RightToLeft);
        m_setup.direction.set(false);
        QCOMPARE(panel->combo(QStringLiteral("Status"))->currentText(),
                 QStringLiteral("السجلات الغير ملغية فقط"));
        QCOMPARE(panel->edit(QStringLiteral("VendorName"))->text(),
                 QStringLiteral("الخليج للأغذية"));
    }
}

void tst_moneyreports::openers_data()
{
    QTest::addColumn<QString>("key");
    // Used twice: as the object name of the screen and as the key whose Open right is taken away.
    QTest::addColumn<QString>("screenKey");
    QTest::addColumn<QString>("caption");
    QTest::newRow("cash book") << "PrintRep435"
                               << "Rep435_CashBook"
                               << "Cash book";
    QTest::newRow("financial transactions") << "PrintRep436"
                                            << "Rep436_FinancialTrans"
                                            << "Financial transaction";
    QTest::newRow("postponed sales") << "PrintRep455"
                                     << "Rep455_Sales_postponed"
                                     << "Postponed Sales Bills";
    QTest::newRow("postponed purchases") << "PrintRep456"
                                         << "Rep456_Purchase_postponed"
                                         << "Postponed Purchase Bills";
}

// Each criteria screen opens in a tab that keeps its key, so a second request brings it
// forward; without the Open right of its screen key the refusal, and the tab stays empty.
void tst_moneyreports::openers()
{
    QFETCH(QString, key);
    QFETCH(QString, screenKey);
    QFETCH(QString, caption);
    NV_CASHBOOK_SERVER(server);
    {
        // The inner block destroys the first browser before the right is removed, so the second
        // one starts with no tab open.
        TRepGenric browser(reports::reportsBrowserData());
        browser.runNode(browser.findNode(key));
        // The second request for the same key must find the tab already there, hence one page and
        // not two.
        browser.runNode(browser.findNode(key));
        QCOMPARE(browser.pages()->count(), 1);
        QWidget *tab = browser.pages()->widget(0);
        // Tabs are recognised by the node's key in capitals: PrintRep435 becomes PRINTREP435.
        QCOMPARE(TRepGenric::tabHint(tab), key.toUpper());
        auto *screen = tab->findChild<frames::criteria::CriteriaScreen *>();
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), screenKey);
        QCOMPARE(browser.pages()->tabText(0), caption);
        QVERIFY(screen->findChild<QCheckBox *>(QStringLiteral("cDateRange")));
    }
    // Kept in a named variable to the end of the test, so the right stays away while the second
    // browser asks for it.
    const auto restore = test::withoutOpenRight(server, screenKey);
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(key));
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("You do not have permission to do this task")});
    // The refusal still leaves a page at index 0; what must be missing is the screen inside it.
    QVERIFY(!TRepGenric::holdsScreen(browser.pages()->widget(0)));
}

// Customer 6 in the six windows (30 days in the first, 31 in the second, 150 in the fifth, 151
// in the sixth; the future, deleted and postponed invoices in none), customer 7 in none, the
// cash customer not at all; one statement for the whole report.
void tst_moneyreports::debtsByAge()
{
    NV_CASHBOOK_SERVER(server);
    SettingsGuard guard;
    const test::StockSession &session = server.session();
    // Names customer 9 as the cash customer, the one the report must leave out.
    shared::SetupData().CashCustomer = 9;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    const qsizetype before = session.client->methods.size();
    reports::TRep445 report;
    report.run();
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    // The count is taken right after run, before the cross-check below makes calls of its own.
    QCOMPARE(dataCalls(session, int(before)), 1);

    // Keyed by customer, with the six amounts as text. If the report gave a customer two rows, the
    // map would end up smaller than the printed page and the size comparison below would fail.
    QMap<int, QStringList> debts;
    data::DataSet &rows = report.rows();
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList six;
        for (int k = 1; k <= 6; ++k)
            six << rows.fieldByName(QStringLiteral("debt") + QString::number(k))
                       ->asCurrency()
                       .toString();
        debts.insert(rows.fieldByName(QStringLiteral("Cust_id"))->asInteger(), six);
    }
    // A window may be negative: -20 in the third is credit on that window's invoices and must not
    // be cut to 0. Customer 7, who owes nothing, is still listed, with six zeros.
    QCOMPARE(debts.value(6), (QStringList{"100", "150", "-20", "0", "300", "400"}));
    QCOMPARE(debts.value(7), (QStringList{"0", "0", "0", "0", "0", "0"}));
    QVERIFY(debts.contains(8));
    QVERIFY(!debts.contains(9));

    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("445_e"));
    const auto printed = test::jobRows(jobs.first());
    QCOMPARE(printed.size(), debts.size());
    QStringList codes;
    for (const auto &row : printed)
        codes << row.value(QStringLiteral("Cell2"));
    QVERIFY(codes.contains(QStringLiteral("C6")));
    QVERIFY(!codes.contains(QStringLiteral("C9")));
    // Cell2 holds the customer's code and Cell6 the third window, printed with two decimals.
    for (const auto &row : printed)
        if (row.value(QStringLiteral("Cell2")) == u"C6")
            QCOMPARE(row.value(QStringLiteral("Cell6")), QStringLiteral("-20.00"));

    // The same as a sum per customer and window of its live sales invoices.
    for (auto it = debts.cbegin(); it != debts.cend(); ++it) {
        // Works out each amount a second time, with one server sum per customer and window, so the
        // report's single statement is checked against a simple query. The windows are counted
        // from 15 March 2024, so the two agree only if the report took that day as today.
        for (int k = 1; k <= 6; ++k) {
            const auto [from, to] = reports::TRep445::window(QDate(2024, 3, 15), k);
            QString where = QStringLiteral("Cust_id=%1 And (Trans_Type=7) And Deleted=0 And"
                                           " Trans_date<=%2")
                                .arg(it.key())
                                .arg(to);
            // A window whose start is not above 0 has no lower bound, so it takes everything up to
            // its end, however old.
            if (from > 0)
                where += QStringLiteral(" And Trans_date>=%1").arg(from);
            // Net_Cost less Amount is the unpaid part of an invoice. A window without invoices
            // must give "0" here, as customer 7 shows.
            QCOMPARE(dataaccess::RemoteDSum(QStringLiteral("Trans_a"),
                                            QStringLiteral("(Net_Cost - Amount)"), where)
                         .toString(),
                     it.value().at(k - 1));
        }
    }

    // The windows meet without gap or overlap.
    const QDate today(2024, 3, 15);
    // Counted back from 15 March 2024, a leap year: 14 February is 30 days ago and 15 January is
    // 60, so the first window covers 0 to 30 days and the second 31 to 60. The fifth runs from 121
    // to 150 days and the sixth starts at 151, on 16 October 2023.
    QCOMPARE(reports::TRep445::window(today, 1), std::make_pair(20240214, 20240315));
    QCOMPARE(reports::TRep445::window(today, 2), std::make_pair(20240115, 20240213));
    QCOMPARE(reports::TRep445::window(today, 5), std::make_pair(20231017, 20231115));
    QCOMPARE(reports::TRep445::window(today, 6).second, 20231016);
}

// The browser runs it at once and keeps no screen in the tab: a second request runs it again.
void tst_moneyreports::debtsByAgeFromTheBrowser()
{
    NV_CASHBOOK_SERVER(server);
    test::ReportSink sink;
    TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep445")));
    // An empty page is why the second request is not answered by bringing a screen forward; the
    // two jobs below show that the report ran again, in the same tab.
    QVERIFY(!TRepGenric::holdsScreen(browser.pages()->widget(0)));
    browser.runNode(browser.findNode(QStringLiteral("PrintRep445")));
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 2);
    QCOMPARE(browser.pages()->count(), 1);
}

void tst_moneyreports::debtsByAgeWithoutRight()
{
    NV_CASHBOOK_SERVER(server);
    // The right that governs this report is kept under the key Rep434_CustomersVouchers. The first
    // flag, false, takes away Open while the others stay granted, so the refusal comes from Open
    // alone.
    server.server->grantScreen(2, QStringLiteral("Rep434_CustomersVouchers"), false, true, true,
                               true);
    // The session holds the rights it has loaded, so the new row counts only after a reload.
    server.session().reloadRights();
    // Runs however the test ends, also after a failed check. The row is deleted first and the
    // rights reloaded after it, or the session would keep the refusal for the tests that follow.
    // It refers to server, so it must be declared after it.
    const auto restore = qScopeGuard([&] {
        server.database->connection().exec(QStringLiteral(
            "DELETE FROM secUsersList WHERE Sec_name = 'Rep434_CustomersVouchers'"));
        server.session().reloadRights();
    });
    test::ReportSink sink;
    test::PromptRecorder prompts;
    const test::StockSession &session = server.session();
    const qsizetype before = session.client->methods.size();
    TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep445")));
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("You do not have permission to do this task")});
    // The refusal comes before the report asks for data, not after.
    QCOMPARE(dataCalls(session, int(before)), 0);
    QVERIFY(sink.jobs(QString()).isEmpty());
}

void tst_moneyreports::postponedBills_data()
{
    QTest::addColumn<bool>("sales");
    QTest::addColumn<QString>("store");
    // Two kinds of empty: "-" leaves the box unticked and any number passes, while an empty text
    // is a ticked box with nothing in it, which OK refuses.
    QTest::addColumn<QString>("numbers"); // "-": not ticked
    QTest::addColumn<QString>("dates");   // "yyyymmdd-yyyymmdd"; empty: not ticked
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("bills");
    QTest::newRow("sales") << true << "1"
                           << "-"
                           << ""
                           << "" << QStringList{"11/60"};
    QTest::newRow("purchases") << false << "1"
                               << "-"
                               << ""
                               << "" << QStringList{"10/64"};
    // 61 matches no bill, as the next row shows, yet it does no harm beside 60: numbers that find
    // nothing are passed over, not refused.
    QTest::newRow("sales by number") << true << "1"
                                     << "60,61"
                                     << ""
                                     << "" << QStringList{"11/60"};
    QTest::newRow("another number") << true << "1"
                                    << "61"
                                    << ""
                                    << "" << QStringList{};
    QTest::newRow("within the dates") << true << "1"
                                      << "-"
                                      << "20240201-20240220"
                                      << "" << QStringList{"11/60"};
    // Bill 10/64 appears without dates in the purchases row, so the empty list here comes from the
    // range alone.
    QTest::newRow("outside the dates") << false << "1"
                                       << "-"
                                       << "20240221-20240315"
                                       << "" << QStringList{};
    QTest::newRow("another store") << true << "2"
                                   << "-"
                                   << ""
                                   << "" << QStringList{};
    QTest::newRow("no store") << true << ""
                              << "60"
                              << ""
                              << "Please,Enter the store number." << QStringList{};
    QTest::newRow("no numbers") << false << "1"
                                << ""
                                << ""
                                << "Please enter transaction(s) number(s)." << QStringList{};
}

// Live postponed bills of the store paid in cash and not fully paid; the store first.
void tst_moneyreports::postponedBills()
{
    QFETCH(bool, sales);
    QFETCH(QString, store);
    QFETCH(QString, numbers);
    QFETCH(QString, dates);
    QFETCH(QString, message);
    QFETCH(QStringList, bills);
    NV_CASHBOOK_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // Sales and purchases share the base TRepPostponedModel, so the rest of the test does not care
    // which of the two was made.
    std::unique_ptr<reports::TRepPostponedModel> m;
    if (sales)
        m = std::make_unique<reports::TRep455Model>();
    else
        m = std::make_unique<reports::TRep456Model>();
    m->applyDefaults();
    // F1 is the store box and F2 the one for the numbers, as the focus checks below use them.
    m->setText(QStringLiteral("F1"), store);
    if (numbers != u"-")
        m->numbers() = {true, numbers};
    setDates(m->dates(), dates);
    // The refused rows end here: the message, the box to focus and no preview job. The checks
    // further down are for rows that print.
    if (!message.isEmpty()) {
        QVERIFY(!m->ok());
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(m->focusEdit(), store.isEmpty() ? QStringLiteral("F1") : QStringLiteral("F2"));
        QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
        return;
    }
    QVERIFY2(m->ok(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(documents(m->rows()), bills);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    // Holds for the rows with no bills too: an empty result still makes one preview job.
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
             sales ? QStringLiteral("455_e") : QStringLiteral("456_e"));
    if (!sales && !bills.isEmpty()) {
        // Listing the documents has already moved through the rows, so the cursor is put back on
        // the first before Due is read.
        m->rows().first();
        QCOMPARE(m->rows().fieldByName(QStringLiteral("Due"))->asCurrency().toString(),
                 QStringLiteral("50"));
    }
    if (store == u"1")
        QVERIFY(test::jobNamed(jobs.first(), QStringLiteral("Criteria"))
                    .contains(QStringLiteral("Store: 1 - Main store")));
}

void tst_moneyreports::everyTemplatePrepares_data()
{
    test::addTemplateFileRows({"435", "436", "445", "455", "456"});
}

// Each shipped file prepares on the fixture's rows with nothing unknown to it.
void tst_moneyreports::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_CASHBOOK_SERVER(server);
    SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = true;
    shared::SetupData().CashCustomer = 9;
    test::ReportSink sink;
    report::Report rep;
    // All the models are created although one row uses one of them, because rows points into the
    // chosen model and must stay valid until the template has been prepared.
    TRep435Model cash;
    TRep436Model all;
    reports::TRep445 debts;
    reports::TRep455Model sales;
    reports::TRep456Model purchases;
    // The file name starts with the report's number, so 435_e and 435 both lead to the cash book.
    const QString id = file.left(3);
    data::DataSet *rows = nullptr;
    QString dataSet = QStringLiteral("dbx");
    if (id == u"435") {
        cash.applyDefaults();
        QVERIFY(cash.ok());
        rows = &cash.rows();
    } else if (id == u"436") {
        all.applyDefaults();
        QVERIFY(all.ok());
        rows = &all.rows();
    } else if (id == u"445") {
        // Calls open and not run: the rows are wanted without printing the report.
        QVERIFY(debts.open());
        rows = &debts.rows();
        // The name must be the one the template's fields refer to; this report uses Db where the
        // others use dbx.
        dataSet = QStringLiteral("Db");
    } else {
        // The cast gives both arms of the choice the common base type; without it two different
        // model types would not compile here.
        reports::TRepPostponedModel &m =
            id == u"455" ? static_cast<reports::TRepPostponedModel &>(sales) : purchases;
        m.applyDefaults();
        m.setText(QStringLiteral("F1"), QStringLiteral("1"));
        QVERIFY(m.ok());
        rows = &m.rows();
        // The report prepared here is separate from the one OK printed, so the store's variables
        // have to be set on it by hand.
        rep.setVariableText(QStringLiteral("StoreID"), QStringLiteral("1"));
        rep.setVariableText(QStringLiteral("StoreName"), QStringLiteral("Main store"));
    }
    // An empty set could let a template pass without its row fields being filled, so at least one
    // row is required.
    QVERIFY(rows->recordCount() > 0);
    rep.bindDataSet(dataSet, rows);
    // The result is a text describing what went wrong, and an empty one means the file prepared.
    QCOMPARE(test::prepareShipped(rep, file), QString());
}

// The four criteria screens and the debts page in both languages, for the eye.
void tst_moneyreports::screenshots()
{
    NV_CASHBOOK_SERVER(server);
    // Both engines would write the same file names, so the pictures are taken on SQLite alone.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    SettingsGuard guard;
    shared::SetupData().PurchaseAffectCashBox = true;
    shared::SetupData().CashCustomer = 9;
    test::ReportSink sink;
    for (const bool arabic : {false, true}) {
        m_setup.direction.set(arabic);
        const QString suffix = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        for (const char *key : {"PrintRep435", "PrintRep436", "PrintRep455", "PrintRep456"}) {
            TRepGenric browser(reports::reportsBrowserData());
            browser.resize(1100, 720);
            browser.show();
            browser.runNode(browser.findNode(QString::fromLatin1(key)));
            QVERIFY(TRepGenric::holdsScreen(browser.pages()->widget(0)));
            QVERIFY(browser.grab().save(test::screenshotDir() + u'/' + QString::fromLatin1(key)
                                        + suffix + QStringLiteral(".png")));
        }
        // This report has no screen to grab, so it is run into the sink and the first page of its
        // PDF is turned into a picture.
        reports::TRep445 debts;
        debts.run();
        QDir dir(sink.path());
        // The patterns keep the languages apart: 445-*.pdf does not match a name that starts with
        // 445_e. Sorting by time puts the newest first, so the file taken is the one just printed.
        const QStringList pdfs =
            dir.entryList({arabic ? QStringLiteral("445-*.pdf") : QStringLiteral("445_e-*.pdf")},
                          QDir::Files, QDir::Time);
        QVERIFY(!pdfs.isEmpty());
        QVERIFY(test::renderFirstPage(dir.filePath(pdfs.first()),
                                      QStringLiteral("Rep445_page") + suffix));
    }
    // The loop ends on Arabic, so the direction is set back to English.
    m_setup.direction.set(false);
}

} // namespace moneyreports_test

// The class with Q_OBJECT is defined in this source and not in a header, so its generated moc code
// has to be included after it, as the next line does.
NV_TEST_MAIN(moneyreports_test::tst_moneyreports)
#include "tst_moneyreports.moc"
