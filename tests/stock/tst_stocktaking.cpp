// Adapting a stocktaking sheet on a real server over TCP and HTTP: one adjustment document
// dated today, its stock and ledger postings in the sheet's month, the sheet marked posted;
// refusals leave everything as it was. And the book and counted quantities the sheet shows.
#include "common/settings/SetupRecord.h"
#include "common/remote/StockRecords.h"
#include "platform/core/Clock.h"
#include "tests/stock/DocumentFixture.h"
#include "tests/support/SharedServers.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>

namespace stocktaking_test {

using namespace norvane;
using namespace norvane::test;

namespace {

// Drives the `Stock` client against shared document servers, once per database engine, and
// compares the answers and the stored rows with hand-computed figures. A case fetches its row,
// takes a server and a client, books opening stock, writes a sheet straight into Stock_a and
// Stock_b, and then calls the remote routine. The free helpers write the sheet, run the adjustment
// and read the sheet's header back, all for store 1. Setup flags and the clock are process state,
// so they are changed only through objects that restore them on leaving the case.
constexpr int SheetDate = 20240315;

// A sheet of store 1 with lines (item, counted, difference).
void sheet(const DocumentServer &s, int id,
           const QList<std::tuple<QString, Currency, Currency>> &lines)
{
    // The V_ columns are left unset, so an untouched sheet reads back from sheetState as "0///".
    s.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, Trans_date, Posted) VALUES"
                          " (1, ?, ?, 0)"),
           {id, SheetDate});
    for (const auto &[item, counted, difference] : lines) {
        // Difference is book minus counted: 10 in stock and 7 counted gives 3, a shortage; 5 in
        // stock and 7 counted gives -2, a surplus. It is stored as passed, so a caller can write a
        // difference that stock cannot cover. Cost 2 and price 3 are fixed here and turn up again
        // in the expected ledger lines.
        s.exec(QStringLiteral("INSERT INTO Stock_b (Store_id, Trans_id, Item_id, Batch_id,"
                              " Exp_date, Qty, Unit_id, Unit_qty, Difference, cost, Price)"
                              " VALUES (1, ?, ?, 0, 0, ?, 1, 1, ?, 2, 3)"),
               {id, item, QVariant::fromValue(counted), QVariant::fromValue(difference)});
    }
}

// Adapts the sheet: the number, or the error's text.
QVariant adapt(Stock &c, int id, QStringList *texts = nullptr)
{
    // Stays an empty value when the caller wants no progress texts. Otherwise the lambda keeps the
    // bare pointer, so the list has to outlive the call.
    rpc::Value callback;
    if (texts) {
        callback = rpc::Value::callback([texts](const QJsonValue &v) {
            texts->append(v.toString());
            return QJsonValue();
        });
    }
    // Remains invalid if the call throws before the assignment, which is how the return below
    // tells a refusal from a number. Success yields an int and failure a string, so comparing with
    // QVariant(1) also fails on an error.
    QVariant number;
    const QString error = remoteError([&] {
        number = c.call("AdaptStocktaking",
                        {qint32(1), qint32(id), qint32(1), qint32(SheetDate), callback})
                     .last()
                     .toInt32();
    });
    return number.isValid() ? number : QVariant(error);
}

// "Posted/V_Serial_id/V_Trans_type/V_Store_Id" of a sheet.
QString sheetState(const DocumentServer &s, int id)
{
    // Reads row 0 without checking the row count, so the sheet must exist. Unset columns give
    // empty cells: a sheet adapted into document 1 of type 3 in store 1 reads "1/1/3/1".
    const db::Result r = s.db.connection().query(
        QStringLiteral("SELECT Posted, V_Serial_id, V_Trans_type, V_Store_Id FROM Stock_a WHERE"
                       " Store_id = 1 AND Trans_id = ?"),
        {id});
    QStringList cells;
    for (int col = 0; col < r.columnCount(); ++col)
        cells << r.text(0, col);
    return cells.join(u'/');
}

