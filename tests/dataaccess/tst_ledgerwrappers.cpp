// The ledger wrappers and balance readers against the real cash-ledger service, over TCP and
// HTTP on both engines.
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "library/components/core/BiDi.h"
#include "platform/data/DataSet.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/ledgers/LedgerFixture.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace ledgerwrappers_test {

using namespace norvane;
using namespace norvane::dataaccess;
using norvane::data::DataSet;
using norvane::data::FieldType;
using norvane::test::units;

namespace {

// Logs in as the administrator over the chosen transport. The wrappers take no connection
// argument, so each test holds the returned session in a variable until its end.
std::unique_ptr<test::ProgramSession> session(const test::LedgerServer &s, bool http)
{
    return std::make_unique<test::ProgramSession>(
        s.loggedIn(QStringLiteral("admin"), test::AdminPassword,
                   http ? QStringLiteral("http") : QStringLiteral("tcp")));
}

// A saved voucher row of a screen: customer, date and amounts, as a data set shows it.
struct VoucherRow {
    DataSet ds;
    // Merging the change log at the end turns the inserted row into a saved one. A later edit then
    // has old values to report, which a freshly inserted row lacks. The voucher type and number
    // stay empty until a test fills them.
    VoucherRow(qint64 cust, qint32 date)
    {
        ds.addField(FieldType::Currency, QStringLiteral("Cust_id"));
        ds.addField(FieldType::Int32, QStringLiteral("Trans_date"));
        ds.addField(FieldType::Int16, QStringLiteral("Voucher_type"));
        ds.addField(FieldType::Int32, QStringLiteral("Voucher_id"));
        ds.createDataSet();
        ds.append();
        set(cust, date);
        ds.post();
        ds.mergeChangeLog();
    }
    // The data set must be in insert or edit state when this is called, and the caller posts
    // afterwards.
    void set(qint64 cust, qint32 date)
    {
        ds.fieldByName(u"Cust_id")->setAsCurrency(Currency::fromUnits(cust));
        ds.fieldByName(u"Trans_date")->setAsInteger(date);
    }
    // The field belongs to the data set and reads its current row, so the same expression gives
    // the new values once an edit is posted.
    data::Field *f(const char *name) const { return ds.fieldByName(QString::fromLatin1(name)); }
};

} // namespace

class tst_ledgerwrappers : public QObject
{
    Q_OBJECT

private slots:
    // These engine rows are global, and balances and postingsMoveTheLedger add their own transport
    // rows. Qt Test runs every combination, so those two run on each engine over each transport.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void balances_data() { addLedgerRows(); }
    void balances();
    void postingsMoveTheLedger_data() { addLedgerRows(); }
    void postingsMoveTheLedger();
    void refusedVoucherDeletion();
};

