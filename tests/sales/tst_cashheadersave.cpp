// The cash sale's header call on a real server on both engines, called as a clerk holding
// exactly the cash sale screen's rights: a stored cash invoice's date, discount and extra cost
// change with its customer's ledger and item-ledger months following, its total stays unrounded
// and without VAT, and Pay records the whole net with its receipt and the box; a new invoice is
// numbered and stored as the screen stored it; what the screen refuses is refused with its
// message and leaves every table as it was; an empty invoice is dropped with its total; and the
// clerk can no longer post to a customer's ledger or the box himself.
#include "client/sales/SalesCashInvoiceModel.h"
#include "common/remote/SalesRecords.h"
#include "common/settings/SetupRecord.h"
#include "tests/sales/SalesInvoiceSteps.h"
#include "tests/sales/SalesCallRunner.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace cashheadersave_test {

using namespace norvane;
using norvane::test::money;

namespace {

// The cash invoice 7/5 of the cash customer C10 (2024-01-15): one line of 3 bolts (1002) at 10
// less 1, so 3 pieces out of store 1 in January, Items_cost and Net_cost 27 on C10's debits.
void seedCashInvoice(db::Connection &c)
{
    c.exec(QStringLiteral(
        "INSERT INTO Trans_a (Store_id, Trans_type, Trans_ID, Trans_date, Cust_id, Vendor_id,"
        " Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Net_cost, Amount,"
        " Voucher_Id, Serial_id, Deleted, Posted, User_id) VALUES (1, 7, 5, 20240115, 10, -1,"
        " 27, 0, 0, 0, 0, 0, 27, 0, 0, 0, 0, 0, 2)"));
    c.exec(QStringLiteral(
        "INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id, Batch_id,"
        " Trans_date, Exp_date, Unit_id, Unit_qty, Qty, Bonus_Qty, Qty_in, Qty_out, Cost, Price,"
        " Disc_a, Disc_b, TaxPercent, TaxAmount, Deleted) VALUES (1, 7, 5, 1, '1002', 0,"
        " 20240115, 0, 1, 1, 3, 0, 0, 3, 0, 10, 1, 10, 0, 0, 0)"));
    c.exec(QStringLiteral("UPDATE Items_stock SET Qty_out = Qty_out + 3 WHERE Store_id = 1 AND"
                          " Item_id = '1002'"));
    c.exec(QStringLiteral("UPDATE Items_ledger SET Qty_out = Qty_out + 3, Qty_end = Qty_end - 3"
                          " WHERE Store_id = 1 AND Item_id = '1002'"));
    c.exec(QStringLiteral(
        "INSERT INTO Cust_ledger (Cust_id, Year_id, Month_id, Start_debits, Start_credits,"
        " Trans_debits, Trans_credits, End_debits, End_credits) VALUES"
        " (10, 2024, 1, 0, 0, 27, 0, 27, 0)"));
}

// Invoice 7/5 as the screen sends it.
remote::SalesHeader cashInvoice()
{
    remote::SalesHeader h;
    h.store = 1;
    h.type = 7;
    h.transId = 5;
    h.date = 20240115;
    h.custId = 10;
    return h;
}

using Change = std::function<void(remote::SalesHeader &)>;

QList<rpc::Value> saveHeader(rpc::Client &c, const remote::SalesHeader &h,
                             const char *call = "SaveCashSalesHeader")
{
    return c.call("TTStock", call, {QJsonValue(remote::WriteRecords<remote::SalesHeader>({h}))});
}

// The options name no cash customer (the server reads them at each call).
const char *const NoCashCustomer =
    "UPDATE Settings SET Setting_value = '0' WHERE Setting_name = 'CASHCUSTOMER'";

const QString HeaderSql = QStringLiteral(
    "SELECT Cust_id, Trans_date, Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount,"
    " Net_cost, Amount, Voucher_Id, Book_Id FROM Trans_a WHERE Trans_type = 7 AND Trans_id = 5");

// A new cash invoice's stored header, every column the screen stores.
const QString NewHeaderSql = QStringLiteral(
    "SELECT Store_id, Trans_type, Cust_id, Vendor_id, Book_Id, Trans_date, Trans_dateH, Comm_id,"
    " Driver_id, Items_cost, Disc_a, Disc_b, Extra_cost, TaxPercent, TaxAmount, Net_cost, Amount,"
    " Voucher_Id, Serial_id, Deleted, Posted, User_id FROM Trans_a WHERE Trans_type = 7 AND"
    " Trans_id = 6");

} // namespace