// Counts stock per batch and expiry (or per item) until the answer goes.
auto countByExpiry(bool byExpiry)
{
    // The caller must keep the returned guard in a named variable; dropped at once, it would put
    // the old setting back before the test runs. A guard is needed because a failing QCOMPARE
    // returns from the middle of the case.
    const bool previous = shared::SetupData().UseExpireDate;
    shared::SetupData().UseExpireDate = byExpiry;
    return qScopeGuard([previous] { shared::SetupData().UseExpireDate = previous; });
}

} // namespace

// Test cases that share servers through one member and get their variants from _data functions. Qt
// crosses the rows of initTestCase_data with the rows of each case, so a case with two rows of its
// own runs twice per engine. Sheet numbers differ between most cases, but the fixed document
// number 1 relies on the data being put back.
class TestStocktaking : public QObject
{
    Q_OBJECT
    // One server per engine; what the cases write is put back before each case.
    norvane::test::SharedServers<norvane::test::DocumentServer> m_servers{
        norvane::test::securityDatabase(), norvane::test::documentTables()};

private slots:
    // Rows added here are global to the class: Qt repeats every test function for each of them, on
    // top of the function's own rows.
    void initTestCase_data() { norvane::test::addEngineRows(); }
    void cleanupTestCase() { m_servers.clear(); }

