// The custody service's questions, prices, unit sizes, stock checks and stocktaking adaptation
// through the server on both engines.
#include "common/settings/SetupRecord.h"
#include "platform/core/Clock.h"
#include "tests/custody/CustodyFixture.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>

namespace custodyqueries_test {

using namespace norvane;
using namespace norvane::test;

namespace {

// A date written as the number yyyymmdd. It lies in March while the stocktaking case sets the
// clock to 2 April 2024, so the ledger month expected there can only come from the sheet's date,
// not from today's.
constexpr int SheetDate = 20240315;

// A sheet of store 1 held by department 3 and the employee, lines (item, counted, difference).
void sheet(const CustodyServer &s, int id, int emp,
           const QList<std::tuple<QString, Currency, Currency>> &lines)
{
    db::Connection &c = s.db.connection();
    // The sheet starts with Posted at 0, which adaptation needs: once it is 1 the same sheet is
    // refused. Header and lines must carry the same store, number, department and employee.
    c.exec(QStringLiteral("INSERT INTO CustodyStock_a (Store_id, Trans_id, Firm_id, Emp_id,"
                          " Trans_date, Posted) VALUES (1, ?, 3, ?, ?, 0)"),
           {id, emp, SheetDate});
    for (const auto &[item, counted, difference] : lines) {
        // The difference is stored as given, not worked out from the count. It is the stock less
        // the count: 10 in stock and 7 counted is 3, a shortage; 5 in stock and 7 counted is -2, a
        // surplus.
        c.exec(QStringLiteral("INSERT INTO CustodyStock_b (Store_id, Trans_id, Firm_id, Emp_id,"
                              " Item_id, Batch_id, Exp_date, Qty, Unit_id, Unit_qty, Difference,"
                              " cost, Price) VALUES (1, ?, 3, ?, ?, 0, 0, ?, 1, 1, ?, 2, 3)"),
               {id, emp, item, QVariant::fromValue(counted), QVariant::fromValue(difference)});
    }
}

// Adapts the sheet of employee 12: the number, or the error's text.
QVariant adapt(Custody &c, int id)
{
    // Stays invalid unless the call returns and the assignment runs, so validity alone tells a
    // document number from a failure, and one comparison in the case covers either outcome.
    QVariant number;
    const QString error = remoteError([&] {
        number = c.call("AdaptStocktaking", {units(3), units(12), qint32(1), qint32(id), qint32(1),
                                             qint32(SheetDate), rpc::Value()})
                     .last()
                     .toInt32();
    });
    return number.isValid() ? number : QVariant(error);
}

// Reads only the first column of the first row, so the query must give a row. COUNT and SUM
// without grouping do so even on an empty table.
QString cell(const CustodyServer &s, const QString &sql)
{
    return s.db.connection().query(sql).text(0, 0);
}

} // namespace

// The cases call the service through the client and use the server fixture to set up rows and to
// read the tables behind the service's back, so an answer is checked against what was really
// stored. The engine rows are global test data, so a case runs once for each engine, and a case
// with its own data runs for each pairing of the two.
class TestCustodyQueries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { norvane::test::addEngineRows(); }
    // The servers outlive the single cases and are dropped here, after the last one, rather than
    // when the test object is destroyed.
    void cleanupTestCase() { m_servers.clear(); }

