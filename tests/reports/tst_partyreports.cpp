// The party statements, monthly ledgers and balance lists on a real server, both engines: the
// statement's rows, opening, running and closing balances to the fourth decimal, the values the
// template reads, the ledgers' month completion and checks, the balance lists' criteria, the
// party codes typed into the criteria, the right that guards each screen and the templates
// they ship.
#include "client/reports/ReportRegistrations.h"
#include "client/reports/browser/RepGenric.h"
#include "client/frames/criteria/CriteriaScreen.h"
#include "client/reports/parties/PartyLedgers.h"
#include "client/reports/parties/PartyStatement.h"
#include "client/reports/templates/TemplateInstall.h"
#include "client/frames/picker/Picker.h"
#include "server/foundation/container/UserRights.h"
#include "tests/reports/SeedParties.h"
#include "tests/reports/ReportRows.h"
#include "tests/reports/ReportTestSetup.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

namespace partyreports_test {

using namespace norvane;
using reports::DataRecType;
using reports::StatementBuilder;
using reports::StatementParty;

namespace {

// Expected amounts go through the same Currency type as the code under test, so 20.4999 is
// compared as a Currency value and not as a binary fraction.
Currency money(double amount)
{
    return Currency::fromDouble(amount);
}

// The statement of a party code over two dates, as typed.
template <class Model>
void choose(Model &m, const QString &code, const QString &from, const QString &to)
{
    // The defaults come first because they fill both dates with today; called after the texts,
    // they would replace the dates just typed.
    m.applyDefaults();
    // side() names the party's own code edit, which lets one template serve the vendor's and the
    // customer's statement.
    m.setText(m.side().codeEdit, code);
    m.setText(QStringLiteral("DateRange_a"), from);
    m.setText(QStringLiteral("DateRange_b"), to);
}

// A row as "type id debit/credit balance-debit/balance-credit".
QString rowText(const DataRecType &r)
{
    // The four amounts go in with one arg() call, which fills the remaining places %3 to %6
    // together. Currency drops trailing zeros here, so a credit of 300 that leaves a credit of 400
    // reads "0/300 0/400".
    return QStringLiteral("%1 %2 %3/%4 %5/%6")
        .arg(r.Trans_type)
        .arg(r.Trans_id)
        .arg(r.Debits.toString(), r.Credits.toString(), r.ED.toString(), r.EC.toString());
}

// One text per row in list order, so a single comparison checks the order of the rows as well as
// their amounts and balances.
QStringList rowTexts(const QList<DataRecType> &rows)
{
    QStringList texts;
    for (const DataRecType &r : rows)
        texts << rowText(r);
    return texts;
}

// A builder row without a server. The date is a yyyymmdd number, and the balances ED and EC stay
// unset because runBalances works them out; Trans_id is not set either and prints as 0.
DataRecType row(int date, const char *name, double debit, double credit)
{
    DataRecType r;
    r.Trans_date = date;
    r.Trans_type = QString::fromLatin1(name);
    r.Debits = money(debit);
    r.Credits = money(credit);
    return r;
}

// The ledger's or balance list's printed rows as "id:cell=value" checks.
QStringList printedColumn(const QJsonObject &job, int column)
{
    // Only the chosen cell is taken, one value per printed row in print order and without the
    // row's id. A job without rows gives an empty list.
    QStringList values;
    for (const auto &r : test::jobRows(job))
        values << r.value(QStringLiteral("Cell") + QString::number(column));
    return values;
}

} // namespace

// Qt Test calls the private slots in the order they are declared, and a slot with a matching _data
// function runs once per data row. A failed check returns from its slot at once, so the tests that
// change tables or rights undo it through scope guards.
class tst_partyreports : public QObject
{
    Q_OBJECT

private slots:
    // Rows added here are Qt Test's global data: every test below is repeated for each engine row,
    // and its own data rows are multiplied by them.
    void initTestCase_data() { test::addEngineRows(); }
    void initTestCase() { m_setup.startClass({reports::registerReports}); }
    void cleanupTestCase() { m_setup.endClass(); }
    void init() { m_setup.startCase(); }

