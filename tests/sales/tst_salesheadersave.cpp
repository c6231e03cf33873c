// The sales invoice's header call on a real server on both engines, called as a seller holding
// exactly the invoice screen's rights: a new invoice is numbered and stored, a stored one's
// customer, date, discount, extra cost and paid amount change with the customer's ledger, the
// item ledger's months, the receipt and the box following the stored rows; what the screen
// refuses is refused with its message and leaves every table as it was; and the seller can no
// longer post to a customer's ledger or the box himself.
#include "common/remote/SalesRecords.h"
#include "tests/sales/SalesCallRunner.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace salesheadersave_test {

using namespace norvane;
using norvane::test::money;

namespace {

// Invoice 2 as the fixture stores it (C5, 2024-01-15, 5 % discount, Net_cost 415.15).
remote::SalesHeader invoice2()
{
    remote::SalesHeader h;
    h.store = 1;
    h.type = 7;
    h.transId = 2;
    h.bookId = money(2);
    h.date = 20240115;
    h.custId = 5;
    h.discA = money(19);
    h.discB = money(5);
    return h;
}

using Change = std::function<void(remote::SalesHeader &)>;

QList<rpc::Value> saveHeader(rpc::Client &c, const remote::SalesHeader &h)
{
    return c.call("TTStock", "SaveSalesHeader",
                  {QJsonValue(remote::WriteRecords<remote::SalesHeader>({h}))});
}

const QString HeaderSql = QStringLiteral(
    "SELECT Cust_id, Trans_date, Items_cost, Disc_a, Disc_b, Extra_cost, TaxAmount, Net_cost,"
    " Amount, Voucher_Id FROM Trans_a WHERE Trans_type = 7 AND Trans_id = 2");

} // namespace

