// Many lines in one call of the stock service (DoAddLinesToStock, DoRemoveLinesFromStock,
// DoReserveLines, DoMoveLines, DoAdjustLines) through the server, on both engines and over TCP and
// HTTP: a list the server cannot read fails with its message and writes nothing, a refused line
// leaves nothing of the call and says what the single-line call says, and the lines post exactly
// the rows the single-line calls post, assembled items and batches included.
#include "common/remote/StockRecords.h"
#include "tests/stock/StockFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

namespace linepostings_test {

using namespace norvane;
using namespace norvane::test;
using remote::StockAdjustment;
using remote::StockLine;

namespace {

// A line of item, batch and expiry in unit 1, dated in a month of 2024.
StockLine line(const QString &item, Currency qty, int month = 3, qint32 batch = 0,
               qint32 expiry = 0)
{
    return {item, batch, expiry, 1, units(1), qty, Currency(), 20240000 + month * 100 + 5};
}

StockAdjustment adjustment(const StockLine &l, Currency in, Currency out)
{
    return {l.item, l.batch, l.expDate, l.unit, l.unitQty, in, out, l.date};
}

// What a store holds in Items_stock and Items_ledger, one line per row, without the store.
QString rowsOf(StockServer &server, int store)
{
    QStringList rows;
    const db::Result stock = server.db.connection().query(
        QStringLiteral("SELECT Item_id, Batch_id, Exp_date, Qty_in, Qty_out, Qty_book FROM"
                       " Items_stock WHERE Store_id = ? ORDER BY Item_id, Batch_id, Exp_date"),
        {store});
    for (qsizetype r = 0; r < stock.rowCount(); ++r)
        rows << QStringLiteral("stock %1 %2 %3 %4 %5 %6")
                    .arg(stock.text(r, 0))
                    .arg(stock.integer(r, 1))
                    .arg(stock.integer(r, 2))
                    .arg(stock.money(r, 3).toString(), stock.money(r, 4).toString(),
                         stock.money(r, 5).toString());
    const db::Result ledger = server.db.connection().query(
        QStringLiteral("SELECT Item_id, Year_id, Month_id, Qty_start, Qty_in, Qty_out, Qty_end"
                       " FROM Items_ledger WHERE Store_id = ? ORDER BY Item_id, Year_id,"
                       " Month_id"),
        {store});
    for (qsizetype r = 0; r < ledger.rowCount(); ++r)
        rows << QStringLiteral("ledger %1 %2/%3 %4 %5 %6 %7")
                    .arg(ledger.text(r, 0))
                    .arg(ledger.integer(r, 1))
                    .arg(ledger.integer(r, 2))
                    .arg(ledger.money(r, 3).toString(), ledger.money(r, 4).toString(),
                         ledger.money(r, 5).toString(), ledger.money(r, 6).toString());
    return rows.join(u'\n');
}

QString allRows(StockServer &server)
{
    QStringList stores;
    for (int store = 1; store <= 8; ++store)
        stores << rowsOf(server, store);
    return stores.join(QStringLiteral("\n--\n"));
}

// The single-line calls of one posting.
void addOne(Stock &s, int store, const StockLine &l)
{
    QVERIFY(s.call("DoAddToStock", {QString::number(store), l.item, l.batch, l.expDate, l.unit,
                                    l.unitQty, l.qty, l.cost})
                .last()
                .toBool());
    s.call("DoUpdateItemLedger", {QString::number(store), l.item, qint16(l.date / 10000),
                                  qint16(l.date / 100 % 100), l.qty, Currency()});
}

void removeOne(Stock &s, int store, const StockLine &l)
{
    QVERIFY(s.call("DoOuTfrxomStock",
                   {QString::number(store), l.item, l.batch, l.expDate, l.unit, l.unitQty, l.qty})
                .last()
                .toBool());
    s.call("DoUpdateItemLedger", {QString::number(store), l.item, qint16(l.date / 10000),
                                  qint16(l.date / 100 % 100), Currency(), l.qty});
}

void reserveOne(Stock &s, int store, const StockLine &l)
{
    QVERIFY(s.call("DoReserveStock",
                   {QString::number(store), l.item, l.batch, l.expDate, l.unit, l.unitQty, l.qty})
                .last()
                .toBool());
    s.call("DoUpdateItemLedger", {QString::number(store), l.item, qint16(l.date / 10000),
                                  qint16(l.date / 100 % 100), Currency(), l.qty});
}

bool bulk(Stock &s, const char *method, const QList<rpc::Value> &args)
{
    return s.call(method, args).last().toBool();
}

QJsonValue wire(const QList<StockLine> &lines)
{
    return remote::WriteRecords(lines);
}

// Items in stock at store `store`, batches and months that the postings below meet.
void seed(Stock &s, int store)
{
    addOne(s, store, line("A1", units(20), 1));
    addOne(s, store, line("A1", units(9), 2, 3, 20251231));
    addOne(s, store, line("A", units(30), 1));
    addOne(s, store, line("B", units(40), 1));
    addOne(s, store, line("B", units(5), 4));
}

// The lines each comparison posts: a plain item in two months, a batch, an assembled item and a
// take-back of an earlier line; then a month after the latest one (made within the call), and
// postings before it that must move it, the item's code in another case included.
QList<StockLine> mixedLines()
{
    return {line("A1", units(3), 3),  line("A1", dec("1.5"), 2, 3, 20251231),
            line("K", units(2), 3),   line("A1", units(2), 1),
            line("A1", units(-1), 3), line("a1", units(2), 3),
            line("A1", units(1), 5),  line("A1", units(2), 3),
            line("a1", units(1), 3)};
}

} // namespace

class TestLinePostings : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases post is put back before each case.
    SharedServers<StockServer> m_servers{securityDatabase(), stockTables()};

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    // Every bulk method reads its list before anything runs: a list it cannot read fails the
    // call with the message naming the fault, and nothing is written, its valid rows included.
    void unreadableLists_data()
    {
        QTest::addColumn<QJsonValue>("lines");
        QTest::addColumn<QString>("message");
        const QJsonObject good =
            remote::WriteRecords<StockLine>({line("A1", units(1))}).at(0).toObject();
        QJsonObject noQty = good;
        noQty.remove(QStringLiteral("Qty"));
        QJsonObject textQty = good;
        textQty.insert(QStringLiteral("Qty"), QStringLiteral("lots"));
        QJsonObject numberQty = good;
        numberQty.insert(QStringLiteral("Qty"), 1.5);
        QJsonObject badDate = good;
        badDate.insert(QStringLiteral("Trans_date"), 20240231);
        QJsonObject wideUnit = good;
        wideUnit.insert(QStringLiteral("Unit_id"), 40000);
        QJsonArray tooMany;
        for (int i = 0; i <= remote::MaxListRows; ++i)
            tooMany.append(good);
        QTest::addRow("missing Qty")
            << QJsonValue(QJsonArray{good, noQty}) << "Row 2 of the list has no field Qty";
        QTest::addRow("text in Qty") << QJsonValue(QJsonArray{good, textQty})
                                     << "Field Qty of row 2 of the list is not an amount as text";
        QTest::addRow("number in Qty")
            << QJsonValue(QJsonArray{good, numberQty})
            << "Field Qty of row 2 of the list is not an amount as text";
        QTest::addRow("no such day") << QJsonValue(QJsonArray{good, badDate})
                                     << "Field Trans_date of row 2 of the list is not a date";
        QTest::addRow("unit out of range")
            << QJsonValue(QJsonArray{good, wideUnit})
            << "Field Unit_id of row 2 of the list is not a whole number within its range";
        QTest::addRow("10,001 rows")
            << QJsonValue(tooMany) << "The list has more than 10,000 rows";
        QTest::addRow("object for the list")
            << QJsonValue(good) << "The list is not valid: an array of records is expected";
        QTest::addRow("text in a row") << QJsonValue(QJsonArray{good, QStringLiteral("A1")})
                                       << "Row 2 of the list is not a record";
    }
    void unreadableLists()
    {
        QFETCH(QJsonValue, lines);
        QFETCH(QString, message);
        NV_SHARED_SERVER(server, m_servers);
        for (const bool http : {false, true}) {
            Stock s = server.client(http);
            seed(s, 1);
            const QString before = allRows(server);
            const QList<std::pair<const char *, QList<rpc::Value>>> calls = {
                {"DoAddLinesToStock", {"1", lines}},
                {"DoRemoveLinesFromStock", {"1", lines}},
                {"DoReserveLines", {"1", lines}},
                {"DoMoveLines", {"1", "2", lines}},
            };
            for (const auto &[method, args] : calls) {
                const QString error = remoteError([&] { s.call(method, args); });
                QVERIFY2(error.contains(message),
                         qPrintable(QString::fromLatin1(method) + u' ' + error));
                QCOMPARE(allRows(server), before);
            }
        }
    }