    // The first tests up to evenBalanceStartsAfresh work on a StatementBuilder alone; those after
    // them go through the report models.
    void exchangeOrdering();
    void openingBySide_data();
    void openingBySide();
    void evenBalanceStartsAfresh();
    void vendorStatement();
    void customerStatement();
    void emptyPeriod();
    void unknownCode();
    void statementNamesInArabic();
    void cancelEmptiesTheRows();
    void vendorLedger_data();
    void vendorLedger();
    void monthCompletedOnce();
    void yearChecks_data();
    void yearChecks();
    void choicesRequired_data();
    void choicesRequired();
    void ledgerCheckOrder_data();
    void ledgerCheckOrder();
    void pickedRange();
    void partyLists_data();
    void partyLists();
    void typedPartyCodes_data();
    void typedPartyCodes();
    void customerLedger();
    void balances_data();
    void balances();
    void statementRight();
    void ledgerCompletionRight_data();
    void ledgerCompletionRight();
    void statementScreen();
    void everyTemplatePrepares_data();
    void everyTemplatePrepares();
    void screenshots();

private:
    // Shared by all tests. Its direction switch sets the interface language, so a test that turns
    // it to Arabic turns it back.
    test::ReportTestSetup m_setup;
};

// Appended A (document, day 5), B (document, day 3), C (voucher, day 5), D (voucher, day 3)
// end B, D, C, A; the closing balance is the same in any order.
void tst_partyreports::exchangeOrdering()
{
    // The builder is filled by hand, so ordering and balances are checked without a query. The
    // calls go rows, orderByDate, setOpening, runBalances.
    StatementBuilder b(StatementParty::Vendor);
    const QList<DataRecType> appended{row(20240305, "A", 0, 300), row(20240303, "B", 0, 120.5),
                                      row(20240305, "C", 500, 0), row(20240303, "D", 0.0001, 0)};
    b.rows() = appended;
    // Rows of one day do not simply keep their appended order: a stable sort would end B, D, A, C.
    // The expected order is what pairwise exchange gives: A changes places with B, then with D,
    // and so lands behind C.
    b.orderByDate();
    QStringList order;
    for (const DataRecType &r : b.rows())
        order << r.Trans_type;
    QCOMPARE(order, (QStringList{"B", "D", "C", "A"}));
    // For a vendor an opening of 100 is a credit. In date order it runs 100 + 120.5 = 220.5, less
    // 0.0001 = 220.4999, less 500 = 279.5001 on the debit side, plus 300 = 20.4999 credit. The
    // balance changes sides twice on the way.
    b.setOpening(money(100));
    b.runBalances();
    const DataRecType closing = b.rows().last();
    QCOMPARE(closing.ED, Currency());
    QCOMPARE(closing.EC, money(20.4999));

    // Every order of the same rows closes alike.
    QList<int> index{0, 1, 2, 3};
    // next_permutation stops after the last order in sorting sequence, so starting from the
    // ascending 0, 1, 2, 3 it visits all 24 orders. orderByDate is left out here because it would
    // undo the order being tried.
    do {
        StatementBuilder other(StatementParty::Vendor);
        for (int i : index)
            other.rows() << appended.at(i);
        // The opening is set again for each builder, since every order starts from a fresh one
        // with the same 100.
        other.setOpening(money(100));
        other.runBalances();
        QCOMPARE(other.rows().last().ED, closing.ED);
        QCOMPARE(other.rows().last().EC, closing.EC);
    } while (std::next_permutation(index.begin(), index.end()));
}

void tst_partyreports::openingBySide_data()
{
    QTest::addColumn<bool>("vendor");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("debit");
    QTest::addColumn<double>("credit");
    QTest::newRow("vendor owed") << true << 100.0 << 0.0 << 100.0;
    QTest::newRow("vendor owes") << true << -250.0 << 250.0 << 0.0;
    QTest::newRow("customer owes") << false << 0.0001 << 0.0001 << 0.0;
    QTest::newRow("customer owed") << false << -250.0 << 0.0 << 250.0;
    QTest::newRow("vendor even") << true << 0.0 << 0.0 << 0.0;
}

// The service's balance before the period lands on the party's side.
void tst_partyreports::openingBySide()
{
    QFETCH(bool, vendor);
    QFETCH(double, balance);
    QFETCH(double, debit);
    QFETCH(double, credit);
    // Both sides are checked, because an amount put on the right side must also leave the other
    // side at zero.
    StatementBuilder b(vendor ? StatementParty::Vendor : StatementParty::Customer);
    b.setOpening(money(balance));
    QCOMPARE(b.startDebits(), money(debit));
    QCOMPARE(b.startCredits(), money(credit));
}

// A row that evens the sides shows 0 on both, and the next starts from 0.
void tst_partyreports::evenBalanceStartsAfresh()
{
    StatementBuilder b(StatementParty::Customer);
    b.rows() = {row(20240301, "sale", 1000, 0), row(20240302, "receipt", 0, 750),
                row(20240303, "return", 0, 100)};
    // The customer's -250 opens as a credit of 250. The sale of 1000 leaves 1000 - 250 = 750
    // debit, the receipt of 750 brings both sides to 0, and the return of 100 then stands alone as
    // a credit of 100.
    b.setOpening(money(-250));
    b.runBalances();
    QCOMPARE(rowTexts(b.rows()),
             (QStringList{"sale 0 1000/0 750/0", "receipt 0 0/750 0/0", "return 0 0/100 0/100"}));
}

// V3 over 1-15 March: the opening credit, the invoice and the voucher with their balances, the
// postponed invoice left out, and what the template reads.
void tst_partyreports::vendorStatement()
{
    NV_PARTY_SERVER(server);
    // The sink and the recorder are set up before the model runs, so that they hold the print jobs
    // and the messages that ok() brings about.
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep423Model m;
    // Both dates open on today.
    m.applyDefaults();
    // The expected text fixes the day the tests run on as 15 March 2024, whatever the machine's
    // clock says; the ledger tests rely on the same month.
    QCOMPARE(m.criterion(QStringLiteral("DateRange_a")).text, QStringLiteral("15-03-2024"));
    QCOMPARE(m.criterion(QStringLiteral("DateRange_b")).text, QStringLiteral("15-03-2024"));
    // The dates are typed with slashes, read as yyyymmdd numbers and shown with dashes, so the
    // checks below cover all three forms.
    choose(m, QStringLiteral("V3"), QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024"));
    // Party id and name are there before ok() is called: typing the code is enough to find the
    // party.
    QCOMPARE(m.partyId(), QStringLiteral("3"));
    QCOMPARE(m.partyName(), QStringLiteral("Desert Trading"));
    // ok() runs the report. When it refuses, the recorded messages become the failure text, which
    // tells why.
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    QCOMPARE(m.fromDate(), 20240301);
    QCOMPARE(m.toDate(), 20240315);
    // The opening 100 comes from movements before 1 March and belongs to the builder, not to the
    // rows, so the list below starts with the first movement of the period.
    QCOMPARE(m.statement().startCredits(), money(100));
    QCOMPARE(m.statement().startDebits(), Currency());
    // Credit 100 plus the purchase of 300 gives credit 400; the outlay of 500 outweighs it and
    // leaves debit 100.
    QCOMPARE(rowTexts(m.statement().rows()),
             (QStringList{"Purchase 11 0/300 0/400", "Vendor Outlay slip 10 500/0 100/0"}));
    QCOMPARE(m.statement().rows().first().Pay_Method, QStringLiteral("Cash"));
    QCOMPARE(m.statement().rows().last().Pay_mode, QStringLiteral("Cash"));
    QCOMPARE(m.statement().rows().first().Net_cost, money(300));
    QCOMPARE(m.rows().recordCount, 2);

    // The summary reads the last row.
    m.setCurIndex(1);
    // The named values come from the current row. Index 1, counted from 0, is the last of the two
    // rows, and so its balance is the closing balance.
    QCOMPARE(m.value(QStringLiteral("FDebits")).value<Currency>(), money(100));
    QCOMPARE(m.value(QStringLiteral("fcredits")).value<Currency>(), Currency());
    QCOMPARE(m.value(QStringLiteral("DateName")).toString(),
             QStringLiteral("from (01-03-2024) to (15-03-2024)"));
    QCOMPARE(m.value(QStringLiteral("Vendor_id")).toString(), QStringLiteral("3"));
    QCOMPARE(m.value(QStringLiteral("VendorName")).toString(), QStringLiteral("Desert Trading"));
    // A name the model does not know gives an invalid QVariant, which differs from the 0 that a
    // known row name gives in an empty period.
    QVERIFY(!m.value(QStringLiteral("_FirmName")).isValid());
    // The report variable carries the code inside single quotes, as DateName does in vendorLedger.
    QCOMPARE(m.report().variable(QStringLiteral("VendorCode")), QStringLiteral("'V3'"));

    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The English interface prints with the "_e" template; statementNamesInArabic expects plain
    // "423".
    QCOMPARE(jobs.first().value(QStringLiteral("template")).toString(), QStringLiteral("423_e"));
    const auto rows = test::jobRows(jobs.first());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(QStringLiteral("Cell1")), QStringLiteral("02-03-2024"));
    // Cell8 and Cell9 are the debit and credit balance after the row. Printed amounts have two
    // decimals, unlike the builder's texts above.
    QCOMPARE(rows.at(0).value(QStringLiteral("Cell9")), QStringLiteral("400.00"));
    QCOMPARE(rows.at(1).value(QStringLiteral("Cell8")), QStringLiteral("100.00"));
    // The period totals take in the opening: credit 100 + 300 = 400 against debit 500. Their
    // difference of 100 is therefore the closing debit.
    const QStringList summary = test::jobNamed(jobs.first(), QStringLiteral("Summary"));
    QCOMPARE(summary, (QStringList{"Period totals: debit 500.00  credit 400.00",
                                   "Closing balance: debit 100.00  credit 0.00"}));
    QVERIFY(test::jobNamed(jobs.first(), QStringLiteral("Criteria"))
                .contains(QStringLiteral("Vendor: V3 - Desert Trading")));
}

// C3 over 1-15 March: the opening -250 from the service is a credit; the receipt evens the
// balance; the return leaves a credit of 100.
void tst_partyreports::customerStatement()
{
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep430Model m;
    choose(m, QStringLiteral("C3"), QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024"));
    QCOMPARE(m.partyName(), QStringLiteral("Noor Market"));
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    // The service's -250 shows as a positive 250 on the credit side, with nothing left on the
    // debit side.
    QCOMPARE(m.statement().startCredits(), money(250));
    QCOMPARE(m.statement().startDebits(), Currency());
    QCOMPARE(rowTexts(m.statement().rows()),
             (QStringList{"Sales 20 1000/0 750/0", "Customer Collecting slip 21 0/750 0/0",
                          "Return 20 0/100 0/100"}));
    // The third row is made current, so that FCredits reads the balance after the return.
    m.setCurIndex(2);
    QCOMPARE(m.value(QStringLiteral("FCredits")).value<Currency>(), money(100));
    QCOMPARE(m.value(QStringLiteral("Cust_id")).toString(), QStringLiteral("3"));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    // The credit total is the opening 250 plus the receipt of 750 and the return of 100, which
    // makes 1,100; against the debit of 1,000 it leaves the closing credit of 100.
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("Summary")),
             (QStringList{"Period totals: debit 1,000.00  credit 1,100.00",
                          "Closing balance: debit 0.00  credit 100.00"}));
}