class tst_salesheadersave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // An honest save of invoice 2's header as the seller: the header and its totals as
    // stored, C5's and C6's debits and credits of January and February (C6 holds 900 of
    // January), the box, and the item ledger's quantity out of 1001 in January and February
    // (27 pieces out in January).
    void honestSaves_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("ledgers");
        // Debits and credits: C5 Jan, C5 Feb, C6 Jan; the box's Jan debits/credits; 1001 out
        // in Jan and Feb.
        const auto row = [](const char *name, Change change, const char *header,
                            const char *ledgers) {
            QTest::newRow(name) << change << QString::fromLatin1(header)
                                << QString::fromLatin1(ledgers);
        };
        row(
            "nothing changed", [](remote::SalesHeader &) {},
            "5 20240115 380 19 5 0 54.15 415.15 0 0", "530.15/0 0/0 900/0 0/0 27 0");
        row(
            "customer C6", [](remote::SalesHeader &h) { h.custId = 6; },
            "6 20240115 380 19 5 0 54.15 415.15 0 0", "115/0 0/0 1315.15/0 0/0 27 0");
        row(
            "date 2024-02-10", [](remote::SalesHeader &h) { h.date = 20240210; },
            "5 20240210 380 19 5 0 54.15 415.15 0 0", "115/0 415.15/0 900/0 0/0 5 22");
        row(
            "discount 10 %", [](remote::SalesHeader &h) { h.discB = money(10); },
            "5 20240115 380 38 10 0 51.3 393.3 0 0", "508.3/0 0/0 900/0 0/0 27 0");
        row(
            "discount amount 76",
            [](remote::SalesHeader &h) {
                h.discA = money(76);
                h.discB = money(20);
            },
            "5 20240115 380 76 20 0 45.6 349.6 0 0", "464.6/0 0/0 900/0 0/0 27 0");
        row(
            "extra cost 20", [](remote::SalesHeader &h) { h.extraCost = money(20); },
            "5 20240115 380 19 5 20 57.15 438.15 0 0", "553.15/0 0/0 900/0 0/0 27 0");
        row(
            "paid 100", [](remote::SalesHeader &h) { h.amount = money(100); },
            "5 20240115 380 19 5 0 54.15 415.15 100 1", "530.15/100 0/0 900/0 100/0 27 0");
    }
    void honestSaves()
    {
        QFETCH(Change, change);
        QFETCH(QString, header);
        QFETCH(QString, ledgers);
        NV_SHARED_SERVER(server, m_servers);
        // The stored figures a client could have written are not the call's inputs.
        server.db.connection().exec(QStringLiteral(
            "UPDATE Trans_a SET Items_cost = 1, TaxAmount = 1, Net_cost = 415.15 WHERE"
            " Trans_type = 7 AND Trans_id = 2"));
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        rpc::Client &c = *session->client;
        remote::SalesHeader h = invoice2();
        change(h);
        const QList<rpc::Value> answer = saveHeader(c, h);
        QVERIFY2(answer.last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(answer.value(0).toInt32(), 2);
        QCOMPARE(server.rowText(HeaderSql), header);
        // The answer is what was stored: the net, and the receipt's number.
        QCOMPARE(answer.value(6).toCurrency().toString(), header.split(u' ').at(7));
        QCOMPARE(QString::number(answer.value(7).toInt32()), header.split(u' ').at(9));
        const auto both = [&](int cust, int month) {
            return server.custDebits(cust, 2024, month).toString() + u'/'
                   + server.custCredits(cust, 2024, month).toString();
        };
        QCOMPARE(QStringList({both(5, 1), both(5, 2), both(6, 1), server.cashBox(2024, 1),
                              server.ledgerOut(1, QStringLiteral("1001"), 2024, 1).toString(),
                              server.ledgerOut(1, QStringLiteral("1001"), 2024, 2).toString()})
                     .join(u' '),
                 ledgers);
        // The lines follow the header's date.
        QCOMPARE(server.rowText(QStringLiteral("SELECT MIN(Trans_date), MAX(Trans_date) FROM"
                                               " Trans_b WHERE Trans_type = 7 AND"
                                               " Trans_id = 2")),
                 QString::number(h.date) + u' ' + QString::number(h.date));
    }

    // A new invoice: numbered after the stored ones, its book number its own, no total.
    void newInvoiceIsNumbered()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        rpc::Client &c = *session->client;
        remote::SalesHeader h;
        h.store = 1;
        h.date = 20240115;
        h.custId = 8;
        h.remarks = QStringLiteral("مرحبا");
        h.taxPercent = money(15);
        const QList<rpc::Value> answer = saveHeader(c, h);
        QVERIFY2(answer.last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(answer.value(0).toInt32(), 5);
        QCOMPARE(answer.value(1).toCurrency(), money(5));
        QCOMPARE(server.rowText(QStringLiteral(
                     "SELECT Store_id, Cust_id, Book_Id, Net_cost, Amount, Voucher_Id, TaxPercent,"
                     " Deleted, Posted FROM Trans_a WHERE Trans_type = 7 AND Trans_id = 5")),
                 QStringLiteral("1 8 5 0 0 0 15 0 0"));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Remarks FROM Trans_a WHERE Trans_id = 5 AND"
                                           " Trans_type = 7"))
                     .text(0, 0),
                 QStringLiteral("مرحبا"));
        // A second one takes the next number, and a paid amount 100 then 40 on invoice 2
        // changes its receipt on C5 and the box.
        h.custId = 9;
        QCOMPARE(saveHeader(c, h).value(0).toInt32(), 6);
        remote::SalesHeader paid = invoice2();
        paid.amount = money(100);
        QVERIFY(saveHeader(c, paid).last().toBool());
        paid.amount = money(40);
        QVERIFY(saveHeader(c, paid).last().toBool());
        QCOMPARE(server.custCredits(5, 2024, 1), money(40));
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("40/0"));
        paid.amount = Currency();
        QVERIFY(saveHeader(c, paid).last().toBool());
        QCOMPARE(server.rowText(QStringLiteral("SELECT Trans_id, Credits, Deleted FROM Vouchers")),
                 QStringLiteral("1 40 1"));
        QCOMPARE(server.custCredits(5, 2024, 1), Currency());
        QCOMPARE(server.cashBox(2024, 1), QStringLiteral("0/0"));
    }

    // What the screen refuses, the call refuses with the screen's message, in a call of its
    // own or inside the seller's session transaction, and every table stays as it was.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inSave");
        // atCommit: the refusal of the session transaction's commit, where the save's floors
        // are judged there (the box's, in its own words).
        const auto row = [](const char *name, const char *setup, Change change,
                            const char *message, const char *atCommit = nullptr) {
            test::addAloneAndInTransaction(name, [&](QTestData &data, bool inSave) {
                data << QString::fromLatin1(setup) << change
                     << QString::fromUtf8(inSave && atCommit ? atCommit : message) << inSave;
            });
        };
        row(
            "no such store", "", [](remote::SalesHeader &h) { h.store = 9; },
            "Please, Enter The Store No.");
        row(
            "store moved under lines", "", [](remote::SalesHeader &h) { h.store = 2; },
            "Changing stock no. is not allowed, the invoice has items related to it.");
        row(
            "book number of invoice 3", "", [](remote::SalesHeader &h) { h.bookId = money(3); },
            "Repeated book  Id.");
        row(
            "no such day", "", [](remote::SalesHeader &h) { h.date = 20240231; },
            "Incorrect transaction date.");
        row(
            "suspended commissary",
            "INSERT INTO Commissary (Comm_id, Comm_name, Is_active)"
            " VALUES (3, 'M3', 0)",
            [](remote::SalesHeader &h) { h.commId = 3; },
            "The specified commissary is currently suspended.");
        row(
            "discount above 100 %", "", [](remote::SalesHeader &h) { h.discB = money(120); },
            "Invalid discount percentage or amount.");
        row(
            "new invoice's VAT above 100 %", "",
            [](remote::SalesHeader &h) {
                h.transId = 0;
                h.bookId = Currency();
                h.discA = h.discB = Currency();
                h.taxPercent = money(150);
            },
            "Invalid tax percent.");
        row(
            "negative extra cost", "", [](remote::SalesHeader &h) { h.extraCost = money(-5); },
            "Invalid extra cost value.");
        row(
            "no customer", "", [](remote::SalesHeader &h) { h.custId = -1; },
            "Incorrect Client Id.");
        row(
            "unknown customer", "", [](remote::SalesHeader &h) { h.custId = 77; },
            "Incorrect customer number.");
        row(
            "postponed without customer", "",
            [](remote::SalesHeader &h) {
                h.transId = 0;
                h.bookId = Currency();
                h.custId = 0;
                h.discA = h.discB = Currency();
                h.postponed = 1;
            },
            "Can't postponed invoice without customer name.");
        row(
            "paid postponed", "",
            [](remote::SalesHeader &h) {
                h.postponed = 1;
                h.amount = money(10);
            },
            "You can't make voucher to postponeded bill.");
        row(
            "paid without lines", "",
            [](remote::SalesHeader &h) {
                h.transId = 3;
                h.bookId = money(3);
                h.custId = 9;
                h.discA = h.discB = Currency();
                h.amount = money(10);
            },
            "No items exist,Cann't pay this invoice. ");
        row(
            "paid on another customer", "",
            [](remote::SalesHeader &h) {
                h.custId = 6;
                h.amount = money(10);
            },
            "Can't change client as  bill has amount value.  ");
        row(
            "paid above the total", "", [](remote::SalesHeader &h) { h.amount = money(500); },
            "The amount greater than bill net cost.");
        row(
            "paid below nothing", "", [](remote::SalesHeader &h) { h.amount = money(-5); },
            "Invalid paid amount.");
        row(
            "paid, box short",
            "UPDATE Trans_a SET Amount = 100, Voucher_Id = 1 WHERE"
            " Trans_type = 7 AND Trans_id = 2",
            [](remote::SalesHeader &h) { h.amount = money(10); },
            "Cash becomes negative amount. Can'' T Continue this process.'",
            "Cash becomes negative amount. Can' T Continue this process.");
        row(
            "returned line",
            "UPDATE Trans_b SET Qty_in = 1 WHERE Trans_type = 7 AND"
            " Trans_id = 2 AND Row_id = 1",
            [](remote::SalesHeader &h) { h.discB = money(10); },
            "Some quantity has been rejected. Can't edit or delete record.");
        row(
            "another voucher",
            "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date,"
            " Source_type, Source_id, Cust_id, Debits, Credits, Deleted)"
            " VALUES (1, 7, 20240115, 7, 2, 5, 0, 10, 0)",
            [](remote::SalesHeader &h) { h.discB = money(10); },
            "Some payments or some items has been rejected. Can't delete or edit .");
        row(
            "deleted invoice",
            "UPDATE Trans_a SET Deleted = 1 WHERE Trans_type = 7 AND"
            " Trans_id = 2",
            [](remote::SalesHeader &h) { h.discB = money(10); },
            "This transaction already deleted. Can't edit or delete.");
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(Change, change);
        QFETCH(QString, message);
        QFETCH(bool, inSave);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        if (!setup.isEmpty())
            conn.exec(setup);
        // A receipt of 100 whose box took it and then gave 95 of it away.
        if (setup.contains(QStringLiteral("Amount = 100"))) {
            conn.exec(QStringLiteral(
                "INSERT INTO Vouchers (Trans_type, Trans_id, Trans_date, Source_type, Source_id,"
                " Pay_mode, Cust_id, Vendor_ID, Debits, Credits, Deleted) VALUES (0, 1, 20240115,"
                " 7, 2, 0, 5, -1, 0, 100, 0)"));
            conn.exec(QStringLiteral(
                "INSERT INTO Cash_ledger (Year_id, Month_id, Start_debits, Start_credits,"
                " Trans_debits, Trans_credits, End_debits, End_credits) VALUES (2024, 1, 0, 0,"
                " 100, 95, 100, 95)"));
        }
        auto session = server.screenUserSession(QStringLiteral("Sales_Invoice"));
        rpc::Client &c = *session->client;
        remote::SalesHeader h = invoice2();
        change(h);
        // Inside the session's transaction the box's floor is judged at its commit.
        if (!test::refusedLeavingTables(
                server, c, [&] { return saveHeader(c, h); }, message, inSave,
                test::Judged::AtCallOrCommit))
            return;
        // The invoice still takes an honest save afterwards.
        if (setup.isEmpty()) {
            remote::SalesHeader honest = invoice2();
            honest.discB = money(10);
            QVERIFY2(saveHeader(c, honest).last().toBool(), qPrintable(test::stockError(c)));
            QCOMPARE(server.custDebits(5, 2024, 1), money(508.3));
        }
    }

    // The call answers to the invoice's rights (Add or Edit), and the seller no longer posts
    // to a customer's ledger or the box himself.
    void rights_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("You do not have the right to do this");
        QTest::newRow("seller saves the header")
            << QStringLiteral("Sales_Invoice") << QStringLiteral("SaveSalesHeader")
            << QStringLiteral("(accepted)");
        QTest::newRow("cashier saves the header")
            << QStringLiteral("Pos_Invoice") << QStringLiteral("SaveSalesHeader") << refused;
        QTest::newRow("seller posts to C5")
            << QStringLiteral("Sales_Invoice") << QStringLiteral("UpdateCustLedger") << refused;
        QTest::newRow("seller posts to the box")
            << QStringLiteral("Sales_Invoice") << QStringLiteral("UpdateCashLedger") << refused;
    }
    void rights()
    {
        QFETCH(QString, screen);
        QFETCH(QString, call);
        QFETCH(QString, outcome);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.screenUserSession(screen);
        rpc::Client &c = *session->client;
        const auto run = [&]() -> QList<rpc::Value> {
            if (call == u"SaveSalesHeader")
                return saveHeader(c, invoice2());
            if (call == u"UpdateCustLedger")
                return c.call("TCashLedger", "UpdateCustLedger",
                              {money(5), money(5), qint32(20240115), qint32(20240115), money(1000),
                               Currency(), false});
            return c.call(
                "TCashLedger", "UpdateCashLedger",
                {qint32(20240115), qint32(20240115), money(1000), Currency(), false, false});
        };
        const char *cls = call == u"SaveSalesHeader" ? "TTStock" : "TCashLedger";
        QCOMPARE(test::refusalOf(c, cls, run), outcome);
    }

private:
    // One server per engine; what the cases change is put back before each case.
    test::SalesCallServers m_servers;
};

} // namespace salesheadersave_test

NV_TEST_MAIN(salesheadersave_test::tst_salesheadersave)
#include "tst_salesheadersave.moc"
