// Deleting money vouchers and station vouchers through the server, on both engines and over TCP
// and HTTP: the reversals, the invoice they paid, all or nothing when the box lacks the money, a
// second deletion, the station the voucher belongs to, and the forms a station criteria takes.
// Also the stock service's own cash-ledger object inside the session's transaction.
#include "tests/ledgers/LedgerFixture.h"

#include "common/settings/AppSettings.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/services/ledgers/AccountLedgers.h"
#include "server/services/ledgers/StationCash.h"
#include "server/services/ledgers/VoucherDeletion.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>

#include <mutex>

namespace voucherdeletion_test {

using namespace norvane;
using namespace norvane::test;

namespace {

// Invoice 12 paid by customer receipt 5 (250 in cash): the customer's ledger, the box and the
// invoice as the saving screen left them.
void paidInvoice(LedgerServer &server, Ledger &ledger, const QVariant &sourceId = 12)
{
    db::Connection &conn = server.db.connection();
    // The invoice costs 400, of which 250 is paid, and Voucher_id 5 names the receipt that paid
    // it. Deleting that receipt has to bring both Amount and Voucher_id back to 0.
    conn.exec(QStringLiteral("INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date,"
                             " Cust_id, Net_cost, Amount, Voucher_id, Deleted)"
                             " VALUES (1, 7, 12, 20240410, 7, 400, 250, 5, 0)"));
    // The receipt points back at the invoice: Source_type 7 and Source_id 12 match the invoice's
    // Trans_type and Trans_ID. A null sourceId leaves the receipt without that link.
    conn.exec(QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id,"
                             " Debits, Credits, Pay_mode, Source_type, Source_id, Deleted)"
                             " VALUES (0, 5, 20240412, 7, 0, 250, 0, 7, ?, 0)"),
              {sourceId});
    // The ledgers are posted by calls, not by raw inserts, so the month rows and the masters
    // agree. The customer owes 400 - 250 = 150 and the box holds 250.
    QVERIFY(ledger.customer(7, 20240410, units(400), {}));
    QVERIFY(ledger.customer(7, 20240412, {}, units(250)));
    QVERIFY(ledger.cash(20240412, units(250), {}));
}

// Gives "Amount/Voucher_id" of invoice 12, so that one comparison covers both the paid sum and the
// link: "250/5" while paid, "0/0" once the receipt is gone.
QString invoice(LedgerServer &server)
{
    const db::Result r = server.db.connection().query(
        QStringLiteral("SELECT Amount, Voucher_id FROM Trans_a WHERE Trans_ID = 12"));
    return r.money(0, 0).toString() + u'/' + r.value(0, 1).toString();
}

// Reads the Deleted flag of the first row that matches, so `where` has to pick out a single row.
int deleted(LedgerServer &server, const QString &table, const QString &where)
{
    return int(server.db.connection()
                   .query(QStringLiteral("SELECT Deleted FROM ") + table
                          + QStringLiteral(" WHERE ") + where)
                   .integer(0, 0));
}

// A document deletion as the stock service makes it: the document's row, then the party's
// reversal through its CashAdm; `keep` false answers false as a refusal would.
bool deleteDocument(TTStock &self, bool keep)
{
    // The update runs on the session's own connection, the one whose transaction the test later
    // rolls back.
    services::sessionConnection(self.session())
        .Connection()
        ->exec(QStringLiteral("UPDATE Trans_a SET Deleted = 1 WHERE Trans_ID = 12"));
    // The reversal is the original 400 debit posted again as -400. It stands before `keep` in the
    // condition, so with `keep` false both writes have already been made when the function answers
    // false, and only a rollback can undo them.
    return services::UpdateCustLedger(self.CashAdm, units(7), units(7), 20240410, 20240410,
                                      units(-400), {}, false)
           && keep;
}

} // namespace