    void quantities()
    {
        NV_SHARED_SERVER(server, m_servers);
        Custody c = server.client();
        // The setting is shared by the whole process. A failed QCOMPARE returns from the case at
        // once, so only a scope guard is sure to put the old value back for the cases that follow.
        const bool previous = shared::SetupData().UseExpireDate;
        const auto restore = qScopeGuard([&] { shared::SetupData().UseExpireDate = previous; });
        // QVERIFY inside a lambda returns from the lambda only: a refused posting marks the case
        // as failed, but the lines after the call still run.
        const auto addBatch = [&](const QString &emp, int batch, qint64 qty) {
            QVERIFY(c.call("DoAddToStock", {"3", emp, "1", "C1", qint32(batch), qint32(0),
                                            qint16(1), units(1), units(qty), Currency()})
                        .last()
                        .toBool());
        };
        // Batch 7 holds 4 and batch 0 holds 2 + 1 = 3, over two employees, 7 in all. The three
        // totals differ, so the answers below show which rows were summed.
        addBatch("12", 7, 4);
        addBatch("13", 0, 2);
        addBatch("12", 0, 1);
        const auto current = [&](int batch) {
            return c.call("GetCurrentQuantity", {qint32(1), "C1", qint32(batch), qint32(0)})
                .last()
                .toCurrency();
        };
        // Every holder and batch of the store, with or without tracking.
        QCOMPARE(c.call("GetCurCustodyQty", {"C1", qint32(1)}).last().toCurrency(), units(7));
        // A blank code is no error and does not stand for all items: the answer is 0.
        QCOMPARE(c.call("GetCurCustodyQty", {" ", qint32(1)}).last().toCurrency(), Currency());
        // Without tracking the batch asked for is disregarded, so batch 7 gives the store's whole
        // 7. With tracking it gives its own 4, while batch 0 means all batches and gives 7, not
        // the 3 stored under 0.
        shared::SetupData().UseExpireDate = false;
        QCOMPARE(current(7), units(7));
        shared::SetupData().UseExpireDate = true;
        QCOMPARE(current(0), units(7));
        QCOMPARE(current(7), units(4));
        QCOMPARE(c.call("GetCurrentQuantity", {qint32(1), "C9", qint32(0), qint32(0)})
                     .last()
                     .toCurrency(),
                 Currency());
        QCOMPARE(c.call("GetLastCustodyBonus", {"C1", qint32(0), qint32(0)}).last().toInt32(), 0);
    }

