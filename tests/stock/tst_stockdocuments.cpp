// Deleting saved documents and moving them to another store, on a real server over TCP and
// HTTP: every line's stock and ledger effect comes back out, invoices reverse their party, and a
// refused line leaves everything exactly as it was.
#include "tests/stock/DocumentFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

namespace stockdocuments_test {

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int March = 20240310;

bool del(Stock &c, int store, int type, int id)
{
    return c.call("DelTransaction", {qint32(store), qint32(type), qint32(id)}).last().toBool();
}

bool del4(Stock &c, int store, int tstore, int type, int id)
{
    return c.call("DelTransaction4", {qint32(store), qint32(tstore), qint32(type), qint32(id)})
        .last()
        .toBool();
}

bool move(Stock &c, const char *method, int store, int tstore, int type, int id)
{
    return c.call(method, {qint32(store), qint32(tstore), qint32(type), qint32(id)})
        .last()
        .toBool();
}

} // namespace

class TestStockDocuments : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases post is put back before each case.
    SharedServers<DocumentServer> m_servers{securityDatabase(), documentTables()};

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void deleteSalesInvoice_data() { addTransportRows(); }
    void deleteSalesInvoice()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        w.opening(1, "A", units(10), 20240301);
        w.header(1, 7, 15, March, "Cust_id", 4, units(300));
        w.line(1, 7, 15, 1, "A", March, {}, units(5));
        w.line(1, 7, 15, 2, "A", March, {}, units(3));
        w.party(true, 4, March, units(300), {});
        QCOMPARE(server.position(1, "A"), "10/8/0");
        QCOMPARE(server.month(1, "A", 202403), "0/10/8/2");
        QCOMPARE(server.party(true, 4, 202403), "300/0 300/0");

        QVERIFY(del(c, 1, 7, 15));
        QCOMPARE(server.position(1, "A"), "10/0/0");
        QCOMPARE(server.month(1, "A", 202403), "0/10/0/10");
        QCOMPARE(server.deleted(1, 7, 15), "1:1,1");
        QCOMPARE(server.party(true, 4, 202403), "0/0 0/0");

        // Deleted once: a second call changes nothing, the customer included.
        server.expectUnchanged([&] { return del(c, 1, 7, 15); }, true);
    }

    // Types without and with a party, an assembled item, a booking and a document without lines.
    void deleteByType_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("withLines");
        QTest::newRow("receiving") << false << 1 << "A" << true;
        QTest::newRow("issue") << true << 2 << "A" << true;
        QTest::newRow("purchase") << true << 5 << "A" << true;
        QTest::newRow("purchase return") << false << 6 << "A" << true;
        QTest::newRow("sales return") << true << 8 << "A" << true;
        QTest::newRow("kit sale") << false << 7 << "K" << true;
        QTest::newRow("postponed sale") << true << 11 << "A" << true;
        QTest::newRow("booking") << true << 9 << "A" << true;
        QTest::newRow("invoice without lines") << false << 7 << "A" << false;
    }
    void deleteByType()
    {
        QFETCH(bool, http);
        QFETCH(int, type);
        QFETCH(QString, item);
        QFETCH(bool, withLines);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        QVERIFY(c.add("A", units(10)));
        QVERIFY(c.add("B", units(10)));
        const bool receiving = type == 1 || type == 5 || type == 8;
        const bool customer = type == 7 || type == 8 || type == 11;
        const bool party = (type >= 5 && type <= 8) || type == 11;
        w.header(1, type, 3, March, party ? (customer ? "Cust_id" : "Vendor_id") : QString(),
                 customer ? 4 : 3, units(50));
        // K is 2 x A and 3 x B: its line of 2 moves 4 of A and 6 of B.
        const Currency qty = item == "K" ? units(2) : units(4);
        if (withLines) {
            w.line(1, type, 3, 1, item, March, receiving ? qty : Currency(),
                   receiving ? Currency() : qty);
            QVERIFY(server.position(1, "A") != "10/0/0");
        }
        if (party) {
            const bool debits = type == 6 || type == 7 || type == 11;
            w.party(customer, customer ? 4 : 3, March, debits ? units(50) : Currency(),
                    debits ? Currency() : units(50));
        }

        QVERIFY2(del(c, 1, type, 3), qPrintable(c.error()));
        // Received, issued and booked quantities are all back where they were.
        QCOMPARE(server.position(1, "A"), "10/0/0");
        QCOMPARE(server.position(1, "B"), "10/0/0");
        if (withLines) {
            QCOMPARE(server.deleted(1, type, 3), "1:1");
            QCOMPARE(server.month(1, item, 202403), "0/0/0/0");
        } else {
            QCOMPARE(server.deleted(1, type, 3), "1:");
        }
        if (party)
            QCOMPARE(server.party(customer, customer ? 4 : 3, 202403), "0/0 0/0");
    }

    // An adjustment's lines come out of the months of their own dates.
    void deleteAdjustment()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client();
        DocumentWriter w(server, c);
        w.opening(1, "A", units(10), 20240101);
        w.header(1, 3, 8, 20240210);
        w.line(1, 3, 8, 1, "A", 20240210, units(2), {});
        w.line(1, 3, 8, 2, "A", 20240305, {}, units(5));
        QCOMPARE(server.month(1, "A", 202403), "12/0/5/7");
        QVERIFY(del(c, 1, 3, 8));
        QCOMPARE(server.position(1, "A"), "10/0/0");
        QCOMPARE(server.month(1, "A", 202402), "10/0/0/10");
        QCOMPARE(server.month(1, "A", 202403), "10/0/0/10");
        QCOMPARE(server.deleted(1, 3, 8), "1:1,1");
    }

    // The second line's position has issued part of its goods since: nothing at all changes.
    void refusedDeletionChangesNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("http");
        QTest::newRow("receiving") << 1 << false;
        QTest::newRow("adjustment") << 3 << true;
        QTest::newRow("purchase") << 5 << false;
        QTest::newRow("sales return") << 8 << true;
    }
    void refusedDeletionChangesNothing()
    {
        QFETCH(int, type);
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        const bool customer = type == 8;
        const bool party = type == 5 || type == 8;
        w.header(1, type, 20, March, party ? (customer ? "Cust_id" : "Vendor_id") : QString(),
                 customer ? 4 : 3, units(100));
        w.line(1, type, 20, 1, "A", March, units(4), {});
        w.line(1, type, 20, 2, "B", March, units(6), {});
        if (party)
            w.party(customer, customer ? 4 : 3, March, {}, units(100));
        QVERIFY(c.remove("B", units(4)));
        w.ledger(1, "B", March, {}, units(4));

        server.expectUnchanged([&] { return del(c, 1, type, 20); }, false);
        QVERIFY2(c.error().contains("Balance of item (B - Part B ) is (2)"),
                 qPrintable(c.error()));
    }

    void unsupportedTypes()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client();
        for (int type : {0, 4, 10}) {
            QVERIFY(!del(c, 1, type, 1));
            QCOMPARE(c.error(), "Not Supported Yet.");
        }
        // A transfer deletion of another type says nothing (an earlier refusal's text is gone).
        QVERIFY(!c.remove("A", units(1)));
        QVERIFY(!del4(c, 1, 2, 3, 1));
        QCOMPARE(c.error(), QString());
    }

    void deleteTransfer_data() { addTransportRows(); }
    void deleteTransfer()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        w.opening(1, "A", units(10), 20240301);
        // 6 of A from store 1 to store 2: both copies keep the quantity in Qty_out.
        w.header(1, 4, 30, March);
        w.header(2, 4, 30, March);
        w.line(1, 4, 30, 1, "A", March, {}, units(6));
        w.line(2, 4, 30, 1, "A", March, {}, units(6), false);
        w.opening(2, "A", units(6), March);

        // Store 2 has issued 3 of them: refused, nothing changes.
        QVERIFY(c.remove("A", units(3), "2"));
        server.expectUnchanged([&] { return del4(c, 1, 2, 4, 30); }, false);
        QVERIFY2(c.error().contains("Part A"), qPrintable(c.error()));

        // Given back, the transfer deletes: the 6 return to store 1.
        QVERIFY(c.remove("A", units(-3), "2"));
        QVERIFY(del4(c, 1, 2, 4, 30));
        QCOMPARE(server.position(1, "A"), "10/0/0");
        QCOMPARE(server.position(2, "A"), "0/0/0");
        QCOMPARE(server.month(1, "A", 202403), "0/10/0/10");
        QCOMPARE(server.month(2, "A", 202403), "0/0/0/0");
        QCOMPARE(server.deleted(1, 4, 30), "1:1");
        QCOMPARE(server.deleted(2, 4, 30), "1:1");
        server.expectUnchanged([&] { return del4(c, 1, 2, 4, 30); }, true);
    }

    void storeChange_data() { addTransportRows(); }
    void storeChange()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        w.header(1, 1, 40, March);
        w.line(1, 1, 40, 1, "A", March, units(10), {});
        w.line(1, 1, 40, 2, "B", March, units(5), {});

        // Store 1 has issued from line 2's position: refused, nothing moves.
        QVERIFY(c.remove("B", units(1)));
        server.expectUnchanged([&] { return move(c, "StockTransferTrans", 1, 2, 1, 40); }, false);
        QVERIFY2(c.error().contains("Part B"), qPrintable(c.error()));

        QVERIFY(c.remove("B", units(-1)));
        QVERIFY(move(c, "StockTransferTrans", 1, 2, 1, 40));
        QCOMPARE(server.position(1, "A"), "0/0/0");
        QCOMPARE(server.position(1, "B"), "0/0/0");
        QCOMPARE(server.position(2, "A"), "10/0/0");
        QCOMPARE(server.position(2, "B"), "5/0/0");
        QCOMPARE(server.month(1, "A", 202403), "0/0/0/0");
        QCOMPARE(server.month(2, "B", 202403), "0/5/0/5");
        QCOMPARE(server.deleted(1, 1, 40), "0:0,0"); // the lines are the client's to change

        // An issue of 4 of A from store 2 moves to store 3, which has 3 only: refused.
        w.header(2, 2, 41, March);
        w.line(2, 2, 41, 1, "A", March, {}, units(4));
        QVERIFY(c.add("A", units(3), {}, "3"));
        server.expectUnchanged([&] { return move(c, "OStockTransferTrans", 2, 3, 2, 41); }, false);
        QVERIFY(c.add("A", units(1), {}, "3"));
        QVERIFY(move(c, "OStockTransferTrans", 2, 3, 2, 41));
        QCOMPARE(server.position(2, "A"), "10/0/0");
        QCOMPARE(server.position(3, "A"), "4/4/0");
        QCOMPARE(server.month(2, "A", 202403), "0/10/0/10");
        QCOMPARE(server.month(3, "A", 202403), "0/0/4/-4");
    }

    // A document number above the 16-bit range reaches the store change.
    void storeChangeOfLargeNumber()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client();
        DocumentWriter w(server, c);
        w.header(1, 1, 40000, March);
        w.line(1, 1, 40000, 1, "A", March, units(2), {});
        QVERIFY(move(c, "StockTransferTrans", 1, 2, 1, 40000));
        QCOMPARE(server.position(2, "A"), "2/0/0");
    }
};

} // namespace stockdocuments_test

NV_TEST_GUILESS_MAIN(stockdocuments_test::TestStockDocuments)
#include "tst_stockdocuments.moc"