// Writes the totals straight into the tables and then reads them through the client, so that the
// readers are tested apart from the posting code.
void tst_ledgerwrappers::balances()
{
    QFETCH(bool, http);
    NV_LEDGER_SERVER(server);
    db::Connection &c = server.db.connection();
    // With year and month both 0 the balance comes from these totals, debits less credits: 200 -
    // 50 = 150.
    c.exec(QStringLiteral("UPDATE Customers SET Debits = 200, Credits = 50 WHERE Cust_id = 7"));
    // 10 - 30.5 = -20.5. The text form drops the sign and names the side instead, "20.5 Creditor".
    c.exec(QStringLiteral("UPDATE Customers SET Debits = 10, Credits = 30.5 WHERE Cust_id = 8"));
    // A given period is read from this monthly row and not from the customer's totals: 90 - 100 =
    // -10 for February 2024.
    c.exec(QStringLiteral("INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, End_debits, "
                          "End_credits) VALUES (7, 2024, 2, 90, 100)"));
    // An employee's custody runs the other way, credits less debits: 75.25 - 5 = 70.25, which is
    // shown as a debit balance.
    c.exec(QStringLiteral("INSERT INTO CVouchers (Voucher_type, Voucher_id, Cust_id, Debits, "
                          "Credits) VALUES (1, 1, 4, 0, 75.25), (2, 2, 4, 5, 0)"));
    // A deleted voucher is left out of the balance.
    c.exec(QStringLiteral("INSERT INTO CVouchers (Voucher_type, Voucher_id, Cust_id, Debits, "
                          "Credits, Deleted) VALUES (1, 3, 4, 0, 500, 1)"));
    auto s = session(server, http);
    test::PromptRecorder prompts;
    const Currency seven = units(7);

    {
        // The word for the side and the text of the message box follow the interface direction, so
        // it is fixed here and the block repeats in Arabic below.
        const test::ScopedGlobal<bool> english(n47::IsRightToLeft, n47::SetRightToLeft, false);
        QCOMPARE(CustBalance(0, 0, seven), units(150));
        QCOMPARE(CustBalanceText(0, 0, seven), QStringLiteral("150 Debitor"));
        QCOMPARE(CustBalanceText(0, 0, units(8)), QStringLiteral("20.5 Creditor"));
        // Customer 99 gets an empty text and not a zero with a side word.
        QCOMPARE(CustBalanceText(0, 0, units(99)), QString());
        QCOMPARE(CustBalance(2024, 2, seven), units(-10));
        // The test stores a row for February only; March answers 0 and shows no box.
        QCOMPARE(CustBalance(2024, 3, seven), Currency());
        // Raw values count ten-thousandths: 702500 is 70.25.
        QCOMPARE(EmpCustodyBalance(units(4)), Currency::fromRaw(702500));
        QCOMPARE(EmpCustodyBalanceText(units(4)), QStringLiteral("70.25 Debitor"));
        QCOMPARE(EmpCustodyBalanceText(Currency()), QString());
        QVERIFY(prompts.requests.isEmpty());

        // Half a period: the box, 0, and no call.
        const int calls = s->client->calls;
        QCOMPARE(CustBalance(2024, 0, seven), Currency());
        // The period is checked in the client before anything is sent, so the call counter must
        // not move.
        QCOMPARE(s->client->calls, calls);
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("[CustBalance]\nYou can ignore both year and month "
                                            "or specify both of them.")});
    }
    const test::ScopedGlobal<bool> arabic(n47::IsRightToLeft, n47::SetRightToLeft, true);
    QCOMPARE(CustBalanceText(0, 0, seven), QStringLiteral("150 مدين"));
    QCOMPARE(CustBalanceText(0, 0, units(8)), QStringLiteral("20.5 دائن"));
    // The other half of the rule: a month without a year is refused just as a year without a
    // month.
    QCOMPARE(CustBalance(0, 3, seven), Currency());
    QCOMPARE(prompts.last().text,
             QStringLiteral("[CustBalance]\nيجب إهمال إدخال رقم العام والشهر أو إدخالهما معاً."));
}