// A period without movements prints only the opening: every row name answers 0.
void tst_partyreports::emptyPeriod()
{
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep423Model m;
    // The period lies before V3's movements, so even the credit of 100 that opens March is not
    // there yet and the opening is zero too.
    choose(m, QStringLiteral("V3"), QStringLiteral("01/01/2024"), QStringLiteral("10/01/2024"));
    QVERIFY(m.ok());
    QVERIFY(m.statement().rows().isEmpty());
    QCOMPARE(m.statement().startCredits(), Currency());
    // There is no current row to read, yet each of these names must still answer with 0 and not
    // with an invalid value, as the template asks for them even when no row prints.
    for (const char *name :
         {"Trans_date", "Trans_type", "Trans_id", "Pay_mode", "Pay_Method", "Net_cost", "Debits",
          "Credits", "CurD", "CurC", "FDebits", "FCredits"})
        QCOMPARE(m.value(QString::fromLatin1(name)), QVariant(0));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    // An empty period is no error: ok() succeeds and a job goes out, with its summary but without
    // rows.
    QCOMPARE(jobs.size(), 1);
    QVERIFY(test::jobRows(jobs.first()).isEmpty());
    // The second summary line is the closing balance. value(1) gives an empty text when the line
    // is absent, so the check fails without stopping the whole program.
    QCOMPARE(test::jobNamed(jobs.first(), QStringLiteral("Summary")).value(1),
             QStringLiteral("Closing balance: debit 0.00  credit 0.00"));
}

// A code that no party has leaves id and name empty; OK refuses with message 1 and reads
// nothing. A quote in the code stays text.
void tst_partyreports::unknownCode()
{
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep423Model m;
    // A known vendor is chosen first, so the empty id and name below show that V3's were cleared
    // when the code changed and not merely never filled.
    choose(m, QStringLiteral("V3"), QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024"));
    m.setText(QStringLiteral("VendorCode"), QStringLiteral("999"));
    QCOMPARE(m.partyId(), QString());
    QCOMPARE(m.partyName(), QString());
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Incorrect vendor number.")});
    // The refusal also names the edit at fault, where the user is to type again.
    QCOMPARE(m.focusEdit(), QStringLiteral("VendorCode"));
    QVERIFY(m.statement().rows().isEmpty());
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());

    // Read as part of an SQL condition, this text would hold for every vendor; taken as a code it
    // matches none, and the id stays empty.
    m.setText(QStringLiteral("VendorCode"), QStringLiteral("V3' Or '1'='1"));
    QCOMPARE(m.partyId(), QString());
    reports::TRep430Model c;
    // The end date is left empty as well, but the one message expected is about the customer, so
    // only the party's fault is reported.
    choose(c, QStringLiteral("999"), QStringLiteral("01/03/2024"), QString());
    // The vendor's message is still recorded, and without clearing it the next comparison would
    // find two texts.
    prompts.clear();
    QVERIFY(!c.ok());
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Incorrect customer number.")});
}