    void consumed()
    {
        // Last month is counted from the clock, so the date is fixed to make it March 2024.
        // Otherwise the result would depend on the day the test runs.
        clock::FixedClock fixed(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        NV_SHARED_SERVER(server, m_servers);
        Custody c = server.client();
        // Type 7 lines: 5 out on 15 March, 1 back on 20 March; February's is outside the window.
        server.document(12, 7, 1, {{"C1", 5}}, false, 3);
        server.document(12, 7, 2, {{"C1", 1}}, true, 3);
        server.document(12, 7, 3, {{"C1", 9}}, false, 2);
        // Returns are taken off what went out: 5 - 1 = 4. If February's line were counted too, the
        // answer would be 13.
        QCOMPARE(c.call("GetLastMonthCustodyConsumedQty", {"C1", qint32(1)}).last().toCurrency(),
                 units(4));
    }

    void prices()
    {
        NV_SHARED_SERVER(server, m_servers);
        Custody c = server.client();
        // The two zero amounts passed last come back filled in as the first two values, shown here
        // as cost/price.
        const auto prices = [&](int unit) {
            const QList<rpc::Value> r =
                c.call("GetCustodyPrices",
                       {"C1", qint16(unit), qint32(0), qint32(0), Currency(), Currency()});
            return r.at(0).toCurrency().toString() + u'/' + r.at(1).toCurrency().toString();
        };
        server.db.connection().exec(
            QStringLiteral("INSERT INTO Custodys_units (Custody_ID,"
                           " Unit_id, Cost, Price) VALUES ('C1', 1, 4, 6)"));
        // No batch row: the unit's prices.
        QCOMPARE(prices(1), QStringLiteral("4/6"));
        // The sales price inserts the row with purchase price 0, then updates it.
        c.call("UpdateCustodySalesPrice", {"C1", qint16(1), qint32(0), qint32(0), units(9)});
        // A batch row replaces the unit's prices as a whole. The cost is now the new row's 0 and
        // does not fall back to the unit's 4.
        QCOMPARE(prices(1), QStringLiteral("0/9"));
        c.call("UpdateCustodySalesPrice", {"C1", qint16(1), qint32(0), qint32(0), units(8)});
        // Cost and sales price are updated apart: the 8 set just before must survive the new cost.
        c.call("UpdateCustodyCost", {"C1", qint16(1), qint32(0), qint32(0), dec("2.5")});
        QCOMPARE(prices(1), QStringLiteral("2.5/8"));
        c.call("UpdateCustodyPrices", {"C1", qint16(1), qint32(0), qint32(0), units(1), units(2)});
        QCOMPARE(prices(1), QStringLiteral("1/2"));
        // All the updates above name the same item, unit, batch and expiry date, so they must
        // share one row.
        QCOMPARE(server.count("Custodys_prices"), 1);
        // The unit's own prices are still 4 and 6, as the updates wrote to the batch row only.
        const QList<rpc::Value> unit =
            c.call("GetUnitPrices", {"C1", qint16(1), Currency(), Currency()});
        QCOMPARE(unit.at(0).toCurrency(), units(4));
        QCOMPARE(unit.at(1).toCurrency(), units(6));
    }

    void unitSize_data()
    {
        QTest::addColumn<qint64>("oldSize");
        QTest::addColumn<qint64>("newSize");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("line");
        // Quantities are scaled by new size over old: 12 in becomes 12 * 6 / 12 = 6, 6 out becomes
        // 3, and the line's unit size becomes 6. The ratio comes from the arguments, since the
        // line itself held size 1. The refused rows expect the untouched 12/6/1.
        QTest::addRow("12 to 6") << qint64(12) << qint64(6) << true << "6/3/6";
        QTest::addRow("old 0") << qint64(0) << qint64(6) << false << "12/6/1";
        QTest::addRow("new below 0") << qint64(12) << qint64(-1) << false << "12/6/1";
    }
    void unitSize()
    {
        QFETCH(qint64, oldSize);
        QFETCH(qint64, newSize);
        QFETCH(bool, done);
        QFETCH(QString, line);
        NV_SHARED_SERVER(server, m_servers);
        Custody c = server.client();
        server.document(12, 1, 1, {{"C1", 12}, {"C2", 12}}, true);
        // Gives C1 an outgoing quantity as well, so that the scaling of both columns can be seen.
        // C2 stays as the control.
        server.db.connection().exec(
            QStringLiteral("UPDATE Custody_Trans_b SET Qty_out = 6 WHERE Custody_id = 'C1'"));
        QCOMPARE(c.call("UpdateCustodyUnitQty", {"C1", qint16(1), units(oldSize), units(newSize)})
                     .last()
                     .toBool(),
                 done);
        const db::Result r = server.db.connection().query(QStringLiteral(
            "SELECT Qty_in, Qty_out, Unit_qty FROM Custody_Trans_b ORDER BY Custody_id"));
        QCOMPARE(r.money(0, 0).toString() + u'/' + r.money(0, 1).toString() + u'/'
                     + r.money(0, 2).toString(),
                 line);
        QCOMPARE(r.money(1, 0), units(12)); // another item keeps its lines
    }

    void checks()
    {
        NV_SHARED_SERVER(server, m_servers);
        Custody c = server.client();
        // Answers the codes of the items whose stock disagrees with their documents, or an empty
        // text when all agree.
        const auto problem = [&] { return c.call("GetCustodysStockProblem").last().toString(); };
        // Receipts of employees 12 and 13 and an issue of 12, posted as the screens do.
        server.document(12, 1, 1, {{"C1", 5}, {"C2", 2}}, true);
        server.document(13, 1, 1, {{"C1", 3}}, true);
        server.document(12, 2, 2, {{"C1", 1}}, false);
        // The documents above do not move the stock, so the same quantities are posted separately.
        // The check compares these two records.
        QVERIFY(c.add("12", "C1", units(5)));
        QVERIFY(c.add("12", "C2", units(2)));
        QVERIFY(c.add("13", "C1", units(3)));
        QVERIFY(c.remove("12", "C1", units(1)));
        QCOMPARE(problem(), QString());
        // A direct edit of one holder's row.
        server.db.connection().exec(QStringLiteral(
            "UPDATE Custody_stock SET Qty_in = 4 WHERE Emp_id = 13 AND Custody_id = 'C1'"));
        // Employee 13 now has 4 in stock against 3 on the receipt. The text is compared exactly,
        // including the quotes and the outer spaces.
        QCOMPARE(problem(), QStringLiteral(" 'C1' "));
        server.db.connection().exec(QStringLiteral(
            "UPDATE Custody_stock SET Qty_out = 1 WHERE Emp_id = 12 AND Custody_id = 'C2'"));
        QCOMPARE(problem(), QStringLiteral(" 'C1' , 'C2' "));

        // Both recalculations answer false and change nothing.
        const QString before = cell(server, "SELECT SUM(Qty_in) FROM Custody_stock");
        QVERIFY(!c.call("RecalcCustodysStock", {true}).last().toBool());
        QVERIFY(!c.call("RecalcCustodysStock", {false}).last().toBool());
        c.call("RecalcCustodyStockAndLedger", {true});
        QCOMPARE(cell(server, "SELECT SUM(Qty_in) FROM Custody_stock"), before);

        // The repair gives each holder's missing position its row, once.
        server.db.connection().exec(QStringLiteral("DELETE FROM Custody_stock WHERE Emp_id = 13"));
        c.call("FixMissedCustodyInCustodysStock");
        // The new row holds zeros, not the 3 on the receipt: the repair restores the position, not
        // its quantity.
        QCOMPARE(server.position(13, "C1"), (QList<Currency>{Currency(), Currency(), Currency()}));
        QCOMPARE(server.count("Custody_stock"), 3);
        c.call("FixMissedCustodyInCustodysStock");
        QCOMPARE(server.count("Custody_stock"), 3);
    }

    void stocktaking()
    {
        clock::FixedClock fixed(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        NV_SHARED_SERVER(server, m_servers);
        Custody c = server.client();
        QVERIFY(c.add("12", "C1", units(10)));
        QVERIFY(c.add("12", "C2", units(5)));
        // Employee 13's 50 is there to be ignored. If it leaked in, the book quantity of C1 would
        // be 60 instead of 10.
        QVERIFY(c.add("13", "C1", units(50)));
        // Book 10, counted 7: 10, 3 and 0; employee 13's stock does not count.
        sheet(server, 4, 12, {{"C1", units(7), units(3)}, {"C2", units(7), units(-2)}});
        // The 99s are overwritten by the answers. None of the expected values is 99, so one left
        // unset would show.
        const QList<rpc::Value> data =
            c.call("GetCustodyData", {qint16(1), qint32(4), "C1", qint32(0), qint32(0), units(99),
                                      units(99), units(99)});
        QCOMPARE(data.at(0).toCurrency(), units(10));
        QCOMPARE(data.at(1).toCurrency(), units(3));
        QCOMPARE(data.at(2).toCurrency(), Currency());
        // The 7 is what the sheet counted for C2, not the 5 in stock.
        QCOMPARE(c.call("ClacCustodyQty", {qint32(4), qint32(1), "C2", qint32(0), qint32(0)})
                     .last()
                     .toCurrency(),
                 units(7));

        // A shortage beyond the balance changes nothing.
        sheet(server, 5, 12, {{"C2", units(0), units(6)}, {"C1", units(0), units(1)}});
        QCOMPARE(adapt(c, 5), QVariant(QStringLiteral("Operation aborted")));
        QVERIFY(c.error().startsWith(QStringLiteral("[OuTfrxomCustodyStock]\r\n")));
        QCOMPARE(server.count("Custody_Trans_a"), 0);
        QCOMPARE(server.count("Custody_ledger"), 0);
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(10), units(0), units(0)}));

