// The vendors' and customers' vouchers and the party lists on a real server, both engines: the
// vouchers each choice lists, the refusals, the typed patterns that select rows and never
// change the statement, the pickers, the browser's tabs and the templates they ship.
#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/printing/PrintHooks.h"
#include "client/frames/picker/Picker.h"
#include "client/purchasing/VendorPayModel.h"
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/parties/PartyLists.h"
#include "client/reports/parties/PartyScreens.h"
#include "client/reports/parties/PartyVouchers.h"
#include "client/reports/purchasing/Rep419_PurchaseOrders.h"
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/data/Field.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/SeedPartyVouchers.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace partyvouchers_test {

using namespace norvane;
using reports::TRepGenric;
using reports::TRepPartyListModel;
using reports::TRepPartyVouchersModel;

namespace {

using test::column;
using test::documents;
using test::SettingsGuard;

// The caller owns the model and drives it through the shared base, so one test body serves both
// kinds of party: true gives the 434 model, false the 426 one. The tests call applyDefaults on it
// before they set a criterion.
std::unique_ptr<TRepPartyVouchersModel> vouchersModel(bool customer)
{
    if (customer)
        return std::make_unique<reports::TRep434Model>();
    return std::make_unique<reports::TRep426Model>();
}

// The same choice for the party lists: true gives the 428 model, false the 417 one.
std::unique_ptr<TRepPartyListModel> listModel(bool customer)
{
    if (customer)
        return std::make_unique<reports::TRep428Model>();
    return std::make_unique<reports::TRep417Model>();
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data fills the
// table for the slot it is named after. The tests take their server through the macro in their own
// body, so what one test does to its models cannot reach the next.
class tst_partyvouchers : public QObject
{
    Q_OBJECT

private slots:
    // The rows added here are global data: Qt Test repeats each test function, with its own rows,
    // for each of them. A test with twelve rows of its own therefore runs twelve times per engine.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase()
    {
        // The tests open screens by node key, run a command by its name and call the print
        // functions directly, so registration has to come before the first test.
        m_setup.startClass({reports::registerReports, printing::registerPrintCommands});
    }
    void cleanupTestCase() { m_setup.endClass(); }
    // Qt Test calls this before each data row too, not just once per test function.
    void init() { m_setup.startCase(); }

    void partyVouchers_data();
    void partyVouchers();
    void voucherTypeCleared();
    void voucherRefusals_data();
    void voucherRefusals();
    void voucherPickers();
    void typedPartyCodes_data();
    void typedPartyCodes();
    void partyLists_data();
    void partyLists();
    void partyListStatement();
    void partyListRefusals_data();
    void partyListRefusals();
    void partyListPickers();
    void openers_data();
    void openers();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void cards();
    void cardsWithoutRight_data();
    void cardsWithoutRight();
    void driversList();
    void purchaseOrders_data();
    void purchaseOrders();
    void purchaseOrderPrint_data();
    void purchaseOrderPrint();
    void purchaseOrdersWithoutTemplate_data();
    void purchaseOrdersWithoutTemplate();
    void adjustmentVoucher();
    void printsPrepare_data();
    void printsPrepare();
    void screenshots();

private:
    // The one member kept between tests. Its direction chooses the language of the screens, true
    // for Arabic, and has to be set before a browser is built for the screen to open in that
    // language.
    test::ReportTestSetup m_setup;
};

void tst_partyvouchers::partyVouchers_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("party"); // V4 or C4 picked
    // 0 takes all records, 1 the deleted and 2 the undeleted. For vendor 4 that is all three
    // vouchers, then 6/31 alone, then 5/30 with 7/32.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("invoices"); // empty: not ticked
    // -1 sets no condition, here and for payMode. Other values are voucher types, the same number
    // that stands before the slash in the expected vouchers: type 7 leaves 7/32.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("payMode");
    // Written as type/number in the order the rows must come, since the lists are compared element
    // by element. The number alone is not enough: 30 and 32 occur on both the vendors' and the
    // customers' side.
    QTest::addColumn<QStringList>("vouchers");
    // The total as the report prints it. The 5.00 comes from voucher 7/32, so rows that keep this
    // voucher expect 5.00 and the vendor rows that drop it expect 0.00.
    QTest::addColumn<QString>("liveDebits");
    QTest::newRow("vendor, all records")
        << false << true << 0 << "" << -1 << -1 << QStringList{"5/30", "6/31", "7/32"} << "5.00";
    // No party is ticked, so nothing but the kind of party keeps the customers' 0/30, 1/30 and
    // 2/32 out of the result.
    QTest::newRow("every vendor voucher, no customer's")
        << false << false << 0 << "" << -1 << -1 << QStringList{"5/30", "6/31", "7/32"} << "5.00";
    QTest::newRow("deleted only") << false << true << 1 << "" << -1 << -1 << QStringList{"6/31"}
                                  << "0.00";
    QTest::newRow("undeleted") << false << true << 2 << "" << -1 << -1
                               << QStringList{"5/30", "7/32"} << "5.00";
    // The numbers are typed with a space after the comma and must still be read as two invoices.
    // Voucher 7/32 drops out, and the live debits with it.
    QTest::newRow("settled invoices")
        << false << true << 0 << "12, 15" << -1 << -1 << QStringList{"5/30", "6/31"} << "0.00";
    QTest::newRow("vendor leveling")
        << false << true << 0 << "" << 7 << -1 << QStringList{"7/32"} << "5.00";
    // The one voucher left is a deleted one, so it is listed and marked while the total stays at
    // 0.00.
    QTest::newRow("cheques") << false << true << 0 << "" << -1 << 1 << QStringList{"6/31"}
                             << "0.00";
    // 1/30 has a lower number than 2/32 but comes after it, because the deleted voucher goes
    // behind the live ones.
    QTest::newRow("customer, deleted last")
        << true << true << 0 << "" << -1 << -1 << QStringList{"0/30", "2/32", "1/30"} << "0.00";
    // The total checked is that of debits. Customer adjustment 32 carries credits, 3.00 in
    // adjustmentVoucher, so 0.00 is right here although the voucher is live.
    QTest::newRow("customer adjustment")
        << true << false << 0 << "" << 2 << -1 << QStringList{"2/32"} << "0.00";
}

// Vouchers of parties of the screen's kind only, by date (customers: live first); the printed
// list marks the deleted ones and sums only the live ones.
void tst_partyvouchers::partyVouchers()
{
    QFETCH(bool, customer);
    QFETCH(bool, party);
    QFETCH(int, status);
    QFETCH(QString, invoices);
    QFETCH(int, type);
    QFETCH(int, payMode);
    QFETCH(QStringList, vouchers);
    QFETCH(QString, liveDebits);
    NV_PARTY_VOUCHER_SERVER(server);
    // The sink, the prompt recorder and the picker answers have to exist before the model runs:
    // they collect the report jobs and the messages and supply the picker's choice, so the test
    // runs without a user.
    test::ReportSink sink;
    test::PromptRecorder prompts;
    frames::picker::ScopedPickerAnswers answers;
    auto m = vouchersModel(customer);
    m->applyDefaults();
    QCOMPARE(m->voucherTypes().size(), 3);
    // The customers' types start at 0 and the vendors' at 5, three of each; the expected vouchers
    // show 0 to 2 and 5 to 7.
    QCOMPARE(m->voucherTypes().first().key, customer ? 0 : 5);
    if (party) {
        // The tick comes before the pick, because pickParty returns false while the criterion is
        // unticked, as voucherPickers shows. The answer must be queued before the call that uses
        // it.
        m->party().ticked = true;
        answers.push({{customer ? QStringLiteral("Cust_id") : QStringLiteral("Vendor_id"), 4}});
        QVERIFY(m->pickParty());
        QCOMPARE(m->party().code, customer ? QStringLiteral("C4") : QStringLiteral("V4"));
    }
    m->status = status;
    // Sets the tick and the text together. An empty text leaves the criterion unticked; ticked
    // without numbers it would make ok() refuse, which voucherRefusals covers.
    m->invoices() = {!invoices.isEmpty(), invoices};
    m->voucherType = type;
    m->payMode = payMode;
    QVERIFY2(m->ok(), qPrintable(prompts.texts().join(u'\n')));
    // ok() may return true and still have shown a message, so silence is checked separately.
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    // The model keeps its rows after the report has gone out, so they can be compared with the
    // rows of the job below.
    QCOMPARE(documents(m->rows()), vouchers);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
             customer ? QStringLiteral("434_e") : QStringLiteral("426_e"));
    QCOMPARE(test::jobRows(jobs.first()).size(), vouchers.size());
    const QStringList marks = test::jobNamed(jobs.first(), QStringLiteral("DeletedMark"));
    // 6/31 and 1/30 are the deleted vouchers of the fixture. For the customer row with 0/30, 2/32
    // and 1/30 the sum is 0 + 1, so one mark must be printed.
    QCOMPARE(marks.count(QStringLiteral("Deleted")),
             int(vouchers.count(QStringLiteral("6/31")) + vouchers.count(QStringLiteral("1/30"))));
    // The list is searched for an entry equal to the whole text, so a total of 15.00 would not
    // pass for 5.00.
    QVERIFY2(test::jobNamed(jobs.first(), QStringLiteral("Total8")).contains(liveDebits),
             qPrintable(test::jobNamed(jobs.first(), QStringLiteral("Total8")).join(u',')));
}

// A chosen type narrows the list; cleared again, the condition goes.
void tst_partyvouchers::voucherTypeCleared()
{
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    // One model runs twice on purpose: a condition left over from the first run would show in the
    // second, which a new model could not reveal.
    reports::TRep426Model m;
    m.applyDefaults();
    m.voucherType = 7;
    QVERIFY(m.ok());
    QCOMPARE(documents(m.rows()), QStringList{"7/32"});
    m.voucherType = -1;
    QVERIFY(m.ok());
    QCOMPARE(documents(m.rows()), (QStringList{"5/30", "6/31", "7/32"}));
    // The rows alone would not prove it, as a leftover condition that happens to admit all three
    // vouchers would give the same list.
    QVERIFY(!m.lastSql().contains(QLatin1String("Trans_type=")));
}

void tst_partyvouchers::voucherRefusals_data()
{
    QTest::addColumn<bool>("customer");
    // Names the branch voucherRefusals takes to spoil one criterion. Any word without a branch of
    // its own, as "status" here, falls into the last one, so a new case needs a branch as well as
    // a row.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // The name of the edit the user is sent back to, as focusEdit gives it after the refusal.
    QTest::addColumn<QString>("focus");
    QTest::newRow("a code no customer has") << true << "code"
                                            << "Incorrect customer number."
                                            << "F4";
    QTest::newRow("no such vendor") << false << "vendor 99"
                                    << "Incorrect vendor number."
                                    << "F4";
    // Ticked without a text; the same goes for the voucher numbers below. The box alone is a
    // promise to narrow the list, so the empty text is refused rather than ignored.
    QTest::newRow("no invoices") << true << "invoices"
                                 << "Please enter purchase invoice number(s)."
                                 << "F2";
    QTest::newRow("no voucher numbers") << false << "numbers"
                                        << "Please enter voucher number(s)."
                                        << "F3";
    QTest::newRow("no status") << false << "status"
                               << "Please select records' status."
                               << "Status";
}

void tst_partyvouchers::voucherRefusals()
{
    QFETCH(bool, customer);
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    auto m = vouchersModel(customer);
    m->applyDefaults();
    if (setup == u"code") {
        m->party().ticked = true;
        // No customer has this code. The criterion is ticked first, so that the wrong code is the
        // thing refused.
        m->setPartyCode(QStringLiteral("X4"));
    } else if (setup == u"vendor 99") {
        m->party().ticked = true;
        m->setPartyId(QStringLiteral("99"));
    } else if (setup == u"invoices") {
        m->invoices().ticked = true;
    } else if (setup == u"numbers") {
        m->voucherNumbers().ticked = true;
    } else {
        // -1 means no status chosen. The defaults hold a valid one, as voucherTypeCleared runs on
        // them without setting it, so the test has to take it away.
        m->status = -1;
    }
    QVERIFY(!m->ok());
    // Comparing with a list of one also shows that the checks stop at the first refusal and do not
    // pile up messages.
    QCOMPARE(prompts.texts(), QStringList{message});
    QCOMPARE(m->focusEdit(), focus);
    // The model is new, so an empty statement here means that the refusal came before any was
    // built.
    QVERIFY(m->lastSql().isEmpty());
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

// The picker only while the box is ticked; the name follows the id and the language; a
// cleared code clears the id.
void tst_partyvouchers::voucherPickers()
{
    NV_PARTY_VOUCHER_SERVER(server);
    frames::picker::ScopedPickerAnswers answers;
    reports::TRep426Model m;
    m.applyDefaults();
    // Returning false is not enough: the count of calls below shows that the picker was not opened
    // at all, rather than opened and left.
    QVERIFY(!m.pickParty());
    QCOMPARE(answers.calls().size(), 0);
    m.party().ticked = true;
    answers.push({{QStringLiteral("Vendor_id"), 5}});
    QVERIFY(m.pickParty());
    QCOMPARE(m.party().id, QStringLiteral("5"));
    QCOMPARE(m.party().code, QStringLiteral("V5"));
    QCOMPARE(m.party().name, QStringLiteral("Al Noor"));
    // A cancelled pick returns false like the unticked one, but the party chosen before must stay:
    // the id is still 5.
    answers.pushCancel();
    QVERIFY(!m.pickParty());
    QCOMPARE(m.party().id, QStringLiteral("5"));
    // No vendor has this number, so the name of the vendor picked before must go and not stand
    // beside a foreign id.
    m.setPartyId(QStringLiteral("77"));
    QCOMPARE(m.party().name, QString());
    // Puts a known vendor back first. The name is empty after 77, so without this step the checks
    // on the cleared code would pass without proving anything about the name.
    m.setPartyId(QStringLiteral("5"));
    m.setPartyCode(QString());
    QCOMPARE(m.party().id, QString());
    QCOMPARE(m.party().name, QString());
    // The position in statusTexts is the status value itself: 1 is the deleted records, as in
    // partyVouchers.
    QCOMPARE(m.statusTexts().value(1), QStringLiteral("Deleted records only"));
}

void tst_partyvouchers::typedPartyCodes_data()
{
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("party"); // the party chosen; 0: none
    QTest::addColumn<QStringList>("vouchers");
    QTest::addColumn<QString>("refusal"); // OK's message; empty: OK prints the vouchers
    // The same vouchers in the same order as partyVouchers expects for party 4 of either kind; a
    // change to the fixture has to be made in both places.
    const QStringList customer4{"0/30", "2/32", "1/30"};
    const QStringList vendor4{"5/30", "6/31", "7/32"};
    // Six cases in two languages give twelve rows. The language goes into the row's name, since Qt
    // Test needs distinct names to run or report one row.
    for (const bool arabic : {false, true}) {
        const char *lang = arabic ? "arabic" : "english";
        QTest::addRow("%s, customer code", lang)
            << arabic << true << "C4" << 4 << customer4 << QString();
        QTest::addRow("%s, customer number", lang)
            << arabic << true << "4" << 4 << customer4 << QString();
        // The stored code is V4, so this row shows that the lookup ignores case. The box keeps
        // what was typed, v4, and is not rewritten.
        QTest::addRow("%s, vendor code in lower case", lang)
            << arabic << false << "v4" << 4 << vendor4 << QString();
        QTest::addRow("%s, vendor number", lang)
            << arabic << false << "4" << 4 << vendor4 << QString();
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
void tst_partyvouchers::typedPartyCodes()
{
    QFETCH(bool, arabic);
    QFETCH(bool, customer);
    QFETCH(QString, typed);
    QFETCH(int, party);
    QFETCH(QStringList, vouchers);
    QFETCH(QString, refusal);
    NV_PARTY_VOUCHER_SERVER(server);
    // Set before the browser is built, so that the screen opens in this language and the refusal
    // comes in it.
    m_setup.direction.set(arabic);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    browser.show();
    browser.runNode(browser.findNode(customer ? QStringLiteral("PrintRep434")
                                              : QStringLiteral("PrintRep426")));
    auto *screen = browser.pages()->widget(0)->findChild<frames::criteria::CriteriaScreen *>();
    QVERIFY(screen);
    auto *panel = screen->findChild<reports::PartyCriteriaPanel *>();
    QVERIFY(panel);
    // This prefix builds both widget and column names: "Cust" gives the edits CustCode and
    // CustName and the columns Cust_id and Cust_name, or Cust_nameE in English.
    const QString side = customer ? QStringLiteral("Cust") : QStringLiteral("Vendor");
    // The tick comes first; the code box has to be enabled before it is sent keys.
    panel->findChild<QCheckBox *>(QStringLiteral("C4"))->setChecked(true);
    QLineEdit *code = panel->edit(side + QStringLiteral("Code"));
    QVERIFY(code && code->isEnabled());
    // Key presses, not setText: QLineEdit emits textEdited for typing and not for a text set by
    // the program, so a lookup that hangs on typing is run as a user would run it.
    QTest::keyClicks(code, typed);
    QCOMPARE(code->text(), typed);

    const QString table = customer ? QStringLiteral("Customers") : QStringLiteral("Vendors");
    // The expected name is read from the server, not written in the test. For customer 4 in
    // English the query is SELECT Cust_nameE FROM Customers WHERE Cust_id = ?, in Arabic the same
    // with Cust_name. Party 0 means none, so nothing is asked.
    const QString name =
        party == 0 ? QString()
                   : server.database->connection()
                         .query(QStringLiteral("SELECT %1_name%2 FROM %3 WHERE %1_id = ?")
                                    .arg(side, arabic ? QString() : QStringLiteral("E"), table),
                                {party})
                         .value(0, 0)
                         .toString();
    QCOMPARE(panel->edit(side + QStringLiteral("Name"))->text(), name);
    // F4 holds the party's number whatever was typed: both "C4" and "4" must leave "4" here, and
    // an unknown code must leave it empty.
    QCOMPARE(panel->edit(QStringLiteral("F4"))->text(),
             party == 0 ? QString() : QString::number(party));
    QCOMPARE(screen->ok(), refusal.isEmpty());
    QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), refusal.isEmpty() ? 1 : 0);
    if (refusal.isEmpty()) {
        // The cast holds because the two keys this test opens both lead to a screen with a voucher
        // model. A row for another screen would need its own way to the rows.
        QCOMPARE(documents(static_cast<TRepPartyVouchersModel &>(screen->model()).rows()),
                 vouchers);
        QCOMPARE(test::jobRows(jobs.first()).size(), vouchers.size());
    } else {
        QCOMPARE(screen->model().focusEdit(), QStringLiteral("F4"));
    }
}

void tst_partyvouchers::partyLists_data()
{
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("edit"); // the typed box ticked; empty: none
    QTest::addColumn<QString>("text");
    // 1 takes every party, 2 the active and 3 the non-active ones. The voucher screens count
    // differently: there 0 is all.
    QTest::addColumn<int>("status");
    // In the order of the party's number, which is the default sort, so the order counts in the
    // comparison.
    QTest::addColumn<QStringList>("names");
    // The star stands at the end, so the name must begin with the text: "Al Noor" and "al" match,
    // "Dalal" does not.
    QTest::newRow("beginning") << false << "F2"
                               << "al*" << 1 << QStringList{"Al Noor", "al"};
    // Without a star the whole name must equal the text; "Al Noor" is no longer found.
    QTest::newRow("no implicit wildcard") << false << "F2"
                                          << "al" << 1 << QStringList{"al"};
    // The star in front asks for names that end in the text, which brings in "Dalal" and drops "Al
    // Noor".
    QTest::newRow("ending") << false << "F2"
                            << "*al" << 1 << QStringList{"al", "Dalal"};
    QTest::newRow("upper case typed") << false << "F2"
                                      << "AL*" << 1 << QStringList{"Al Noor", "al"};
    // The quote is part of the name sought, so it has to reach the server as a character of the
    // pattern without closing it.
    QTest::newRow("a quote") << false << "F2"
                             << "O'H*" << 1 << QStringList{"O'Hara"};
    // Taken whole, this text matches no name. If its quote closed the literal, Or 1=1 would let
    // all five vendors through, so the empty list shows that the text stayed one pattern.
    QTest::newRow("a quote that would end the literal")
        << false << "F2"
        << "x' Or 1=1 Or Vendor_name Like '*" << 1 << QStringList{};
    // In a Like pattern an underscore stands for any one character, so "Dalal" would be found if
    // the typed one were passed on as it is.
    QTest::newRow("underscore matches itself") << false << "F2"
                                               << "D_lal" << 1 << QStringList{};
    // Passed on as it is, a percent sign would match every name. As a plain character it matches
    // none.
    QTest::newRow("percent matches itself") << false << "F2"
                                            << "%" << 1 << QStringList{};
    // The C++ literal is al\* to the user: a backslash that counts as itself, then a star that
    // still means any ending. No name begins with al and a backslash.
    QTest::newRow("backslash matches itself") << false << "F2"
                                              << "al\\*" << 1 << QStringList{};
    QTest::newRow("contact") << false << "F3"
                             << "mr*" << 1 << QStringList{"Al Noor"};
    QTest::newRow("phone 1") << false << "F4"
                             << "0501" << 1 << QStringList{"O'Hara"};
    QTest::newRow("phone 1 with a quote") << false << "F4"
                                          << "05'01" << 1 << QStringList{};
    // With no edit named, none of the typed boxes is ticked and the status alone selects.
    QTest::newRow("non-active only") << false << ""
                                     << "" << 3 << QStringList{"Dalal"};
    QTest::newRow("active only") << false << ""
                                 << "" << 2 << QStringList{"Sea Line", "Al Noor", "al", "O'Hara"};
    QTest::newRow("every vendor by number")
        << false << ""
        << "" << 1 << QStringList{"Sea Line", "Al Noor", "al", "Dalal", "O'Hara"};
    QTest::newRow("customers by name") << true << "F2"
                                       << "palm*" << 1 << QStringList{"Palm Traders"};
}

// What users type selects rows and never changes the statement; patterns ignore case.
void tst_partyvouchers::partyLists()
{
    QFETCH(bool, customer);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QStringList, names);
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    auto m = listModel(customer);
    m->applyDefaults();
    // The defaults are checked here because the expected order of the names depends on the sort,
    // and the rows with status 1 on its meaning every party.
    QCOMPARE(m->status, 1);
    QCOMPARE(m->sorting, 1);
    // The typed criteria are reached by the name of their edit. Tick and text are set together, as
    // an empty text under a tick is refused.
    if (!edit.isEmpty())
        m->typed(edit) = {true, text};
    m->status = status;
    QVERIFY2(m->ok(), qPrintable(prompts.texts().join(u'\n')));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(
        column(m->rows(), customer ? QStringLiteral("Cust_name") : QStringLiteral("Vendor_name")),
        names);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
             customer ? QStringLiteral("428_e") : QStringLiteral("417_e"));
    // An empty list is no refusal: the rows that find nobody still expect ok() to be true and one
    // preview job, with no rows in it.
    QCOMPARE(test::jobRows(jobs.first()).size(), names.size());
}