class tst_cashheadersave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // An honest save of invoice 7/5's header as the clerk: the header as stored; C10's
    // debits/credits of January and February, the box's January debits/credits, and the
    // item ledger's quantity out of 1002 in January and February.
    void honestSaves_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("ledgers");
        const auto row = [](const char *name, Change change, const char *header,
                            const char *ledgers) {
            QTest::newRow(name) << change << QString::fromLatin1(header)
                                << QString::fromLatin1(ledgers);
        };
        row(
            "nothing changed", [](remote::SalesHeader &) {},
            "10 20240115 27 0 0 0 0 0 27 0 0 null", "27/0 0/0 0/0 3 0");
        row(
            "date 2024-02-10", [](remote::SalesHeader &h) { h.date = 20240210; },
            "10 20240210 27 0 0 0 0 0 27 0 0 null", "0/0 27/0 0/0 0 3");
        row(
            "discount 10 %", [](remote::SalesHeader &h) { h.discB = money(10); },
            "10 20240115 27 2.7 10 0 0 0 24.3 0 0 null", "24.3/0 0/0 0/0 3 0");
        row(
            "discount amount 0.4, unrounded",
            [](remote::SalesHeader &h) {
                h.discA = money(0.4);
                h.discB = money(1.4815);
            },
            "10 20240115 27 0.4 1.4815 0 0 0 26.6 0 0 null", "26.6/0 0/0 0/0 3 0");
        row(
            "extra cost 5", [](remote::SalesHeader &h) { h.extraCost = money(5); },
            "10 20240115 27 0 0 5 0 0 32 0 0 null", "32/0 0/0 0/0 3 0");
        row(
            "negative extra cost is none", [](remote::SalesHeader &h) { h.extraCost = money(-5); },
            "10 20240115 27 0 0 0 0 0 27 0 0 null", "27/0 0/0 0/0 3 0");
        row(
            "another customer, VAT and book typed",
            [](remote::SalesHeader &h) {
                h.custId = 5;
                h.taxPercent = money(15);
                h.bookId = money(9);
            },
            "10 20240115 27 0 0 0 0 0 27 0 0 null", "27/0 0/0 0/0 3 0");
        row(
            "paid in full", [](remote::SalesHeader &h) { h.amount = money(27); },
            "10 20240115 27 0 0 0 0 0 27 27 1 null", "27/27 0/0 27/0 3 0");
    }
    void honestSaves()
    {
        QFETCH(Change, change);
        QFETCH(QString, header);
        QFETCH(QString, ledgers);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        seedCashInvoice(conn);
        // The stored figures a client could have written are not the call's inputs.
        conn.exec(QStringLiteral("UPDATE Trans_a SET Items_cost = 1, Net_cost = 27 WHERE"
                                 " Trans_type = 7 AND Trans_id = 5"));
        auto session = server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"));
        rpc::Client &c = *session->client;
        // Totals rounded to whole numbers elsewhere: the cash sale's net stays as worked out.
        const test::ScopedGlobal<bool> rounding(
            [] { return shared::SetupData().UseTotalsAproxNearstInt; },
            [](bool on) { shared::SetupData().UseTotalsAproxNearstInt = on; }, true);
        remote::SalesHeader h = cashInvoice();
        change(h);
        const QList<rpc::Value> answer = saveHeader(c, h);
        QVERIFY2(answer.last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(answer.value(0).toInt32(), 5);
        QCOMPARE(server.rowText(HeaderSql), header);
        // The answer is what was stored: the net, and the receipt's number.
        QCOMPARE(answer.value(6).toCurrency().toString(), header.split(u' ').at(8));
        QCOMPARE(QString::number(answer.value(7).toInt32()), header.split(u' ').at(10));
        const auto both = [&](int month) {
            return server.custDebits(10, 2024, month).toString() + u'/'
                   + server.custCredits(10, 2024, month).toString();
        };
        QCOMPARE(QStringList({both(1), both(2), server.cashBox(2024, 1),
                              server.ledgerOut(1, QStringLiteral("1002"), 2024, 1).toString(),
                              server.ledgerOut(1, QStringLiteral("1002"), 2024, 2).toString()})
                     .join(u' '),
                 ledgers);
        QCOMPARE(server.rowText(QStringLiteral("SELECT Trans_date FROM Trans_b WHERE"
                                               " Trans_type = 7 AND Trans_id = 5")),
                 QString::number(h.date));
        if (h.amount > Currency())
            QCOMPARE(server.rowText(QStringLiteral(
                         "SELECT Trans_type, Trans_id, Trans_date, Source_type, Source_id,"
                         " Pay_mode, Cust_id, Vendor_ID, Debits, Credits, Deleted FROM Vouchers")),
                     QStringLiteral("0 1 20240115 7 5 0 10 -1 0 27 0"));
    }

    // The screen's own path as the clerk: a new invoice stored as the screen always stored it
    // (no book number, no VAT, the cash customer), then dropped when the screen closes on it
    // empty with an extra cost on C10.
    void screenStoresAndDrops()
    {
        NV_SHARED_SERVER(server, m_servers);
        seedCashInvoice(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"));
        test::PromptRecorder prompts;
        sales::SalesCashInvoiceModel cash(0);
        frames::document::DocModel &doc = cash.doc;
        QVERIFY(doc.open());
        data::DataSet &h = doc.db1;
        h.fieldByName(u"Extra_cost")->setAsCurrency(money(5));
        QVERIFY2(test::tryPost(h), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(doc.currentTransId(), 6);
        QCOMPARE(
            server.rowText(NewHeaderSql),
            QStringLiteral("1 7 10 -1 null 20240115 null null null 0 0 0 5 0 0 5 0 0 0 0 0 7"));
        QCOMPARE(server.custDebits(10, 2024, 1), money(32));
        QVERIFY_THROWS_NO_EXCEPTION(doc.closing());
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join(u'|')));
        QCOMPARE(server.rowText(NewHeaderSql), QStringLiteral("none"));
        QCOMPARE(server.custDebits(10, 2024, 1), money(27));
    }

    // What the screen refuses, the call refuses with the screen's message, in a call of its own
    // or inside the clerk's session transaction, and every table stays as it was.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inSave");
        const auto row = [](const char *name, const char *setup, Change change,
                            const char *message) {
            test::addAloneAndInTransaction(name, [&](QTestData &data, bool inSave) {
                data << QString::fromLatin1(setup) << change << QString::fromUtf8(message)
                     << inSave;
            });
        };
        row(
            "no cash customer named", NoCashCustomer, [](remote::SalesHeader &) {},
            "Unspecified Cash Sales Customer. Please refer to [Program Options].");
        row(
            "invoice of another customer", "",
            [](remote::SalesHeader &h) {
                h.transId = 2;
                h.custId = 5;
            },
            "The invoice was not found.");
        row(
            "postponed invoice", "", [](remote::SalesHeader &h) { h.type = 11; },
            "Not Supported Yet.");
        row(
            "no such store", "", [](remote::SalesHeader &h) { h.store = 9; },
            "Please, Enter the Store Number.");
        row(
            "store moved under lines", "", [](remote::SalesHeader &h) { h.store = 2; },
            "Changing stock no. is not allowed, the invoice has items related to it.");
        row(
            "no such day", "", [](remote::SalesHeader &h) { h.date = 20240231; },
            "Incorrect transaction date.");
        row(
            "suspended commissary",
            "INSERT INTO Commissary (Comm_id, Comm_name, Is_active) VALUES (3, 'M3', 0)",
            [](remote::SalesHeader &h) { h.commId = 3; },
            "The specified commissary is currently suspended.");
        row(
            "discount above 100 %", "", [](remote::SalesHeader &h) { h.discB = money(120); },
            "Invalid discount percentage or amount.");
        row(
            "paid in part", "", [](remote::SalesHeader &h) { h.amount = money(10); },
            "Invalid paid amount.");
        row(
            "paid above the total", "", [](remote::SalesHeader &h) { h.amount = money(30); },
            "The amount greater than bill net cost.");
        row(
            "paid without lines", "",
            [](remote::SalesHeader &h) {
                h.transId = 0;
                h.amount = money(10);
            },
            "No items exist,Cann't pay this invoice. ");
        row(
            "paid again",
            "UPDATE Trans_a SET Amount = 27, Voucher_Id = 1 WHERE Trans_type = 7 AND"
            " Trans_id = 5",
            [](remote::SalesHeader &h) { h.discB = money(10); },
            "Some payments or some items has been rejected. Can't delete.");
        row(
            "posted invoice",
            "UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 7 AND Trans_id = 5",
            [](remote::SalesHeader &h) { h.discB = money(10); },
            "Editing or deleteing is not allowed because this transaction is posted to"
            " Accounts.");
        row(
            "returned line", "UPDATE Trans_b SET Qty_in = 1 WHERE Trans_type = 7 AND Trans_id = 5",
            [](remote::SalesHeader &h) { h.discB = money(10); },
            "Some quantity has been rejected. Can't edit or delete record.");
        row(
            "deleted invoice",
            "UPDATE Trans_a SET Deleted = 1 WHERE Trans_type = 7 AND Trans_id = 5",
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
        seedCashInvoice(conn);
        if (!setup.isEmpty())
            conn.exec(setup);
        auto session = server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"));
        rpc::Client &c = *session->client;
        remote::SalesHeader h = cashInvoice();
        change(h);
        if (!test::refusedLeavingTables(
                server, c, [&] { return saveHeader(c, h); }, message, inSave))
            return;
        // The invoice still takes an honest save and its payment afterwards.
        if (setup.isEmpty()) {
            remote::SalesHeader honest = cashInvoice();
            honest.discB = money(10);
            QVERIFY2(saveHeader(c, honest).last().toBool(), qPrintable(test::stockError(c)));
            honest.amount = money(24.3);
            QVERIFY2(saveHeader(c, honest).last().toBool(), qPrintable(test::stockError(c)));
            QCOMPARE(server.custCredits(10, 2024, 1), money(24.3));
            QCOMPARE(server.cashBox(2024, 1), QStringLiteral("24.3/0"));
        }
    }

    // The refusals speak the clerk's language.
    void refusalsInArabic_data()
    {
        QTest::addColumn<int>("cashCustomer");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no cash customer named")
            << 0 << Change([](remote::SalesHeader &) {})
            << QStringLiteral("رقم عميل المبيعات النقدية غير محدد. من فضلك راجع وظيفة"
                              " [خيارات التشغيل].");
        QTest::newRow("no such store") << 10 << Change([](remote::SalesHeader &h) { h.store = 9; })
                                       << QStringLiteral("من فضلك أدخل رقم المستودع.");
        QTest::newRow("paid in part")
            << 10 << Change([](remote::SalesHeader &h) { h.amount = money(10); })
            << QStringLiteral("المبلغ المسدد غير صحيح.");
    }
    void refusalsInArabic()
    {
        QFETCH(int, cashCustomer);
        QFETCH(Change, change);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        seedCashInvoice(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"));
        rpc::Client &c = *session->client;
        c.call("TMethodAdmin", "SetBidimode", {true});
        if (cashCustomer == 0)
            server.db.connection().exec(QString::fromLatin1(NoCashCustomer));
        remote::SalesHeader h = cashInvoice();
        change(h);
        QCOMPARE(test::refusalOf(c, "TTStock", [&] { return saveHeader(c, h); }), message);
    }

    // The drop removes an empty cash invoice with its total; one with lines, a paid one or
    // another customer's is refused and stays.
    void drops_data()
    {
        QTest::addColumn<int>("transId");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("empty, its extra cost on C10") << 6 << QStringLiteral("(accepted)");
        QTest::newRow("with lines")
            << 5 << QStringLiteral("Some payments or some items has been rejected. Can't delete.");
        QTest::newRow("another customer's") << 3 << QStringLiteral("The invoice was not found.");
    }
    void drops()
    {
        QFETCH(int, transId);
        QFETCH(QString, outcome);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        seedCashInvoice(conn);
        auto session = server.screenUserSession(QStringLiteral("Sales_Cash_Invoice"));
        rpc::Client &c = *session->client;
        remote::SalesHeader empty = cashInvoice();
        empty.transId = 0;
        empty.extraCost = money(5);
        QVERIFY2(saveHeader(c, empty).last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(server.custDebits(10, 2024, 1), money(32));
        const QString before = test::salesTablesText(conn);
        QCOMPARE(test::refusalOf(c, "TTStock",
                                 [&] {
                                     return c.call("TTStock", "DropCashSalesHeader",
                                                   {qint16(1), qint16(7), qint32(transId)});
                                 }),
                 outcome);
        if (outcome != u"(accepted)") {
            QCOMPARE(test::salesTablesText(conn), before);
            return;
        }
        QCOMPARE(server.rowText(QStringLiteral("SELECT COUNT(*) FROM Trans_a WHERE"
                                               " Trans_type = 7 AND Trans_id = 6")),
                 QStringLiteral("0"));
        QCOMPARE(server.custDebits(10, 2024, 1), money(27));
    }

    // The calls answer to their own screen's rights, and the cash clerk no longer posts to a
    // customer's ledger or the box himself.
    void rights_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("You do not have the right to do this");
        const auto row = [](const char *name, const char *screen, const char *call,
                            const QString &outcome) {
            QTest::newRow(name) << QString::fromLatin1(screen) << QString::fromLatin1(call)
                                << outcome;
        };
        row("clerk saves the cash header", "Sales_Cash_Invoice", "SaveCashSalesHeader",
            QStringLiteral("(accepted)"));
        row("clerk saves a sales header", "Sales_Cash_Invoice", "SaveSalesHeader", refused);
        row("seller saves the cash header", "Sales_Invoice", "SaveCashSalesHeader", refused);
        row("seller drops a cash header", "Sales_Invoice", "DropCashSalesHeader", refused);
        row("clerk posts to C10", "Sales_Cash_Invoice", "UpdateCustLedger", refused);
        row("clerk posts to the box", "Sales_Cash_Invoice", "UpdateCashLedger", refused);
    }
    void rights()
    {
        QFETCH(QString, screen);
        QFETCH(QString, call);
        QFETCH(QString, outcome);
        NV_SHARED_SERVER(server, m_servers);
        seedCashInvoice(server.db.connection());
        auto session = server.screenUserSession(screen);
        rpc::Client &c = *session->client;
        const auto run = [&]() -> QList<rpc::Value> {
            if (call == u"SaveCashSalesHeader" || call == u"SaveSalesHeader")
                return saveHeader(c, cashInvoice(), call.toLatin1().constData());
            if (call == u"DropCashSalesHeader")
                return c.call("TTStock", "DropCashSalesHeader", {qint16(1), qint16(7), qint32(3)});
            if (call == u"UpdateCustLedger")
                return c.call("TCashLedger", "UpdateCustLedger",
                              {money(10), money(10), qint32(20240115), qint32(20240115),
                               money(1000), Currency(), false});
            return c.call(
                "TCashLedger", "UpdateCashLedger",
                {qint32(20240115), qint32(20240115), money(1000), Currency(), false, false});
        };
        const char *cls = call.startsWith(u"Update") ? "TCashLedger" : "TTStock";
        QCOMPARE(test::refusalOf(c, cls, run), outcome);
    }

private:
    // One server per engine; what the cases change is put back before each case.
    test::SalesCallServers m_servers;
};

} // namespace cashheadersave_test

NV_TEST_MAIN(cashheadersave_test::tst_cashheadersave)
#include "tst_cashheadersave.moc"
