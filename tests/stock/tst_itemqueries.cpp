// The stock service's item questions, prices and unit sizes on a real server.
#include "tests/stock/StockFixture.h"

#include "common/settings/SetupRecord.h"
#include "common/shared/ItemFactFlags.h"
#include "platform/core/Clock.h"
#include "tests/support/TestMain.h"

namespace itemqueries_test {

using namespace norvane;
using namespace norvane::test;

namespace {

// UseExpireDate for one test, put back afterwards.
struct ExpireDateSetting {
    // The member initializer copies the old value before the body overwrites it. The server under
    // test runs in this process, so a call made while this object lives sees the new value.
    explicit ExpireDateSetting(bool on) : previous(shared::SetupData().UseExpireDate)
    {
        shared::SetupData().UseExpireDate = on;
    }
    // Runs on an early return too: a failing QCOMPARE leaves the test function at once, and the
    // next test must still find the old value.
    ~ExpireDateSetting() { shared::SetupData().UseExpireDate = previous; }
    bool previous;
};

// Straight to the database, past the service, so a test can set up rows without relying on the
// calls it checks.
void exec(const StockServer &s, const QString &sql, const QVariantList &params = {})
{
    s.db.connection().exec(sql, params);
}

// A stock position of store 1 with its balance as received quantity.
void position(const StockServer &s, const QString &item, int batch, int expiry, int qty)
{
    // Batch and expiry are part of the row, so one item can hold several positions in the store.
    // With Qty_out and Qty_book at 0, the balance equals `qty`.
    exec(s,
         QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id, Exp_date,"
                        " Qty_in, Qty_out, Qty_book) VALUES (1, ?, ?, ?, ?, 0, 0)"),
         {item, batch, expiry, qty});
}

// A document or point-of-sale line of store 1.
void line(const StockServer &s, const QString &table, int type, int id, const QString &item,
          int date, Currency in, Currency out, int deleted = 0, Currency bonus = {})
{
    // This table takes a cashier, fixed at 1 like the row number, so callers tell their lines
    // apart by `id`. `bonus` is not written here.
    if (table == "Trans_pos_b") {
        exec(s,
             QStringLiteral("INSERT INTO Trans_pos_b (Store_id, Trans_type, Trans_id,"
                            " Cashier_id, Row_id, Item_id, Trans_date, Unit_id, Qty, Qty_in,"
                            " Qty_out, Deleted) VALUES (1, ?, ?, 1, 1, ?, ?, 1, 0, ?, ?, ?)"),
             {type, id, item, date, QVariant::fromValue(in), QVariant::fromValue(out), deleted});
        return;
    }
    // One line per document, in unit 1 of size 1. Qty is not set; the quantities are in Qty_in and
    // Qty_out.
    exec(s,
         QStringLiteral("INSERT INTO Trans_b (Store_id, Trans_type, Trans_id, Row_id, Item_id,"
                        " Trans_date, Unit_id, Unit_qty, Qty_in, Qty_out, Deleted, Bonus_Qty)"
                        " VALUES (1, ?, ?, 1, ?, ?, 1, 1, ?, ?, ?, ?)"),
         {type, id, item, date, QVariant::fromValue(in), QVariant::fromValue(out), deleted,
          QVariant::fromValue(bonus)});
}

} // namespace

// Each test starts its own server and database, writes rows by SQL, asks the TTStock service
// through a client, then compares the answers or reads the tables again. The clock and the expiry
// setting belong to the process, not to the server, so tests change them through local objects
// that end with the test.
class TestItemQueries : public QObject
{
    Q_OBJECT
private slots:
    // Rows added here are Qt's global test data: each test function runs once per engine row,
    // multiplied by its own rows. The four rows of unitSize, for example, run four times on each
    // engine.
    void initTestCase_data() { norvane::test::addEngineRows(); }