        // +3 short of C1 and 2 more of C2: one type-3 document of the holder.
        QCOMPARE(adapt(c, 4), QVariant(1));
        QCOMPARE(cell(server, "SELECT COUNT(*) FROM Custody_Trans_a WHERE Trans_type = 3 AND"
                              " Store_id = 1 AND Firm_id = 3 AND Emp_id = 12 AND Trans_ID = 1"),
                 "1");
        QCOMPARE(cell(server, "SELECT COUNT(*) FROM Custody_Trans_b WHERE Trans_type = 3 AND"
                              " Firm_id = 3 AND Emp_id = 12"),
                 "2");
        // A shortage is added to the outgoing quantity and a surplus to the incoming one: C1 keeps
        // 10 in with 3 out, leaving the counted 7, and C2 goes from 5 to 7 in.
        QCOMPARE(server.position(12, "C1"), (QList<Currency>{units(10), units(3), units(0)}));
        QCOMPARE(server.position(12, "C2"), (QList<Currency>{units(7), units(0), units(0)}));
        QCOMPARE(server.position(13, "C1"), (QList<Currency>{units(50), units(0), units(0)}));
        // The second figure is what came in, the third what went out, the last the net. The
        // opening stock is absent because it was posted to the stock alone.
        QCOMPARE(server.month(12, "C1", 2024, 3), QStringLiteral("0/0/3/-3"));
        QCOMPARE(server.month(12, "C2", 2024, 3), QStringLiteral("0/2/0/2"));
        QCOMPARE(cell(server, "SELECT Posted FROM CustodyStock_a WHERE Trans_id = 4"), "1");
        // A posted sheet is refused with the stock service's text.
        QCOMPARE(adapt(c, 4), QVariant(QStringLiteral("Operation aborted")));
        QVERIFY(c.error().startsWith(QStringLiteral("[AdaptStocktaking]\r\n")));
        // Still one document: adapting the sheet again must not post its differences twice.
        QCOMPARE(server.count("Custody_Trans_a"), 1);
    }

private:
    // One server per engine; what the cases change is put back before each case.
    norvane::test::SharedServers<norvane::test::CustodyServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::custodyDocumentTables()};
};

} // namespace custodyqueries_test

NV_TEST_GUILESS_MAIN(custodyqueries_test::TestCustodyQueries)
#include "tst_custodyqueries.moc"