// The statement's shape: no Where without a criterion; the status in parentheses; the sort.
void tst_partyvouchers::partyListStatement()
{
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    reports::TRep417Model m;
    m.applyDefaults();
    QVERIFY(m.ok());
    // The statement is compared whole, so an empty Where, a stray And or a lost sort would each
    // show.
    QCOMPARE(m.lastSql(), QStringLiteral("Select * From Vendors order by Vendor_id"));
    m.status = 2;
    m.sorting = 2;
    QVERIFY(m.ok());
    QCOMPARE(m.lastSql(),
             QStringLiteral("Select * From Vendors Where (Is_active<>0) order by Vendor_name"));
    // The order of names is the engine's collation; the rows are the active ones.
    QStringList names = column(m.rows(), QStringLiteral("Vendor_name"));
    // QStringList sorts by character code, capitals before small letters, which puts "al" last
    // whatever order the engine gave. Dalal is missing because it is the non-active vendor.
    names.sort();
    QCOMPARE(names, (QStringList{"Al Noor", "O'Hara", "Sea Line", "al"}));
    // Underscore, percent and backslash each get a backslash in front, and the star becomes a
    // percent sign: a_b%c\d* turns into a\_b\%c\\d%. These are the typed patterns of partyLists in
    // one string.
    QCOMPARE(reports::StarPattern(QStringLiteral("a_b%c\\d*")), QStringLiteral("a\\_b\\%c\\\\d%"));
}