    void itemChecks_data() { addTransportRows(); }
    void itemChecks()
    {
        QFETCH(bool, http);
        NV_STOCK_SERVER(server);
        const QString group = QStringLiteral("INSERT INTO IGroups (Group_id, Group_name,"
                                             " Group_name_e, Parent_id) VALUES (?, ?, ?, ?)");
        // Two separate trees, as id and parent: 1 holds 2 and 3, and 2 holds 5 and 6; 7 and 8 are
        // each other's parent, and 9 hangs under 8. Starting at 7, the walk finds 8, then meets 7
        // again and must skip it to reach 9.
        for (const auto &[id, parent] : std::initializer_list<std::pair<int, int>>{
                 {1, 0}, {2, 1}, {3, 1}, {5, 2}, {6, 2}, {7, 8}, {8, 7}, {9, 8}})
            exec(server, group, {id, QString::number(id), QString::number(id), parent});
        // Changes A alone, and only for buying, so the checks below can tell the two permissions
        // apart: A may still be sold, B may be both bought and sold.
        exec(server, QStringLiteral("UPDATE Items SET Can_buy = 0 WHERE Item_id = 'A'"));
        Stock c = server.client(http);
        // A call answers with a list whose last value is the function's result; values handed back
        // through parameters come before it.
        const auto text = [&](const char *m, const QList<rpc::Value> &a) {
            return c.call(m, a).last().toString();
        };
        const auto yes = [&](const char *m, const QList<rpc::Value> &a) {
            return c.call(m, a).last().toBool();
        };
        // Depth first: the subgroups of 2 come before its sibling 3, where a level-by-level walk
        // would give 2, 3, 5, 6. The group asked about is not in its own list.
        QCOMPARE(text("SubGroups", {qint16(1)}), "2, 5, 6, 3");
        QCOMPARE(text("SubGroups", {qint16(5)}), "");
        // A Parent_id cycle ends at the group already listed.
        QCOMPARE(text("SubGroups", {qint16(7)}), "8, 9");

        QVERIFY(yes("ItemExists", {"A1"}));
        QVERIFY(yes("ItemExists", {"a1"})); // codes compare without case
        // The quote has to reach the query as part of the value; pasted into the SQL text it would
        // end the string early.
        QVERIFY(yes("ItemExists", {"O'Q"}));
        QVERIFY(!yes("ItemExists", {"Z"}));
        QVERIFY(!yes("ItemExists", {""}));
        QVERIFY(yes("IsItemUnit", {"A1", qint16(1)}));
        // The fixture gives A1 a row for unit 1 only.
        QVERIFY(!yes("IsItemUnit", {"A1", qint16(2)}));
        QVERIFY(!yes("CanBuyItem", {"A"}));
        QVERIFY(yes("CanSellItem", {"A"}));
        QVERIFY(yes("CanBuyItem", {"B"}));
        QVERIFY(!yes("CanSellItem", {"Z"}));
        // A line's facts answer both as the single questions do.
        const auto flags = [&](const char *item) {
            // The flags are the first value of the answer, not the last. Store 0 asks for no
            // stock.
            return c.call("GetItemFacts", {item, qint32(0), qint32(0), qint32(0)})
                .first()
                .toInt32();
        };
        for (const char *item : {"A", "B"}) {
            // Masking leaves either 0 or the flag's own bit, so the conversion to bool is needed
            // before comparing with a yes or no answer.
            QCOMPARE(bool(flags(item) & shared::ItemFactCanSell), yes("CanSellItem", {item}));
            QCOMPARE(bool(flags(item) & shared::ItemFactCanBuy), yes("CanBuyItem", {item}));
        }
    }