// Names and movement types follow the interface language.
void tst_partyreports::statementNamesInArabic()
{
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    // The language is switched before the model is built and run, since the party's name, the
    // movement types and the date text are all made in the language then in force.
    m_setup.direction.set(true);
    reports::TRep423Model m;
    choose(m, QStringLiteral("V3"), QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024"));
    QCOMPARE(m.partyName(), QStringLiteral("الصحراء للتجارة"));
    QVERIFY(m.ok());
    QCOMPARE(m.statement().rows().first().Trans_type, QStringLiteral("شراء"));
    QCOMPARE(m.value(QStringLiteral("DateName")).toString(),
             QStringLiteral("من (01-03-2024) إلى (15-03-2024)"));
    // The job is already in the sink, so its template stays the Arabic "423" although the
    // interface is English again when it is read.
    m_setup.direction.set(false);
    QCOMPARE(sink.jobs(QStringLiteral("preview")).value(0).value(QStringLiteral("template")),
             QJsonValue(QStringLiteral("423")));
}

// Cancel must empty two places: the builder's rows and the record count the report reads. The run
// before it makes sure that there are three rows to lose.
void tst_partyreports::cancelEmptiesTheRows()
{
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    reports::TRep430Model m;
    choose(m, QStringLiteral("C3"), QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024"));
    QVERIFY(m.ok());
    QCOMPARE(m.rows().recordCount, 3);
    m.cancel();
    QVERIFY(m.statement().rows().isEmpty());
    QCOMPARE(m.rows().recordCount, 0);
}

// March starts at credit 100, moves 500 debit and 300 credit, and ends at 100 + 300 - 500, that is
// debit 100. The same figures close the vendor's statement for the first half of March.
void tst_partyreports::vendorLedger_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("rows"); // "id start d/c movement d/c end d/c"
    QTest::newRow("stored month") << 2024 << 3
                                  << QStringList{"3 0.00/100.00 500.00/300.00 100.00/0.00"};
    // The end of March carries over as the start of April, so a month without movement still has a
    // row, with equal start and end.
    QTest::newRow("month without movement")
        << 2024 << 4 << QStringList{"3 100.00/0.00 0.00/0.00 100.00/0.00"};
    // No row is expected here, yet the test still asks for one preview job.
    QTest::newRow("before any movement") << 2023 << 12 << QStringList{};
}

// The month's rows after the service completed it.
void tst_partyreports::vendorLedger()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QStringList, rows);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep424Model m;
    m.applyDefaults();
    // Today is March 2024.
    QCOMPARE(m.criterion(QStringLiteral("Year_id")).text, QStringLiteral("2024"));
    QCOMPARE(m.dropList(QStringLiteral("Month_id")).value(), QStringLiteral("3"));
    // The item at index 2 is month 3: list positions count from 0 and the values behind them from
    // 1.
    QCOMPARE(m.dropList(QStringLiteral("Month_id")).items.value(2).en, QStringLiteral("3: March"));
    // Status opens on its first entry, so the ledger can run without the user choosing one;
    // choicesRequired takes that choice away.
    QCOMPARE(m.dropList(QStringLiteral("Status")).index, 0);
    m.setText(QStringLiteral("Year_id"), QString::number(year));
    // The month number becomes a list position, so 4 for April selects index 3.
    m.setListIndex(QStringLiteral("Month_id"), month - 1);
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(u'\n')));
    const QList<QJsonObject> jobs = sink.jobs(QStringLiteral("preview"));
    QCOMPARE(jobs.size(), 1);
    QStringList printed;
    // Cell1 is the party's id; the pairs 4/5, 6/7 and 8/9 are debit and credit at the start, of
    // the movement and at the end.
    for (const auto &r : test::jobRows(jobs.first()))
        printed << QStringLiteral("%1 %2/%3 %4/%5 %6/%7")
                       .arg(r.value(QStringLiteral("Cell1")), r.value(QStringLiteral("Cell4")),
                            r.value(QStringLiteral("Cell5")), r.value(QStringLiteral("Cell6")),
                            r.value(QStringLiteral("Cell7")), r.value(QStringLiteral("Cell8")),
                            r.value(QStringLiteral("Cell9")));
    QCOMPARE(printed, rows);
    // The month name is taken from the English locale by name, so the expected text does not
    // follow the locale of the machine.
    QCOMPARE(m.report().variable(QStringLiteral("DateName")),
             QStringLiteral("'%1 %2'").arg(QLocale(QLocale::English).monthName(month)).arg(year));
}

// A second run of a completed month adds nothing.
void tst_partyreports::monthCompletedOnce()
{
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    // The count is read straight from the table, so it shows what was stored and not what the
    // model chose to list.
    const auto count = [&] {
        return server.database->connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM Vendors_ledger WHERE Vendor_id = 3"
                                  " AND Year_id = 2024 AND Month_id = 5"))
            .value(0, 0)
            .toInt();
    };
    // May must not have been completed before, or the first run would prove nothing. The other
    // ledger tests keep to other months of 2024: March, April, July and August.
    QCOMPARE(count(), 0);
    // Each run has a model of its own, so the second one knows of the first only through the
    // table.
    for (int run = 0; run < 2; ++run) {
        reports::TRep424Model m;
        m.applyDefaults();
        // Index 4 is May.
        m.setListIndex(QStringLiteral("Month_id"), 4);
        QVERIFY(m.ok());
        QCOMPARE(count(), 1);
        // The report must see the single row as well. Here recordCount is called as a function,
        // while on the statement models it is read as a plain member.
        QCOMPARE(m.rows().recordCount(), 1);
    }
}

// The years stand on both sides of each limit, 1979 and 1980, 2099 and 2100, 1399 and 1400, 1499
// and 1500; an empty text and one with a letter in it are refused as no year at all.
void tst_partyreports::yearChecks_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("accepted");
    for (const char *y : {"1979", "2100", "1399", "1500", "", "20x4"})
        QTest::newRow(y) << QString::fromLatin1(y) << false;
    for (const char *y : {"1980", "2099", "1400", "1499"})
        QTest::newRow(y) << QString::fromLatin1(y) << true;
}

// Years outside 1980-2099 and 1400-1499 are refused with message 5 before the service runs.
void tst_partyreports::yearChecks()
{
    QFETCH(QString, year);
    QFETCH(bool, accepted);
    QCOMPARE(reports::TPartyLedgerModel::yearAccepted(year), accepted);
    // Accepted years end here after the static check, apart from 1980, which goes on to show that
    // a full run also lets a year through. Refused years all go on, because their message and the
    // absence of a job need the model.
    if (accepted && year != u"1980")
        return;
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep431Model m;
    m.applyDefaults();
    m.setText(QStringLiteral("Year_id"), year);
    QCOMPARE(m.ok(), accepted);
    QCOMPARE(prompts.texts(),
             accepted ? QStringList{} : QStringList{QStringLiteral("incorrect year.")});
    // The accepted 1980 still prints one job, whether or not that year has any rows.
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), accepted ? 1 : 0);
}

// Each row leaves out exactly one choice and names the message it must bring. With the list empty,
// it is the party edit that is ticked without a code.
void tst_partyreports::choicesRequired_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("list"); // the list left without a choice; empty: none
    QTest::addColumn<bool>("emptyParties");
    QTest::addColumn<QString>("message");
    QTest::newRow("ledger month") << "424"
                                  << "Month_id" << false << "Incorrect month.";
    QTest::newRow("ledger status") << "431"
                                   << "Status" << false << "Please specify records status.";
    QTest::newRow("ledger parties") << "424"
                                    << "" << true << "Incorrect vendor number.";
    QTest::newRow("balance status") << "425"
                                    << "Status" << false << "Please specify records status.";
    QTest::newRow("balance type") << "433"
                                  << "Balance" << false << "Please specify balance type.";
    QTest::newRow("balance parties") << "433"
                                     << "" << true << "Incorrect customer number.";
}