void tst_partyvouchers::partyListRefusals_data()
{
    QTest::addColumn<bool>("customer");
    // Names the criterion to tick and at the same time the edit the focus must go to afterwards,
    // so one column serves both checks.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("message");
    QTest::newRow("vendor numbers") << false << "F1"
                                    << "Incorrect vendor number.";
    QTest::newRow("customer numbers") << true << "F1"
                                      << "Incorrect customer number.";
    QTest::newRow("vendor name") << false << "F2"
                                 << "Please enter vendor name or part of it.";
    QTest::newRow("customer name") << true << "F2"
                                   << "Please enter customer name or part of it.";
    QTest::newRow("contact") << false << "F3"
                             << "Please enter contact name or part of it.";
    QTest::newRow("phone 2, vendors") << false << "F5"
                                      << "Please enter phont-2.";
    QTest::newRow("phone 2, customers") << true << "F5"
                                        << "Please enter phone-2.";
    QTest::newRow("fax") << false << "F6"
                         << "Please enter fax number.";
    QTest::newRow("mobile") << true << "F7"
                            << "Please enter mobile phone number.";
}

void tst_partyvouchers::partyListRefusals()
{
    QFETCH(bool, customer);
    QFETCH(QString, edit);
    QFETCH(QString, message);
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    auto m = listModel(customer);
    m->applyDefaults();
    // The list of numbers is a criterion of its own and is reached through numbers(); the other
    // edits go through typed().
    if (edit == u"F1")
        m->numbers().ticked = true;
    else
        m->typed(edit).ticked = true;
    QVERIFY(!m->ok());
    QCOMPARE(prompts.texts(), QStringList{message});
    QCOMPARE(m->focusEdit(), edit);
    // An empty statement on a new model shows that the empty box was noticed before anything was
    // sent to the server.
    QVERIFY(m->lastSql().isEmpty());
}