    void quantities_data()
    {
        // The first two columns are the two switches, the setting and the item's own Use_date;
        // batch and expiry narrow the sum only when both are on.
        QTest::addColumn<bool>("useExpireDate");
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("expiry");
        QTest::addColumn<Currency>("expected");
        // Rows of A: batch 1 expiry 20250101: 4; batch 1 expiry 20260101: 6; batch 2: 10.
        QTest::newRow("no date tracking") << false << true << 1 << 20250101 << units(20);
        // With either switch off, the batch and expiry asked for are ignored and all of A counts:
        // 4 + 6 + 10 = 20.
        QTest::newRow("item not tracked") << true << false << 1 << 20250101 << units(20);
        // A batch or expiry of 0 means no restriction, not a search for rows holding 0.
        QTest::newRow("tracked, no batch") << true << true << 0 << 0 << units(20);
        // Both expiries of batch 1 count: 4 + 6 = 10.
        QTest::newRow("tracked, batch") << true << true << 1 << 0 << units(10);
        QTest::newRow("tracked, expiry") << true << true << 0 << 20260101 << units(6);
        QTest::newRow("tracked, both") << true << true << 1 << 20250101 << units(4);
        // No matching position answers 0 rather than failing the call.
        QTest::newRow("tracked, no row") << true << true << 3 << 0 << Currency();
    }
    void quantities()
    {
        QFETCH(bool, useExpireDate);
        QFETCH(bool, tracked);
        QFETCH(int, batch);
        QFETCH(int, expiry);
        QFETCH(Currency, expected);
        NV_STOCK_SERVER(server);
        // Needs a name: an unnamed temporary would put the old value back before the first call.
        ExpireDateSetting setting(useExpireDate);
        exec(server, QStringLiteral("UPDATE Items SET Use_date = ? WHERE Item_id = 'A'"),
             {tracked ? 1 : 0});
        position(server, "A", 1, 20250101, 4);
        position(server, "A", 1, 20260101, 6);
        position(server, "A", 2, 0, 10);
        // Same store, batch and expiry as a position of A, so a sum that missed the item would
        // show: 54 instead of 4 in the last but one row.
        position(server, "B", 1, 20250101, 50);
        Stock c = server.client();
        QCOMPARE(c.call("GetCurrentQuantity", {qint32(1), "A", qint32(batch), qint32(expiry)})
                     .last()
                     .toCurrency(),
                 expected);
        // A line's facts bring the same stock, and none where no store is asked about.
        const auto factsStock = [&](const char *item, int store) {
            // Counted from the end of the answer: the last value tells whether the item exists,
            // the one before it is the stock.
            const QList<rpc::Value> r =
                c.call("GetItemFacts", {item, qint32(store), qint32(batch), qint32(expiry)});
            return std::pair{r.last().toBool(), r.at(r.size() - 2).toCurrency()};
        };
        QCOMPARE(factsStock("A", 1), std::pair(true, expected));
        QCOMPARE(factsStock("A", 0), std::pair(true, Currency()));
        QCOMPARE(factsStock("Z", 1), std::pair(false, Currency()));
        // This question takes no batch or expiry, so the answer is 20 in each data row, whatever
        // the switches say.
        QCOMPARE(c.call("GetCurItemQty", {"A", qint32(1)}).last().toCurrency(), units(20));
        QCOMPARE(c.call("GetCurItemQty", {"A", qint32(2)}).last().toCurrency(), Currency());
        QCOMPARE(c.call("GetCurItemQty", {"Z", qint32(1)}).last().toCurrency(), Currency());
        // An empty item code matches nothing; read as "any item" it would answer 70, the 20 of A
        // and the 50 of B.
        QCOMPARE(c.call("GetCurrentQuantity", {qint32(1), "", qint32(0), qint32(0)})
                     .last()
                     .toCurrency(),
                 Currency());
    }