class TestVoucherDeletion : public QObject
{
    Q_OBJECT
private slots:
    // Global data: Qt Test repeats each test function of the class for each row added here, on top
    // of the function's own rows.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void receipt_data() { addLedgerRows(); }
    void receipt()
    {
        QFETCH(bool, http);
        NV_LEDGER_SERVER(server);
        Ledger ledger = server.client(http);
        paidInvoice(server, ledger);
        // Checks the starting state, so that the "0/0" further down can only come from the
        // deletion.
        QCOMPARE(invoice(server), QStringLiteral("250/5"));

        QVERIFY(ledger.call("DeleteVoucher", {0, 5, false}).last().toBool());
        // The reversal lowers the month's own totals instead of adding an opposite entry: the 250
        // credit is gone and the invoice's 400 debit stays. The box's row is kept too, with its
        // 250 debit back at 0.
        QCOMPARE(server.rows("Cust_ledger"), QStringList{"202404 s:0/0 t:400/0 e:400/0"});
        QCOMPARE(server.rows("Cash_ledger"), QStringList{"202404 s:0/0 t:0/0 e:0/0"});
        // The master moves with the month row, from a net 150 to the full 400 of the unpaid
        // invoice.
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("400/0"));
        QCOMPARE(invoice(server), QStringLiteral("0/0"));
        QCOMPARE(deleted(server, "Vouchers", "Trans_id = 5"), 1);

