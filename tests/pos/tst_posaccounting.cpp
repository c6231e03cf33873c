// The station cash-box routines on a real server on both engines: each is one call of the
// cash-ledger service, posts to the month of its date field (the old value with UseOld, Hijri
// dates alike) for this machine's station, and leaves refusals to the screen.
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/stations/POSStation.h"
#include "client/pos/POSAccounting.h"
#include "library/components/core/BiDi.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "tests/pos/PosSeed.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace posaccounting_test {

using namespace norvane;
using namespace norvane::pos;

namespace {

// Lets the data rows hold plain doubles, which each case turns into Currency just before it calls
// or compares.
Currency money(double v)
{
    return Currency::fromDouble(v);
}

// A stored date field (value `stored`) being edited to `current`.
struct DateField {
    // Posts `stored` first and then types `current` over it in an edit left open, so the one field
    // offers both an old and a new value. The UseOld case depends on this.
    DateField(int stored, int current)
    {
        ds.addField(data::FieldType::Int32, QStringLiteral("Trans_date"));
        ds.addField(data::FieldType::Int16, QStringLiteral("Trans_type"));
        ds.addField(data::FieldType::Int32, QStringLiteral("Trans_id"));
        ds.createDataSet();
        ds.append();
        ds.fieldByName(u"Trans_date")->setAsInteger(stored);
        ds.post();
        // Merged before the edit starts, so that the stored date counts as the row's original
        // value and not as a pending change.
        ds.mergeChangeLog();
        ds.edit();
        ds.fieldByName(u"Trans_date")->setAsInteger(current);
    }
    // The field belongs to `ds`, so the DateField must outlive every use of the pointer.
    data::Field *date() { return ds.fieldByName(u"Trans_date"); }
    data::DataSet ds;
};

// Writes the voucher row alone and leaves POS_Cash_ledger untouched; a case that needs the ledger
// to agree must post to it as well. Cash in goes under credits and cash out under debits, the
// reverse of the ledger's columns. The fixed date 20240310 lies before the 20240314 the cases ask
// about.
void addVoucher(test::PosServer &s, int station, int type, int id, double debits, double credits)
{
    s.db.connection().exec(
        QStringLiteral("INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Store_id,"
                       " Trans_date, Debits, Credits, Pay_mode, Deleted, Out_Of_Box, Posted)"
                       " VALUES (?, ?, ?, 1, 20240310, ?, ?, 0, 0, 0, 0)"),
        {station, type, id, debits, credits});
}

} // namespace