// Each check stops the run with its message: no completion, no query, no print.
void tst_partyreports::choicesRequired()
{
    QFETCH(QString, report);
    QFETCH(QString, list);
    QFETCH(bool, emptyParties);
    QFETCH(QString, message);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The ledgers and the balance lists share this base, which has the calls the test needs, so
    // the report number decides only which model is built.
    std::unique_ptr<reports::TPartyListModel> m;
    if (report == u"424")
        m = std::make_unique<reports::TRep424Model>();
    else if (report == u"431")
        m = std::make_unique<reports::TRep431Model>();
    else if (report == u"425")
        m = std::make_unique<reports::TRep425Model>();
    else
        m = std::make_unique<reports::TRep433Model>();
    m->applyDefaults();
    // Index -1 means that no entry is chosen; the defaults had chosen one, so they have to be
    // applied first.
    if (!list.isEmpty())
        m->setListIndex(list, -1);
    // A ticked party edit without codes is refused, whereas an unticked one stands for all
    // parties.
    if (emptyParties)
        m->setTicked(m->tables().codeEdit, true);
    QVERIFY(!m->ok());
    QCOMPARE(prompts.texts(), QStringList{message});
    // The focus goes to the list without a choice or, when the parties are at fault, to the code
    // edit.
    QCOMPARE(m->focusEdit(), list.isEmpty() ? m->tables().codeEdit : list);
    // An empty lastSql shows that the model stopped before building its query.
    QVERIFY(m->lastSql().isEmpty());
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

// Faults are taken away one row at a time: the first has a wrong month, year and party list, the
// second a wrong year and party list, the third only the party list. The message thus shows which
// check comes first among those that would fail.
void tst_partyreports::ledgerCheckOrder_data()
{
    QTest::addColumn<bool>("noMonth");
    QTest::addColumn<QString>("year"); // empty: the default year
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("month first") << true << "1979"
                                 << "Incorrect month."
                                 << "Month_id";
    QTest::newRow("year next") << false << "1979"
                               << "incorrect year."
                               << "Year_id";
    QTest::newRow("ids last") << false << ""
                              << "Incorrect vendor number."
                              << "VendorCode";
}

// The ledger's checks run month, year, then the ticked id list, the first failing one alone
// shown; here the id list is ticked and empty in every row.
void tst_partyreports::ledgerCheckOrder()
{
    QFETCH(bool, noMonth);
    QFETCH(QString, year);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep424Model m;
    m.applyDefaults();
    if (noMonth)
        m.setListIndex(QStringLiteral("Month_id"), -1);
    // An empty year in the data keeps the default of 2024, which passes the year check and lets
    // the run reach the party list.
    if (!year.isEmpty())
        m.setText(QStringLiteral("Year_id"), year);
    m.setTicked(QStringLiteral("VendorCode"), true);
    QVERIFY(!m.ok());
    QCOMPARE(prompts.texts(), QStringList{message});
    QCOMPARE(m.focusEdit(), focus);
    QVERIFY(m.lastSql().isEmpty());
    QVERIFY(sink.jobs(QStringLiteral("preview")).isEmpty());
}

// Picked 3, typed "-", picked 7: parties 3 to 7; a further pick joins with ",".
void tst_partyreports::pickedRange()
{
    NV_PARTY_SERVER(server);
    db::Connection &c = server.database->connection();
    // The range needs vendors besides the fixture's V3, so two are added for this test only.
    c.exec(QStringLiteral("INSERT INTO Vendors (Vendor_id, Vendor_Code, Vendor_name, Vendor_nameE)"
                          " VALUES (7, 'V7', 'سابع', 'Seventh'), (9, 'V9', 'تاسع', 'Ninth')"));
    // The guard removes them even when a check fails and returns early. partyLists, next in order,
    // asks for 3-7 and 4-9 and expects no party but 3.
    const auto restore = qScopeGuard(
        [&] { c.exec(QStringLiteral("DELETE FROM Vendors WHERE Vendor_id IN (7, 9)")); });
    frames::picker::ScopedPickerAnswers answers;
    reports::TRep424Model m;
    m.applyDefaults();
    m.setTicked(QStringLiteral("VendorCode"), true);
    // The answers are queued ahead and used up in this order, one for each pick() below.
    answers.push({{QStringLiteral("Vendor_id"), 3}});
    answers.push({{QStringLiteral("Vendor_id"), 7}});
    answers.push({{QStringLiteral("Vendor_id"), 9}});
    QVERIFY(m.pick(QStringLiteral("VendorCode")));
    QCOMPARE(m.criterion(QStringLiteral("VendorCode")).echo, QStringLiteral("Desert Trading"));
    // The text is set as if the user had typed a dash after the picked code; that trailing dash
    // makes the next pick end a range instead of starting a new entry.
    m.setText(QStringLiteral("VendorCode"), QStringLiteral("V3-"));
    QVERIFY(m.pick(QStringLiteral("VendorCode")));
    // The criterion keeps two forms side by side: numbers holds the ids for the query, text the
    // codes that the user sees.
    QCOMPARE(m.criterion(QStringLiteral("VendorCode")).numbers, QStringLiteral("3-7"));
    QCOMPARE(m.criterion(QStringLiteral("VendorCode")).text, QStringLiteral("V3-V7"));
    // The echo shows a name only for a single party, so it is emptied once there is a range.
    QCOMPARE(m.criterion(QStringLiteral("VendorCode")).echo, QString());
    // The text now ends in a code and not in a dash, so vendor 9 is joined with a comma.
    QVERIFY(m.pick(QStringLiteral("VendorCode")));
    QCOMPARE(m.criterion(QStringLiteral("VendorCode")).numbers, QStringLiteral("3-7,9"));
    QCOMPARE(m.criterion(QStringLiteral("VendorCode")).text, QStringLiteral("V3-V7,V9"));
    // Emptying the codes empties the numbers.
    m.setText(QStringLiteral("VendorCode"), QString());
    QCOMPARE(m.criterion(QStringLiteral("VendorCode")).numbers, QString());
}

// A range becomes a Between with both ends included, and a list becomes one bracketed comparison
// per id joined by Or. Only vendor 3 has a row for the month, so "3,5" still prints one party and
// "4-9" none.
void tst_partyreports::partyLists_data()
{
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("range") << "3-7"
                           << "(Vendors_ledger.Vendor_id Between 3 And 7)" << QStringList{"3"};
    QTest::newRow("list") << "3,5"
                          << "(Vendors_ledger.Vendor_id = 3) Or (Vendors_ledger.Vendor_id = 5)"
                          << QStringList{"3"};
    QTest::newRow("others") << "4-9"
                            << "(Vendors_ledger.Vendor_id Between 4 And 9)" << QStringList{};
}

// Picked parties join with "," or make a range after a typed "-".
void tst_partyreports::partyLists()
{
    QFETCH(QString, numbers);
    QFETCH(QString, condition);
    QFETCH(QStringList, ids);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    reports::TRep424Model m;
    m.applyDefaults();
    m.setTicked(QStringLiteral("VendorCode"), true);
    m.setText(QStringLiteral("VendorCode"), numbers);
    // The ids are written after setText, because setText works out the numbers from the codes, and
    // "3-7" consists of ids and not of codes. In the other order the numbers set here would be
    // replaced.
    m.criterion(QStringLiteral("VendorCode")).numbers = numbers;
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    QVERIFY2(m.lastSql().contains(condition), qPrintable(m.lastSql()));
    QCOMPARE(printedColumn(sink.jobs(QStringLiteral("preview")).value(0), 1), ids);
}

// The codes cover a single one, a range and a list. In "V3,X1" one unknown code empties the
// numbers as a whole, so the report refuses and does not quietly print V3 alone.
void tst_partyreports::typedPartyCodes_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("numbers"); // behind the codes; empty: none
    QTest::addColumn<QString>("refusal"); // OK's message; empty: OK prints the party's rows
    QTest::newRow("customer statement") << "430"
                                        << "C3"
                                        << "3"
                                        << "";
    QTest::newRow("vendor statement") << "423"
                                      << "V3"
                                      << "3"
                                      << "";
    QTest::newRow("customer statement, no such code") << "430"
                                                      << "C9"
                                                      << ""
                                                      << "Incorrect customer number.";
    QTest::newRow("customer ledger") << "431"
                                     << "C3"
                                     << "3"
                                     << "";
    QTest::newRow("vendor ledger, a range of codes") << "424"
                                                     << "V3-V3"
                                                     << "3-3"
                                                     << "";
    QTest::newRow("vendor ledger, one code unknown") << "424"
                                                     << "V3,X1"
                                                     << ""
                                                     << "Incorrect vendor number.";
}

