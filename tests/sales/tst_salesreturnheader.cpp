// The sales return's header call on a real server on both engines, called as a clerk holding
// exactly the return screen's rights: a new return takes its invoice's store, customer and VAT
// and the next number; a stored one's extra cost, date and invoice change with the customer's
// credit, the invoice's settled amount and the item ledger's months following the stored rows,
// its totals worked out from its stored lines whatever the header held; what the screen refuses
// is refused with its message and leaves every table as it was; an empty return is dropped with
// its credit; and the clerk can no longer post to a customer's ledger himself.
#include "common/remote/SalesReturnRecords.h"
#include "tests/sales/SalesCallRunner.h"
#include "tests/support/TestMain.h"

#include <QtTest>

#include <functional>

namespace salesreturnheader_test {

using namespace norvane;
using norvane::test::money;

namespace {

// Return 1 as seedReturn stores it.
remote::SalesReturnHeader return1()
{
    remote::SalesReturnHeader h;
    h.transId = 1;
    h.invoiceId = 2;
    h.date = 20240115;
    return h;
}

using Change = std::function<void(remote::SalesReturnHeader &)>;

QList<rpc::Value> saveHeader(rpc::Client &c, const remote::SalesReturnHeader &h)
{
    return c.call("TTStock", "SaveSalesReturnHeader",
                  {QJsonValue(remote::WriteRecords<remote::SalesReturnHeader>({h}))});
}

QString headerOf(test::SalesPaymentServer &server, int transId)
{
    return server.rowText(
        QStringLiteral("SELECT Store_id, Cust_id, Serial_id, Trans_date, Items_cost, Extra_cost,"
                       " TaxPercent, TaxAmount, Net_cost FROM Trans_a WHERE Trans_type = 8 AND"
                       " Trans_id = %1")
            .arg(transId));
}

// Invoice n's settled amount.
QString settled(test::SalesPaymentServer &server, int invoiceId)
{
    return server.rowText(
        QStringLiteral("SELECT Amount FROM Trans_a WHERE Trans_type = 7 AND Trans_id = %1")
            .arg(invoiceId));
}

// The quantity in of 1001 in store 1's ledger month of 2024.
QString ledgerIn(test::SalesPaymentServer &server, int month)
{
    return server.rowText(QStringLiteral("SELECT COALESCE(SUM(Qty_in), 0) FROM Items_ledger WHERE"
                                         " Store_id = 1 AND Item_id = '1001' AND Year_id = 2024"
                                         " AND Month_id = %1")
                              .arg(month));
}

} // namespace

class tst_salesreturnheader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // An honest save of return 1's header as the clerk, its stored totals falsified before:
    // the header as stored, C5's credits of January and February, invoice 2's settled amount,
    // 1001's quantity in of January and February, and the lines' date.
    void honestSaves_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("effects");
        const auto row = [](const char *name, Change change, const char *header,
                            const char *effects) {
            QTest::newRow(name) << change << QString::fromLatin1(header)
                                << QString::fromLatin1(effects);
        };
        row(
            "nothing changed", [](remote::SalesReturnHeader &) {},
            "1 5 2 20240115 36 0 15 5.4 41.4", "41.4 0 41.4 102 0 20240115");
        row(
            "extra cost 10", [](remote::SalesReturnHeader &h) { h.extraCost = money(10); },
            "1 5 2 20240115 36 10 15 6.9 52.9", "52.9 0 52.9 102 0 20240115");
        row(
            "date 2024-02-10", [](remote::SalesReturnHeader &h) { h.date = 20240210; },
            "1 5 2 20240210 36 0 15 5.4 41.4", "0 41.4 41.4 100 2 20240210");
        row(
            "date and extra cost",
            [](remote::SalesReturnHeader &h) {
                h.date = 20240210;
                h.extraCost = money(4);
            },
            "1 5 2 20240210 36 4 15 6 46", "0 46 46 100 2 20240210");
    }
    void honestSaves()
    {
        QFETCH(Change, change);
        QFETCH(QString, header);
        QFETCH(QString, effects);
        NV_SHARED_SERVER(server, m_servers);
        test::seedSalesReturn(server.db.connection());
        // The stored figures a client could have written are not the call's inputs.
        server.db.connection().exec(
            QStringLiteral("UPDATE Trans_a SET Items_cost = 1, TaxAmount = 1 WHERE Trans_type = 8"
                           " AND Trans_id = 1"));
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        remote::SalesReturnHeader h = return1();
        change(h);
        const QList<rpc::Value> answer = saveHeader(c, h);
        QVERIFY2(answer.last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(server.rowText(QStringLiteral("SELECT User_id FROM Trans_a WHERE Trans_type = 8"
                                               " AND Trans_id = 1")),
                 QStringLiteral("7"));
        QCOMPARE(headerOf(server, 1), header);
        // The answer is what was stored: number, store, customer, VAT percent and totals.
        const QStringList stored = header.split(u' ');
        QCOMPARE(QStringList({QString::number(answer.value(0).toInt32()),
                              QString::number(answer.value(1).toInt32()),
                              QString::number(answer.value(2).toInt32()),
                              answer.value(3).toCurrency().toString(),
                              answer.value(4).toCurrency().toString(),
                              answer.value(5).toCurrency().toString(),
                              answer.value(6).toCurrency().toString()}),
                 QStringList({QStringLiteral("1"), stored.at(0), stored.at(1), stored.at(6),
                              stored.at(4), stored.at(7), stored.at(8)}));
        QCOMPARE(QStringList({server.custCredits(5, 2024, 1).toString(),
                              server.custCredits(5, 2024, 2).toString(), settled(server, 2),
                              ledgerIn(server, 1), ledgerIn(server, 2),
                              server.rowText(QStringLiteral(
                                  "SELECT Trans_date FROM Trans_b WHERE Trans_type = 8"))})
                     .join(u' '),
                 effects);
    }

    // A new return takes its invoice's store, customer and VAT and the next number; its extra
    // cost is credited with its VAT; bound to another invoice before it has lines, the credit
    // and the settled amount move to that invoice's customer; dropped, they are taken back and
    // the header goes.
    void newReturnMovedAndDropped()
    {
        NV_SHARED_SERVER(server, m_servers);
        test::seedSalesReturn(server.db.connection());
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        remote::SalesReturnHeader h;
        h.invoiceId = 2;
        h.date = 20240120;
        h.extraCost = money(20);
        h.remarks = QStringLiteral("مرتجع");
        const QList<rpc::Value> answer = saveHeader(c, h);
        QVERIFY2(answer.last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(answer.value(0).toInt32(), 2);
        QCOMPARE(headerOf(server, 2), QStringLiteral("1 5 2 20240120 0 20 15 3 23"));
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Remarks FROM Trans_a WHERE Trans_type = 8 AND"
                                           " Trans_id = 2"))
                     .text(0, 0),
                 QStringLiteral("مرتجع"));
        QCOMPARE(server.custCredits(5, 2024, 1), money(64.4));
        QCOMPARE(settled(server, 2), QStringLiteral("64.4"));

        h.transId = 2;
        h.invoiceId = 3;
        QVERIFY2(saveHeader(c, h).last().toBool(), qPrintable(test::stockError(c)));
        QCOMPARE(headerOf(server, 2), QStringLiteral("1 9 3 20240120 0 20 15 3 23"));
        QCOMPARE(server.custCredits(5, 2024, 1), money(41.4));
        QCOMPARE(server.custCredits(9, 2024, 1), money(23));
        QCOMPARE(settled(server, 2), QStringLiteral("41.4"));
        QCOMPARE(settled(server, 3), QStringLiteral("23"));

        QVERIFY2(c.call("TTStock", "DropSalesReturnHeader", {qint32(2)}).last().toBool(),
                 qPrintable(test::stockError(c)));
        QCOMPARE(headerOf(server, 2), QStringLiteral("none"));
        QCOMPARE(server.custCredits(9, 2024, 1), Currency());
        QCOMPARE(settled(server, 3), QStringLiteral("0"));
        // A return with lines is no empty one.
        const QString before = test::salesTablesText(server.db.connection());
        QCOMPARE(test::refusalOf(
                     c, "TTStock",
                     [&] { return c.call("TTStock", "DropSalesReturnHeader", {qint32(1)}); }),
                 QStringLiteral("This return has items: it is removed by deleting it."));
        QCOMPARE(test::salesTablesText(server.db.connection()), before);
    }

    // What the screen refuses, the call refuses with the screen's message, in a call of its
    // own or inside the clerk's session transaction, and every table stays as it was.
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
        const char *const badInvoice = "Incorrect sales invoice number.";
        row(
            "no such return", "", [](remote::SalesReturnHeader &h) { h.transId = 7; },
            "Specified voucher not found.");
        row(
            "deleted return", "UPDATE Trans_a SET Deleted = 1 WHERE Trans_type = 8",
            [](remote::SalesReturnHeader &h) { h.extraCost = money(1); },
            "Editing or deleteing is not allowed because this transaction is already deleted.");
        row(
            "posted return", "UPDATE Trans_a SET Posted = 1 WHERE Trans_type = 8",
            [](remote::SalesReturnHeader &h) { h.extraCost = money(1); },
            "Editing or deleteing is not allowed because this transaction is posted to"
            " Accounts.");
        row(
            "no invoice", "", [](remote::SalesReturnHeader &h) { h.invoiceId = 0; }, badInvoice);
        row(
            "another invoice under its lines", "",
            [](remote::SalesReturnHeader &h) { h.invoiceId = 3; }, badInvoice);
        row(
            "new return on no such invoice", "",
            [](remote::SalesReturnHeader &h) {
                h.transId = 0;
                h.invoiceId = 9;
            },
            badInvoice);
        row(
            "new return on a postponed invoice",
            "UPDATE Trans_a SET Postponed = 1 WHERE Trans_type = 7 AND Trans_id = 4",
            [](remote::SalesReturnHeader &h) {
                h.transId = 0;
                h.invoiceId = 4;
            },
            badInvoice);
        row(
            "new return on a deleted invoice",
            "UPDATE Trans_a SET Deleted = 1 WHERE Trans_type = 7 AND Trans_id = 4",
            [](remote::SalesReturnHeader &h) {
                h.transId = 0;
                h.invoiceId = 4;
            },
            badInvoice);
        row(
            "invoice of no such store",
            "UPDATE Trans_a SET Store_id = 9 WHERE Trans_type = 7 AND Trans_id = 4",
            [](remote::SalesReturnHeader &h) {
                h.transId = 0;
                h.invoiceId = 4;
            },
            "Please, Enter the Store No.");
        row(
            "no such day", "", [](remote::SalesReturnHeader &h) { h.date = 20240231; },
            "Incorrect voucher date.");
        row(
            "no date", "", [](remote::SalesReturnHeader &h) { h.date = 0; },
            "Incorrect voucher date.");
        row(
            "negative extra cost", "",
            [](remote::SalesReturnHeader &h) { h.extraCost = money(-5); },
            "Invalid extra cost value.");
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(Change, change);
        QFETCH(QString, message);
        QFETCH(bool, inSave);
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        test::seedSalesReturn(conn);
        if (!setup.isEmpty())
            conn.exec(setup);
        auto session = server.screenUserSession(QStringLiteral("Sales_Reject"));
        rpc::Client &c = *session->client;
        remote::SalesReturnHeader h = return1();
        change(h);
        if (!test::refusedLeavingTables(
                server, c, [&] { return saveHeader(c, h); }, message, inSave))
            return;
        // The return still takes an honest save afterwards.
        if (setup.isEmpty()) {
            remote::SalesReturnHeader honest = return1();
            honest.extraCost = money(10);
            QVERIFY2(saveHeader(c, honest).last().toBool(), qPrintable(test::stockError(c)));
            QCOMPARE(server.custCredits(5, 2024, 1), money(52.9));
        }
    }

    // The calls answer to the return's rights, and its clerk no longer posts to a customer's
    // ledger himself.
    void rights_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("You do not have the right to do this");
        const QString accepted = QStringLiteral("(accepted)");
        QTest::newRow("clerk saves the header")
            << QStringLiteral("Sales_Reject") << QStringLiteral("SaveSalesReturnHeader")
            << accepted;
        QTest::newRow("seller saves a return's header")
            << QStringLiteral("Sales_Invoice") << QStringLiteral("SaveSalesReturnHeader")
            << refused;
        QTest::newRow("seller drops a return's header")
            << QStringLiteral("Sales_Invoice") << QStringLiteral("DropSalesReturnHeader")
            << refused;
        QTest::newRow("clerk posts to C5")
            << QStringLiteral("Sales_Reject") << QStringLiteral("UpdateCustLedger") << refused;
    }
    void rights()
    {
        QFETCH(QString, screen);
        QFETCH(QString, call);
        QFETCH(QString, outcome);
        NV_SHARED_SERVER(server, m_servers);
        test::seedSalesReturn(server.db.connection());
        auto session = server.screenUserSession(screen);
        rpc::Client &c = *session->client;
        const auto run = [&]() -> QList<rpc::Value> {
            if (call == u"SaveSalesReturnHeader")
                return saveHeader(c, return1());
            if (call == u"DropSalesReturnHeader")
                return c.call("TTStock", "DropSalesReturnHeader", {qint32(1)});
            return c.call("TCashLedger", "UpdateCustLedger",
                          {money(5), money(5), qint32(20240115), qint32(20240115), Currency(),
                           money(1000), false});
        };
        const char *cls = call == u"UpdateCustLedger" ? "TCashLedger" : "TTStock";
        QCOMPARE(test::refusalOf(c, cls, run), outcome);
    }

private:
    // One server per engine; what the cases change is put back before each case.
    test::SalesCallServers m_servers;
};

} // namespace salesreturnheader_test

NV_TEST_MAIN(salesreturnheader_test::tst_salesreturnheader)
#include "tst_salesreturnheader.moc"