class tst_posaccounting : public QObject
{
    Q_OBJECT
    test::SharedServers<test::PosServer> m_servers{test::securityDatabase(), test::posTables()};

private slots:
    // The engine rows are global data, so every case below runs once for each engine row, combined
    // with its own rows.
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // The ledger month of the posting: the field's date, or its stored one with UseOld.
    void postingMonth_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("useOld");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // Year and month are the leading digits of the date number: 20240314 gives 2024 and 3. The
        // Hijri row shows that nothing is converted, as 14450915 posts to year 1445, month 9.
        QTest::newRow("current") << 20240229 << 20240314 << false << 2024 << 3;
        QTest::newRow("old") << 20240229 << 20240314 << true << 2024 << 2;
        QTest::newRow("Hijri") << 14450801 << 14450915 << false << 1445 << 9;
    }
    void postingMonth()
    {
        QFETCH(int, stored);
        QFETCH(int, current);
        QFETCH(bool, useOld);
        QFETCH(int, year);
        QFETCH(int, month);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        DateField field(stored, current);
        test::PromptRecorder prompts;
        // Taken after the login, so that mid(before) lists just the calls made by the routine
        // under test.
        const int before = session->client->calls;
        // The amount before the empty one is the ledger's debits, which is cash coming in; the
        // Trans_debits check below relies on that order.
        QVERIFY(PostPOSCashLedger(field.date(), POSCriteria(1), useOld, money(100), {}));
        QCOMPARE(session->client->methods.mid(before),
                 QStringList{"TCashLedger.POSDoUpdateCashLedger"});
        QCOMPARE(test::firstRow(server, "SELECT Year_id, Month_id, POS_id FROM POS_Cash_ledger"),
                 (QVariantList{year, month, 1}));
        QCOMPARE(test::moneyOf(server, "SELECT Trans_debits FROM POS_Cash_ledger"), money(100));
        QVERIFY(prompts.requests.isEmpty());
    }

    // Cash out of a station without a ledger row is refused, cash in is allowed.
    void validateOnEmptyStation_data()
    {
        QTest::addColumn<int>("transType");
        QTest::addColumn<double>("credits");
        QTest::addColumn<double>("debits");
        QTest::addColumn<bool>("allowed");
        // Amounts here follow the voucher's sense: a draw or refund takes 10 out as debits, a
        // deposit or receipt brings 10 in as credits.
        QTest::newRow("draw") << 4 << 0.0 << 10.0 << false;
        QTest::newRow("refund") << 1 << 0.0 << 10.0 << false;
        QTest::newRow("deposit") << 3 << 10.0 << 0.0 << true;
        QTest::newRow("receipt") << 0 << 10.0 << 0.0 << true;
    }
    void validateOnEmptyStation()
    {
        QFETCH(int, transType);
        QFETCH(double, credits);
        QFETCH(double, debits);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        const int before = session->client->calls;
        // Credits come before debits in this call, unlike in PostPOSCashLedger. Station 3 has no
        // ledger row, so any cash out would take it below zero.
        QTEST(ValidatePOSCashLedger(money(credits), money(debits), {}, {}, 20240314, false,
                                    transType, POSCriteria(3)),
              "allowed");
        QCOMPARE(session->client->methods.mid(before),
                 QStringList{"TCashLedger.POSValidateCashLedger"});
    }

    // The box's cash: one station, or every station with an empty criteria; either form.
    void cashAmount_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<double>("amount");
        // Station 1 holds the receipt of 100 less the draw of 30, station 2 its deposit of 25, and
        // together they make 95.
        QTest::newRow("station 1") << POSCriteria(1) << 70.0;
        QTest::newRow("station 2") << POSCriteria(2) << 25.0;
        QTest::newRow("all stations") << QString() << 95.0;
    }
    void cashAmount()
    {
        QFETCH(QString, criteria);
        QFETCH(double, amount);
        NV_SHARED_SERVER(server, m_servers);
        addVoucher(server, 1, 0, 1, 0, 100); // a sale's receipt
        addVoucher(server, 1, 4, 1, 30, 0);  // a draw
        addVoucher(server, 2, 3, 1, 0, 25);  // a deposit
        auto session = server.adminSession();
        const int before = session->client->calls;
        // No ledger row exists in this case, so the amount has to come from the vouchers
        // themselves.
        QCOMPARE(POSCashAmountAt(20240314, criteria), money(amount));
        // The stored date lies before the vouchers and the current one after them, so the expected
        // amount is reached only if the current date is used.
        DateField field(20240101, 20240314);
        QCOMPARE(POSCashAmountAt(field.date(), criteria), money(amount));
        QCOMPARE(session->client->methods.mid(before),
                 QStringList(2, QStringLiteral("TCashLedger.POSCashAmount")));
    }

    // A refused posting answers false without a box; the service keeps its text in the
    // interface's language for the screen to show.
    void refusalText_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("text");
        // The texts are compared whole, spacing and punctuation included, so they must match the
        // service's wording exactly.
        QTest::newRow("English") << false
                                 << "Cash becomes negative amount. Can' T Continue this process.";
        QTest::newRow("Arabic") << true << "سيصبح رصيد الصندوق مكشوفاً ، لايمكن الاستمرار.";
    }
    void refusalText()
    {
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        const test::ScopedGlobal rtl(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        test::PromptRecorder prompts;
        DateField field(20240314, 20240314);
        // Takes 40 out of a box with no ledger row, which would leave it at -40.
        QVERIFY(!PostPOSCashLedger(field.date(), POSCriteria(1), false, {}, money(40)));
        QVERIFY(prompts.requests.isEmpty());
        QTEST(access::CashLedgerClient().ErrorMessage(), "text");
        // A refused posting must not leave even an empty month row behind.
        QCOMPARE(server.count(QStringLiteral("POS_Cash_ledger")), 0);
    }

    // Deleting a deposit reverses its cash and marks it deleted, for this station only.
    void deleteVoucher()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        DateField posted(20240310, 20240310);
        // Puts the deposit's 25 in the ledger, since addVoucher does not, so that the deletion has
        // cash to reverse.
        QVERIFY(PostPOSCashLedger(posted.date(), POSCriteria(1), false, money(25), {}));
        addVoucher(server, 1, 3, 1, 0, 25);
        // Same type and number as station 1's deposit, so only the station criteria tells the two
        // apart.
        addVoucher(server, 2, 3, 1, 0, 25);
        data::DataSet &ds = posted.ds;
        // The row is still in the edit begun by DateField, so its key fields can be set directly.
        ds.fieldByName(u"Trans_type")->setAsInteger(3);
        ds.fieldByName(u"Trans_id")->setAsInteger(1);
        const int before = session->client->calls;
        QVERIFY(DeletePOSCashVoucher(ds.fieldByName(u"Trans_type"), ds.fieldByName(u"Trans_id"),
                                     POSCriteria(1)));
        QCOMPARE(session->client->methods.mid(before),
                 QStringList{"TCashLedger.POSDeleteVoucher"});
        // One deleted voucher in all and one at station 1 together prove that station 2's is
        // untouched.
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers"), QStringLiteral("Deleted = 1")), 1);
        QCOMPARE(server.count(QStringLiteral("POS_Vouchers"),
                              QStringLiteral("Deleted = 1 AND POS_id = 1")),
                 1);
        // 25 posted less 25 reversed leaves zero, whichever column the reversal was booked in.
        QCOMPARE(test::moneyOf(server, "SELECT End_debits - End_credits FROM POS_Cash_ledger"
                                       " WHERE POS_id = 1"),
                 Currency());
    }
};

} // namespace posaccounting_test

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it, as below.
NV_TEST_MAIN(posaccounting_test::tst_posaccounting)
#include "tst_posaccounting.moc"