// A party's code typed into a report's criteria stays as typed and chooses its party, whose
// rows the report prints; a code no party has is refused by OK with the reason.
void tst_partyreports::typedPartyCodes()
{
    QFETCH(QString, report);
    QFETCH(QString, typed);
    QFETCH(QString, numbers);
    QFETCH(QString, refusal);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    std::unique_ptr<frames::criteria::CriteriaScreenModel> model;
    QString codeEdit;
    if (report == u"430" || report == u"423") {
        // The cast gives both branches of the conditional one pointer type; two different model
        // classes have none that the compiler would choose by itself.
        auto *m = report == u"423"
                      ? static_cast<reports::TPartyStatementModel *>(new reports::TRep423Model)
                      : new reports::TRep430Model;
        codeEdit = m->side().codeEdit;
        // The typed pointer is needed only to read the edit's name; from here on the unique_ptr
        // owns the model.
        model.reset(m);
    } else {
        auto *m = report == u"424"
                      ? static_cast<reports::TPartyListModel *>(new reports::TRep424Model)
                      : new reports::TRep431Model;
        codeEdit = m->tables().codeEdit;
        model.reset(m);
    }
    // The screen takes the model over, and model is empty after the move, so later checks go
    // through screen.model().
    frames::criteria::CriteriaScreen screen(std::move(model));
    screen.show();
    // The code edit may have a tick box that has to be on before it takes text. The pointer is
    // tested first, so a screen without a visible box for it goes straight on to typing.
    if (QCheckBox *tick = screen.check(screen.model().criterion(codeEdit).check);
        tick && tick->isVisible() && !tick->isChecked())
        tick->click();
    QLineEdit *code = screen.edit(codeEdit);
    QVERIFY(code && code->isEnabled());
    // The keys go one by one through the widget, unlike setText in the tests above, so the edit
    // meets half-typed codes such as "V" and "V3-" on the way.
    QTest::keyClicks(code, typed);
    QCOMPARE(code->text(), typed);
    // The numbers are checked before OK is pressed: they follow the typing and do not wait for the
    // run.
    QCOMPARE(screen.model().criterion(codeEdit).numbers, numbers);
    QCOMPARE(screen.ok(), refusal.isEmpty());
    QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), refusal.isEmpty() ? 1 : 0);
}

void tst_partyreports::customerLedger()
{
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    frames::picker::ScopedPickerAnswers answers;
    reports::TRep431Model m;
    m.applyDefaults();
    // The edit is ticked before the pick, as its code limits the ledger only when ticked.
    m.setTicked(QStringLiteral("CustCode"), true);
    answers.push({{QStringLiteral("Cust_id"), 3}});
    QVERIFY(m.pick(QStringLiteral("CustCode")));
    QCOMPARE(m.criterion(QStringLiteral("CustCode")).text, QStringLiteral("C3"));
    QCOMPARE(m.criterion(QStringLiteral("CustCode")).echo, QStringLiteral("Noor Market"));
    QVERIFY2(m.ok(), qPrintable(prompts.texts().join(u'\n')));
    const QJsonObject job = sink.jobs(QStringLiteral("preview")).value(0);
    // One row is left, that of C3. Its end of debit 0 and credit 100 agrees with the closing
    // balance in customerStatement.
    QCOMPARE(printedColumn(job, 2), QStringList{QStringLiteral("C3")});
    QCOMPARE(printedColumn(job, 9), QStringList{QStringLiteral("100.00")});
    QCOMPARE(printedColumn(job, 8), QStringList{QStringLiteral("0.00")});
}

// CD is credits less debits, so vendor 3 with a debit of 100 shows -100.00 and customer 3 with a
// credit of 100 shows 100.00. Vendor 3 therefore appears among the debitors and is missing from
// the creditors.
void tst_partyreports::balances_data()
{
    QTest::addColumn<bool>("vendors");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<int>("balance");    // 0 no category, 1 creditors, 2 debitors
    QTest::addColumn<QStringList>("cd"); // the CD of each row
    // The end of the SQL is compared to the letter, blanks included: the vendors' order clause
    // ends in a blank and the customers' does not.
    QTest::addColumn<QString>("sql");    // what the statement ends with
    QTest::newRow("vendors, no criteria")
        << true << QString() << 0 << QStringList{"-100.00"}
        << "Credits, (Credits-Debits) AS CD From Vendors order by Vendor_ID ";
    QTest::newRow("vendor debitors")
        << true << "3" << 2 << QStringList{"-100.00"}
        << "Where ((Vendor_id = 3)) And (Debits > 0) order by Vendor_ID ";
    QTest::newRow("vendor creditors")
        << true << "3" << 1 << QStringList{} << "And (Credits > 0) order by Vendor_ID ";
    QTest::newRow("customer creditors")
        << false << "3" << 1 << QStringList{"100.00"} << "And (Credits > 0) order by Cust_id";
}