// Picks join the lists after a comma, or after a typed "-" as a range; a cleared code box
// clears the numbers.
void tst_partyvouchers::partyListPickers()
{
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    frames::picker::ScopedPickerAnswers answers;
    reports::TRep417Model m;
    m.applyDefaults();
    // Refused because the numbers are not ticked yet. The picker is not opened, so this attempt is
    // missing from the three calls counted further down.
    QVERIFY(!m.pickParty());
    m.numbers().ticked = true;
    // Queued answers are used up in order, one for each pick: first vendor 5, then vendor 6.
    answers.push({{QStringLiteral("Vendor_id"), 5}});
    answers.push({{QStringLiteral("Vendor_id"), 6}});
    QVERIFY(m.pickParty());
    QVERIFY(m.pickParty());
    // Numbers and codes grow together; a pick that added to one alone would leave the two boxes
    // naming different vendors.
    QCOMPARE(m.numbers().text, QStringLiteral("5,6"));
    QCOMPARE(m.codes(), QStringLiteral("V5,V6"));
    QVERIFY(m.ok());
    QCOMPARE(column(m.rows(), QStringLiteral("Vendor_name")), (QStringList{"Al Noor", "al"}));
    // After the typed "-" the text is "5,6-", and the next pick, 8, is joined to it directly
    // instead of after a comma, giving "5,6-8".
    m.numbers().text += u'-';
    answers.push({{QStringLiteral("Vendor_id"), 8}});
    QVERIFY(m.pickParty());
    QCOMPARE(m.numbers().text, QStringLiteral("5,6-8"));
    QVERIFY(m.ok());
    // "5,6-8" is vendor 5 and the range from 6 to 8: 5, 6, 7 and 8, four rows.
    QCOMPARE(m.rows().recordCount(), 4);
    m.setCodes(QString());
    QCOMPARE(m.numbers().text, QString());

    // Every vendor is offered; of the customers only the active ones.
    QCOMPARE(answers.calls().size(), 3);
    QCOMPARE(answers.calls().first().arguments, QVariantList{false});
    reports::TRep428Model customers;
    customers.applyDefaults();
    customers.numbers().ticked = true;
    answers.push({{QStringLiteral("Cust_id"), 4}});
    QVERIFY(customers.pickParty());
    QCOMPARE(customers.codes(), QStringLiteral("C4"));
    // The recorded calls run on across both models, so the customers' pick is the last of them.
    QCOMPARE(answers.calls().last().arguments, QVariantList{true});
}

