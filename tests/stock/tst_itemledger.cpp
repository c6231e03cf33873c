// The monthly item ledger through the server on both engines: new months open with the latest
// earlier closing, a back-dated posting carries into every later month and its reversal
// restores them exactly, postings inside a rolled-back session transaction vanish, and the
// month filler.
#include "tests/stock/StockFixture.h"
#include "tests/support/TestMain.h"

namespace itemledger_test {

using namespace norvane;
using namespace norvane::test;

namespace {

// Store 1, item A1: January closing 30, March 30/20/10/40.
void addJanuaryAndMarch(db::Connection &conn)
{
    const QString row = QStringLiteral(
        "INSERT INTO Items_ledger (Store_id, Item_id, Year_id, Month_id, Qty_start, Qty_in,"
        " Qty_out, Qty_end) VALUES (1, 'A1', 2024, ?, ?, ?, ?, ?)");
    conn.exec(row, {1, 0, 30, 0, 30});
    conn.exec(row, {3, 30, 20, 10, 40});
}

// "start/in/out/end" per month of store 1 and the item, in month order.
QStringList months(db::Connection &conn, const QString &item = QStringLiteral("A1"))
{
    const db::Result r = conn.query(
        QStringLiteral("SELECT Month_id, Qty_start, Qty_in, Qty_out, Qty_end FROM Items_ledger"
                       " WHERE Store_id = 1 AND Item_id = ? ORDER BY Year_id, Month_id"),
        {item});
    QStringList list;
    for (qsizetype i = 0; i < r.rowCount(); ++i) {
        list << QString::number(r.integer(i, 0)) + u':' + r.money(i, 1).toString() + u'/'
                    + r.money(i, 2).toString() + u'/' + r.money(i, 3).toString() + u'/'
                    + r.money(i, 4).toString();
    }
    return list;
}

} // namespace

class TestItemLedger : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void carryForward_data() { addTransportRows(); }
    void carryForward()
    {
        QFETCH(bool, http);
        NV_STOCK_SERVER(server);
        db::Connection &conn = server.db.connection();
        addJanuaryAndMarch(conn);
        Stock stock = server.client(http);

        // A first posting of an item opens at 0.
        stock.ledger("B", 2024, 5, units(3), units(1));
        QCOMPARE(months(conn, "B"), QStringList{"5:0/3/1/2"});

        stock.ledger("A1", 2024, 4, Currency(), Currency());
        QCOMPARE(months(conn), (QStringList{"1:0/30/0/30", "3:30/20/10/40", "4:40/0/0/40"}));

        // Back-dated into February: made from January's closing; March and April move.
        stock.ledger("A1", 2024, 2, units(5), Currency());
        const QStringList after = {"1:0/30/0/30", "2:30/5/0/35", "3:35/20/10/45", "4:45/0/0/45"};
        QCOMPARE(months(conn), after);
        // Equal in and out move nothing later.
        stock.ledger("A1", 2024, 2, units(2), units(2));
        QCOMPARE(months(conn).mid(2), after.mid(2));

        // The reversal restores every row exactly.
        stock.ledger("A1", 2024, 2, units(-5), Currency());
        stock.ledger("A1", 2024, 2, units(-2), units(-2));
        QCOMPARE(months(conn),
                 (QStringList{"1:0/30/0/30", "2:30/0/0/30", "3:30/20/10/40", "4:40/0/0/40"}));

        // Fractions on SQLite's REAL money stay exact.
        stock.ledger("A1", 2024, 1, dec("0.3"), dec("0.1"));
        stock.ledger("A1", 2024, 1, dec("-0.3"), dec("-0.1"));
        QCOMPARE(months(conn).at(3), QStringLiteral("4:40/0/0/40"));
    }

    void transaction()
    {
        NV_STOCK_SERVER(server);
        db::Connection &conn = server.db.connection();
        addJanuaryAndMarch(conn);
        const QStringList before = months(conn);
        Stock stock = server.client();
        stock.admin("BeginTrans");
        stock.ledger("A1", 2024, 2, units(5), Currency());
        stock.ledger("A1", 2024, 6, units(1), units(4));
        QVERIFY(stock.add("A1", units(3)));
        stock.admin("RollbackTrans");
        QCOMPARE(months(conn), before);
        QVERIFY(server.position("A1").isEmpty());

        // The base-unit twin posts the same way.
        stock.call("DoUpdateItemLedger_",
                   {"1", "A1", qint16(2024), qint16(2), units(5), Currency()});
        QCOMPARE(months(conn).at(1), QStringLiteral("2:30/5/0/35"));
    }

    // A failing statement fails the call, the shift of later months included, and nothing of
    // the call stays: here a trigger refuses to change April.
    void failedShift()
    {
        NV_STOCK_SERVER(server);
        db::Connection &conn = server.db.connection();
        addJanuaryAndMarch(conn);
        Stock stock = server.client();
        stock.ledger("A1", 2024, 4, units(1), Currency());
        const QStringList before = months(conn);
        if (conn.engine() == db::Engine::SQLite) {
            conn.exec(QStringLiteral("CREATE TRIGGER No_April BEFORE UPDATE ON Items_ledger"
                                     " WHEN NEW.Month_id = 4 BEGIN SELECT RAISE(ABORT,"
                                     " 'April is closed'); END"));
        } else {
            conn.exec(
                QStringLiteral("CREATE FUNCTION no_april() RETURNS trigger AS $$ BEGIN"
                               " RAISE EXCEPTION 'April is closed'; END $$ LANGUAGE plpgsql;"
                               "CREATE TRIGGER No_April BEFORE UPDATE ON Items_ledger FOR EACH ROW"
                               " WHEN (NEW.Month_id = 4) EXECUTE FUNCTION no_april()"));
        }
        QVERIFY(remoteError([&] {
                    stock.ledger("A1", 2024, 2, units(5), Currency());
                }).contains(QStringLiteral("April is closed")));
        QCOMPARE(months(conn), before);
        // The session goes on: a posting that moves no later month passes.
        stock.ledger("A1", 2024, 2, units(2), units(2));
        QCOMPARE(months(conn).at(1), QStringLiteral("2:30/2/2/30"));
    }

    void fillMonth()
    {
        NV_STOCK_SERVER(server);
        db::Connection &conn = server.db.connection();
        addJanuaryAndMarch(conn);
        Stock stock = server.client();
        stock.ledger("B", 2024, 5, units(3), units(1));
        stock.ledger("A", 2023, 12, units(7), Currency());
        const auto fill = [&](int store, int month) {
            stock.call("UpdateItemLedgerRep", {qint16(store), qint16(2024), qint16(month)});
        };
        fill(1, 4);
        QCOMPARE(months(conn), (QStringList{"1:0/30/0/30", "3:30/20/10/40", "4:40/0/0/40"}));
        QCOMPARE(months(conn, "A"), (QStringList{"12:0/7/0/7", "4:7/0/0/7"}));
        // B's first month is later: it gets no April.
        QCOMPARE(months(conn, "B"), QStringList{"5:0/3/1/2"});
        // A month that has a row keeps it.
        fill(1, 3);
        QCOMPARE(months(conn).at(1), QStringLiteral("3:30/20/10/40"));
        // Another store's items are not touched.
        fill(2, 6);
        QCOMPARE(months(conn).size(), 3);
    }
};

} // namespace itemledger_test

NV_TEST_GUILESS_MAIN(itemledger_test::TestItemLedger)
#include "tst_itemledger.moc"