void tst_partyreports::balances()
{
    QFETCH(bool, vendors);
    QFETCH(QString, numbers);
    QFETCH(int, balance);
    QFETCH(QStringList, cd);
    QFETCH(QString, sql);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    std::unique_ptr<reports::TPartyListModel> m;
    if (vendors)
        m = std::make_unique<reports::TRep425Model>();
    else
        m = std::make_unique<reports::TRep433Model>();
    m->applyDefaults();
    const QString edit = m->tables().codeEdit;
    if (!numbers.isEmpty()) {
        m->setTicked(edit, true);
        // Both fields are written directly and not through setText, so the text "3" is not looked
        // up as a party code and the id stays as given.
        m->criterion(edit).numbers = numbers;
        m->criterion(edit).text = numbers;
    }
    // The number in the data is the position in the list itself, 0 being the entry that sets no
    // condition.
    m->setListIndex(QStringLiteral("Balance"), balance);
    QVERIFY2(m->ok(), qPrintable(prompts.texts().join(u'\n')));
    QVERIFY2(m->lastSql().endsWith(sql), qPrintable(m->lastSql()));
    // A Where belongs in the statement only when there is something to limit; the row without
    // parties has no balance type either.
    QCOMPARE(m->lastSql().contains(QStringLiteral("Where")), !numbers.isEmpty());
    const QJsonObject job = sink.jobs(QStringLiteral("preview")).value(0);
    // Only the fixture's party 3 counts; the other tests' parties may be listed too.
    QStringList found;
    const auto rows = test::jobRows(job);
    for (const auto &r : rows)
        if (r.value(QStringLiteral("Cell1")) == u"3")
            found << r.value(QStringLiteral("Cell6"));
    QCOMPARE(found, cd);
}

// Without Open on the sales offers' key the customer statement's tab stays empty.
void tst_partyreports::statementRight()
{
    NV_PARTY_SERVER(server);
    // Of the four rights only the first, Open, is refused; the others are granted, so the empty
    // tab can be due to Open alone.
    server.server->grantScreen(2, QStringLiteral("Rep429_SalesOffers"), false, true, true, true);
    // The session works with rights it has already read, so it must read them again after the
    // grant and once more when the guard has deleted the row.
    server.session().reloadRights();
    const auto restore = qScopeGuard([&] {
        server.database->connection().exec(
            QStringLiteral("DELETE FROM secUsersList WHERE Sec_name = 'Rep429_SalesOffers'"));
        server.session().reloadRights();
    });
    reports::TRepGenric browser(reports::reportsBrowserData());
    browser.runNode(browser.findNode(QStringLiteral("PrintRep430")));
    // The node still opens a tab; what it lacks is the screen inside.
    QCOMPARE(browser.pages()->count(), 1);
    QVERIFY(!reports::TRepGenric::holdsScreen(browser.pages()->widget(0)));
    // The vendor statement has its own key.
    browser.runNode(browser.findNode(QStringLiteral("PrintRep423")));
    // The vendor statement is looked for on page 0 as well, the page that held no screen after the
    // first run.
    QVERIFY(reports::TRepGenric::holdsScreen(browser.pages()->widget(0)));
}

// The allowed runs leave rows behind, so the refused ones use August, which no other row
// completes. The two July rows do not meet, as they write to different tables. The last row shows
// that the right to one ledger does not open the other.
void tst_partyreports::ledgerCompletionRight_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("vendors");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("vendors' ledger") << "Rep424_VendorsLedger" << true << 7 << true;
    QTest::newRow("customers' ledger") << "Rep431_CustomersLedger" << false << 7 << true;
    QTest::newRow("vendors' balance only") << "Rep425_VendorsBalance" << true << 8 << false;
    QTest::newRow("customers by the vendors' right")
        << "Rep424_VendorsLedger" << false << 8 << false;
}

// A clerk with Open on a ledger's screen completes its month on the server; without it the
// server refuses and no month row is written.
void tst_partyreports::ledgerCompletionRight()
{
    QFETCH(QString, screen);
    QFETCH(bool, vendors);
    QFETCH(int, month);
    QFETCH(bool, allowed);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    test::PromptRecorder prompts;
    // The guard calls session() once the test ends, early returns included, when the clerk's
    // session in the block below has already gone.
    const auto restore = qScopeGuard([&] { server.session(); });
    const QString table =
        vendors ? QStringLiteral("Vendors_ledger") : QStringLiteral("Cust_ledger");
    // The table's name is joined into the text because a placeholder can stand only for a value;
    // the month is bound as one.
    const auto rows = [&] {
        return server.database->connection()
            .query(QStringLiteral("SELECT COUNT(*) FROM ") + table
                       + QStringLiteral(" WHERE Year_id = 2024 AND Month_id = ?"),
                   {month})
            .value(0, 0)
            .toInt();
    };
    QCOMPARE(rows(), 0);
    {
        // The clerk's session lasts as long as this block. The model is declared after it and so
        // is destroyed before it.
        const auto clerk = server.server->screenUserSession(screen);
        // The rights were written behind the server's back.
        services::securityTablesChanged();
        std::unique_ptr<reports::TPartyLedgerModel> m;
        if (vendors)
            m = std::make_unique<reports::TRep424Model>();
        else
            m = std::make_unique<reports::TRep431Model>();
        m->applyDefaults();
        m->setListIndex(QStringLiteral("Month_id"), month - 1);
        QCOMPARE(m->ok(), allowed);
    }
    // The count takes in all parties of the month, so it is 1 only while a single party gets a
    // row. It is read from the table to show that a refusal wrote nothing.
    QCOMPARE(rows(), allowed ? 1 : 0);
    // A refusal says so and prints nothing.
    QCOMPARE(prompts.texts().isEmpty(), allowed);
    QCOMPARE(sink.jobs(QStringLiteral("preview")).size(), allowed ? 1 : 0);
}