void tst_partyvouchers::openers_data()
{
    QTest::addColumn<QString>("key");
    // One name for two things: the screen's object name and the key under which the Open right is
    // looked up.
    QTest::addColumn<QString>("screenKey");
    QTest::newRow("vendors' vouchers") << "PrintRep426"
                                       << "Rep426_VendorsVouchers";
    QTest::newRow("customers' vouchers") << "PrintRep434"
                                         << "Rep434_CustomersVouchers";
    QTest::newRow("vendors' list") << "PrintRep417"
                                   << "Rep417_VendorsList";
    QTest::newRow("customers' list") << "PrintRep428"
                                     << "Rep428_CustomersList";
    QTest::newRow("purchase orders") << "PrintRep419"
                                     << "Rep419_PurchaseOrders";
}

// Each screen opens in a tab that keeps its key and runs from its widgets; without the Open
// right of its screen key the refusal, and the tab stays empty.
void tst_partyvouchers::openers()
{
    QFETCH(QString, key);
    QFETCH(QString, screenKey);
    NV_PARTY_VOUCHER_SERVER(server);
    {
        // The block closes the browser and both recorders before the right is taken away, so the
        // second half starts with an empty list of messages and a browser that has no tab yet.
        test::ReportSink sink;
        test::PromptRecorder prompts;
        TRepGenric browser(reports::reportsBrowserData());
        browser.show();
        browser.runNode(browser.findNode(key));
        // Run again on purpose: the second run must go to the tab already there, hence the count
        // of one below.
        browser.runNode(browser.findNode(key));
        QCOMPARE(browser.pages()->count(), 1);
        QWidget *tab = browser.pages()->widget(0);
        QCOMPARE(TRepGenric::tabHint(tab), key.toUpper());
        auto *screen = tab->findChild<frames::criteria::CriteriaScreen *>();
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), screenKey);
        auto *panel = screen->findChild<reports::PartyCriteriaPanel *>();
        QVERIFY(panel);
        const bool lists = key == u"PrintRep417" || key == u"PrintRep428";
        // The three kinds of screen are filled in differently, but each branch narrows the list so
        // that the number of printed rows checked at the end also proves that the widgets reached
        // the model.
        if (key == u"PrintRep419") {
            QLineEdit *store = screen->edit(QStringLiteral("F5"));
            // The store box takes digits and drops the letter, so "1x" leaves "1".
            QTest::keyClicks(store, QStringLiteral("1x"));
            QCOMPARE(store->text(), QStringLiteral("1"));
            // Store 1 has two orders, one deleted and one not. One row in the print therefore
            // shows that the choice in this combo took effect.
            panel->combo(QStringLiteral("F4"))->setCurrentIndex(1);
        } else if (lists) {
            screen->findChild<QCheckBox *>(QStringLiteral("C2"))->setChecked(true);
            QLineEdit *name = panel->edit(QStringLiteral("F2"));
            const QString typed =
                key == u"PrintRep428" ? QStringLiteral("palm*") : QStringLiteral("al*");
            QTest::keyClicks(name, typed);
            QCOMPARE(name->text(), typed);
            panel->combo(QStringLiteral("F9"))->setCurrentIndex(1);
        } else {
            // The three voucher types and one entry more, for no type chosen.
            QCOMPARE(panel->combo(QStringLiteral("VType"))->count(), 4);
            QCOMPARE(panel->combo(QStringLiteral("Status"))->currentText(),
                     QStringLiteral("All records"));
            frames::picker::ScopedPickerAnswers answers;
            // Queued before the space key below, which opens the picker from the code box.
            answers.push(
                {{key == u"PrintRep434" ? QStringLiteral("Cust_id") : QStringLiteral("Vendor_id"),
                  4}});
            screen->findChild<QCheckBox *>(QStringLiteral("C4"))->setChecked(true);
            QLineEdit *code = panel->edit(key == u"PrintRep434" ? QStringLiteral("CustCode")
                                                                : QStringLiteral("VendorCode"));
            QTest::keyClick(code, Qt::Key_Space);
            QCOMPARE(code->text(),
                     key == u"PrintRep434" ? QStringLiteral("C4") : QStringLiteral("V4"));
            // The second entry is the deleted records. Party 4 has one deleted voucher of either
            // kind, 6/31 or 1/30, which gives the single row expected.
            panel->combo(QStringLiteral("Status"))->setCurrentIndex(1);
            // A switch of language shows the status in it, the choice kept.
            m_setup.direction.set(true);
            // The order matters: the direction is switched first, then the layout change makes the
            // panel read its texts again. Switching the direction back does not touch the panel,
            // so the combo still shows the Arabic text below.
            panel->setLayoutDirection(Qt::RightToLeft);
            m_setup.direction.set(false);
            QCOMPARE(panel->combo(QStringLiteral("Status"))->currentText(),
                     QStringLiteral("السجلات الملغية فقط"));
            QCOMPARE(code->text(),
                     key == u"PrintRep434" ? QStringLiteral("C4") : QStringLiteral("V4"));
        }
        // From here the path is the same for all the screens: the button runs the model, which
        // must print without a message.
        screen->okButton()->click();
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        QCOMPARE(jobs.size(), 1);
        // Lists: the names typed, by name; vouchers: the party's one deleted voucher.
        QCOMPARE(test::jobRows(jobs.first()).size(), key == u"PrintRep417" ? 2 : 1);
    }
    // The returned value is kept in a variable so that it lives to the end of the test.
    const auto restore = test::withoutOpenRight(server, screenKey);
    test::PromptRecorder prompts;
    TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(key));
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("You do not have permission to do this task")});
    // The tab itself is there, as the first page can be asked about, but no screen was put into
    // it.
    QVERIFY(!TRepGenric::holdsScreen(browser.pages()->widget(0)));
}