        // Once deleted, it is not found again and nothing is reversed twice.
        QVERIFY(!ledger.call("DeleteVoucher", {0, 5, false}).last().toBool());
        QCOMPARE(ledger.error(),
                 QStringLiteral("DeleteVoucher\r\nIncorrect voucher information."));
        // No voucher 1 of type 9 was ever saved, and the last argument asks for the Arabic text,
        // where false gave the English one.
        QVERIFY(!ledger.call("DeleteVoucher", {9, 1, true}).last().toBool());
        QCOMPARE(ledger.error(), QStringLiteral("DeleteVoucher\r\nبيانات السند غير صحيحة."));
        QCOMPARE(server.rows("Cust_ledger"), QStringList{"202404 s:0/0 t:400/0 e:400/0"});
    }

    void boxLacksMoney_data() { addLedgerRows(); }
    void boxLacksMoney()
    {
        QFETCH(bool, http);
        NV_LEDGER_SERVER(server);
        Ledger ledger = server.client(http);
        paidInvoice(server, ledger);
        // Paying out 100 leaves 250 - 100 = 150 in the box. Taking the 250 receipt back would put
        // it at -100, so the deletion has to be refused.
        QVERIFY(ledger.cash(20240420, {}, units(100)));
        // Both snapshots are taken after the outlay, so the comparisons below see only what the
        // refused deletion did.
        const QStringList cust = server.rows("Cust_ledger");
        const QStringList box = server.rows("Cash_ledger");

        QVERIFY(!ledger.call("DeleteVoucher", {0, 5, true}).last().toBool());
        QCOMPARE(ledger.error(), QStringLiteral("سيصبح رصيد الصندوق مكشوفاً ، لايمكن الاستمرار."));
        QCOMPARE(server.rows("Cust_ledger"), cust);
        QCOMPARE(server.rows("Cash_ledger"), box);
        // Still 400 - 250 = 150: the customer's side was not reversed ahead of the box's refusal,
        // or was undone with it.
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("150/0"));
        QCOMPARE(invoice(server), QStringLiteral("250/5"));
        QCOMPARE(deleted(server, "Vouchers", "Trans_id = 5"), 0);
    }

    // Without a source the party and the box are reversed and no invoice is touched.
    void noSource()
    {
        NV_LEDGER_SERVER(server);
        Ledger ledger = server.client();
        // The null source leaves invoice 12 in place as a bystander, with its own Voucher_id still
        // naming receipt 5.
        paidInvoice(server, ledger, QVariant());
        QVERIFY(ledger.call("DeleteVoucher", {0, 5, false}).last().toBool());
        QCOMPARE(server.rows("Cust_ledger"), QStringList{"202404 s:0/0 t:400/0 e:400/0"});
        // The invoice keeps its 250 and its link, since the deletion finds its invoice from the
        // voucher's source and not by searching for invoices that name the voucher.
        QCOMPARE(invoice(server), QStringLiteral("250/5"));
    }

    // Which ledgers a deletion reverses, by voucher type, payment and setting. The box holds
    // 1000; the party's ledger holds the voucher (receipts and vendor outlays only), so that a
    // reversal leaves the party's master at 0/0 and a wrong one moves it.
    void reversals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("payMode");
        QTest::addColumn<bool>("purchaseAffectsCash");
        QTest::addColumn<int>("debits");
        QTest::addColumn<QString>("box");
        // Each voucher is worth 30, and `debits` says on which side it lies. Here it is 0, so the
        // 30 is a credit that came into the box, and deleting it leaves 1000 - 30 = 970.
        QTest::addRow("cash receipt") << 0 << QVariant(0) << false << 0 << "970/0";
        // Pay mode 1 never reached the box, so its 1000 stays as it is while the customer is still
        // reversed.
        QTest::addRow("cheque receipt") << 0 << QVariant(1) << false << 0 << "1000/0";
        QTest::addRow("deposit") << 3 << QVariant(0) << false << 0 << "970/0";
        // A null pay mode counts as cash: the 30 that was paid out comes back, 1000 + 30 = 1030.
        QTest::addRow("sales return") << 8 << QVariant() << false << 30 << "1030/0";
        // These two rows differ only in the setting. With it off the outlay leaves the box alone;
        // with it on, deleting the outlay returns 30 to the box.
        QTest::addRow("vendor outlay off") << 6 << QVariant(0) << false << 30 << "1000/0";
        QTest::addRow("vendor outlay on") << 6 << QVariant(0) << true << 30 << "1030/0";
    }
    void reversals()
    {
        QFETCH(int, type);
        QFETCH(QVariant, payMode);
        QFETCH(bool, purchaseAffectsCash);
        QFETCH(int, debits);
        QFETCH(QString, box);
        NV_LEDGER_SERVER(server);
        bool saved = false;
        {
            // The set-up record is shared by the whole process, hence its lock. The inner block
            // releases it early: held to the end of the function, it would still be locked when
            // the guard below takes it again.
            std::unique_lock lock(shared::SetupDataLock());
            saved = shared::SetupData().PurchaseAffectCashBox;
            shared::SetupData().PurchaseAffectCashBox = purchaseAffectsCash;
        }
        // A failed QVERIFY returns from the function at once, so the setting is put back by a
        // guard; otherwise it would leak into the rows and tests that follow.
        const auto restore = qScopeGuard([saved] {
            std::unique_lock lock(shared::SetupDataLock());
            shared::SetupData().PurchaseAffectCashBox = saved;
        });

        Ledger ledger = server.client();
        QVERIFY(ledger.cash(20240401, units(1000), {}));
        const bool vendor = type == 6;
        // The full 30 goes to one side and 0 to the other: debits 30 gives credits 0, and debits 0
        // gives credits 30.
        const Currency d = units(debits);
        const Currency c = units(30 - debits);
        if (vendor)
            QVERIFY(ledger.vendor(3, 20240402, d, c));
        // The sales return names customer 7 in its voucher but posts nothing to the customer's
        // ledger, so a deletion that reversed the customer for it would show in the master below.
        if (type == 0)
            QVERIFY(ledger.customer(7, 20240402, d, c));
        // The deposit carries neither a customer nor a vendor; the vendor outlay carries vendor 3,
        // and the other types customer 7.
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Cust_id,"
                           " Vendor_id, Debits, Credits, Pay_mode, Deleted)"
                           " VALUES (?, 1, 20240402, ?, ?, ?, ?, ?, 0)"),
            {type, vendor || type == 3 ? QVariant() : QVariant(7),
             vendor ? QVariant(3) : QVariant(), QVariant::fromValue(d), QVariant::fromValue(c),
             payMode});
        QVERIFY(ledger.call("DeleteVoucher", {type, 1, false}).last().toBool());
        // Both masters are checked for each type, so a reversal posted to the wrong kind of party
        // is caught as well.
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("0/0"));
        QCOMPARE(server.master("Vendors", "Vendor_id", 3), QStringLiteral("0/0"));
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT End_debits, End_credits FROM Cash_ledger"));
        QCOMPARE(r.money(0, 0).toString() + u'/' + r.money(0, 1).toString(), box);
    }

    void stations_data() { addLedgerRows(); }
    void stations()
    {
        QFETCH(bool, http);
        NV_LEDGER_SERVER(server);
        Ledger ledger = server.client(http);
        db::Connection &conn = server.db.connection();
        // Both stations get a voucher with the same type and number, so only POS_id tells them
        // apart.
        const QString voucher = QStringLiteral(
            "INSERT INTO POS_Vouchers (POS_id, Trans_type, Trans_id, Trans_date, Debits,"
            " Credits, Pay_mode, Source_type, Source_id, Deleted)"
            " VALUES (?, 0, 1, 20240405, 0, 5, 0, 7, 30, 0)");
        // The sale is tied to its receipt by two columns, the voucher's number and the station it
        // belongs to.
        const QString sale = QStringLiteral(
            "INSERT INTO Trans_pos_a (Cashier_id, Store_id, Trans_type, Trans_id, Trans_date,"
            " V_Cash_Id, V_Cash_POS, Deleted) VALUES (?, 1, 7, 30, 20240405, 1, ?, 0)");
        for (int station : {2, 3}) {
            conn.exec(voucher, {station});
            conn.exec(sale, {station, station});
            QVERIFY(ledger.station(2024, 4, units(5), {},
                                   QStringLiteral("(POS_ID=%1)").arg(station), 0));
        }
        // An empty criteria sums the stations, 5 + 5 = 10. The next call shows that lower case and
        // loose spaces are accepted and narrow the sum to one station.
        QCOMPARE(ledger.money("POSCashAmount", {20240430, QString()}), units(10));
        QCOMPARE(ledger.money("POSCashAmount", {20240430, QStringLiteral(" pos_id = 3 ")}),
                 units(5));

        // Anything but the client's forms fails the call and changes nothing.
        for (const QString &bad : {QStringLiteral("1=1"), QStringLiteral("(POS_ID=2) OR 1=1"),
                                   QStringLiteral("POS_ID=2;DELETE FROM Cash_ledger")}) {
            // The message repeats the criteria as it was sent. It arrives as a remote error that
            // ends the call, not as a false answer with an error text.
            const QString refusal = QStringLiteral("Incorrect point-of-sale criteria: ") + bad;
            // A valid station number goes along with the bad criteria, which shows that the call
            // does not fall back on the number.
            QVERIFY(remoteError([&] {
                        ledger.call("POSDeleteVoucher", {0, 1, false, bad, qint16(2)});
                    }).contains(refusal));
            QVERIFY(remoteError([&] {
                        ledger.money("POSCashAmount", {20240430, bad});
                    }).contains(refusal));
        }
        QCOMPARE(deleted(server, "POS_Vouchers", "POS_id = 2"), 0);

        // Station 2's receipt only: its box, its voucher, its sale.
        QVERIFY(
            ledger.call("POSDeleteVoucher", {0, 1, false, QStringLiteral("(POS_ID=2)"), qint16(9)})
                .last()
                .toBool());
        // The call above passed station number 9 beside the criteria for station 2, and the
        // criteria decided: station 2's 5 is reversed and station 3's row keeps its own.
        QCOMPARE(server.rows("POS_Cash_ledger", "POS_id = 2"),
                 QStringList{"202404 s:0/0 t:0/0 e:0/0"});
        QCOMPARE(server.rows("POS_Cash_ledger", "POS_id = 3"),
                 QStringList{"202404 s:0/0 t:5/0 e:5/0"});
        QCOMPARE(deleted(server, "POS_Vouchers", "POS_id = 2"), 1);
        QCOMPARE(deleted(server, "POS_Vouchers", "POS_id = 3"), 0);
        // Ordered by cashier, row 0 is station 2's sale and row 1 station 3's. Only the first
        // loses its link, although both named voucher 1.
        const db::Result links =
            conn.query(QStringLiteral("SELECT V_Cash_Id FROM Trans_pos_a ORDER BY Cashier_id"));
        QCOMPARE(links.integer(0, 0), 0);
        QCOMPARE(links.integer(1, 0), 1);
        // Station 2's voucher is already marked deleted, so a second call finds nothing to
        // reverse.
        QVERIFY(
            !ledger.call("POSDeleteVoucher", {0, 1, false, QString(), qint16(2)}).last().toBool());
        QCOMPARE(ledger.error(),
                 QStringLiteral("POS DeleteVoucher\r\nIncorrect voucher information."));

        // A station's refund above its month's cash is refused, in the caller's language.
        QVERIFY(!ledger.station(2024, 4, {}, units(6), QStringLiteral("POS_ID=3"), 0, true));
        // Station 3 holds 5 for April, and a refund of 6 would leave it at -1.
        QCOMPARE(ledger.error(), QStringLiteral("سيصبح رصيد الصندوق مكشوفاً ، لايمكن الاستمرار."));
        // Without a criteria the station number keys the row; the start carries.
        QVERIFY(ledger.station(2024, 6, units(1), {}, QString(), 3));
        // May has no row, so June starts from April's closing 5, and 5 + 1 = 6.
        QCOMPARE(server.rows("POS_Cash_ledger", "POS_id = 3").last(),
                 QStringLiteral("202406 s:5/0 t:1/0 e:6/0"));
        // June closes at 6 for station 3, so taking out 7 is refused. The next call takes exactly
        // 6 and passes: emptying the box is allowed, overdrawing it is not.
        QVERIFY(!ledger
                     .call("POSValidateCashLedger",
                           {Currency(), units(7), Currency(), Currency(), 20240615, false, 4,
                            QStringLiteral("(pos_id = 3)")})
                     .last()
                     .toBool());
        QVERIFY(ledger
                    .call("POSValidateCashLedger",
                          {Currency(), units(6), Currency(), Currency(), 20240615, false, 4,
                           QStringLiteral("(pos_id = 3)")})
                    .last()
                    .toBool());
        // Station 4 has no ledger row at all, which counts as an empty box, so even 1 is too much.
        QVERIFY(
            !ledger
                 .call("POSValidateCashLedger", {Currency(), units(1), Currency(), Currency(),
                                                 20240615, false, 4, QStringLiteral("(POS_ID=4)")})
                 .last()
                 .toBool());
    }

    // The stock service's own cash-ledger object writes on the session's connection inside
    // the call's transaction: a document change and its party reversal stand or fall together.
    void stockCashAdm()
    {
        NV_LEDGER_SERVER(server);
        // Adds a test-only method to the registered stock class, so that the document change and
        // the reversal run inside a real remote call with the transaction that such a call gets.
        server.container.registry()
            .bind<TTStock>(QStringLiteral("TTStock"))
            .method("TestDeleteDocument", services::Posting<&deleteDocument>{}, rpc::Writes);
        Ledger ledger = server.client();
        paidInvoice(server, ledger);
        const QStringList before = server.rows("Cust_ledger");
        const auto documentDeleted = [&] { return deleted(server, "Trans_a", "Trans_ID = 12"); };
        const auto call = [&](bool keep) {
            return ledger.client->call("TTStock", "TestDeleteDocument", {keep}).last().toBool();
        };

        // By the time this call answers false it has written the document and the ledger, so the
        // unchanged values below show that a false answer rolls both back.
        QVERIFY(!call(false));
        QCOMPARE(documentDeleted(), 0);
        QCOMPARE(server.rows("Cust_ledger"), before);

        // Inside the session's transaction, rolled back with it.
        ledger.admin("BeginTrans");
        // The call succeeds but must not commit by itself, or the rollback on the next line would
        // come too late to undo it.
        QVERIFY(call(true));
        ledger.admin("RollbackTrans");
        QCOMPARE(documentDeleted(), 0);
        QCOMPARE(server.rows("Cust_ledger"), before);

        QVERIFY(call(true));
        QCOMPARE(documentDeleted(), 1);
        // The document's 400 debit is reversed to 0 and the receipt's 250 credit stays, so the
        // customer ends up 250 in credit.
        QCOMPARE(server.rows("Cust_ledger"), QStringList{"202404 s:0/0 t:0/250 e:0/250"});
        QCOMPARE(server.master("Customers", "Cust_id", 7), QStringLiteral("0/250"));
    }
};

} // namespace voucherdeletion_test

// The moc include has to follow the class, because a Q_OBJECT class defined in a source file needs
// its generated code compiled into that same file.
NV_TEST_GUILESS_MAIN(voucherdeletion_test::TestVoucherDeletion)
#include "tst_voucherdeletion.moc"