// The statement's screen: Space in the code edit picks a vendor, whose code and name show;
// the code edit takes a code as typed, which no vendor has here.
void tst_partyreports::statementScreen()
{
    NV_PARTY_SERVER(server);
    frames::picker::ScopedPickerAnswers answers;
    frames::criteria::CriteriaScreen screen(std::make_unique<reports::TRep423Model>());
    screen.show();
    QLineEdit *code = screen.edit(QStringLiteral("VendorCode"));
    QVERIFY(code && code->isEnabled());
    QCOMPARE(screen.edit(QStringLiteral("DateRange_a"))->text(), QStringLiteral("15-03-2024"));
    answers.push({{QStringLiteral("Vendor_id"), 3}});
    // Space opens the picker and is not typed: the edit then holds exactly "V3", without a blank.
    QTest::keyClick(code, Qt::Key_Space);
    QCOMPARE(answers.calls().size(), 1);
    QCOMPARE(code->text(), QStringLiteral("V3"));
    // The cast holds because the screen was built with this very model class, and the reference is
    // good only as long as the screen lives.
    auto &m = static_cast<reports::TRep423Model &>(screen.model());
    QCOMPARE(m.partyId(), QStringLiteral("3"));
    QCOMPARE(m.partyName(), QStringLiteral("Desert Trading"));
    // A second pick replaces the vendor.
    answers.pushCancel();
    QTest::keyClick(code, Qt::Key_Space);
    // The second pick is cancelled, and a cancelled pick leaves the code as it was.
    QCOMPARE(code->text(), QStringLiteral("V3"));
    // The edit is cleared first, or the keys would be added to "V3".
    code->clear();
    // The comma and the dash are accepted as typed here too, although a statement is for one
    // party; the text simply matches no vendor, and the id found earlier is emptied.
    QTest::keyClicks(code, QStringLiteral("x3,-"));
    QCOMPARE(code->text(), QStringLiteral("x3,-"));
    QCOMPARE(m.partyId(), QString());
}

void tst_partyreports::everyTemplatePrepares_data()
{
    test::addTemplateRows({"423", "430", "424", "431", "425", "433"});
}

// Each shipped file prepares on the fixture's rows with nothing unknown to it.
void tst_partyreports::everyTemplatePrepares()
{
    QFETCH(QString, file);
    NV_PARTY_SERVER(server);
    test::ReportSink sink;
    // The file's name begins with the three digits of the report, so "423_e" and "423" lead to the
    // same model.
    const QString id = file.left(3);
    std::unique_ptr<frames::criteria::CriteriaScreenModel> model;
    // This points into the report of the model below and owns nothing, so the model has to live
    // until the template is prepared.
    report::Report *rep = nullptr;
    if (id == u"423" || id == u"430") {
        auto *m = id == u"423"
                      ? static_cast<reports::TPartyStatementModel *>(new reports::TRep423Model)
                      : new reports::TRep430Model;
        model.reset(m);
        choose(*m, id == u"423" ? QStringLiteral("V3") : QStringLiteral("C3"),
               QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024"));
        rep = &m->report();
    } else {
        reports::TPartyListModel *m = nullptr;
        if (id == u"424")
            m = new reports::TRep424Model;
        else if (id == u"431")
            m = new reports::TRep431Model;
        else if (id == u"425")
            m = new reports::TRep425Model;
        else
            m = new reports::TRep433Model;
        model.reset(m);
        model->applyDefaults();
        rep = &m->report();
    }
    // The run comes before the preparing because it loads the rows and values that the template
    // reads.
    QVERIFY(model->ok());
    // The result is a text of complaints; an empty one means that the template found every name it
    // uses.
    QCOMPARE(test::prepareShipped(*rep, file), QString());
}

// The six criteria screens and the two statements' pages in both languages.
void tst_partyreports::screenshots()
{
    NV_PARTY_SERVER(server);
    // The pictures would look alike on each engine, so one engine is enough and the others are
    // skipped.
    if (test::currentEngine() != db::Engine::SQLite)
        QSKIP("one set of pictures");
    test::ReportSink sink;
    // The language is set before the screens are built, and its suffix keeps the second round from
    // overwriting the first round's pictures.
    for (const bool arabic : {false, true}) {
        m_setup.direction.set(arabic);
        const QString lang = arabic ? QStringLiteral("_ar") : QStringLiteral("_en");
        const auto shoot = [&](std::unique_ptr<frames::criteria::CriteriaScreenModel> model,
                               const QString &name) {
            frames::criteria::CriteriaScreen screen(std::move(model));
            // A fixed size makes the pictures of all six screens equal in size and independent of
            // the platform's own layout.
            screen.resize(700, 360);
            screen.show();
            QVERIFY(screen.grab().save(test::screenshotDir() + u'/' + name + lang
                                       + QStringLiteral(".png")));
        };
        shoot(std::make_unique<reports::TRep423Model>(), QStringLiteral("Rep423_screen"));
        shoot(std::make_unique<reports::TRep430Model>(), QStringLiteral("Rep430_screen"));
        shoot(std::make_unique<reports::TRep424Model>(), QStringLiteral("Rep424_screen"));
        shoot(std::make_unique<reports::TRep431Model>(), QStringLiteral("Rep431_screen"));
        shoot(std::make_unique<reports::TRep425Model>(), QStringLiteral("Rep425_screen"));
        shoot(std::make_unique<reports::TRep433Model>(), QStringLiteral("Rep433_screen"));
        for (const bool vendor : {true, false}) {
            std::unique_ptr<reports::TPartyStatementModel> m;
            if (vendor)
                m = std::make_unique<reports::TRep423Model>();
            else
                m = std::make_unique<reports::TRep430Model>();
            choose(*m, vendor ? QStringLiteral("V3") : QStringLiteral("C3"),
                   QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024"));
            QVERIFY(m->ok());
            // The printed file is named after its template: "423_e-1.pdf" for the English vendor
            // statement and "423-1.pdf" for the Arabic one, so the four statements do not collide
            // in the one sink.
            const QString id = m->side().templateId;
            const QString pdf = sink.path() + u'/' + id
                                + (arabic ? QString() : QStringLiteral("_e"))
                                + QStringLiteral("-1.pdf");
            QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
            QVERIFY(test::renderFirstPage(pdf, QStringLiteral("Rep") + id + QStringLiteral("_page")
                                                   + lang));
        }
    }
    // The last round was Arabic, and the direction belongs to the shared setup, so it goes back to
    // English.
    m_setup.direction.set(false);
}

} // namespace partyreports_test

// The generated moc file is included after this because a Q_OBJECT class defined in a .cpp file
// needs its meta-object code in the same translation unit.
NV_TEST_MAIN(partyreports_test::tst_partyreports)
#include "tst_partyreports.moc"