void tst_partyvouchers::everyTemplatePrepares_data()
{
    test::addTemplateFileRows({"417", "426", "428", "434"});
}

// Each shipped file prepares on the fixture's rows with nothing unknown to it.
void tst_partyvouchers::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    // The file names start with the three digits of their report; what follows tells the variants
    // of one report apart. The digits decide which model supplies the rows.
    const QString id = file.left(3);
    const bool customer = id == u"428" || id == u"434";
    // Both pointers stand outside the branches because rows points into the model that was made.
    // Declared before the report, they are also destroyed after it, so the bound rows outlive it.
    std::unique_ptr<TRepPartyListModel> list;
    std::unique_ptr<TRepPartyVouchersModel> vouchers;
    data::DataSet *rows = nullptr;
    if (id == u"417" || id == u"428") {
        list = listModel(customer);
        list->applyDefaults();
        QVERIFY(list->ok());
        rows = &list->rows();
    } else {
        vouchers = vouchersModel(customer);
        vouchers->applyDefaults();
        QVERIFY(vouchers->ok());
        rows = &vouchers->rows();
    }
    // Preparing on no rows would say little about the fields a template uses for each row.
    QVERIFY(rows->recordCount() > 0);
    report::Report rep;
    // The name by which these four templates address their rows. It has to match the file, or its
    // fields would be unknown.
    rep.bindDataSet(QStringLiteral("dbx"), rows);
    // prepareShipped answers with a text, and an empty one means that it had nothing to report.
    QCOMPARE(test::prepareShipped(rep, file), QString());
}

// The vendor card goes to the default printer; the customer card names its class and no area.
void tst_partyvouchers::cards()
{
    NV_PARTY_VOUCHER_SERVER(server);
    // Taken before the settings below are changed, as SetupData is shared by the whole program.
    SettingsGuard guard;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // Decides where the card goes: false sends it straight to the printer, so the job is a "print"
    // one and carries the printer's name. The second half sets it to true and finds a "preview"
    // job instead.
    shared::SetupData().PreviewReceipt = false;
    shared::SetupData().DefaultPrinter = QStringLiteral("Office");
    printing::PrintVendorDetails(5);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> printed = sink.jobs(QStringLiteral("print"));
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed.first().value(QStringLiteral("printer")).toString(),
             QStringLiteral("Office"));
    QCOMPARE(printed.first().value(QStringLiteral("template")).toString(),
             QStringLiteral("418_e"));
    QCOMPARE(test::jobNamed(printed.first(), QStringLiteral("VendorName")),
             QStringList{QStringLiteral("Al Noor")});
    QCOMPARE(test::jobNamed(printed.first(), QStringLiteral("Contact")),
             QStringList{QStringLiteral("Mr Khan")});

    shared::SetupData().PreviewReceipt = true;
    // The customer's number is handed over as a Currency of four whole units, while the vendor's
    // card takes a plain integer.
    printing::PrintCustomerDetails(Currency::fromUnits(4));
    const QList<QJsonObject> shown = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().value(QStringLiteral("template")).toString(), QStringLiteral("438_e"));
    QCOMPARE(test::jobNamed(shown.first(), QStringLiteral("CustName")),
             QStringList{QStringLiteral("Palm Traders")});
    QCOMPARE(test::jobNamed(shown.first(), QStringLiteral("ClassName")),
             QStringList{QStringLiteral("VIP")});
    // One entry that is empty, not an empty list: the field is still on the page, without a text.
    QCOMPARE(test::jobNamed(shown.first(), QStringLiteral("AreaName")), QStringList{QString()});
}

void tst_partyvouchers::cardsWithoutRight_data()
{
    QTest::addColumn<QString>("screenKey");
    QTest::newRow("vendor card") << "Rep418_VendorDetails";
    QTest::newRow("customer card") << "Rep438_CustomerDetails";
}

void tst_partyvouchers::cardsWithoutRight()
{
    QFETCH(QString, screenKey);
    NV_PARTY_VOUCHER_SERVER(server);
    const auto restore = test::withoutOpenRight(server, screenKey);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The right is asked for by the print functions themselves, so a direct call is refused as
    // well, with the message below and no job.
    if (screenKey == u"Rep418_VendorDetails")
        printing::PrintVendorDetails(5);
    else
        printing::PrintCustomerDetails(Currency::fromUnits(4));
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("You do not have permission to do this task")});
    QVERIFY(sink.jobs(QString()).isEmpty());
}

// The command and the browser print the drivers at once; without the right nothing shows.
void tst_partyvouchers::driversList()
{
    NV_PARTY_VOUCHER_SERVER(server);
    {
        test::ReportSink sink;
        test::PromptRecorder prompts;
        // Run by its name, as a menu command would be; no criteria screen comes in between.
        access::RunProc(QStringLiteral("PrintRep427"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
        const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(),
                 QStringLiteral("427_e"));
        // The names are taken from the printed cells and not from a data set, so this checks the
        // page itself and the order of its lines.
        QStringList names;
        for (const auto &row : test::jobRows(jobs.first()))
            names << row.value(QStringLiteral("Cell2"));
        QCOMPARE(names, (QStringList{"Fahad", "Omar"}));
        TRepGenric browser(reports::reportsBrowserData());
        browser.runNode(browser.findNode(QStringLiteral("PrintRep427")));
        // The browser's node prints straight away too, so its tab holds no screen. The job count
        // below is two because the sink still has the command's job.
        QVERIFY(!TRepGenric::holdsScreen(browser.pages()->widget(0)));
        QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), 2);
    }
    const auto restore = test::withoutOpenRight(server, QStringLiteral("Rep427_DriversList"));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    access::RunProc(QStringLiteral("PrintRep427"));
    // Unlike the cards and the screens, the command says nothing when the right is missing, so
    // both the messages and the jobs must be empty.
    QVERIFY(prompts.texts().isEmpty());
    QVERIFY(sink.jobs(QString()).isEmpty());
}

void tst_partyvouchers::purchaseOrders_data()
{
    QTest::addColumn<QString>("store");
    // The same values as on the voucher screens: 0 all, 1 deleted, 2 undeleted. Store 1 has order
    // 1 deleted and order 2 not.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("vendor"); // "-": not ticked
    // A text here means that OK must refuse with it; empty means that the orders are printed.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("orders");
    QTest::newRow("deleted records") << "1" << 1 << "-"
                                     << "" << QStringList{"1"};
    QTest::newRow("undeleted records") << "1" << 2 << "-"
                                       << "" << QStringList{"2"};
    QTest::newRow("all records") << "1" << 0 << "-"
                                 << "" << QStringList{"1", "2"};
    QTest::newRow("another store") << "2" << 0 << "-"
                                   << "" << QStringList{"3"};
    QTest::newRow("the vendor") << "1" << 0 << "4"
                                << "" << QStringList{"1", "2"};
    // Nothing found is a valid answer and no refusal: a preview job goes out with no rows in it.
    QTest::newRow("another vendor") << "1" << 0 << "5"
                                    << "" << QStringList{};
    QTest::newRow("no store") << "" << 0 << "-"
                              << "Please, Enter the store number." << QStringList{};
    // Ticked with no number, which differs from "-", where the criterion is left alone.
    QTest::newRow("vendor ticked, none chosen") << "1" << 0 << ""
                                                << "Incorrect vendor number." << QStringList{};
}

