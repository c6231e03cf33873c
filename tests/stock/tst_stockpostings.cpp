// Stock postings, assembled items and reservations through the server, on both engines and over
// TCP and HTTP: the rows they leave, their refusal texts in both languages, and that a refusal
// leaves nothing behind.
#include "platform/rpc/Value.h"
#include "tests/stock/StockFixture.h"
#include "tests/support/RefusedRows.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

namespace stockpostings_test {

using namespace norvane;
using namespace norvane::test;

namespace {

const QString BalanceRefusal = QStringLiteral(
    "[OuTfrxomStock]\r\nBalance of item (A1 - Apples ) is (0) disallow operation to be "
    "completed. ");

} // namespace

class TestStockPostings : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases post is put back before each case.
    SharedServers<StockServer> m_servers{securityDatabase(), stockTables()};

private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }
    void postings_data() { addTransportRows(); }
    void postings()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client(http);

        // The first receipt makes the row; issuing all of it is allowed.
        QVERIFY(stock.add("A1", units(10)));
        QCOMPARE(server.position("A1"), (QList<Currency>{units(10), units(0), units(0)}));
        QVERIFY(stock.remove("A1", units(10)));
        QCOMPARE(stock.available("A1"), Currency());

        // One more is refused with the balance before the attempt, in the caller's language.
        Stock arabic = server.client(http);
        arabic.admin("SetBidimode", {true});
        QVERIFY(!stock.remove("A1", units(1)));
        QVERIFY(!arabic.remove("A1", units(1)));
        QCOMPARE(stock.error(), BalanceRefusal);
        QCOMPARE(arabic.error(), QStringLiteral("[OuTfrxomStock]\r\nرصيد الصنف (A1 - تفاح )"
                                                " الحالى هو (0) لا يسمح باتمام العملية"));
        QCOMPARE(server.position("A1"), (QList<Currency>{units(10), units(10), units(0)}));

        // A missing position: its own text, and no row is made.
        QVERIFY(!stock.remove("A", units(1)));
        QCOMPARE(stock.error(), QStringLiteral("[OuTfromStock]\r\nOut of stock for item."));
        QVERIFY(server.position("A").isEmpty());
        // The base-unit twin says nothing about a missing position (and the earlier refusal's
        // text is gone with the new call).
        QVERIFY(!stock.call("DoOuTfrxomStock_", {"1", "A", qint32(0), qint32(0), units(1)})
                     .last()
                     .toBool());
        QCOMPARE(stock.error(), QString());

        // Zero posts nothing; a reversal larger than the balance is refused and makes no row.
        QVERIFY(stock.add("B", Currency()));
        QVERIFY(!stock.add("B", units(-1)));
        QVERIFY(stock.error().startsWith(QStringLiteral("[AddToStock]\r\nBalance of item (B - ")));
        QVERIFY(server.position("B").isEmpty());

        // A quote in the code is a value like any other.
        QVERIFY(stock.add("O'Q", units(2)));
        QVERIFY(stock.remove("O'Q", units(2)));
        QCOMPARE(server.position("O'Q"), (QList<Currency>{units(2), units(2), units(0)}));
    }

    void unitCost()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        const auto cost = [&] {
            return server.db.connection()
                .query(QStringLiteral("SELECT Cost FROM Items_units WHERE Item_id = 'A1'"))
                .money(0, 0);
        };
        QVERIFY(stock.add("A1", units(1), dec("2.5")));
        QCOMPARE(cost(), dec("2.5"));
        // A negative cost is refused, with nothing posted.
        QVERIFY(remoteError([&] {
                    stock.add("A1", units(1), units(-3));
                }).contains(QStringLiteral("The value Cost (-3) may not be negative")));
        QCOMPARE(cost(), dec("2.5"));
        QVERIFY(stock.call("DoAddToStock_", {"1", "A1", qint32(0), qint32(0), units(1), units(9)})
                    .last()
                    .toBool());
        QCOMPARE(cost(), dec("2.5"));
        QCOMPARE(server.position("A1").value(0), units(2));
    }

    // Money is REAL on SQLite: tenths must still add up to exactly nothing.
    void fractions()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        QVERIFY(stock.add("A1", dec("0.3")));
        QVERIFY(stock.remove("A1", dec("0.1")));
        QVERIFY(stock.remove("A1", dec("0.2")));
        QCOMPARE(stock.available("A1"), Currency());
        QVERIFY(!stock.remove("A1", dec("0.0001")));
    }

    void storeNumber_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addRow("or") << QStringLiteral("1 Or 1=1");
        QTest::addRow("empty") << QString();
        QTest::addRow("fraction") << QStringLiteral("1.5");
        QTest::addRow("range") << QStringLiteral("99999");
    }
    void storeNumber()
    {
        QFETCH(QString, store);
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        QVERIFY(stock.add("A1", units(5)));
        QVERIFY(remoteError([&] {
                    stock.add("A1", units(1), {}, store);
                }).contains(QStringLiteral("is not a valid integer value")));
        QVERIFY(remoteError([&] {
                    stock.remove("A1", units(5), store);
                }).contains(QStringLiteral("is not a valid integer value")));
        QVERIFY(remoteError([&] {
                    stock.call("DoUpdateItemLedger",
                               {store, "A1", qint16(2024), qint16(1), units(1), Currency()});
                }).contains(QStringLiteral("is not a valid integer value")));
        QCOMPARE(server.position("A1"), (QList<Currency>{units(5), units(0), units(0)}));
        QCOMPARE(server.count("Items_stock"), 1);
        QCOMPARE(server.count("Items_ledger"), 0);
        QVERIFY(stock.add("A1", units(1), {}, QStringLiteral(" 1")));
    }

    void assembled_data() { addTransportRows(); }
    void assembled()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client(http);
        QVERIFY(stock.add("A", units(9)));
        QVERIFY(stock.add("B", units(10)));
        QCOMPARE(stock.available("K"), units(3));

        // Issuing 2 K takes 4 A and 6 B; K has no row of its own to touch.
        QVERIFY(stock.remove("K", units(2)));
        QCOMPARE(stock.available("A"), units(5));
        QCOMPARE(stock.available("B"), units(4));
        QVERIFY(server.position("K").isEmpty());

        // Receiving 2 K raises K itself and its components.
        QVERIFY(stock.add("K", units(2)));
        QCOMPARE(server.position("K").value(0), units(2));
        QCOMPARE(stock.available("A"), units(9));
        QCOMPARE(stock.available("B"), units(10));

        // A short component refuses the whole issue: B keeps what it had.
        QVERIFY(stock.remove("A", units(6)));
        QVERIFY(!stock.remove("K", units(2)));
        QVERIFY(stock.error().startsWith(QStringLiteral("[OuTfrxomStock]\r\nBalance of item (A")));
        QCOMPARE(stock.available("A"), units(3));
        QCOMPARE(stock.available("B"), units(10));
        // Reserving likewise.
        QVERIFY(!stock.reserve("K", units(2)));
        QCOMPARE(server.position("B"), (QList<Currency>{units(16), units(6), units(0)}));

        QVERIFY(stock.remove("A", units(3)));
        QCOMPARE(stock.available("K"), Currency());

        // A cycle of assemblies: nothing available, and a refusal rather than endless recursion.
        QCOMPARE(stock.available("C"), Currency());
        QVERIFY(!stock.remove("C", units(1)));
        QVERIFY(!stock.add("C", units(1)));
        QVERIFY(server.position("C").isEmpty());
    }

    // A refusal inside the session's transaction undoes its own call, not the earlier ones
    // (part A has no stock row). A shortage there is judged at the commit instead, which
    // refuses the whole transaction.
    void refusalInTransaction()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        QVERIFY(stock.add("B", units(10)));
        stock.admin("BeginTrans");
        QVERIFY(stock.add("A1", units(4)));
        QVERIFY(!stock.remove("K", units(1)));
        stock.admin("CommitTrans");
        QCOMPARE(stock.available("A1"), units(4));
        QCOMPARE(stock.available("B"), units(10));

        QVERIFY(stock.add("A", units(1)));
        stock.admin("BeginTrans");
        QVERIFY(stock.add("A1", units(4)));
        QVERIFY(stock.remove("K", units(1)));
        QVERIFY_THROWS_EXCEPTION(rpc::RemoteError, stock.admin("CommitTrans"));
        QCOMPARE(stock.available("A1"), units(4));
        QCOMPARE(stock.available("B"), units(10));
        QCOMPARE(stock.available("A"), units(1));
    }

    // A failing statement answers false with the database's text, keeps nothing of the call and
    // leaves the session's transaction usable: here a trigger refuses to change B's position.
    void failedStatement()
    {
        NV_SHARED_SERVER(server, m_servers);
        db::Connection &conn = server.db.connection();
        Stock stock = server.client();
        QVERIFY(stock.add("A", units(4)));
        QVERIFY(stock.add("B", units(6)));
        const RefusedRows counted{conn,
                                  QStringLiteral("Items_stock"),
                                  {QStringLiteral("NEW.Item_id = 'B'"), QStringLiteral("UPDATE"),
                                   QStringLiteral("B is counted")}};
        stock.admin("BeginTrans");
        QVERIFY(stock.add("A1", units(1)));
        QVERIFY(!stock.remove("K", units(1)));
        QVERIFY(stock.error().startsWith(QStringLiteral("[OuTfrxomStock]\r\n")));
        QVERIFY(stock.error().contains(QStringLiteral("B is counted")));
        QVERIFY(stock.add("A1", units(1)));
        stock.admin("CommitTrans");
        QCOMPARE(server.position("A").value(1), Currency());
        QCOMPARE(server.position("A1").value(0), units(2));
    }

    void reservations()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        QVERIFY(stock.add("A1", units(7)));
        QVERIFY(stock.reserve("A1", units(7)));
        QCOMPARE(server.position("A1"), (QList<Currency>{units(7), units(7), units(7)}));
        QCOMPARE(stock.available("A1"), Currency());
        QVERIFY(!stock.reserve("A1", units(1)));
        QCOMPARE(stock.error(), QStringLiteral("[ReserveStock]\r\nBalance of item (A1 - Apples ) "
                                               "is (0) disallow operation to be completed. "));
        QVERIFY(stock.reserve("A1", units(-3)));
        QCOMPARE(server.position("A1"), (QList<Currency>{units(7), units(4), units(4)}));

        // The base-unit twin's own texts.
        const auto reserveBase = [&](const QString &item, Currency qty) {
            return stock.call("DoReserveStock_", {"1", item, qint32(0), qint32(0), qty})
                .last()
                .toBool();
        };
        QVERIFY(!reserveBase("A1", units(4)));
        QCOMPARE(stock.error(), QStringLiteral("[ReserveStock]\r\nCan't make this operation."
                                               "Current item amount is : 3"));
        QVERIFY(!reserveBase("B", units(1)));
        QCOMPARE(stock.error(), QStringLiteral("[ReserveStock]\r\n"));
        QVERIFY(!stock.reserve("B", units(1)));
        QCOMPARE(stock.error(), QStringLiteral("[ReserveStock]\r\nOut of stock for item."));

        // Reserving 2 K books 4 A and 6 B.
        QVERIFY(stock.add("A", units(4)));
        QVERIFY(stock.add("B", units(6)));
        QVERIFY(stock.reserve("K", units(2)));
        QCOMPARE(server.position("A"), (QList<Currency>{units(4), units(4), units(4)}));
        QCOMPARE(server.position("B"), (QList<Currency>{units(6), units(6), units(6)}));
    }

    void deliveries_data()
    {
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("delivered");
        QTest::addRow("more") << "30"
                              << "25";
        QTest::addRow("back") << "-40"
                              << "0";
        QTest::addRow("part") << "2.5"
                              << "12.5";
        QTest::addRow("exact") << "-10"
                               << "0";
    }
    void deliveries()
    {
        QFETCH(QString, delivery);
        QFETCH(QString, delivered);
        NV_SHARED_SERVER(server, m_servers);
        const QString line = QStringLiteral(
            "INSERT INTO Purchase_b (Store_id, Trans_id, Trans_Type, Row_id, Item_id, Qty,"
            " Delivered) VALUES (1, 7, ?, ?, 'A1', 25, 10)");
        server.db.connection().exec(line, {1, 1});
        server.db.connection().exec(line, {2, 1}); // the same item on an offer: not touched
        Stock stock = server.client();
        const auto deliver = [&](qint32 order, const QString &item, Currency qty) {
            return stock.call("DoUpdatePurchaseOrder", {qint32(1), order, item, qty})
                .last()
                .toBool();
        };
        QVERIFY(deliver(7, "a1", Currency::fromString(delivery)));
        const db::Result r = server.db.connection().query(
            QStringLiteral("SELECT Trans_Type, Delivered FROM Purchase_b ORDER BY Trans_Type"));
        QCOMPARE(r.money(0, 1), Currency::fromString(delivered));
        QCOMPARE(r.money(1, 1), units(10));

        Stock arabic = server.client();
        arabic.admin("SetBidimode", {true});
        QVERIFY(!deliver(8, "A1", units(1)));
        QCOMPARE(stock.error(), QStringLiteral("[UpdatePurchaseOrder]\r\nEither store number, "
                                               "purchase order or item number is incorrect."));
        QVERIFY(!arabic.call("DoUpdatePurchaseOrder", {qint32(1), qint32(7), "B", units(1)})
                     .last()
                     .toBool());
        QCOMPARE(arabic.error(), QStringLiteral("[UpdatePurchaseOrder]\r\nرقم المستودع أو رقم"
                                                " طلب الشراء أو رقم الصنف غير صحيح."));
    }

    void validate_data()
    {
        QTest::addColumn<int>("transType");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("out");
        QTest::addColumn<bool>("valid");
        QTest::addRow("enough") << 2 << "A" << 4 << true;
        QTest::addRow("short") << 2 << "A" << 5 << false;
        QTest::addRow("type10") << 10 << "A" << 1 << false;
        QTest::addRow("kit") << 3 << "K" << 2 << true;
        QTest::addRow("kitShort") << 3 << "K" << 3 << false;
        QTest::addRow("noRow") << 2 << "A1" << 1 << false;
    }
    void validate()
    {
        QFETCH(int, transType);
        QFETCH(QString, item);
        QFETCH(int, out);
        QFETCH(bool, valid);
        NV_SHARED_SERVER(server, m_servers);
        Stock stock = server.client();
        QVERIFY(stock.add("A", units(4)));
        QVERIFY(stock.add("B", units(6)));
        const auto check = [&](bool show) {
            return stock
                .call("ValidateItemStock", {item, qint32(1), qint32(0), qint32(0),
                                            qint32(transType), Currency(), units(out), show})
                .last()
                .toBool();
        };
        QCOMPARE(check(false), valid);
        // With the message asked for, a shortage ends the call with the silent abort.
        if (!valid && transType != 10 && item != QStringLiteral("A1")) {
            QCOMPARE(remoteError([&] { check(true); }), QStringLiteral("Operation aborted"));
        }
    }
};

} // namespace stockpostings_test

NV_TEST_GUILESS_MAIN(stockpostings_test::TestStockPostings)
#include "tst_stockpostings.moc"