    // The adjustment's own record, and the Arabic wording of a list's fault.
    void unreadableAdjustments()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock s = server.client();
        seed(s, 1);
        const QString before = allRows(server);
        QJsonArray list = remote::WriteRecords<StockAdjustment>(
            {adjustment(line("A1", {}), units(1), {}), adjustment(line("A", {}), {}, units(1))});
        QJsonObject second = list.at(1).toObject();
        second.remove(QStringLiteral("Qty_out"));
        list.replace(1, second);
        QCOMPARE(remoteError([&] {
                     s.call("DoAdjustLines", {"1", QJsonValue(list)});
                 }),
                 QStringLiteral("Row 2 of the list has no field Qty_out"));
        s.admin("SetBidimode", {true});
        QCOMPARE(remoteError([&] {
                     s.call("DoAdjustLines", {"1", QJsonValue(list)});
                 }),
                 QStringLiteral("السطر 2 من القائمة ينقصه الحقل Qty_out"));
        QCOMPARE(allRows(server), before);
    }

    // An issue of three lines whose third exceeds the balance: refused with the single-line
    // text, and nothing of the first two stays. Within the balance the same lines post what
    // three single-line calls post.
    void issueOfThreeLines_data() { addTransportRows(); }
    void issueOfThreeLines()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock s = server.client(http);
        seed(s, 1);
        seed(s, 2);
        const QString before = allRows(server);
        const QList<StockLine> over = {line("A1", units(2)), line("A", units(5)),
                                       line("B", units(46))};
        QVERIFY(!bulk(s, "DoRemoveLinesFromStock", {"1", wire(over)}));
        const QString refusal = s.error();
        QCOMPARE(allRows(server), before);
        QVERIFY(!s.remove("B", units(46)));
        QCOMPARE(refusal, s.error());
        QCOMPARE(refusal, QStringLiteral("[OuTfrxomStock]\r\nBalance of item (B - Part B ) is"
                                         " (45) disallow operation to be completed. "));
        // A missing position says what the single-line call says.
        QVERIFY(!bulk(s, "DoRemoveLinesFromStock", {"1", wire({line("O'Q", units(1))})}));
        QCOMPARE(s.error(), QStringLiteral("[OuTfromStock]\r\nOut of stock for item."));
        QCOMPARE(allRows(server), before);

        const QList<StockLine> within = {line("A1", units(2)), line("A", units(5)),
                                         line("B", units(45))};
        for (const StockLine &l : within)
            removeOne(s, 1, l);
        QVERIFY(bulk(s, "DoRemoveLinesFromStock", {"2", wire(within)}));
        QCOMPARE(rowsOf(server, 2), rowsOf(server, 1));
    }

    // Each bulk method posts what its single-line calls post: store 1 (and 2) by single lines,
    // store 3 (and 4) by one call, compared row by row.
    void sameRowsAsSingleLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("http");
        for (const char *kind : {"receipt", "issue", "reservation", "transfer", "adjustment"}) {
            QTest::addRow("%s tcp", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s http", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void sameRowsAsSingleLines()
    {
        QFETCH(QString, kind);
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock s = server.client(http);
        // Stores 1 to 3 come with the fixture; the comparison needs a fourth.
        server.db.connection().exec(QStringLiteral(
            "INSERT INTO Stores (Store_id, Store_name, Store_nameE) VALUES (4, 'الرابع', 'Fourth')"
            " ON CONFLICT (Store_id) DO NOTHING"));
        for (int store = 1; store <= 4; ++store)
            seed(s, store);
        QList<StockLine> lines = mixedLines();
        if (kind == u"receipt") {
            lines[0].cost = dec("2.5"); // a unit cost travels as exact text
            for (const StockLine &l : lines)
                addOne(s, 1, l);
            QVERIFY(bulk(s, "DoAddLinesToStock", {"3", wire(lines)}));
        } else if (kind == u"issue") {
            for (const StockLine &l : lines)
                removeOne(s, 1, l);
            QVERIFY(bulk(s, "DoRemoveLinesFromStock", {"3", wire(lines)}));
        } else if (kind == u"reservation") {
            for (const StockLine &l : lines)
                reserveOne(s, 1, l);
            QVERIFY(bulk(s, "DoReserveLines", {"3", wire(lines)}));
        } else if (kind == u"transfer") {
            for (const StockLine &l : lines) {
                removeOne(s, 1, l);
                addOne(s, 2, l);
            }
            QVERIFY(bulk(s, "DoMoveLines", {"3", "4", wire(lines)}));
            QCOMPARE(rowsOf(server, 4), rowsOf(server, 2));
        } else {
            QList<StockAdjustment> adjustments;
            // The assembled item goes out only; the others come in and one piece goes out.
            for (const StockLine &l : lines) {
                StockLine out = l;
                if (l.item != u"K") {
                    out.qty = units(1);
                    adjustments << adjustment(l, l.qty, out.qty);
                    addOne(s, 1, l);
                } else {
                    adjustments << adjustment(l, Currency(), out.qty);
                }
                removeOne(s, 1, out);
            }
            QVERIFY(
                bulk(s, "DoAdjustLines", {"3", QJsonValue(remote::WriteRecords(adjustments))}));
        }
        QVERIFY(!rowsOf(server, 3).isEmpty());
        QCOMPARE(rowsOf(server, 3), rowsOf(server, 1));
    }

    // A transfer moves in both stores or in neither; a take-back gives the receiving store's
    // goods back first, so the store that can be short is asked first.
    void transferAllOrNothing()
    {
        NV_SHARED_SERVER(server, m_servers);
        Stock s = server.client();
        seed(s, 1);
        const QString before = allRows(server);
        QVERIFY(!bulk(s, "DoMoveLines",
                      {"1", "2", wire({line("A1", units(2)), line("A", units(31))})}));
        QVERIFY2(s.error().startsWith(QStringLiteral("[OuTfrxomStock]\r\nBalance of item (A - ")),
                 qPrintable(s.error()));
        QCOMPARE(allRows(server), before);
        QVERIFY(bulk(s, "DoMoveLines", {"1", "2", wire({line("A1", units(2))})}));
        // Taking back more than the receiving store holds is refused there.
        QVERIFY(!bulk(s, "DoMoveLines", {"1", "2", wire({line("A1", units(-3))})}));
        QVERIFY2(s.error().startsWith(QStringLiteral("[AddToStock]\r\nBalance of item (A1 - ")),
                 qPrintable(s.error()));
        QVERIFY(bulk(s, "DoMoveLines", {"1", "2", wire({line("A1", units(-2))})}));
        QCOMPARE(s.available("A1"), units(20));
        // A store that is no whole number fails the call before anything runs.
        const QString moved = allRows(server);
        QVERIFY(!remoteError([&] {
                     s.call("DoMoveLines", {"1", "2;", wire({line("A1", units(1))})});
                 }).isEmpty());
        QCOMPARE(allRows(server), moved);
    }
};

} // namespace linepostings_test

NV_TEST_GUILESS_MAIN(linepostings_test::TestLinePostings)
#include "tst_linepostings.moc"