// Orders of the store (type 1 only) by their deletion state; the store is always required.
void tst_partyvouchers::purchaseOrders()
{
    QFETCH(QString, store);
    QFETCH(int, status);
    QFETCH(QString, vendor);
    QFETCH(QString, message);
    QFETCH(QStringList, orders);
    NV_PARTY_VOUCHER_SERVER(server);
    SettingsGuard guard;
    // Switched off before applyDefaults, so that the store under test is the one the row gives.
    shared::SetupData().UseDefaultStore = false;
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep419Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("F5"), store);
    m.status = status;
    // "-" leaves F3 unticked. An empty text ticks it and sets no number, which is the case
    // refused.
    if (vendor != u"-") {
        m.setTicked(QStringLiteral("F3"), true);
        m.criterion(QStringLiteral("F3")).numbers = vendor;
    }
    if (!message.isEmpty()) {
        QVERIFY(!m.ok());
        QCOMPARE(prompts.texts(), QStringList{message});
        // The focus follows the fault: the row without a store points to F5, the one without a
        // vendor to F3.
        QCOMPARE(m.focusEdit(), store.isEmpty() ? QStringLiteral("F5") : QStringLiteral("F3"));
        QVERIFY(sink.jobs(QString()).isEmpty());
        return;
    }
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(column(m.rows(), QStringLiteral("Trans_id")), orders);
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("419_e"));
    QCOMPARE(test::jobRows(jobs.first()).size(), orders.size());
    // The heading gives the store's name next to its number; the rows for store 1 are where it is
    // checked.
    if (store == u"1")
        QVERIFY(test::jobNamed(jobs.first(), QStringLiteral("Criteria1"))
                    .contains(QStringLiteral("Store: 1 - Main store")));
}

void tst_partyvouchers::purchaseOrderPrint_data()
{
    QTest::addColumn<int>("store");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("storeName");
    QTest::addColumn<QStringList>("gross");
    QTest::newRow("order 2 of store 1") << 1 << 2 << "Main store" << QStringList{"10.00"};
    // An order without a store and without lines still prints its page: one StoreName that is
    // empty, and no Gross at all.
    QTest::newRow("order 4 of no store") << 0 << 4 << "" << QStringList{};
}

void tst_partyvouchers::purchaseOrderPrint()
{
    QFETCH(int, store);
    QFETCH(int, order);
    QFETCH(QString, storeName);
    QFETCH(QStringList, gross);
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The store comes first and the order second; both are integers, so the compiler would not
    // notice an exchange.
    printing::PrintPurchaseOrder(store, order);
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("420_e"));
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("StoreName")), QStringList{storeName});
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("Gross")), gross);
}

void tst_partyvouchers::purchaseOrdersWithoutTemplate_data()
{
    // Chooses the files to remove and also the path taken: 419 runs the list's model, 420 prints
    // one order.
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<bool>("design");
    QTest::addColumn<QString>("designed"); // the file the designer opens; empty: no job at all
    QTest::newRow("the orders' list in the designer") << "419" << true << "419_e.fr3";
    QTest::newRow("the orders' list previewed") << "419" << false << "";
    QTest::newRow("an order's print") << "420" << false << "";
}

// With its template gone the user hears which file is missing. The orders' list still goes out
// on the rows it read, as an empty report: the designer opens on the file looked for first (to
// lay it anew), while an empty preview shows nothing. The print of one order gives nothing.
void tst_partyvouchers::purchaseOrdersWithoutTemplate()
{
    QFETCH(QString, templateId);
    QFETCH(bool, design);
    QFETCH(QString, designed);
    NV_PARTY_VOUCHER_SERVER(server);
    SettingsGuard guard;
    shared::SetupData().UseDefaultStore = false;
    // File names are appended to this path directly, so it has to end in a separator.
    const QString folder = n47::ReportPath();
    // Set up before the first file goes, so the templates come back even when a check leaves the
    // function early. Later tests read the same folder. The path is captured by value, and the
    // guard needs nothing else.
    const auto reinstall = qScopeGuard([folder] { reports::installTemplates(folder); });
    // Removes the files of every language and variant of the report, for example 419_e.fr3, so
    // that no other one can step in for the missing one.
    for (const QString &f :
         QDir(folder).entryList({templateId + QStringLiteral("*.fr3")}, QDir::Files))
        QVERIFY(QFile::remove(folder + f));
    test::ReportSink sink;
    test::PromptRecorder prompts;
    if (templateId == u"419") {
        reports::TRep419Model m;
        m.applyDefaults();
        m.setText(QStringLiteral("F5"), QStringLiteral("1"));
        m.setChecked(QStringLiteral("CbDesign"), design);
        // A missing template is no refusal: ok() is still true and the rows have been read.
        QVERIFY(m.ok());
        QCOMPARE(column(m.rows(), QStringLiteral("Trans_id")), (QStringList{"1", "2"}));
    } else {
        printing::PrintPurchaseOrder(1, 2);
    }
    // The message names the folder and the bare report number, without a language ending, since no
    // one file is the missing one.
    QCOMPARE(prompts.texts(),
             QStringList{QStringLiteral("Can't load report file.\n") + folder + templateId});
    // Jobs are asked for without naming an action, so that a design job is seen as well as a
    // preview.
    const QList<QJsonObject> jobs = sink.jobs(QString());
    QCOMPARE(jobs.size(), designed.isEmpty() ? 0 : 1);
    if (designed.isEmpty())
        return;
    QCOMPARE(jobs.first().value(QStringLiteral("action")).toString(), QStringLiteral("design"));
    QCOMPARE(jobs.first().value(QStringLiteral("file")).toString(), folder + designed);
}

// One number, two adjustments: each screen prints its own party's.
void tst_partyvouchers::adjustmentVoucher()
{
    NV_PARTY_VOUCHER_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // Number 32 is both vendor voucher 7/32 and customer voucher 2/32. The two calls must not mix
    // them up: the vendor's has 5.00 in debits, the customer's 3.00 in credits.
    printing::PrintVendorAdjustVoucher(32);
    printing::PrintAdjustmentVoucher(32);
    QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.at(0).value(QStringLiteral("template")).toString(), QStringLiteral("421_e"));
    QCOMPARE(test::jobNamed(jobs.at(0), QStringLiteral("PartyName")),
             QStringList{QStringLiteral("Sea Line")});
    QCOMPARE(test::jobNamed(jobs.at(0), QStringLiteral("Debits")),
             QStringList{QStringLiteral("5.00")});
    QCOMPARE(test::jobNamed(jobs.at(1), QStringLiteral("PartyName")),
             QStringList{QStringLiteral("Palm Traders")});
    QCOMPARE(test::jobNamed(jobs.at(1), QStringLiteral("Credits")),
             QStringList{QStringLiteral("3.00")});

    // The same print started from the voucher screen, which has only the number it loaded. It must
    // again find the vendor's voucher and not the customer's.
    purchasing::VendorPayModel screen(purchasing::VendorVoucher::Adjustment);
    QVERIFY(screen.load(32));
    screen.print();
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    jobs = sink.jobs(QStringLiteral("preview"));
    // The sink goes on collecting, so this is the third job and stands at index 2.
    QCOMPARE(jobs.size(), 3);
    QCOMPARE(test::jobNamed(jobs.at(2), QStringLiteral("PartyName")),
             QStringList{QStringLiteral("Sea Line")});
}