    void adaptSheet_data() { addTransportRows(); }
    void adaptSheet()
    {
        QFETCH(bool, http);
        // Today is put in April while the sheet is from March, so the document's date and the
        // month of its postings can be told apart.
        clock::FixedClock fixed(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        w.opening(1, "A", units(10), 20240301);
        w.opening(1, "B", units(5), 20240301);
        // A is 3 short (10 booked, 7 counted) and B is 2 over (5 booked, 7 counted), so one sheet
        // covers an issue and a receipt.
        sheet(server, 5, {{"A", units(7), units(3)}, {"B", units(7), units(-2)}});

        QStringList texts;
        QCOMPARE(adapt(c, 5, &texts), QVariant(1));
        // One reset carrying the line count, then one update per line, in the order they were
        // sent.
        QCOMPARE(texts, QStringList({"Reset:2", "Update:1", "Update:1"}));
        const db::Result h = server.db.connection().query(
            QStringLiteral("SELECT Store_id, Trans_date, User_id FROM Trans_a WHERE Trans_type = 3"
                           " AND Trans_id = 1"));
        QCOMPARE(h.rowCount(), 1);
        QCOMPARE(h.text(0, 0) + u'/' + h.text(0, 1) + u'/' + h.text(0, 2), "1/20240402/1");
        const db::Result l = server.db.connection().query(
            QStringLiteral("SELECT Row_id, Item_id, Unit_id, Unit_Qty, Qty, Qty_out, Qty_in,"
                           " Trans_date, Cost, Price FROM Trans_b WHERE Trans_type = 3 AND"
                           " Trans_id = 1 ORDER BY Row_id"));
        QCOMPARE(l.rowCount(), 2);
        QCOMPARE(l.text(0, 1), "A");
        // The sign of the difference picks the column: A's 3 goes to Qty_out with Qty_in zero, B's
        // -2 goes to Qty_in as a positive 2.
        QCOMPARE(l.money(0, 5), units(3));
        QCOMPARE(l.money(0, 6), Currency());
        QCOMPARE(l.text(1, 1), "B");
        QCOMPARE(l.money(1, 6), units(2));
        QCOMPARE(l.money(1, 3), units(1));
        QCOMPARE(l.money(1, 4), units(2));
        QCOMPARE(l.text(1, 7), "20240402");
        QCOMPARE(l.money(1, 8), units(2));
        QCOMPARE(l.money(1, 9), units(3));
        // A keeps its 10 received and gains 3 issued; B's receipts grow from 5 to 7.
        QCOMPARE(server.position(1, "A"), "10/3/0");
        QCOMPARE(server.position(1, "B"), "7/0/0");
        // March adds up as 0 + 10 - 3 = 7 for A and 0 + 7 - 0 = 7 for B, where the 7 received is
        // the opening 5 plus the surplus 2.
        QCOMPARE(server.month(1, "A", 202403), "0/10/3/7");
        QCOMPARE(server.month(1, "B", 202403), "0/7/0/7");
        // The document itself is dated 2 April, yet April must show no figures: the month follows
        // the sheet's date.
        QCOMPARE(server.month(1, "A", 202404), "-");
        QCOMPARE(sheetState(server, 5), "1/1/3/1");

        // Adapted before: refused, nothing changes.
        const QStringList before = server.snapshot();
        QCOMPARE(adapt(c, 5).toString(), "Operation aborted");
        // The thrown text is the same general one for different refusals; the reason has to be
        // read from the client's error().
        QCOMPARE(c.error(), "[AdaptStocktaking]\r\nThe stocktaking sheet is already posted.");
        QCOMPARE(server.snapshot(), before);
    }

    // A shortage beyond the balance on the second line undoes the first line too.
    void refusedLineUndoesAll_data() { addTransportRows(); }
    void refusedLineUndoesAll()
    {
        QFETCH(bool, http);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client(http);
        DocumentWriter w(server, c);
        w.opening(1, "A", units(10), 20240301);
        w.opening(1, "B", units(5), 20240301);
        // A's line could be posted by itself. B's asks for 20 out of a balance of 5, so the
        // refusal comes when A has already been handled.
        sheet(server, 6, {{"A", units(7), units(3)}, {"B", Currency(), units(20)}});
        // Taken after the sheet is written, so the comparison also covers the sheet's own rows.
        const QStringList before = server.snapshot();
        QCOMPARE(adapt(c, 6).toString(), "Operation aborted");
        QVERIFY2(c.error().startsWith("[OuTfrxomStock]\r\nBalance of item (B - Part B ) is (5)"),
                 qPrintable(c.error()));
        QCOMPARE(server.snapshot(), before);
        QCOMPARE(sheetState(server, 6), "0///");
    }

    void itemData_data()
    {
        QTest::addColumn<bool>("byExpiry");
        QTest::newRow("per item") << false;
        QTest::newRow("per batch") << true;
    }
    // Asks for the book quantity, the counted quantity and then both through GetItemData, which
    // must agree with the single calls.
    void itemData()
    {
        QFETCH(bool, byExpiry);
        const auto restore = countByExpiry(byExpiry);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client();
        DocumentWriter w(server, c);
        w.opening(1, "A", units(10), 20240301);
        // A weighed batch elsewhere: counted only per item.
        server.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id,"
                                   " Exp_date, Qty_in, Qty_out) VALUES (1, 'A', 4, 20251231,"
                                   " 2.5, 0)"));
        sheet(server, 7, {{"A", units(7), Currency()}});
        // Counted in another unit: 1 times Unit_qty 0.5 adds 0.5, so the item's total is 7 + 0.5 =
        // 7.5, while batch 0 alone stays at 7.
        server.exec(QStringLiteral("INSERT INTO Stock_b (Store_id, Trans_id, Item_id, Batch_id,"
                                   " Exp_date, Qty, Unit_id, Unit_qty) VALUES (1, 7, 'A', 4,"
                                   " 20251231, 1, 2, 0.5)"));
        // Per item the batches merge, 10 + 2.5 = 12.5; per batch the key's batch 0 and expiry 0
        // match only the 10.
        const Currency book = byExpiry ? units(10) : dec("12.5");
        const Currency counted = byExpiry ? units(7) : dec("7.5");
        const QList<rpc::Value> key{qint16(1), qint32(7), QString("A"), qint32(0), qint32(0)};
        QCOMPARE(c.call("Get_Item_Data", key).last().toCurrency(), book);
        // Takes the sheet number before the store, the reverse of the key used by the other two
        // calls.
        QCOMPARE(c.call("ClacItemQty", {qint32(7), qint32(1), QString("A"), qint32(0), qint32(0)})
                     .last()
                     .toCurrency(),
                 counted);
        // The three zero amounts are places for returned values: book, book minus counted, and a
        // third that stays zero here. The differences are 10 - 7 = 3 and 12.5 - 7.5 = 5.
        const QList<rpc::Value> out = c.call(
            "GetItemData", QList<rpc::Value>(key) << Currency() << Currency() << Currency());
        QCOMPARE(out.at(0).toCurrency(), book);
        QCOMPARE(out.at(1).toCurrency(), book - counted);
        QCOMPARE(out.at(2).toCurrency(), Currency());
    }

    // The stock facts of many items in one call answer what GetItemData and GetItemPrices
    // answer key by key: unknown codes, codes in another case, several units, batches without
    // prices of their own, units without prices, Arabic codes, a quote, and more items than
    // one statement takes.
    void itemsDataMatchesPerItem_data() { itemData_data(); }
    void itemsDataMatchesPerItem()
    {
        QFETCH(bool, byExpiry);
        const auto restore = countByExpiry(byExpiry);
        NV_SHARED_SERVER(server, m_servers);
        Stock c = server.client();
        const QString arabic = QStringLiteral("صنف ١");
        server.exec(QStringLiteral("INSERT INTO Items (Item_id, Name_a, Name_e, Unit_id, Is_asm)"
                                   " VALUES (?, ?, 'Arabic', 1, 0)"),
                    {arabic, QStringLiteral("صابون")});
        server.exec(QStringLiteral("INSERT INTO Items_units (Item_id, Unit_id, Qty, Cost, Price)"
                                   " VALUES ('A', 1, 1, 2, 3), ('A', 2, 12, 20, 30),"
                                   " (?, 1, 1, 5, 0), ('O''Q', 1, 1, 0, 7)"),
                    {arabic});
        // The zero prices of A's unit 2 batch are deliberate data: a row exists but carries no
        // price, so the unit's own 20 is expected instead.
        server.exec(QStringLiteral("INSERT INTO Items_prices (Item_id, Unit_id, Batch_ID,"
                                   " Exp_Date, Purch_Price, Sales_Price) VALUES"
                                   " ('A', 1, 4, 20251231, 2.5, 3.5),"
                                   " ('A', 2, 4, 20251231, 0, 0), ('B', 1, 0, 0, 0, 9)"));
        // The 100 in store 2 must not leak into answers for store 1.
        server.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id,"
                                   " Exp_date, Qty_in, Qty_out) VALUES"
                                   " (1, 'A', 0, 0, 10, 0), (1, 'A', 4, 20251231, 2.5, 0),"
                                   " (2, 'A', 0, 0, 100, 0), (1, 'B', 0, 0, 5, 1.25),"
                                   " (1, ?, 0, 0, 7, 0), (1, 'O''Q', 3, 20240131, 1, 0)"),
                    {arabic});
        server.exec(QStringLiteral("INSERT INTO Stock_a (Store_id, Trans_id, Trans_date, Posted)"
                                   " VALUES (1, 7, 20240315, 0)"));
        // B's 3 are counted on sheet 8, while the calls below ask about sheet 7.
        server.exec(QStringLiteral("INSERT INTO Stock_b (Store_id, Trans_id, Item_id, Batch_id,"
                                   " Exp_date, Qty, Unit_id, Unit_qty) VALUES"
                                   " (1, 7, 'A', 0, 0, 7, 1, 1), (1, 7, 'A', 4, 20251231, 1, 2,"
                                   " 0.5), (1, 8, 'B', 0, 0, 3, 1, 1)"));
        // Items I1..I1050 with I<n> in stock: more than one statement's slice.
        server.exec(QStringLiteral("INSERT INTO Items_stock (Store_id, Item_id, Batch_id,"
                                   " Exp_date, Qty_in, Qty_out) WITH RECURSIVE n(i) AS (SELECT 1"
                                   " UNION ALL SELECT i + 1 FROM n WHERE i < 1050) SELECT 1,"
                                   " 'I' || CAST(i AS VARCHAR(10)), 0, 0, i, 0 FROM n"));

        // The checks below address these ten by position, so new keys must not be inserted among
        // them. The last repeats the first, to show that a duplicate gets its own answer.
        QList<remote::StocktakingItemKey> keys{{"A", 1, 0, 0},          {"a", 2, 4, 20251231},
                                               {"A", 1, 4, 20251231},   {"A", 2, 4, 20251231},
                                               {"B", 1, 0, 0},          {"B", 2, 0, 0},
                                               {arabic, 1, 0, 0},       {"NOPE", 1, 0, 0},
                                               {"O'Q", 1, 3, 20240131}, {"A", 1, 0, 0}};
        // Item I<n> lands at index 9 + n and has n in stock, so a shifted or lost slice shows up
        // as a wrong quantity.
        for (int i = 1; i <= 1050; ++i)
            keys.append({QStringLiteral("I%1").arg(i), 1, 0, 0});
        const QJsonValue answer =
            c.call("GetItemsData", {qint16(1), qint32(7), QJsonValue(remote::WriteRecords(keys))})
                .last()
                .toJson();
        const auto answers = remote::ReadRecords<remote::StocktakingItemData>(answer, false);
        // Answers are matched to keys by position alone, so unknown and repeated items must each
        // have one too.
        QCOMPARE(answers.size(), keys.size());
        // The first ten are compared one by one, then every 37th, because each comparison costs
        // two remote calls.
        for (qsizetype i = 0; i < keys.size(); i += i < 10 ? 1 : 37) {
            const remote::StocktakingItemKey &k = keys.at(i);
            const QList<rpc::Value> data =
                c.call("GetItemData", {qint16(1), qint32(7), k.item, k.batch, k.expDate,
                                       Currency(), Currency(), Currency()});
            const QList<rpc::Value> prices = c.call(
                "GetItemPrices", {k.item, k.unit, k.batch, k.expDate, Currency(), Currency()});
            const remote::StocktakingItemData one{data.at(0).toCurrency(), data.at(1).toCurrency(),
                                                  prices.at(0).toCurrency(),
                                                  prices.at(1).toCurrency()};
            QVERIFY2(answers.at(i) == one, qPrintable(k.item + u' ' + QString::number(i)));
        }
        // Values checked on their own, so that both routines cannot be wrong alike.
        const auto at = [&](int i) { return answers.at(i); };
        // Stock is looked up without regard to the key's unit, which matters only for prices.
        QCOMPARE(at(0).qtyStock, byExpiry ? units(10) : dec("12.5"));
        QCOMPARE(at(1).qtyStock, byExpiry ? dec("2.5") : dec("12.5"));
        QCOMPARE(at(0).qty, byExpiry ? units(3) : dec("5"));
        QCOMPARE(at(1).purchPrice, units(20)); // the batch's 0 and 0 give the unit's
        QCOMPARE(at(2).purchPrice, dec("2.5"));
        QCOMPARE(at(2).salesPrice, dec("3.5"));
        // Received less issued: 5 - 1.25 = 3.75.
        QCOMPARE(at(4).qtyStock, dec("3.75"));
        QCOMPARE(at(4).salesPrice, units(9));
        QCOMPARE(at(5).qtyStock, dec("3.75")); // no prices of the unit at all
        QCOMPARE(at(5).purchPrice, Currency());
        QCOMPARE(at(5).salesPrice, Currency());
        QCOMPARE(at(6).qtyStock, units(7));
        QCOMPARE(at(6).purchPrice, units(5));
        // An unknown item answers with a default record and does not fail the call.
        QCOMPARE(at(7), remote::StocktakingItemData{});
        QCOMPARE(at(8).qtyStock, units(1));
        QCOMPARE(at(8).salesPrice, units(7));
        QCOMPARE(at(9), at(0));
        // Index 1059, the very last key. The sampling above stops at 1046, so the end of the list
        // is checked only here.
        QCOMPARE(at(10 + 1049).qtyStock, units(1050));

        // A key without its expiry fails the call with the row and field named.
        const QString missing = remoteError([&] {
            // Unlike an unknown item, an incomplete key is refused, even though the item it names
            // exists.
            c.call("GetItemsData", {qint16(1), qint32(7),
                                    QJsonValue(QJsonArray{QJsonObject{
                                        {"Item_id", "A"}, {"Unit_id", 1}, {"Batch_id", 0}}})});
        });
        QVERIFY2(missing.contains(QLatin1String("Exp_date")), qPrintable(missing));
    }
};

} // namespace stocktaking_test

// The .moc include has to follow the class, since a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled in the same unit.
NV_TEST_GUILESS_MAIN(stocktaking_test::TestStocktaking)
#include "tst_stocktaking.moc"