// One voucher row is posted, edited and posted again. The amounts build up in the database from
// step to step, so the order of the blocks matters and each expected figure includes the earlier
// postings.
void tst_ledgerwrappers::postingsMoveTheLedger()
{
    QFETCH(bool, http);
    NV_LEDGER_SERVER(server);
    auto s = session(server, http);
    test::PromptRecorder prompts;

    // A new voucher: nothing to reverse.
    VoucherRow v(7, 20240310);
    QVERIFY(PostCustLedger(v.f("Cust_id"), v.f("Trans_date"), false, units(100), Currency()));
    // The fixture gives the totals as debits/credits.
    QCOMPARE(server.master(QStringLiteral("Customers"), QStringLiteral("Cust_id"), 7),
             QStringLiteral("100/0"));
    // Edited to customer 8 in April: the old amount leaves customer 7's March under the old
    // values, then the new one is posted.
    v.ds.edit();
    // Posted below but not merged, so the row keeps customer 7 and 10 March as old values next to
    // customer 8 and 5 April. The reversal needs both sets.
    v.set(8, 20240405);
    v.ds.post();
    // The flag true makes the amount go to the old customer and month: customer 7 falls from 100
    // to 0. The next call, with false, uses the new values and brings customer 8 to 100. Leaving
    // out the reversal would count the voucher for both customers.
    QVERIFY(PostCustLedger(v.f("Cust_id"), v.f("Trans_date"), true, units(-100), Currency()));
    QVERIFY(PostCustLedger(v.f("Cust_id"), v.f("Trans_date"), false, units(100), Currency()));
    QCOMPARE(CustBalance(2024, 3, units(7)), Currency());
    QCOMPARE(server.master(QStringLiteral("Customers"), QStringLiteral("Cust_id"), 7),
             QStringLiteral("0/0"));
    QCOMPARE(server.master(QStringLiteral("Customers"), QStringLiteral("Cust_id"), 8),
             QStringLiteral("100/0"));
    QCOMPARE(CustBalance(2024, 4, units(8)), units(100));
    // Customer 8 has no limit (-1); customer 7 has 1000 less his balance.
    QCOMPARE(CustCreditsAvail(v.f("Cust_id")), units(-1));

    // This form takes plain values and no fields, so it can post for customer 7 while the row
    // still shows customer 8.
    QVERIFY(PostCustLedgerEntry(20240101, false, units(7), units(40), Currency()));
    QCOMPARE(server.master(QStringLiteral("Customers"), QStringLiteral("Cust_id"), 7),
             QStringLiteral("40/0"));
    v.ds.edit();
    v.set(7, 20240405);
    v.ds.post();
    // 1000 - 40 = 960, the 40 being the entry posted just above.
    QCOMPARE(CustCreditsAvail(v.f("Cust_id")), units(960));

    QVERIFY(PostCashLedger(v.f("Trans_date"), false, units(30), Currency()));
    // Only the first 20 characters are compared: the period 202404 and the two leading amount
    // pairs, with the 30 in the second one. What follows is left out of the check.
    QCOMPARE(server.rows(QStringLiteral("Cash_ledger")).value(0).left(20),
             QStringLiteral("202404 s:0/0 t:30/0 "));
    server.db.connection().exec(
        QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Credits, Deleted) "
                       "VALUES (0, 1, 20240401, 12.5, 0)"));
    // 12.5 is the credit of the voucher inserted above, dated before the row's 5 April. The 30
    // posted to the cash ledger does not enter into it.
    QCOMPARE(CashAmountAt(v.f("Trans_date")), Currency::fromRaw(125000));
    // A null field is accepted and answers 0.
    QCOMPARE(CashAmountAt(nullptr), Currency());
    // Vendor 3 in the row's type column: a purchase of 5 on account.
    v.ds.edit();
    // The row has no vendor column. The wrapper takes the vendor from whichever field it is given,
    // so an integer column stands in for it.
    v.f("Voucher_type")->setAsInteger(3);
    v.ds.post();
    QVERIFY(PostVendorLedger(v.f("Voucher_type"), v.f("Trans_date"), false, Currency(), units(5)));
    QCOMPARE(server.master(QStringLiteral("Vendors"), QStringLiteral("Vendor_id"), 3),
             QStringLiteral("0/5"));
    QVERIFY(prompts.requests.isEmpty());
}

// Asks for the same deletion in both interface directions and expects false and a message in the
// matching language each time.
void tst_ledgerwrappers::refusedVoucherDeletion()
{
    NV_LEDGER_SERVER(server);
    auto s = session(server, false);
    test::PromptRecorder prompts;
    VoucherRow v(7, 20240310);
    v.ds.edit();
    // The test stores no voucher, so type 9 with number 1 matches nothing and the service has to
    // refuse.
    v.f("Voucher_type")->setAsInteger(9);
    v.f("Voucher_id")->setAsInteger(1);
    v.ds.post();
    {
        // The direction has to be set before the call, because the refusal comes back already
        // worded in the interface language.
        const test::ScopedGlobal<bool> english(n47::IsRightToLeft, n47::SetRightToLeft, false);
        QVERIFY(!DeleteCashVoucher(v.f("Voucher_type"), v.f("Voucher_id")));
        QCOMPARE(prompts.boxTexts(),
                 QStringList{QStringLiteral("DeleteVoucher\r\nIncorrect voucher information.")});
    }
    const test::ScopedGlobal<bool> arabic(n47::IsRightToLeft, n47::SetRightToLeft, true);
    QVERIFY(!DeleteCashVoucher(v.f("Voucher_type"), v.f("Voucher_id")));
    QCOMPARE(prompts.last().text, QStringLiteral("DeleteVoucher\r\nبيانات السند غير صحيحة."));
}

} // namespace ledgerwrappers_test

NV_TEST_MAIN(ledgerwrappers_test::tst_ledgerwrappers)
#include "tst_ledgerwrappers.moc"