void tst_partyvouchers::printsPrepare_data()
{
    test::addTemplateFileRows({"418", "438", "427", "420", "421", "419"});
}

// The cards, the drivers, the purchase orders and the adjustment voucher on the rows their
// statements read, with nothing unknown to their templates.
void tst_partyvouchers::printsPrepare()
{
    QFETCH(QString, file);
    NV_PARTY_VOUCHER_SERVER(server);
    const QString id = file.left(3);
    // Fetches a statement by unit and name from the screens' texts and fills in the values, so the
    // templates are tried on what those statements return from a real server and not on invented
    // columns.
    const auto sql = [](const char *unit, const char *name, const clientui::SqlValues &v) {
        return clientui::ScreenTexts::of(QString::fromLatin1(unit))
            .sql(QString::fromLatin1(name), v);
    };
    // Both sets are declared before the report, so they are destroyed after it and stay valid
    // while it is bound to them.
    data::DataSet first;
    data::DataSet second;
    // The name under which the template looks for its rows. It differs by report: dbx for most, db
    // for 438, and db1 with db2 for 420.
    QString firstName = QStringLiteral("dbx");
    QString statement;
    QString lines;
    if (id == u"418") {
        statement = sql("Rep418_VendorDetails", "Vendor", {{QStringLiteral("id"), 5}});
    } else if (id == u"438") {
        firstName = QStringLiteral("db");
        statement = sql("Rep438_CustomerDetails", "Customer", {{QStringLiteral("id"), 4}});
    } else if (id == u"427") {
        statement = sql("Rep427_DriversList", "Drivers", {});
    } else if (id == u"421") {
        // The type is given along with the number, as 32 alone would fit a customer's voucher too.
        statement = sql("Rep421_AdjustVoucher", "Voucher",
                        {{QStringLiteral("id"), 32}, {QStringLiteral("type"), 7}});
    } else if (id == u"419") {
        // The condition is a piece of the statement and not a value, so it is wrapped as a
        // fragment; the table's name is part of it.
        statement =
            sql("Rep419_PurchaseOrders", "Orders",
                {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{
                                               QStringLiteral("Purchase_a.Store_id = 1")})}});
    } else {
        // The one report here with two sets of rows: the order's header as db1 and its lines as
        // db2, both read for order 2 of store 1.
        firstName = QStringLiteral("db1");
        const clientui::SqlValues order{{QStringLiteral("id"), 2}, {QStringLiteral("store"), 1}};
        statement = sql("Rep420_PO", "Header", order);
        lines = sql("Rep420_PO", "Lines", order);
        // The print computes these two.
        first.addField(data::FieldType::String, QStringLiteral("StoreName"), 100,
                       data::FieldKind::Calculated);
        // The calculated fields are added before the queries open. The statements do not deliver
        // them, so without them the template would name fields that its rows do not have.
        second.addField(data::FieldType::Currency, QStringLiteral("Gross"), 0,
                        data::FieldKind::Calculated);
    }
    QVERIFY(dataaccess::OpenQuery(first, QStringLiteral("test"), statement));
    QVERIFY(first.recordCount() > 0);
    report::Report rep;
    rep.bindDataSet(firstName, &first);
    // Stays empty for the reports with one set of rows, which then bind nothing under db2.
    if (!lines.isEmpty()) {
        QVERIFY(dataaccess::OpenQuery(second, QStringLiteral("test2"), lines));
        // Order 2 has one line, in keeping with the single 10.00 that purchaseOrderPrint expects.
        QCOMPARE(second.recordCount(), 1);
        rep.bindDataSet(QStringLiteral("db2"), &second);
    }
    QCOMPARE(test::prepareShipped(rep, file), QString());
}

// The five criteria screens and the pages of the cards, the order and the adjustment in both
// languages, for the eye.
void tst_partyvouchers::screenshots()
{
    NV_PARTY_VOUCHER_SERVER(server);
    // The pictures do not depend on the engine, so one run is enough; on the other engines the
    // test is reported as skipped, not as passed.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    test::ReportSink sink;
    for (const bool arabic : {false, true}) {
        // Set before each browser is built, as a screen takes its language when it opens.
        m_setup.direction.set(arabic);
        const QString suffix = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        for (const char *key :
             {"PrintRep426", "PrintRep434", "PrintRep417", "PrintRep428", "PrintRep419"}) {
            TRepGenric browser(reports::reportsBrowserData());
            browser.resize(1100, 720);
            browser.show();
            browser.runNode(browser.findNode(QString::fromLatin1(key)));
            // Checked before the picture is taken, so that an empty tab is a failure and not a
            // useless image.
            QVERIFY(TRepGenric::holdsScreen(browser.pages()->widget(0)));
            // The node's key and the language make up the file name, for example
            // PrintRep426_ar.png, so the ten pictures do not overwrite each other.
            QVERIFY(browser.grab().save(test::screenshotDir() + u'/' + QString::fromLatin1(key)
                                        + suffix + QStringLiteral(".png")));
        }
        printing::PrintVendorDetails(5);
        printing::PrintPurchaseOrder(1, 2);
        printing::PrintVendorAdjustVoucher(32);
        QDir dir(sink.path());
        for (const char *id : {"418", "420", "421"}) {
            // The Arabic template has the bare number and the English one ends in _e: 418 and
            // 418_e.
            const QString file =
                QString::fromLatin1(id) + (arabic ? QString() : QStringLiteral("_e"));
            // The dash after the name keeps "418-" from also matching the files of 418_e. Sorted
            // by time the newest file comes first, so the one rendered is the latest.
            const QStringList pdfs =
                dir.entryList({file + QStringLiteral("-*.pdf")}, QDir::Files, QDir::Time);
            QVERIFY2(!pdfs.isEmpty(), id);
            QVERIFY(test::renderFirstPage(dir.filePath(pdfs.first()),
                                          QStringLiteral("Rep") + QString::fromLatin1(id)
                                              + QStringLiteral("_page") + suffix));
        }
    }
    // Back to English, so that the setup is left as the other tests expect it.
    m_setup.direction.set(false);
}

} // namespace partyvouchers_test

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included below, after the class is known.
NV_TEST_MAIN(partyvouchers_test::tst_partyvouchers)
#include "tst_partyvouchers.moc"