    void consumedLastMonth_data() { addTransportRows(); }
    void consumedLastMonth()
    {
        QFETCH(bool, http);
        NV_STOCK_SERVER(server);
        // The period is counted back from today, so the clock has to stand still, and this object
        // has to live, until the last call is made.
        clock::FixedClock fixed(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
        // 30 days before 2024-03-31 is 2024-03-01.
        line(server, "Trans_pos_b", 7, 1, "A1", 20240301, {}, units(2));
        // Today belongs to the period, as does its first day: 2 + 3 = 5, and the return below
        // takes 1 off, leaving 4.
        line(server, "Trans_pos_b", 7, 2, "A1", 20240331, {}, units(3));
        line(server, "Trans_pos_b", 7, 3, "A1", 20240229, {}, units(100));    // before the period
        line(server, "Trans_pos_b", 7, 4, "A1", 20240315, {}, units(100), 1); // deleted
        line(server, "Trans_pos_b", 7, 5, "A1", 20240310, units(1), {});      // a return
        Stock c = server.client(http);
        const auto consumed = [&](const QString &item) {
            return c.call("GetLastMonthItemConsumedQty", {item, qint32(1)}).last().toCurrency();
        };
        // Point-of-sale only: its tickets count by themselves.
        QCOMPARE(consumed("A1"), units(4));
        // Type 7 documents add to the tickets: 4 + 10 = 14.
        line(server, "Trans_b", 7, 1, "A1", 20240320, {}, units(10));
        // Were this receipt taken for a return, the result would fall to 14 - 50 = -36.
        line(server, "Trans_b", 5, 2, "A1", 20240320, units(50), {}); // not a sale
        QCOMPARE(consumed("A1"), units(14));
        QCOMPARE(consumed("Z"), Currency());
    }

    void lastItemBonus()
    {
        NV_STOCK_SERVER(server);
        // All the lines carry the same date, so the date cannot decide which of them count.
        line(server, "Trans_b", 5, 1, "A", 20240301, units(10), {}, 0, units(5));
        line(server, "Trans_b", 8, 2, "A", 20240301, units(1), {}, 0, units(2));
        line(server, "Trans_b", 6, 3, "A", 20240301, {}, units(1), 0, units(1));
        line(server, "Trans_b", 7, 4, "A", 20240301, {}, units(1), 0, units(3));
        line(server, "Trans_b", 5, 5, "A", 20240301, units(1), {}, 1, units(40)); // deleted
        line(server, "Trans_b", 1, 6, "A", 20240301, units(1), {}, 0, units(40)); // no bonus type
        Stock c = server.client();
        QCOMPARE(c.call("GetLastItemBonus", {"A", qint32(0), qint32(0)}).last().toInt32(), 3);
        // The lines above name no batch or expiry, so asking with a 1 here finds none of them and
        // answers 0.
        QCOMPARE(c.call("GetLastItemBonus", {"A", qint32(1), qint32(0)}).last().toInt32(), 0);
    }

    void prices_data() { addTransportRows(); }
    void prices()
    {
        QFETCH(bool, http);
        NV_STOCK_SERVER(server);
        exec(server, QStringLiteral("UPDATE Items_units SET Cost = 7, Price = 9.5"
                                    " WHERE Item_id = 'A1' AND Unit_id = 1"));
        Stock c = server.client(http);
        // Both prices go in as -1, a value no row holds, so a 0 that comes back was set by the
        // call and not left over from the request.
        const auto prices = [&](int batch) {
            const QList<rpc::Value> r =
                c.call("GetItemPrices",
                       {"A1", qint16(1), qint32(batch), qint32(20250101), units(-1), units(-1)});
            return r.at(0).toCurrency().toString() + u'/' + r.at(1).toCurrency().toString();
        };
        // Reads the stored row itself, since GetItemPrices may answer with the unit's prices when
        // the batch has none. "-" stands for no row.
        const auto row = [&] {
            const db::Result r = server.db.connection().query(
                QStringLiteral("SELECT Purch_Price, Sales_Price FROM Items_prices"
                               " WHERE Item_id = 'A1' AND Batch_ID = 3"));
            return r.isEmpty() ? QStringLiteral("-")
                               : r.money(0, 0).toString() + u'/' + r.money(0, 1).toString();
        };
        // A batch without prices takes the unit's cost and price.
        QCOMPARE(prices(3), "7/9.5");
        const QList<rpc::Value> unit =
            c.call("GetUnitPrices", {"A1", qint16(2), units(-1), units(-1)});
        QCOMPARE(unit.at(0).toCurrency(), Currency()); // no such unit
        QCOMPARE(unit.at(1).toCurrency(), Currency());

        // The first price of a batch creates its row, with 0 for the side that was not given.
        c.call("UpdateItemSalesPrice",
               {"A1", qint16(1), qint32(3), qint32(20250101), dec("12.25")});
        QCOMPARE(row(), "0/12.25");
        // Once the batch has a row, the row decides: its cost of 0 is returned and the unit's 7 no
        // longer steps in.
        QCOMPARE(prices(3), "0/12.25");
        c.call("UpdateItemSalesPrice", {"A1", qint16(1), qint32(3), qint32(20250101), units(13)});
        QCOMPARE(row(), "0/13");
        // Changes the cost alone; the sales price of 13 stays.
        c.call("UpdateItemCost", {"A1", qint16(1), qint32(3), qint32(20250101), units(8)});
        QCOMPARE(row(), "8/13");
        c.call("UpdateItemPrices",
               {"A1", qint16(1), qint32(3), qint32(20250101), units(1), units(2)});
        QCOMPARE(row(), "1/2");
        // The lower-case code must find the row of A1; a row of its own would make the count below
        // 2.
        c.call("UpdateItemCost", {"a1", qint16(1), qint32(3), qint32(20250101), units(5)});
        QCOMPARE(row(), "5/2");
        QCOMPARE(server.count("Items_prices"), 1);
    }

    void unitSize_data()
    {
        QTest::addColumn<bool>("http");
        QTest::addColumn<QString>("oldSize");
        QTest::addColumn<bool>("dropImported");
        QTest::addColumn<bool>("changed");
        QTest::newRow("12 to 24") << false << "12" << false << true;
        QTest::newRow("12 to 24, http") << true << "12" << false << true;
        // The missing table makes one of the updates fail, so the call answers false and the other
        // tables must keep their old sizes and quantities.
        QTest::newRow("without Imported_Data_b") << false << "12" << true << false;
        // Quantities are scaled by new size over old size, and an old size of 0 gives no ratio.
        QTest::newRow("old size 0") << true << "0" << false << false;
    }
    void unitSize()
    {
        QFETCH(bool, http);
        QFETCH(QString, oldSize);
        QFETCH(bool, dropImported);
        QFETCH(bool, changed);
        NV_STOCK_SERVER(server);
        // Line 1 of A in unit 2 (in 5, out 1.5); line 2 of A in unit 1 and line 3 of B in unit
        // 2 stay as they are.
        const auto lines = [&](const QString &table) {
            // The two line tables differ only in the cashier column here, so one statement serves
            // both. Its placeholders are row, item, unit and Qty_out.
            const bool pos = table == "Trans_pos_b";
            const QString sql = QStringLiteral("INSERT INTO ") + table
                                + QStringLiteral(" (Store_id, Trans_type, Trans_id, Row_id, ")
                                + (pos ? QStringLiteral("Cashier_id, ") : QString())
                                + QStringLiteral("Item_id, Trans_date, Unit_id, Unit_qty, Qty,"
                                                 " Qty_in, Qty_out) VALUES (1, 1, 1, ?, ")
                                + (pos ? QStringLiteral("1, ") : QString())
                                + QStringLiteral("?, 20240301, ?, 12, 1, 5, ?)");
            exec(server, sql, {1, "A", 2, QVariant::fromValue(dec("1.5"))});
            exec(server, sql, {2, "A", 1, 0});
            exec(server, sql, {3, "B", 2, 0});
        };
        lines("Trans_b");
        lines("Trans_pos_b");
        // These documents carry a unit size but no quantities that the test follows, so a size of
        // 24 is all that is expected of them.
        exec(server, QStringLiteral("INSERT INTO Purchase_b (Store_id, Trans_id, Trans_Type,"
                                    " Row_id, Item_id, Unit_id, Unit_qty) VALUES (1, 1, 1, 1, 'A',"
                                    " 2, 12)"));
        exec(server, QStringLiteral("INSERT INTO Purchase_b_REQ (Store_id, Trans_id, Row_id,"
                                    " Item_id, Unit_id, Unit_qty) VALUES (1, 1, 1, 'A', 2, 12)"));
        exec(server, QStringLiteral("INSERT INTO Purchase_Offers_b (Trans_id, Row_id, Item_id,"
                                    " Unit_id, Unit_qty) VALUES (1, 1, 'A', 2, 12)"));
        exec(server, QStringLiteral("INSERT INTO Offers_b (Store_id, Trans_id, Row_id, Item_id,"
                                    " Unit_id, Unit_qty) VALUES (1, 1, 1, 'A', 2, 12)"));
        if (dropImported)
            exec(server, QStringLiteral("DROP TABLE Imported_Data_b"));
        else
            exec(server, QStringLiteral("INSERT INTO Imported_Data_b (Trans_id, Row_id, Item_id,"
                                        " Unit_id, Unit_qty) VALUES (1, 1, 'A', 2, 12)"));
        // The order matters: the two tables with moved quantities come first, and the check at the
        // end skips them by position. Imported_Data_b is left out because reading it would fail in
        // the row that drops it.
        const QStringList tables = {"Trans_b",        "Trans_pos_b",       "Purchase_b",
                                    "Purchase_b_REQ", "Purchase_Offers_b", "Offers_b"};
        const auto state = [&] {
            QStringList s;
            for (const QString &t : tables) {
                const bool moves = t == "Trans_b" || t == "Trans_pos_b";
                // Sorted by item and unit, which are unique within each table here, so two
                // readings of the same rows compare equal on either engine.
                const db::Result r = server.db.connection().query(
                    QStringLiteral("SELECT Item_id, Unit_id, Unit_qty")
                    + (moves ? QStringLiteral(", Qty_in, Qty_out") : QString())
                    + QStringLiteral(" FROM ") + t + QStringLiteral(" ORDER BY Item_id, Unit_id"));
                for (qsizetype i = 0; i < r.rowCount(); ++i) {
                    // A row reads table|item|unit|size, with in and out added for the first two
                    // tables, as in "Trans_b|A|2|12|5|1.5".
                    QStringList cells{t, r.text(i, 0), r.text(i, 1), r.money(i, 2).toString()};
                    if (moves)
                        cells << r.money(i, 3).toString() << r.money(i, 4).toString();
                    s << cells.join(u'|');
                }
            }
            return s;
        };
        const QStringList before = state();
        Stock c = server.client(http);
        const bool ok =
            c.call("UpdateItemUnitQty", {"A", qint16(2), dec(qPrintable(oldSize)), units(24)})
                .last()
                .toBool();
        QCOMPARE(ok, changed);
        if (!changed) {
            // Covers all six tables, so a call that failed halfway and kept some of its updates
            // would be caught.
            QCOMPARE(state(), before);
            return;
        }
        const QStringList after = state();
        // The size doubles from 12 to 24, and the quantities with it: 5 becomes 10 and 1.5 becomes
        // 3. On a failure the message lists all the rows read.
        QVERIFY2(after.contains("Trans_b|A|2|24|10|3"), qPrintable(after.join(u'\n')));
        QVERIFY(after.contains("Trans_pos_b|A|2|24|10|3"));
        QVERIFY(after.contains("Trans_b|A|1|12|5|0"));
        QVERIFY(after.contains("Trans_b|B|2|12|5|0"));
        for (const QString &t : tables.mid(2))
            QVERIFY2(after.contains(t + "|A|2|24"), qPrintable(t));
        // Read on its own, as the list of tables does not include it; it holds the single row
        // inserted above.
        QCOMPARE(server.db.connection()
                     .query(QStringLiteral("SELECT Unit_qty FROM Imported_Data_b"))
                     .money(0, 0),
                 units(24));
    }
};

} // namespace itemqueries_test

// The moc file is included after this because the class with Q_OBJECT is declared in a source
// file, not in a header.
NV_TEST_GUILESS_MAIN(itemqueries_test::TestItemQueries)
#include "tst_itemqueries.moc"
